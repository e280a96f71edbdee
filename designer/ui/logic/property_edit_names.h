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

// Element names (ports, instances, handlers, functions) become C++ names beside the module's:
// they follow the module names' rule and may not be the project's name nor one of its macros
// (Designer::ElementNameRefusal, whose texts the property rows show). Module and project names
// are refused with the store's own texts.
bool IsUsableName(const std::string& name, const std::string& projectName);

// "Not a valid name:\n\n" + name (control characters shown escaped), the refusal of every test
// of an element's name or a code text.
std::string NotAValidName(const std::string& name);

}  // namespace QN::ui
