/*
 * Builds an IdeContext from a Project plus settings and machine identity, and routes Project's IDE
 * members through it. Each member gathers a fresh context per call, so settings, computer and user
 * names are read at the moment of that call.
 */
#include "designer/ide/project_ide.h"

#include "designer/ide/cbproj_writer.h"
#include "designer/ide/dllmacro_writer.h"
#include "designer/ide/ide_files.h"
#include "designer/ide/ide_text.h"
#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/packages.h"
#include "util/identity.h"
#include "util/paths.h"

#include <algorithm>

namespace QN::Designer {

namespace {

IdeModule IdeModuleOf(const Module& module) { return {module.name, module.uuid}; }

}  // namespace

IdeContext GatherIdeContext(const Project& project) {
    IdeContext c;
    c.name = project.name;
    c.directory = project.directory;
    c.uuid = project.uuid;
    for (const Module& module : project.modules) {
        // Package modules go to neither module list; only the text before the first "::" is kept,
        // so "geo::Point" records "geo" once, and a name with no "::" is kept whole.
        if (IsPackageModule(module.name)) {
            const std::string package = module.name.substr(0, module.name.find("::"));
            if (std::find(c.packageNames.begin(), c.packageNames.end(), package) ==
                c.packageNames.end()) {
                c.packageNames.push_back(package);
            }
        } else if (module.test) {
            c.testModules.push_back(IdeModuleOf(module));
        } else {
            c.libraryModules.push_back(IdeModuleOf(module));
        }
    }
    // packageFolders follows project.packages, not packageNames, so the two lists need not line up
    // or have the same length.
    for (const std::string& package : project.packages) {
        c.packageFolders.push_back(util::FolderPart(ResolvePackagePath(package)));
    }
    // std::copy writes over the context's existing entries one by one, so the project's lists must
    // not be longer than the context's.
    std::copy(project.includeDirectories.begin(), project.includeDirectories.end(),
              c.includeDirectories.begin());
    std::copy(project.linkDirectories.begin(), project.linkDirectories.end(),
              c.linkDirectories.begin());
    std::copy(project.dependencies.begin(), project.dependencies.end(), c.dependencies.begin());
    std::copy(project.defines.begin(), project.defines.end(), c.defines.begin());
    c.ornInclude = OrnIncludeInEffect();
    c.ornLib = OrnLibInEffect();
    c.computerName = util::LocalComputerName(util::ComputerNameNetBIOS);
    c.userName = util::CurrentUserName();
    // The lambda calls NewUuid on every use, so each caller gets a different identifier.
    c.newUuid = [] { return util::NewUuid(); };
    return c;
}

std::string Project::WriteIdeFiles(CompilerKind kind) const {
    return WriteAllIdeFiles(GatherIdeContext(*this), kind);
}

void Project::WriteDllMacro() const { WriteDllMacroFiles(GatherIdeContext(*this)); }

std::string Project::GetRuntimePath(const std::string& tag,
                                    const std::string& configuration) const {
    return RuntimePath(GatherIdeContext(*this), tag, configuration);
}

}  // namespace QN::Designer
