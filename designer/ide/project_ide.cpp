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
#include <ostream>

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
    for (const std::string& package : project.packages) {
        c.packageFolders.push_back(util::FolderPart(ResolvePackagePath(package)));
    }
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
    c.newUuid = [] { return util::NewUuid(); };
    return c;
}

std::string Project::WriteIdeFiles(CompilerKind kind) const {
    return WriteAllIdeFiles(GatherIdeContext(*this), kind);
}

void Project::WriteVcproj(CompilerKind kind) const {
    WriteLibraryProjectFiles(GatherIdeContext(*this), kind);
}

void Project::WriteVcxproj(CompilerKind kind) const {
    WriteVcxprojFilesOfLibrary(GatherIdeContext(*this), kind);
}

void Project::WriteVcxprojFilters(const std::string& baseName) const {
    WriteVcxprojFiltersFile(GatherIdeContext(*this), baseName);
}

void Project::WriteTestVcproj(const Module& module, CompilerKind kind) const {
    WriteTestProjectFiles(GatherIdeContext(*this), IdeModuleOf(module), kind);
}

void Project::WriteTestVcxproj(const Module& module, CompilerKind kind) const {
    WriteTestVcxprojFiles(GatherIdeContext(*this), IdeModuleOf(module), kind);
}

void Project::WriteVcprojUser(const Module& module, CompilerKind kind) const {
    WriteVcprojUserFile(GatherIdeContext(*this), IdeModuleOf(module), kind);
}

void Project::WriteVcxprojUser(const Module& module, CompilerKind kind) const {
    WriteVcxprojUserFile(GatherIdeContext(*this), IdeModuleOf(module), kind);
}

void Project::WriteCbproj(const std::string& baseName, const std::string& cbprojUuid, int variant,
                          bool isTest) const {
    WriteCbprojFile(GatherIdeContext(*this), baseName, cbprojUuid, variant, isTest);
}

void Project::WriteGroupproj(std::ostream& out, const std::string& identifier) const {
    out << EmitGroupproj(GatherIdeContext(*this), identifier);
}

void Project::WriteDllMacro() const { WriteDllMacroFiles(GatherIdeContext(*this)); }

std::string Project::GetRuntimePath(const std::string& tag,
                                    const std::string& configuration) const {
    return RuntimePath(GatherIdeContext(*this), tag, configuration);
}

}  // namespace QN::Designer
