/*
 * Runs one msbuild command line of the build command and streams its output into the output area.
 * It also provides two checks that list names and ports the generated C++ would trip on.
 * RunBuildCommand prints a header, honours a cancel before starting, resolves the command through
 * Designer::MsbuildCommand, then runs it in a TPlumber whose chunks pass through PacedLines to the
 * output area. NamesNotInCpp and PortsWithoutDataType only read the project, and both skip package
 * modules.
 */
#include "designer/ui/logic/build_run.h"

#include "designer/build/build_runs.h"
#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/name_rules.h"
#include "designer/ui/seams/plumber.h"
#include "util/paths.h"

#include <set>
#include <system_error>

namespace QN::ui {

std::string CannotFindMsbuild(const std::string& folder) {
    const std::string remedy =
        "; choose its folder in the row \"MSBuild Path\" of the Designer Properties page ***";
    // An empty folder would print as empty quotes, so this branch instead says that no folder was
    // found at all. Both branches end with the same remedy and " ***".
    if (folder.empty())
        return "*** Cannot run msbuild: the setting \"MSBuild Path\" is not set, no msbuild came "
               "with the designer, and none is on PATH" +
               remedy;
    return "*** Cannot run msbuild: it is neither in \"" + util::HostPath(folder) +
           "\" (the setting \"MSBuild Path\") nor on PATH" + remedy;
}

void RunBuildCommand(const Designer::Project& project, Designer::CompilerKind kind,
                     const std::vector<std::string>& arguments,
                     const std::function<bool()>& cancelled, OutputLines& out) {
    out.AppendLine(DashLine(82));
    out.AppendLine(Designer::MsbuildCommandText(arguments));
    // The cancel check comes after the command line is printed, so the output still shows which
    // line was skipped. An empty function never cancels.
    if (cancelled && cancelled()) {
        out.AppendLine("*** Cancelled by user ***");
        return;
    }
    out.AppendLine("");
    // This is only a warning: the build still runs without a kernel folder.
    if (Designer::OrnIncludeInEffect().empty())
        out.AppendLine(
            "*** Warning: the setting \"ORN_include\" is not set and no kernel came with the "
            "designer, so orn.h cannot be found; choose the kernel's folder in the row "
            "\"ORN_include\" of the Designer Properties page ***");

    Designer::ChildCommand command = Designer::MsbuildCommand(project, kind, arguments);
    // An empty program argument is treated as msbuild not being found, so nothing is started.
    if (command.arguments.front().empty()) {
        out.AppendLine(CannotFindMsbuild(Designer::MSBuildFolderInEffect()));
        return;
    }
    // msbuild's messages go in as they come, each source's whole as msbuild writes it once the
    // source is done; of a flood only the lines that the output area can hold are kept.
    PacedLines lines([&out](std::vector<std::string>& ready) {
        for (const std::string& line : ready) out.AppendLine(line);
    });
    TPlumber plumber(std::move(command.arguments), command.directory, "", nullptr, 4096);
    plumber.SetEnvironment(std::move(command.environment));
    plumber.SetChunkHandler([&lines](const std::string& chunk) { lines.Add(chunk); });
    // What came just before a long quiet spell (a slow source) shows within half a second.
    plumber.SetStep([&lines](long long) { lines.Show(); });
    // The stop check is installed only when one was given, so an empty std::function is never
    // called.
    if (cancelled) plumber.SetStopCheck(cancelled);
    plumber.Run();
    // A run that never started has produced no output, so Finish is not needed. A startError of 0
    // gives the line without a system reason.
    if (!plumber.Started()) {
        std::string line = "*** Cannot run msbuild in \"" + command.directory + "\"";
        if (const int error = plumber.Result().startError; error != 0)
            line += ": " + std::generic_category().message(error);
        out.AppendLine(line + " ***");
        return;
    }
    // Finish runs before Any and before the closing lines, so those lines come after msbuild's own
    // output.
    lines.Finish();
    // When msbuild produced no line at all, one empty line is written in its place.
    if (!lines.Any()) out.AppendLine("");
    // A stopped run writes only the cancel line; FailureLine is not consulted.
    if (plumber.Stopped()) {
        out.AppendLine("*** Cancelled by user ***");
        return;
    }
    // An empty failure text means msbuild succeeded, and nothing more is written.
    if (const std::string failure = Designer::FailureLine(plumber.Result()); !failure.empty())
        out.AppendLine(failure);
}

std::vector<std::string> NamesNotInCpp(const Designer::Project& project) {
    std::vector<std::string> lines;
    // The project's name has no module prefix, unlike the element lines below.
    if (std::string line = Designer::NotACppNameText("project", project.name); !line.empty())
        lines.push_back(std::move(line));
    for (const Designer::Module& m : project.modules) {
        if (Designer::IsPackageModule(m.name)) continue;
        if (std::string line = Designer::NotACppNameText("module", m.name); !line.empty())
            lines.push_back(std::move(line));
        // The elements become members of the module's class: said with their module.
        std::set<std::string> nets;
        const auto check = [&](const std::string& kind, const std::string& name) {
            if (std::string line = Designer::NotACppNameText(kind, name); !line.empty())
                lines.push_back(m.name + ": " + line);
        };
        // Port lists are checked in, out, then g order, without removing duplicates. A name
        // repeated across the lists is reported each time.
        for (const auto& port : m.inPorts) check("port", port.name);
        for (const auto& port : m.outPorts) check("port", port.name);
        for (const auto& port : m.gPorts) check("port", port.name);
        for (const auto& wire : m.wires)
            if (nets.insert(wire.name).second) check("net", wire.name);
        for (const auto& instance : m.instances) check("instance", instance.name);
        for (const auto& handler : m.handlers) check("handler", handler.name);
        for (const auto& function : m.functions) check("function", function.name);
    }
    return lines;
}

std::vector<std::string> PortsWithoutDataType(const Designer::Project& project) {
    std::vector<std::string> lines;
    // Empty counts as blank, because find_first_not_of on "" returns npos. " \t" is blank, but "
    // int" is not.
    const auto blank = [](const std::string& type) {
        return type.find_first_not_of(" \t") == std::string::npos;
    };
    for (const Designer::Module& m : project.modules) {
        if (Designer::IsPackageModule(m.name)) continue;
        // A generic lambda, so one body serves all three port lists, whatever their element types,
        // as long as each element has dataType and name.
        const auto check = [&](const auto& ports) {
            for (const auto& port : ports)
                if (blank(port.dataType))
                    lines.push_back(m.name + ": port " + port.name + " has no data type");
        };
        check(m.inPorts);
        check(m.outPorts);
        check(m.gPorts);
    }
    return lines;
}

}  // namespace QN::ui
