// Makes the designer's first start on the example ready (make run): seeds the settings that
// Build and Run Tests read where they are missing (the build tool's folder, "ORN_include" and
// "ORN_lib"), and copies the example project into a working folder outside the sources, unless
// that folder already holds a working copy, which is never overwritten. Prints the project file
// to open.
//
//     set_up_example <working folder>

#include "designer/build/build_runs.h"
#include "target_paths.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: set_up_example <working folder>\n";
        return 2;
    }
    const fs::path work = fs::absolute(argv[1]);
    try {
        // The designer finds what came with it without these settings: a failure is told, and
        // the example is set up all the same.
        for (const std::string& failure :
             QN::Designer::SeedBuildSettings(ORN_MSBUILD_FOLDER, ORN_SDK_DIR, false))
            std::cerr << "set_up_example: " << failure << "\n";
        const fs::path project = work / "demo.orn";
        if (!fs::exists(project)) {
            fs::create_directories(work);
            // Files the user put there are kept too.
            fs::copy(ORN_EXAMPLE_SOURCE, work,
                     fs::copy_options::recursive | fs::copy_options::skip_existing);
        }
        std::cout << project.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "set_up_example: " << e.what() << "\n";
        return 1;
    }
}
