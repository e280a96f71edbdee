#pragma once

#include "designer/project/orn_project.h"
#include "designer/ui/logic/output_lines.h"

#include <functional>
#include <string>
#include <vector>

// One command line of the build command, run with our msbuild and written into the output area.
namespace QN::ui {

// One line per port of the project's own modules whose data type is empty or blank, in module
// and port order ("module1: port in1 has no data type"): such a port becomes a template without
// an argument, and the compiler's errors about it do not name the port.
std::vector<std::string> PortsWithoutDataType(const Designer::Project& project);

// One line (Designer::NotACppNameText) for the project's name and then each own module's name
// that the rules admit but the generated C++ cannot carry, whose compiler errors do not name it;
// after each module's line, one for each of its ports, nets, instances, handlers and functions
// that cannot be a C++ name, led by the module's name ("module1: port name ...").
std::vector<std::string> NamesNotInCpp(const Designer::Project& project);

// Writes 82 "-" and the command line; then "*** Cancelled by user ***" when cancelled says so, or
// else an empty line, a warning that names "ORN_include" when no kernel is in effect, and what
// msbuild wrote (as it comes), followed by a line when msbuild could not be found or started (with
// the system's reason), failed, or was ended by a Cancel (which ends its whole process group).
void RunBuildCommand(const Designer::Project& project, Designer::CompilerKind kind,
                     const std::vector<std::string>& arguments,
                     const std::function<bool()>& cancelled, OutputLines& out);

// The line for an msbuild that cannot be found: it names the folder looked in (the build-tool
// folder in effect; "" when neither the setting nor the designer's own installation gives one),
// the setting, and where to set it.
std::string CannotFindMsbuild(const std::string& folder);

}  // namespace QN::ui
