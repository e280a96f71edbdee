// Builds the example project with our msbuild and runs its test module, as the designer's Build
// and Run Tests commands do, then shows what the model wrote to its log and trace files.
//
// The example is copied into a work folder first, so that building never writes into the
// sources. The settings that building needs (the build tool's folder, "ORN_include" and
// "ORN_lib") are seeded when they are missing.

#include "examples/demo_model.h"
#include "examples/road.h"
#include "examples/trace_summary.h"

#include "designer/build/build_runs.h"
#include "designer/model/orn_designer_common.h"
#include "target_paths.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::path(ORN_EXAMPLE_WORK);
    try {
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(ORN_EXAMPLE_SOURCE, work, fs::copy_options::recursive);
        for (const std::string& failure :
             QN::Designer::SeedBuildSettings(ORN_MSBUILD_FOLDER, ORN_SDK_DIR, false))
            std::cerr << "run_example: " << failure << "\n";

        auto& project = QN::Designer::GetProject();
        for (const auto& warning : project.Open((fs::absolute(work) / "demo.orn").string()))
            std::cout << warning << "\n";
        using QN::Designer::CompilerKind;
        const CompilerKind kind = QN::Designer::IsCodeGearKind(QN::Designer::GetCompilerKind())
                                      ? CompilerKind::VisualCpp2010
                                      : QN::Designer::GetCompilerKind();
        const bool ok = QN::Examples::RunRoad(project, kind, std::chrono::seconds(10), std::cout);

        const std::string module = QN::Examples::kDemoTestModule;
        std::cout << "\n--- " << module << ".log\n";
        std::ifstream log(work / (module + ".log"));
        std::cout << log.rdbuf() << "\n--- " << module << ".trc\n";
        QN::Examples::PrintTraceSummary((work / (module + ".trc")).string(), std::cout);
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "run_example: " << e.what() << "\n";
        return 1;
    }
}
