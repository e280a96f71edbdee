#pragma once

// Which names and code texts the property inspector accepts.

#include <string>

namespace QN::ui {

// The characters a typed value may not hold, by the kind of row.
enum class ReservedSet {
    FileName,    // the project name: \ / : * ? < > |
    Identifier,  // names of modules and elements: punctuation, blanks, tab and line breaks
    CodeText,    // data types, event types, conditions, template arguments: { } ; `
};

bool ContainsReserved(const std::string& text, ReservedSet set);

// What a name turns into decides what may break: module names become file names, every other
// name a C++ identifier, and a project name the project file, its header and the IDE files. So
// beyond its row's reserved set, a name is refused when it is empty, holds a colon (a module
// "a::b" would count as a package module and be left out at the next save), a slash, a
// backslash, a double quote or a control character, is "." or "..", or equals the project's
// name or "dllmacro" (whose header the build writes beside the modules').
bool IsUsableName(const std::string& name, const std::string& projectName);

// "Not a valid name:\n\n" + name, the refusal of every name test.
std::string NotAValidName(const std::string& name);

}  // namespace QN::ui
