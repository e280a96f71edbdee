#include "designer/ui/logic/build_run.h"

#include "designer/model/orn_designer_common.h"
#include "designer/ui/app/plumber.h"
#include "designer/ui/logic/build_commands.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/strings.h"

#include <sys/stat.h>
#include <unistd.h>

namespace QN::ui {

namespace {

constexpr int kChunkSize = 4096;

std::string HostPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string WithoutTrailingSeparator(std::string path) {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

}  // namespace

BuildSetting BuildSettingFor(const std::string& directory, int kind, std::function<bool()> cancelled) {
    BuildSetting setting;
    setting.directory = directory;
    setting.kind = kind;
    setting.msbuildFolder = HostPath(Designer::GetMSBuildPath());
    if (kind >= 20) {
        const char* version = kind == 21 ? "7.0" : "6.0";
        util::ReadRegistryValue(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\CodeGear\\BDS\\") + version + "\\RootDir",
                                setting.bdsRoot);
    }
    setting.base = util::CurrentEnvironment();
    setting.cancelled = std::move(cancelled);
    return setting;
}

util::Environment BuildEnvironment(const BuildSetting& setting) {
    util::Environment environment = setting.base;
    util::PrependSearchPath(environment, "PATH", {WithoutTrailingSeparator(setting.msbuildFolder)});
    const std::string bds = WithoutTrailingSeparator(setting.bdsRoot);
    if (setting.kind >= 20 && !bds.empty()) environment["BDS"] = bds;
    return environment;
}

std::string FindProgram(const std::string& program, const std::string& searchPath) {
    for (const auto& folder : util::SplitString(searchPath, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

std::string EndingLine(int exitCode, const std::optional<int>& signal) {
    if (signal) return "*** Killed by signal " + std::to_string(*signal) + " ***";
    if (exitCode != 0) return "*** Exit code " + std::to_string(exitCode) + " ***";
    return "";
}

void RunBuildCommand(const BuildSetting& setting, const std::vector<std::string>& arguments, OutputLines& out) {
    out.AppendLine(DashLine(82));
    out.AppendLine(MsbuildCommandText(arguments));
    if (setting.cancelled && setting.cancelled()) {
        out.AppendLine("*** Cancelled by user ***");
        return;
    }
    out.AppendLine("");

    const util::Environment environment = BuildEnvironment(setting);
    const auto path = environment.find("PATH");
    const std::string program = FindProgram("msbuild", path == environment.end() ? "" : path->second);
    if (program.empty()) {
        out.AppendLine("*** Cannot run msbuild: it is neither in \"" + setting.msbuildFolder + "\" nor on PATH ***");
        return;
    }
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    TPlumber plumber(std::move(command), WithoutTrailingSeparator(HostPath(setting.directory)), "", &output,
                     kChunkSize);
    plumber.SetEnvironment(environment);
    if (setting.cancelled) plumber.SetStopCheck(setting.cancelled);
    const int result = plumber.Run();
    if (!plumber.Started()) {
        out.AppendLine("*** Cannot run msbuild: " + program + " did not start in \"" + setting.directory + "\" ***");
        return;
    }
    out.AppendText(output);
    if (plumber.Stopped()) {
        out.AppendLine("*** Cancelled by user ***");
        return;
    }
    const std::string ending = EndingLine(result, plumber.TermSignal());
    if (!ending.empty()) out.AppendLine(ending);
}

}  // namespace QN::ui
