/*
 * Runs the designer's build and test steps in order. Each msbuild argument line for the Debug Dll
 * target is run and its output reported; the first failing build stops everything. Then each test
 * module, package modules aside, runs with the time-out.
 */
#include "examples/road.h"

#include "designer/build/build_runs.h"
#include "designer/model/orn_designer_common.h"

#include <string>

namespace QN::Examples {

bool RunRoad(Designer::Project& project, Designer::CompilerKind kind,
             std::chrono::milliseconds timeOut, std::ostream& out) {
    using Designer::BuildTarget;
    project.Save();
    project.WriteDllMacro();
    project.WriteIdeFiles(kind);
    for (const auto& arguments :
         Designer::BuildArgumentLines(project, kind, {BuildTarget::DebugDll}, true)) {
        out << std::string(82, '-') << "\n" << Designer::MsbuildCommandText(arguments) << "\n\n";
        const util::ChildRun build = Designer::RunMsbuild(project, arguments);
        out << build.output;
        // A failed build returns at once, so no later build line and no test program runs.
        if (build.exitCode != 0) return false;
    }
    const std::string tag = Designer::CompilerTagOf(kind);
    bool ok = true;
    for (const auto& module : project.modules) {
        if (!module.test || Designer::IsPackageModule(module.name)) continue;
        const std::string name = Designer::TestProgramName(module.name, BuildTarget::DebugDll);
        out << "\nStarting process: " << name << "\n\n";
        const util::ChildRun run =
            Designer::RunTestProgram(project, module.name, tag, BuildTarget::DebugDll, timeOut);
        out << run.output;
        for (const std::string& line : Designer::TestRunEnding(
                 name, Designer::TestProgramPath(project, module.name, tag, BuildTarget::DebugDll),
                 run))
            out << line << "\n";
        // A failing test does not stop the loop: the remaining tests still run and report, and
        // only the result is marked false.
        ok = ok && run.exitCode == 0;
    }
    return ok;
}

}  // namespace QN::Examples
