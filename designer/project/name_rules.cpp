/*
 * Decides whether a name may be given to a module, a project or an element of a module, and builds
 * the refusal text when it may not. Every refusal goes through Refusal, so it reads "Not a valid
 * name", a blank line, the escaped name, a blank line and the rule; callers may cut out the rule
 * after the last blank line. The checks run in a fixed order and report the first rule broken:
 * first length and characters in CommonRefusal, then clashes with the project's name, its
 * generated macros and the modules it lists but could not read. Separately, IsCppIdentifier and
 * NotACppNameText judge whether a name compiles as a C++ name.
 */
#include "designer/project/name_rules.h"

#include <string_view>

#include "designer/project/orn_project.h"
#include "util/strings.h"

namespace QN::Designer {

namespace {

using namespace std::string_view_literals;

// The export-macro files a build writes beside the modules and the project header.
constexpr std::string_view kBuildFileName = "dllmacro"sv;
// The kernel's header (orn.h) and namespace (ORN), which every generated file uses.
constexpr std::string_view kKernelName = "orn"sv;

std::string Described(char c) {
    switch (c) {
        case '\n': return "a line break";
        case '\r': return "a carriage return";
        case '\t': return "a tab";
        case ' ': return "a blank";
        default: break;
    }
    // Control characters other than the three named above are shown escaped, so the refusal text
    // holds no raw control character.
    if (util::IsControlChar(c)) return "the control character " + util::EscapeControls({c});
    return "\"" + std::string(1, c) + "\"";
}

std::string Refusal(const std::string& name, const std::string& rule) {
    return "Not a valid name:\n\n" + util::EscapeControls(name) + "\n\n" + rule;
}

// The rules both kinds of name share, then the characters of their kind. what is "A module
// name" or "A project name"; becomes says why the characters matter.
std::string CommonRefusal(const std::string& name, const std::string& what,
                          std::string_view reserved, char alsoReserved,
                          const std::string& becomes) {
    // The checks run in this order: an overlong name with a bad character is refused for its
    // length, and the first bad character in the name is the one named.
    if (name.empty()) return Refusal(name, what + " may not be empty.");
    if (name.size() > kMaxNameBytes)
        return Refusal(name, what + " may have at most " + std::to_string(kMaxNameBytes) +
                                 " bytes; this one has " + std::to_string(name.size()) + ".");
    for (const char c : name)
        if (util::IsControlChar(c) || c == alsoReserved ||
            reserved.find(c) != std::string_view::npos)
            return Refusal(name, what + " may not hold " + Described(c) + ": " + becomes);
    // This comparison is exact, so "DllMacro" passes here, while the kernel's name below is
    // refused in any case, such as "Orn" or "ORN".
    if (name == kBuildFileName)
        return Refusal(name, "\"dllmacro\" names the files a build writes beside the modules.");
    // In any case: the header's file name clashes where file names ignore case (the project
    // files build on such systems too), and the project's name upper-cased names its macros.
    if (util::EqualsIgnoringAsciiCase(name, std::string(kKernelName)))
        return Refusal(name,
                       "\"" + name +
                           "\" is the kernel's name: its header orn.h and its namespace ORN would "
                           "clash with the module's or the project's own.");
    return {};
}

// The files of a module the project could not read are kept as they are until it is read again:
// nothing of this project may take its name.
std::string UnreadModuleRefusal(const std::string& name) {
    return Refusal(name,
                   "The project lists a module of this name whose file could not be read; its "
                   "files are kept as they are.");
}

// A name the project's generated files define as a macro; what says what would bear it.
std::string MacroRefusal(const std::string& name, const std::string& projectName,
                         const std::string& what) {
    // Example: for the project demo the macros are DEMO_API, DEMO_EXPORTS and DEMO_DLL_MACRO_H, so
    // a name exactly equal to one of them is refused. The comparison is case-sensitive.
    for (const std::string& macro : ProjectMacroNames(projectName))
        if (name == macro)
            return Refusal(name,
                           "\"" + name + "\" is a macro that the generated files of the project " +
                               util::EscapeControls(projectName) + " define (dllmacro.h): " + what +
                               " of that name would be replaced by it in the generated code.");
    return {};
}

}  // namespace

std::vector<std::string> ProjectMacroNames(const std::string& projectName) {
    // The project name is upper-cased in ASCII only, then given the three suffixes. MacroRefusal
    // and ProjectNameRefusal compare names against exactly these.
    const std::string upper = util::ToUpperAscii(projectName);
    return {upper + "_API", upper + "_EXPORTS", upper + "_DLL_MACRO_H"};
}

std::string ModuleNameRefusal(const std::string& name) {
    // This is checked before the character rules so that "::" gets its own reason; a single colon
    // is still refused below as a reserved character.
    if (name.find("::") != std::string::npos)
        return Refusal(name,
                       "A module name may not hold \"::\", which marks a module of an "
                       "imported package.");
    // The colon would make an own module look like a package's.
    return CommonRefusal(name, "A module name", kNotInIdentifiers, ':',
                         "it becomes the module's C++ class name and the names of its files.");
}

std::string ModuleNameRefusal(const std::string& name, const Project& project) {
    std::string refusal = ModuleNameRefusal(name);
    // Each later rule runs only while no earlier one has refused, so the text names a single rule:
    // the project's name first, then the macros, then an unread module.
    if (refusal.empty() && name == project.name)
        refusal = Refusal(name,
                          "A module may not have the project's name: the project header "
                          "would overwrite the module's header.");
    if (refusal.empty()) refusal = MacroRefusal(name, project.name, "a module");
    if (refusal.empty() && project.ListsUnreadModule(name)) refusal = UnreadModuleRefusal(name);
    return refusal;
}

std::string ElementNameRefusal(const std::string& kind, const std::string& name,
                               const std::string& projectName) {
    // "An" is chosen only when kind starts with a lowercase vowel: "input" gives "An input",
    // "wire" gives "A wire".
    const bool vowel =
        !kind.empty() && std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
    const std::string article = vowel ? "An " : "A ";
    const std::string becomes = "it becomes a member name of the module's class.";
    if (name.find("::") != std::string::npos)
        return Refusal(name, article + kind + " name may not hold \"::\": " + becomes);
    // This is checked before CommonRefusal, so an element named orn in any case gets this
    // member-specific reason rather than the shared one.
    if (util::EqualsIgnoringAsciiCase(name, std::string(kKernelName)))
        return Refusal(name, "\"" + name +
                                 "\" is the kernel's name (its header orn.h, its namespace ORN): "
                                 "as a member of the module's class it would hide the kernel's "
                                 "namespace there.");
    std::string refusal =
        CommonRefusal(name, article + kind + " name", kNotInIdentifiers, ':', becomes);
    if (refusal.empty() && name == projectName)
        refusal = Refusal(name, article + kind +
                                    " may not have the project's name, the namespace of its "
                                    "modules.");
    // The macro list is the same as for modules. The article is lowercase here because it sits
    // mid-sentence in the macro refusal.
    if (refusal.empty()) refusal = MacroRefusal(name, projectName, (vowel ? "an " : "a ") + kind);
    return refusal;
}

bool IsUsableModuleName(const std::string& name) { return ModuleNameRefusal(name).empty(); }

bool IsModuleFileName(const std::string& name) {
    // This is looser than ModuleNameRefusal: it refuses only what cannot form a file name or would
    // look like a package's module. The length of 3 makes the view hold the NUL, which the plain
    // C-string constructor would stop before.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
           name.find("::") == std::string::npos;
}

std::string ProjectNameRefusal(const std::string& name) {
    // The two directory names are refused before the shared rules, and the double quote is
    // reserved on top of kNotInFileNames.
    if (name == "." || name == "..")
        return Refusal(name, "A project name may not be \".\" or \"..\".");
    // The double quote would end the library's name in the project header.
    return CommonRefusal(name, "A project name", kNotInFileNames, '"',
                         "it becomes the names of the project's files.");
}

std::string ProjectNameRefusal(const std::string& name, const Project& project) {
    std::string refusal = ProjectNameRefusal(name);
    if (refusal.empty() && project.ListsUnreadModule(name)) return UnreadModuleRefusal(name);
    if (refusal.empty())
        for (const Module& m : project.modules) {
            if (IsPackageModule(m.name)) continue;
            if (m.name == name)
                return Refusal(name,
                               "A project may not have the name of one of its modules: "
                               "the project header would overwrite that module's header.");
            // This turns round the module check: MacroRefusal is asked whether the module's name
            // is one of the macros this project name would define, and its text is replaced by a
            // project-specific one. Example: renaming the project to demo while it holds a module
            // DEMO_API is refused.
            if (!MacroRefusal(m.name, name, "").empty())
                return Refusal(
                    name, "The generated files of a project of this name define the macro " +
                              m.name + ", which would replace the name of its module " + m.name +
                              " in the generated code.");
        }
    return refusal;
}

namespace {

// C++20's keywords and alternative tokens: a class or namespace of such a name does not compile.
constexpr std::string_view kKeywords[] = {"alignas",       "alignof",     "and",
                                          "and_eq",        "asm",         "auto",
                                          "bitand",        "bitor",       "bool",
                                          "break",         "case",        "catch",
                                          "char",          "char8_t",     "char16_t",
                                          "char32_t",      "class",       "compl",
                                          "concept",       "const",       "consteval",
                                          "constexpr",     "constinit",   "const_cast",
                                          "continue",      "co_await",    "co_return",
                                          "co_yield",      "decltype",    "default",
                                          "delete",        "do",          "double",
                                          "dynamic_cast",  "else",        "enum",
                                          "explicit",      "export",      "extern",
                                          "false",         "float",       "for",
                                          "friend",        "goto",        "if",
                                          "inline",        "int",         "long",
                                          "mutable",       "namespace",   "new",
                                          "noexcept",      "not",         "not_eq",
                                          "nullptr",       "operator",    "or",
                                          "or_eq",         "private",     "protected",
                                          "public",        "register",    "reinterpret_cast",
                                          "requires",      "return",      "short",
                                          "signed",        "sizeof",      "static",
                                          "static_assert", "static_cast", "struct",
                                          "switch",        "template",    "this",
                                          "thread_local",  "throw",       "true",
                                          "try",           "typedef",     "typeid",
                                          "typename",      "union",       "unsigned",
                                          "using",         "virtual",     "void",
                                          "volatile",      "wchar_t",     "while",
                                          "xor",           "xor_eq"};

bool IsCppIdentifier(const std::string& name) {
    // Accepts only ASCII letters, digits and underscores, with no digit first and no name from
    // kKeywords: "Counter2" passes, while "2Counter", "my-module" and "class" do not.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    for (const std::string_view keyword : kKeywords)
        if (name == keyword) return false;
    return true;
}

}  // namespace

std::string NotACppNameText(const std::string& kind, const std::string& name) {
    // An empty result means the name compiles. Otherwise the text names kind twice as given: kind
    // "module" and name "2nd" give: module name "2nd" is not a C++ name: rename the module before
    // building.
    if (IsCppIdentifier(name)) return std::string();
    return kind + " name \"" + util::EscapeControls(name) + "\" is not a C++ name: rename the " +
           kind + " before building";
}

}  // namespace QN::Designer
