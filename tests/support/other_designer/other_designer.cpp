// A second designer on the same project, as a program of its own, for tests where the designer
// under test and another one share a project folder:
//   other_designer PROJECT add-in-port MODULE PORT   opens PROJECT, adds an input port to MODULE
//                                                    and saves, as a user's Ctrl+S would
// Exits with 0 once the save is done; otherwise says why on its error output and exits with 1.

#include "designer/project/orn_project.h"
#include "platform/exception.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using QN::Designer::GetProject;
    if (argc != 5 || std::string(argv[2]) != "add-in-port") {
        std::cerr << "usage: other_designer PROJECT add-in-port MODULE PORT\n";
        return 2;
    }
    try {
        GetProject().Open(argv[1]);
        QN::Designer::Module* m = GetProject().FindModule(argv[3]);
        if (m == nullptr) {
            std::cerr << "other_designer: no module " << argv[3] << "\n";
            return 1;
        }
        m->AddInPort(QN::Designer::InPort(argv[4], "int",
                                          {48, 48 + 32 * static_cast<int>(m->inPorts.size())}));
        GetProject().Save();
    } catch (const QN::Exception& e) {
        std::cerr << "other_designer: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
