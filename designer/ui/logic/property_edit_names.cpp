#include "designer/ui/logic/property_edit_names.h"

#include <string_view>

#include "designer/project/module_file.h"

namespace QN::ui {

namespace {

std::string_view Characters(ReservedSet set) {
    using namespace std::string_view_literals;
    switch (set) {
        case ReservedSet::FileName: return "\\/:*?<>|"sv;
        case ReservedSet::Identifier: return ",./<>?[]{};\"'\\| \t\n\r`~!@#$%^&*()-+="sv;
        case ReservedSet::CodeText: return "{};`"sv;
    }
    return {};
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

bool ContainsReserved(const std::string& text, ReservedSet set) {
    return text.find_first_of(Characters(set)) != std::string::npos;
}

bool IsUsableName(const std::string& name, const std::string& projectName) {
    // The store's own rule for names that become file names (empty, separators, "." and "..")
    // comes first; the rest keeps names from turning into something else once written into
    // files and code.
    if (!Designer::IsUsableModuleName(name)) return false;
    if (name.find_first_of(":\"") != std::string::npos) return false;
    for (const char c : name)
        if (IsControl(c)) return false;
    return name != projectName && name != "dllmacro";
}

std::string NotAValidName(const std::string& name) { return "Not a valid name:\n\n" + name; }

}  // namespace QN::ui
