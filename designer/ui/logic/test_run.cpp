#include "designer/ui/logic/test_run.h"

#include "designer/ui/app/plumber.h"
#include "designer/ui/logic/build_run.h"
#include "util/strings.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <limits>

namespace QN::ui {

namespace {

constexpr int kStepMilliseconds = 500;
constexpr int kChunkSize = 4096;

std::string HostPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string JoinFolders(const std::vector<std::string>& folders) {
    std::string joined;
    for (const auto& folder : folders) {
        if (folder.empty()) continue;
        joined += (joined.empty() ? "" : ":") + folder;
    }
    return joined;
}

// The last line of the area is the run's progress line; a child's output goes in above it, line
// by line as each line completes.
class ProgressArea {
public:
    explicit ProgressArea(OutputLines& out) : out_(out) {}

    void SetProgress(const std::string& line) {
        progress_ = line;
        out_.ReplaceLastLine(line);
    }
    void Output(const std::string& chunk) {
        pending_ += chunk;
        std::size_t end;
        while ((end = pending_.find_first_of("\r\n")) != std::string::npos) {
            // A "\r\n" split between chunks leaves a "\n" that would add an empty line.
            if (pending_[end] == '\r' && end + 1 == pending_.size()) break;
            const std::size_t next = pending_.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
            InsertAbove(pending_.substr(0, end));
            pending_.erase(0, next);
        }
    }
    void Flush() {
        if (!pending_.empty()) InsertAbove(pending_);
        pending_.clear();
    }

private:
    void InsertAbove(const std::string& line) {
        out_.ReplaceLastLine(line);
        out_.AppendLine(progress_);
    }

    OutputLines& out_;
    std::string progress_;
    std::string pending_;
};

}  // namespace

std::string RelativeTestProgram(Target target, const std::string& module) {
    return std::string(ConfigurationFolder(target)) + "/" + module + ".exe";
}

std::string FullTestProgram(const std::string& projectDirectory, const std::string& tag,
                            const std::string& relative) {
    std::string folder = HostPath(projectDirectory);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + tag + "/" + relative;
}

std::vector<std::string> RuntimeFolders(const Designer::Project& project, const std::string& tag, Target target) {
    if (target == Target::Debug || target == Target::Release) return {};
    std::vector<std::string> folders;
    for (const auto& entry : util::SplitString(project.GetRuntimePath(tag, ConfigurationFolder(target)), ';')) {
        if (!entry.empty()) folders.push_back(HostPath(entry));
    }
    return folders;
}

util::Environment TestEnvironment(util::Environment base, const std::vector<std::string>& folders) {
    const std::string joined = JoinFolders(folders);
    if (joined.empty()) return base;
    for (const char* variable : {"LD_LIBRARY_PATH", "PATH"}) {
        const std::string& old = base[variable];
        if (old == joined || old.rfind(joined + ":", 0) == 0) continue;
        util::PrependSearchPath(base, variable, folders);
    }
    return base;
}

int ParseTimeout(const std::string& text) {
    constexpr int kInvalid = -1;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i == text.size()) return kInvalid;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c)) digit = c - '0';
        else if (base == 16 && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
        else return kInvalid;
        value = value * base + digit;
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return kInvalid;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return kInvalid;
    return static_cast<int>(value);
}

std::string SecondsText(long long milliseconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", static_cast<double>(milliseconds) * 0.001);
    return text;
}

TargetSet AvailableTestTargets(const Designer::Project& project, const std::string& tag) {
    TargetSet available{};
    for (const auto& module : project.modules) {
        if (!module.test || Designer::IsPackageModule(module.name)) continue;
        for (const Target target : {Target::DebugDll, Target::DebugBpl}) {
            if (IsFile(FullTestProgram(project.directory, tag, RelativeTestProgram(target, module.name))))
                available[static_cast<std::size_t>(target)] = true;
        }
    }
    return available;
}

void RunTestExecutable(const TestRunSetting& setting, Target target, const std::string& module,
                       const std::vector<std::string>& runtimeFolders, int timeoutSeconds, OutputLines& out) {
    if (setting.cancelled && setting.cancelled()) {
        out.AppendLine("*** Cancelled by user ***");
        return;
    }
    auto enable = [&setting](bool on) {
        if (setting.enableRunButton) setting.enableRunButton(on);
    };
    enable(false);
    const std::string relative = RelativeTestProgram(target, module);
    const std::string full = FullTestProgram(setting.directory, setting.tag, relative);
    if (!IsFile(full)) {
        out.AppendLine("*** File " + relative + " NOT FOUND ***");
        enable(true);
        return;
    }
    std::string directory = HostPath(setting.directory);
    if (!directory.empty() && directory.back() == '/') directory.pop_back();
    out.AppendLine("");
    out.AppendLine("Starting process: " + relative);
    out.AppendLine("");

    ProgressArea area(out);
    std::string output;
    TPlumber plumber({full}, directory, "", &output, kChunkSize);
    plumber.SetEnvironment(TestEnvironment(setting.base, runtimeFolders));
    plumber.SetTimeout(timeoutSeconds * 1000);
    plumber.SetStep(kStepMilliseconds,
                    [&area](long long elapsed) { area.SetProgress("Running: " + SecondsText(elapsed) + " sec"); });
    if (setting.cancelled) plumber.SetStopCheck(setting.cancelled);
    if (setting.showProcess) plumber.SetChunkHandler([&area](const std::string& chunk) { area.Output(chunk); });
    const int result = plumber.Run();
    if (!plumber.Started()) {
        out.AppendLine("*** Process " + full + " failed to start ***");
        enable(true);
        return;
    }
    area.Flush();
    area.SetProgress("Run time: " + SecondsText(plumber.ElapsedMilliseconds()) + " sec");
    if (plumber.TimedOut()) {
        out.AppendLine(relative + " : \t*** TIMEOUT ***");
        out.AppendLine("Terminating process...");
    } else if (plumber.Stopped()) {
        out.AppendLine("*** Cancelled by user ***");
        out.AppendLine("Terminating process...");
    } else {
        out.AppendLine(relative + " : \tFINISHED");
        const std::string ending = EndingLine(result, plumber.TermSignal());
        if (!ending.empty()) out.AppendLine(ending);
    }
    enable(true);
}

void RunTestModules(const Designer::Project& project, const TestRunSetting& setting, const TargetSet& targets,
                    int timeoutSeconds, OutputLines& out) {
    for (const auto& module : project.modules) {
        if (!module.test || Designer::IsPackageModule(module.name)) continue;
        for (const Target target : kRunOrder) {
            if (!Has(targets, target)) continue;
            RunTestExecutable(setting, target, module.name, RuntimeFolders(project, setting.tag, target),
                              timeoutSeconds, out);
        }
    }
}

}  // namespace QN::ui
