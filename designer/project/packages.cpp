#include "designer/project/packages.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/module_file.h"
#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "platform/file_read.h"
#include "util/bin_stream.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/strings.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace QN::Designer {

std::string ResolvePackagePath(const std::string& path) {
    if (util::IsAbsolutePath(path)) return path;
    std::string folder;
    if (!util::ReadRegistryValue(GetSettingsKey() + "PackageDir", folder)) return "";
    return folder + "\\" + path;
}

void Project::AddPackage(const std::string& path, std::vector<std::string>* warnings) {
    if (packages.count(path) != 0) return;
    auto warn = [&](const std::string& text) {
        if (warnings) warnings->push_back("Package " + path + ": " + text);
    };
    const std::string file = util::HostPath(ResolvePackagePath(path));
    if (file.empty()) {
        warn("no package folder is set");
        return;
    }
    if (file.find('/') == std::string::npos || util::ExtensionOf(file).empty()) {
        warn(file + " is not a project file name");
        return;
    }

    // Only the package project's own module names; its packages are not imported in turn.
    std::vector<std::string> names;
    {
        platform::FileInput input(file);
        if (!input.IsOpen()) {
            warn("failed to open " + file + ": " + platform::ReadFailureReason());
            return;
        }
        util::BinReader in(input);
        if (!in.good()) {
            warn("failed to open " + file);
            return;
        }
        bool damaged = false;
        try {
            in >> names;
        } catch (const std::length_error&) {
            damaged = true;
        }
        if (damaged || !in.good()) {
            warn(file + " is truncated or damaged");
            return;
        }
    }

    const std::string folder = util::DirectoryFromPath(file);
    const std::string prefix = util::NameFromPath(file) + "::";
    int loaded = 0;
    std::vector<std::string> missing;
    for (const std::string& moduleName : names) {
        if (!IsUsableModuleName(moduleName)) {
            warn("the module name \"" + util::EscapeControls(moduleName) +
                 "\" cannot be a module's file name");
            continue;
        }
        // An exported package holds no module files of its project's test modules, though its
        // project file lists them: a missing module file is skipped without a word, unless the
        // package then gives no module at all.
        const std::string moduleFile = folder + moduleName + ".ornmod";
        std::error_code ec;
        if (!std::filesystem::exists(moduleFile, ec)) {
            missing.push_back(moduleFile);
            continue;
        }
        std::vector<std::string> moduleWarnings;
        try {
            if (LoadPackageModule(moduleFile, prefix, &moduleWarnings, moduleName)) ++loaded;
        } catch (const std::string& reason) {
            throw path + "\n" + moduleName + ".ornmod (" + reason + ")";
        } catch (const std::length_error&) {
            throw path + "\n" + moduleName +
                ".ornmod (damaged: it announces more data than it holds)";
        } catch (const std::exception& e) {
            throw path + "\n" + moduleName + ".ornmod (" + e.what() + ")";
        } catch (...) {
            throw path + "\n" + moduleName + ".ornmod";
        }
        for (const std::string& text : moduleWarnings) warn(text);
    }
    if (loaded > 0) {
        packages.insert(path);
    } else {
        for (const std::string& moduleFile : missing) warn("Failed to open " + moduleFile);
    }
}

Module* Project::LoadPackageModule(const std::string& file, std::string prefix,
                                   std::vector<std::string>* warnings, const std::string& listed) {
    auto warn = [warnings](std::string text) {
        if (warnings) warnings->push_back(std::move(text));
    };
    std::string problem;
    std::optional<Module> read = ReadModuleFile(file, problem);
    if (!read) {
        warn(problem);
        return nullptr;
    }
    // While every element is still there, so that the symbol keeps its full size.
    read->UpdateBounds();
    // Held by the entry's name exactly, as a project's own entries are: another module taken
    // in would stand under the wrong name and push the package's real one out.
    if (!listed.empty() && read->name != listed) {
        warn("the entry " + util::EscapeControls(listed) + ": " + file + " holds the module " +
             util::EscapeControls(read->name) + ", not " + util::EscapeControls(listed) +
             "; it is left out");
        return nullptr;
    }
    if (read->test || read->name.empty()) return nullptr;
    if (!IsUsableModuleName(read->name)) {
        warn(file + " names its module \"" + util::EscapeControls(read->name) +
             "\", which is not a usable module name");
        return nullptr;
    }
    read->name = prefix + read->name;
    // An instance of a package module needs its ports and settings, never its diagram.
    read->instances.clear();
    read->wires.clear();
    read->prints.clear();
    read->handlers.clear();
    read->functions.clear();
    read->texts.clear();
    if (FindModule(read->name) != nullptr) return nullptr;
    modules.push_back(std::move(*read));
    return &modules.back();
}

}  // namespace QN::Designer
