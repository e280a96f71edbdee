/*
 * Runs the built test programs one after another and writes each run into the output area. Each
 * run is a child process driven by TPlumber. The plumber's callbacks write into a ProgressArea,
 * which keeps the area's last line as a changing progress line and adds the child's output above
 * it. Through the setting's callbacks, the run button is disabled while a run is under way and
 * cancellation is checked. The timeout text is parsed into whole seconds, and elapsed milliseconds
 * are formatted as seconds.
 */
#include "designer/ui/logic/test_run.h"

#include "designer/build/build_runs.h"
#include "designer/ui/seams/plumber.h"
#include "util/paths.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iterator>
#include <limits>
#include <vector>

namespace QN::ui {

namespace {

// The last line of the area is the run's progress line; a child's output goes in above it, line
// by line as each line completes (a line without end shown cut, once it ends), paced as
// PacedLines paces it.
class ProgressArea {
public:
    // lines_ is declared after out_ and progress_, so both exist before its callback can run. The
    // callback puts the paced lines in place of the last line and then adds progress_ again under
    // them.
    explicit ProgressArea(OutputLines& out)
        : out_(out), lines_([this](std::vector<std::string>& lines) {
              out_.ReplaceLastLineWith(lines, progress_);
          }) {}

    void SetProgress(const std::string& line) {
        // Pending output is shown first, while progress_ still holds the line that the callback
        // adds again below it. Only after that is the progress line replaced.
        lines_.Show();
        progress_ = line;
        out_.ReplaceLastLine(line);
    }
    // A line of the runner's own that stays, with a new progress line after it.
    void AddLine(const std::string& line) {
        // The appended line becomes the new last line, and the next SetProgress replaces it. The
        // line that was last before stays in the area.
        lines_.Show();
        progress_ = line;
        out_.AppendLine(line);
    }
    void Output(const std::string& chunk) { lines_.Add(chunk); }
    // Shows any line still pending, including one that never ended.
    void Flush() { lines_.Finish(); }

private:
    // A reference to the output: the area must not outlive it.
    OutputLines& out_;
    std::string progress_;
    PacedLines lines_;
};

}  // namespace

// Examples: "  42" gives 42, "$1F", "x1f" and "0x1F" each give 31, "+0" gives 0, and "", "0x", "-"
// and "1.5" give -1.
int ParseTimeout(const std::string& text) {
    constexpr int kInvalid = -1;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // At most one sign is read; a second sign fails later as a non-digit.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    // A prefix or sign with no digits after it is invalid.
    if (i == text.size()) return kInvalid;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c)) digit = c - '0';
        else if (base == 16 && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
        else return kInvalid;
        value = value * base + digit;
        // One more than int's maximum is allowed here so that "-2147483648" can reach int's
        // minimum. Without the sign, that value is rejected below.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return kInvalid;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return kInvalid;
    return static_cast<int>(value);
}

std::string SecondsText(long long milliseconds) {
    char text[64];
    // 2531 ms gives "2.531", and 2000 ms gives "2", because %g drops trailing zeros.
    std::snprintf(text, sizeof text, "%.15g", static_cast<double>(milliseconds) * 0.001);
    return text;
}

std::set<BuildTarget> AvailableTestTargets(const Designer::Project& project,
                                           const std::string& tag) {
    std::set<BuildTarget> available;
    for (const auto& module : project.modules) {
        // Modules that are not test modules, and package modules, have no test program to look
        // for.
        if (!module.test || Designer::IsPackageModule(module.name)) continue;
        for (const BuildTarget target : {BuildTarget::DebugDll, BuildTarget::DebugBpl})
            if (util::IsRegularFile(Designer::TestProgramPath(project, module.name, tag, target)))
                available.insert(target);
    }
    return available;
}

void RunTestExecutable(const Designer::Project& project, const TestRunSetting& setting,
                       BuildTarget target, const std::string& module, int timeoutSeconds,
                       OutputLines& out) {
    // A cancel before the start leaves the run button unchanged and starts nothing.
    if (setting.cancelled && setting.cancelled()) {
        out.AppendLine("*** Cancelled by user ***");
        return;
    }
    // Each return after this point turns the button on again.
    auto enable = [&setting](bool on) {
        if (setting.enableRunButton) setting.enableRunButton(on);
    };
    enable(false);
    const std::string name = Designer::TestProgramName(module, target);
    Designer::ChildCommand command =
        Designer::TestProgramCommand(project, module, setting.tag, target);
    // The first argument of the command is the program's path, checked before anything is written.
    const std::string path = command.arguments.front();
    if (!util::IsRegularFile(path)) {
        out.AppendLine("*** File " + name + " NOT FOUND ***");
        enable(true);
        return;
    }
    out.AppendLine("");
    out.AppendLine("Starting process: " + name);
    out.AppendLine("");

    // The area is declared before the plumber, so it outlives the callbacks that hold a reference
    // to it.
    ProgressArea area(out);
    // The output is only shown, never kept: the area holds what it shows.
    TPlumber plumber(std::move(command.arguments), command.directory, "", nullptr, 4096);
    plumber.SetEnvironment(std::move(command.environment));
    // The plumber takes milliseconds: 30 seconds gives 30000.
    plumber.SetTimeout(timeoutSeconds * 1000);
    plumber.SetStep([&area](long long elapsed) {
        area.SetProgress("Running: " + SecondsText(elapsed) + " sec");
    });
    if (setting.cancelled) plumber.SetStopCheck(setting.cancelled);
    // A time-out or a Cancel is said at once: the program's grace that follows may be long (a
    // large trace being written), and meanwhile the progress line tells what it does.
    plumber.SetEnding([&area, &name](const util::ChildRun& run) {
        area.SetProgress("Run time: " + SecondsText(run.runTime.count()) + " sec");
        for (const std::string& line : Designer::TerminationLines(name, run)) area.AddLine(line);
        // This last line becomes the progress line that the ending-writes callback keeps
        // replacing, so the termination lines above it stay.
        area.AddLine(Designer::EndingWritesLine(std::chrono::milliseconds(0), 0));
    });
    plumber.SetEndingWrites([&area](long long sinceTerm, unsigned long long written) {
        area.SetProgress(Designer::EndingWritesLine(std::chrono::milliseconds(sinceTerm), written));
    });
    if (setting.showProcess)
        plumber.SetChunkHandler([&area](const std::string& chunk) { area.Output(chunk); });
    plumber.Run();
    const util::ChildRun& run = plumber.Result();
    // Flush runs only for a started child, since no output can be pending otherwise.
    if (run.started) area.Flush();
    if (run.timedOut || run.stopped) {
        // A time-out or a cancel already wrote its lines through the ending callback, so only the
        // final progress line changes here.
        area.SetProgress(Designer::EndingLine(run));
    } else {
        if (run.started) area.SetProgress("Run time: " + SecondsText(run.runTime.count()) + " sec");
        for (const std::string& line : Designer::TestRunEnding(name, path, run))
            out.AppendLine(line);
    }
    enable(true);
}

// Modules are taken in project order, and each module's chosen targets in kRunOrder. Targets not
// in the set are skipped.
void RunTestModules(const Designer::Project& project, const TestRunSetting& setting,
                    const std::set<BuildTarget>& targets, int timeoutSeconds, OutputLines& out) {
    for (const auto& module : project.modules) {
        if (!module.test || Designer::IsPackageModule(module.name)) continue;
        for (const BuildTarget target : kRunOrder)
            if (targets.count(target))
                RunTestExecutable(project, setting, target, module.name, timeoutSeconds, out);
    }
}

}  // namespace QN::ui
