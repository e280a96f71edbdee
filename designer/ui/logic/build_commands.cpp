/*
 * Turns a project, a compiler kind, the chosen targets and the clean flag into msbuild argument
 * vectors, and renders one vector as display text. BuildCommandArguments walks the project's name
 * and then its test modules, asking MsbuildArguments for each target in kBuildOrder and dropping
 * the targets it answers with nothing. Every vector starts with the project file, which
 * MsbuildCommandText relies on when it quotes the first argument.
 */
#include "designer/ui/logic/build_commands.h"

namespace QN::ui {

namespace {

// Kinds from 20 upward take the .cbproj branch of MsbuildArguments, and all lower kinds take the
// .vcxproj/.vcproj branch.
bool IsCppBuilder(int kind) { return kind >= 20; }

bool IsDebug(Target target) {
    return target == Target::Debug || target == Target::DebugDll || target == Target::DebugBpl;
}

// A name that starts with "-" would read as a switch: name the file through the current folder.
std::string ProjectFileArgument(const std::string& file) { return file.rfind('-', 0) == 0 ? "./" + file : file; }

}  // namespace

const char* ConfigurationFolder(Target target) {
    switch (target) {
        case Target::Debug: return "Debug";
        case Target::DebugDll: return "DebugDll";
        case Target::DebugBpl: return "DebugBpl";
        case Target::Release: return "Release";
        case Target::ReleaseDll: return "ReleaseDll";
        case Target::ReleaseBpl: return "ReleaseBpl";
    }
    // Reached only for a value outside the six enumerators, such as a cast int, which gets an
    // empty folder name.
    return "";
}

std::optional<std::vector<std::string>> MsbuildArguments(int kind, const std::string& name, Target target,
                                                         bool clean) {
    if (IsCppBuilder(kind)) {
        // Example: name "lib", ReleaseDll, not clean gives "lib_dll.cbproj", /p:Platform=Win32,
        // /v:m, /t:Make, /p:config=Release. The project file differs per variant, while config
        // only separates Debug from Release.
        const char* variant = target == Target::DebugBpl || target == Target::ReleaseBpl   ? "_bpl"
                              : target == Target::DebugDll || target == Target::ReleaseDll ? "_dll"
                                                                                           : "_lib";
        return std::vector<std::string>{ProjectFileArgument(name + variant + ".cbproj"), "/p:Platform=Win32", "/v:m",
                                        clean ? "/t:Build" : "/t:Make",
                                        IsDebug(target) ? "/p:config=Debug" : "/p:config=Release"};
    }
    // This branch has no package variant, so both Bpl targets yield nothing and
    // BuildCommandArguments skips them.
    if (target == Target::DebugBpl || target == Target::ReleaseBpl) return std::nullopt;
    const bool vs2010 = kind == 10 || kind == 11;
    // Example: kind 11, name "m", DebugDll, clean gives m.vcxproj /p:Platform=x64 /v:m /m /ds
    // /t:Rebuild /p:Configuration=DebugDll. Clean means Rebuild here, but Build in the .cbproj
    // branch, where a non-clean build is Make.
    std::vector<std::string> arguments{ProjectFileArgument(name + (vs2010 ? ".vcxproj" : ".vcproj")),
                                       kind == 11 ? "/p:Platform=x64" : "/p:Platform=Win32", "/v:m"};
    if (vs2010) {
        arguments.push_back("/m");
        arguments.push_back("/ds");
    }
    arguments.push_back(clean ? "/t:Rebuild" : "/t:Build");
    arguments.push_back(std::string("/p:Configuration=") + ConfigurationFolder(target));
    return arguments;
}

std::string MsbuildCommandText(const std::vector<std::string>& arguments) {
    std::string text = "msbuild";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (i == 0) {
            // The "./" that ProjectFileArgument put in front is removed again, so the shown file
            // reads as the user named it. The double quotes keep a name with spaces visibly whole.
            // An empty vector gives just "msbuild".
            if (argument.rfind("./", 0) == 0) argument.erase(0, 2);
            argument = "\"" + argument + "\"";
        }
        text += " " + argument;
    }
    return text;
}

std::vector<std::vector<std::string>> BuildCommandArguments(const Designer::Project& project, int kind,
                                                            const TargetSet& targets, bool clean) {
    std::vector<std::string> names{project.name};
    for (const auto& module : project.modules) {
        // Package modules and modules without the test flag are skipped. The project's own name is
        // always first, and duplicate names are not removed.
        if (module.test && !Designer::IsPackageModule(module.name)) names.push_back(module.name);
    }
    std::vector<std::vector<std::string>> lines;
    for (const auto& name : names) {
        // For one name, all of its targets come out before the next name's targets.
        for (const Target target : kBuildOrder) {
            if (!Has(targets, target)) continue;
            if (auto arguments = MsbuildArguments(kind, name, target, clean)) lines.push_back(std::move(*arguments));
        }
    }
    return lines;
}

}  // namespace QN::ui
