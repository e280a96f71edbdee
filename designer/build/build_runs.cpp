#include "designer/build/build_runs.h"

#include "designer/model/orn_designer_common.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/strings.h"

namespace QN::Designer {

namespace {

// A value that is empty counts as missing: the store cannot tell the two apart for a key that
// exists.
void Seed(const std::string& path, const std::string& value, bool overwrite) {
    std::string old;
    if (!overwrite && util::ReadRegistryValue(path, old) && !old.empty()) return;
    util::WriteRegistryValue(path, value, true);
}

}  // namespace

void SeedBuildSettings(const std::string& msbuildFolder, const std::string& ornInclude, bool overwrite) {
    for (const char* version : {"2.0", "3.5", "4.0"}) {
        Seed(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") + version +
                 "\\MSBuildToolsPath",
             msbuildFolder, overwrite);
    }
    Seed(GetSettingsKey() + "ORN_include", ornInclude, overwrite);
    Seed(GetSettingsKey() + "ORN_lib", ornInclude + "\\" + GetCompilerTag(), overwrite);
}

util::ChildRun RunMsbuild(const Project& project, const std::vector<std::string>& arguments,
                          const util::RunWatch& watch) {
    const std::string folder = util::HostPath(GetMSBuildPath());
    std::vector<std::string> argv{folder + "/msbuild"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    util::Environment environment = util::CurrentEnvironment();
    util::PrependSearchPath(environment, "PATH", {folder});
    return util::RunToEnd(argv, util::HostPath(project.directory), &environment, std::nullopt, watch);
}

std::string TestProgramName(const std::string& module, BuildTarget target) {
    return std::string(ConfigurationFolder(target)) + "\\" + module + ".exe";
}

std::string TestProgramPath(const Project& project, const std::string& module, const std::string& tag,
                            BuildTarget target) {
    return util::HostPath(project.directory + tag + "\\" + TestProgramName(module, target));
}

util::ChildRun RunTestProgram(const Project& project, const std::string& module, const std::string& tag,
                              BuildTarget target, std::chrono::milliseconds timeOut,
                              const util::RunWatch& watch) {
    std::vector<std::string> folders;
    // Statically linked programs need no library folders.
    if (target != BuildTarget::Debug && target != BuildTarget::Release) {
        for (const std::string& entry : util::SplitString(project.GetRuntimePath(tag, ConfigurationFolder(target)), ';'))
            if (!entry.empty()) folders.push_back(util::HostPath(entry));
    }
    util::Environment environment = util::CurrentEnvironment();
    util::PrependSearchPath(environment, "LD_LIBRARY_PATH", folders);
    util::PrependSearchPath(environment, "PATH", folders);
    return util::RunToEnd({TestProgramPath(project, module, tag, target)}, util::HostPath(project.directory),
                          &environment, timeOut, watch);
}

std::vector<std::string> TestRunEnding(const std::string& name, const std::string& path,
                                       const util::ChildRun& run) {
    if (!run.started) return {"*** Process " + path + " failed to start ***"};
    if (run.timedOut) return {name + " : \t*** TIMEOUT ***", "Terminating process..."};
    return {name + " : \tFINISHED"};
}

}  // namespace QN::Designer
