/*
 * Builds the text of the generated export-macro header and its source, and the runtime search
 * folders of a built test program. The header declares Uuid() with the API macro, and the source
 * defines it to return the project's identifier. RuntimePath and RuntimeFolders list the same
 * folders in the same order: first as one ";"-joined Windows-form string, then as separate folders
 * in this system's form.
 */
#include "designer/ide/dllmacro_writer.h"

#include "designer/ide/ide_text.h"
#include "util/paths.h"
#include "util/strings.h"

namespace QN::Designer {

// These files are C++, not XML: names go in as they are (a project name that is no identifier is
// refused where the project is named, not here).
std::string EmitDllMacroHeader(const IdeContext& context) {
    // The upper-cased name is the prefix of both the include guard and the macro: for name "Geo"
    // the guard is GEO_DLL_MACRO_H and the macro GEO_API.
    const std::string name = QN::util::ToUpperAscii(context.name);
    std::string text;
    text += "\n";
    text += "#ifndef " + name + "_DLL_MACRO_H\n";
    text += "#define " + name + "_DLL_MACRO_H\n";
    text += "\n";
    // In the generated header, a DLL build (_WINDLL or ORN_USE_DLL) exports when NAME_EXPORTS is
    // defined and imports otherwise, ORN_USE_BPL maps the macro to PACKAGE, and any other build
    // leaves it empty.
    text += "#if defined(_WINDLL) || defined(ORN_USE_DLL)\n";
    text += "    #pragma warning(disable:4251)\n";
    text += "    #if defined(" + name + "_EXPORTS)\n";
    text += "        #define " + name + "_API __declspec(dllexport)\n";
    text += "    #else\n";
    text += "        #define " + name + "_API __declspec(dllimport)\n";
    text += "    #endif\n";
    text += "#elif defined(ORN_USE_BPL)\n";
    text += "    #define " + name + "_API PACKAGE\n";
    text += "    #include <vcl.h>\n";
    text += "#else\n";
    text += "    #define " + name + "_API\n";
    text += "#endif\n";
    text += "\n";
    // The namespace uses the name as stored, not upper-cased, and must match the namespace that
    // EmitDllMacroSource qualifies Uuid with.
    text += "namespace " + context.name + " {\n";
    text += "    " + name + "_API const char* Uuid();\n";
    text += "}\n";
    text += "\n";
    text += "#endif\n";
    return text;
}

std::string EmitDllMacroSource(const IdeContext& context) {
    // For name "Geo" this yields GEO_API const char* Geo::Uuid() returning the uuid as a string
    // literal; the uuid goes in without escaping.
    return "\n#include \"dllmacro.h\"\n\n" + QN::util::ToUpperAscii(context.name) +
           "_API const char* " + context.name + "::Uuid() { return \"" + context.uuid + "\"; }";
}

std::string RuntimePath(const IdeContext& context, const std::string& tag,
                        const std::string& configuration) {
    // With tag "Win32" and configuration "Debug", entry is "Win32\Debug;" and is reused below the
    // project folder and below each package folder.
    const std::string entry = tag + "\\" + configuration + ";";
    // The directory already ends with its separator, so entry follows it directly; with an empty
    // directory the first entry is relative.
    std::string path = context.directory + entry + context.ornLib + "\\" + configuration + ";";
    for (const std::string& folder : context.packageFolders) path += folder + "\\" + entry;
    return path;
}

std::vector<std::string> RuntimeFolders(const IdeContext& context, const std::string& tag,
                                        const std::string& configuration) {
    const std::string below = tag + "\\" + configuration;
    // Only the part below the project folder passes through HostPath; the directory is prepended
    // unconverted, while the library folder is converted whole.
    std::vector<std::string> folders{context.directory + util::HostPath(below),
                                     util::HostPath(context.ornLib + "\\" + configuration)};
    for (const std::string& folder : context.packageFolders)
        folders.push_back(util::HostPath(folder + "\\" + below));
    return folders;
}

}  // namespace QN::Designer
