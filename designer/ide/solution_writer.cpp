/*
 * Produces the text of a Visual Studio solution: a header chosen by compiler kind, an entry for
 * the library, and one entry for each test module that depends on the library, followed by the
 * solution configurations and each project's build mapping. Every identifier is upper-cased and
 * put in braces, and all entries share the one project type identifier.
 */
#include "designer/ide/solution_writer.h"

#include "designer/ide/ide_text.h"
#include "designer/model/orn_designer_common.h"
#include "util/strings.h"

#include <sstream>
#include <vector>

namespace QN::Designer {

namespace {

struct SolutionFormat {
    const char* version;
    const char* productLine;
    const char* platform;
    const char* extension;
};

// Any kind not listed gets the "9.00" Visual Studio 2005 format with .vcproj projects and the
// Win32 platform.
SolutionFormat FormatFor(CompilerKind kind) {
    switch (kind) {
        case CompilerKind::VisualCpp2008:
            return {"10.00", "Visual Studio 2008", "Win32", ".vcproj"};
        case CompilerKind::VisualCpp2010:
            return {"11.00", "Visual Studio 2010", "Win32", ".vcxproj"};
        case CompilerKind::VisualCpp2010x64:
            return {"11.00", "Visual Studio 2010", "x64", ".vcxproj"};
        default: return {"9.00", "Visual Studio 2005", "Win32", ".vcproj"};
    }
}

}  // namespace

// A solution is not XML: names go in as they are.
std::string EmitSolution(const IdeContext& context, CompilerKind kind, const std::string& typeId) {
    const SolutionFormat format = FormatFor(kind);
    // Identifiers arrive in lower case but are written upper case inside braces.
    const std::string type = QN::util::ToUpperAscii(typeId);
    const std::string library = QN::util::ToUpperAscii(context.uuid);
    std::ostringstream out;
    // Only the 2010 kinds begin with the BOM and a newline before the format line.
    if (IsVisualCpp2010Kind(kind)) out << kBom << "\n";
    out << "Microsoft Visual Studio Solution File, Format Version " << format.version << "\n"
        << "# " << format.productLine << "\n"
        << "Project(\"{" << type << "}\") = \"" << context.name << "\", \"" << context.name
        << format.extension << "\", \"{" << library << "}\"\n"
        << "EndProject\n";
    for (const IdeModule& module : context.testModules) {
        // Each test project names the library as a postProject dependency, so the library is built
        // first.
        out << "Project(\"{" << type << "}\") = \"" << module.name << "\", \"" << module.name
            << format.extension << "\", \"{" << QN::util::ToUpperAscii(module.uuid) << "}\"\n"
            << "\tProjectSection(ProjectDependencies) = postProject\n"
            << "\t\t{" << library << "} = {" << library << "}\n"
            << "\tEndProjectSection\n"
            << "EndProject\n";
    }
    const std::string platform = format.platform;
    out << "Global\n"
        << "\tGlobalSection(SolutionConfigurationPlatforms) = preSolution\n";
    // Each build configuration gives one line; a configuration named Debug on Win32 writes
    // Debug|Win32 = Debug|Win32.
    for (const BuildConfiguration& c : kBuildConfigurations) {
        out << "\t\t" << c.name << "|" << platform << " = " << c.name << "|" << platform << "\n";
    }
    out << "\tEndGlobalSection\n"
        << "\tGlobalSection(ProjectConfigurationPlatforms) = postSolution\n";
    // The library's identifier comes first, then the test identifiers in module order; with two
    // tests and two configurations this writes 3 × 2 × 2 = 12 lines.
    std::vector<std::string> ids{library};
    for (const IdeModule& module : context.testModules)
        ids.push_back(QN::util::ToUpperAscii(module.uuid));
    for (const std::string& id : ids) {
        for (const BuildConfiguration& c : kBuildConfigurations) {
            const std::string both = std::string(c.name) + "|" + platform;
            out << "\t\t{" << id << "}." << both << ".ActiveCfg = " << both << "\n"
                << "\t\t{" << id << "}." << both << ".Build.0 = " << both << "\n";
        }
    }
    out << "\tEndGlobalSection\n"
        << "\tGlobalSection(SolutionProperties) = preSolution\n"
        << "\t\tHideSolutionNode = FALSE\n"
        << "\tEndGlobalSection\n"
        << "EndGlobal";
    return out.str();
}

}  // namespace QN::Designer
