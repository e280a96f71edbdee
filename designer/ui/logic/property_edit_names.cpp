/*
 * Checks typed names and code texts against reserved characters chosen by the kind of row and
 * against the element-name rule, and builds the refusal text.
 */
#include "designer/ui/logic/property_edit_names.h"

#include <string_view>

#include "designer/project/name_rules.h"
#include "util/strings.h"

namespace QN::ui {

namespace {

std::string_view Characters(ReservedSet set) {
    using namespace std::string_view_literals;
    switch (set) {
        case ReservedSet::FileName: return Designer::kNotInFileNames;
        case ReservedSet::Identifier: return Designer::kNotInIdentifiers;
        case ReservedSet::CodeText: return "{};`"sv;
    }
    // This is reached only with a value outside the enum; the empty set it returns makes
    // ContainsReserved false.
    return {};
}

}  // namespace

bool ContainsReserved(const std::string& text, ReservedSet set) {
    return text.find_first_of(Characters(set)) != std::string::npos;
}

// A name is usable exactly when ElementNameRefusal returns no text.
bool IsUsableName(const std::string& name, const std::string& projectName) {
    return Designer::ElementNameRefusal("element", name, projectName).empty();
}

std::string NotAValidName(const std::string& name) {
    return "Not a valid name:\n\n" + util::EscapeControls(name);
}

}  // namespace QN::ui
