// Writes the example project "demo" into a folder with the designer's own code: the project and
// module files, the generated headers and sources with their user code, and the project header.

#include "examples/demo_model.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_example <folder>\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        auto& project = QN::Designer::GetProject();
        project.SetPath(
            (std::filesystem::absolute(argv[1]) / (std::string(QN::Examples::kDemoName) + ".orn"))
                .string());
        QN::Examples::BuildDemoProject(project);
        project.Save();
        std::cout << "wrote " << project.GetFileName() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make_example: " << e.what() << "\n";
        return 1;
    }
}
