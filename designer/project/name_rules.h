#pragma once

// The names of modules and of the project become file names in the project's folder and names in
// the generated C++. Every way a name comes in (adding and renaming a module, opening, loading and
// saving a project, the window's property edits) asks the rules here and refuses with their text,
// so that a name is refused where it is typed, never dropped or broken later.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace QN::Designer {

class Project;

// The longest module or project name, in bytes. The longest file a name gets, the Visual Studio
// 2005/2008 user file "<name>.vcproj.<computer>.<user>.user", then still fits the 255 bytes of a
// file name with a computer name of 64 bytes and a user name of 32; temporary files are named
// short whatever their target, so they never decide it.
inline constexpr std::size_t kMaxNameBytes = 128;

// The characters that names becoming C++ names may not hold (34), and those that file names may
// not hold on the systems the project files are built on (8). The window's property rows refuse
// the same sets.
inline constexpr std::string_view kNotInIdentifiers = ",./<>?[]{};\"'\\| \t\n\r`~!@#$%^&*()-+=";
inline constexpr std::string_view kNotInFileNames = "\\/:*?<>|";

// "" when name may be a module's name; otherwise the refusal: "Not a valid name:", an empty line,
// the name shown, an empty line and the rule the name breaks. A module name becomes the module's
// C++ class name and the names of its header, source and module file: it is not empty, has at
// most kMaxNameBytes bytes, holds no control character, no colon ("::" marks a module of an
// imported package) and none of kNotInIdentifiers, and is not "dllmacro", whose files a build
// writes beside the modules', nor "orn" in any case, the kernel's header and namespace.
std::string ModuleNameRefusal(const std::string& name);
// The same, not the project's name, whose header would overwrite the module's, not one of the
// project's macro names (ProjectMacroNames), and not the name of a module the project lists but
// could not read.
std::string ModuleNameRefusal(const std::string& name, const Project& project);
// The macros that the generated files of a project of that name define for it (dllmacro.h, the
// project files): its name upper-cased followed by "_API", "_EXPORTS" and "_DLL_MACRO_H". A
// module or element of such a name would be replaced by the macro wherever the code names it.
std::vector<std::string> ProjectMacroNames(const std::string& projectName);
// "" when name may be the name of an element of a module (kind "port", "net", "instance",
// "handler" or "function"), which becomes a member name of the module's class; otherwise the
// refusal, worded as ModuleNameRefusal's with the rule broken: the module names' rules, and not
// the project's name nor one of its macro names.
std::string ElementNameRefusal(const std::string& kind, const std::string& name,
                               const std::string& projectName);
bool IsUsableModuleName(const std::string& name);  // ModuleNameRefusal(name) is ""
// Whether a module of this name, met in a stored project, can have files in the project's folder
// at all: not empty, "." or "..", no separator, no NUL and no "::". Loading keeps every such
// module even when its name breaks the rule above (an older designer allowed longer names, a file
// may have been written by hand): dropping it would lose it from the project file at the next
// save. The save refuses the name instead, and the user renames the module.
bool IsModuleFileName(const std::string& name);

// The rules above admit names that the generated C++ cannot carry: the module's name is its class
// name, the project's the namespace of its modules. "" when name is a C++ identifier (ASCII
// letters, digits and "_", not first a digit) and no keyword of C++; otherwise the line a build
// writes first and a rename shows as a warning: kind + " name \"" + name + "\" is not a C++ name:
// rename the " + kind + " before building" (kind "module", "project", or the element's: "port",
// "net", "instance", "handler", "function", whose names become member names of the module's class).
std::string NotACppNameText(const std::string& kind, const std::string& name);

// The same for the project's name, which names the project file, its header, its journal, the
// library and the IDE files: not empty, "." or "..", at most kMaxNameBytes bytes, no control
// character, no double quote and none of kNotInFileNames, and not "dllmacro" nor "orn" in any case.
std::string ProjectNameRefusal(const std::string& name);
// The same, and not the name of one of the project's own modules, read or not, nor a name whose
// macros (ProjectMacroNames) one of them bears.
std::string ProjectNameRefusal(const std::string& name, const Project& project);

}  // namespace QN::Designer
