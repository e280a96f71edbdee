#include "designer/ui/logic/module_open.h"

#include "designer/project/instance_references.h"
#include "designer/project/module_file.h"
#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "platform/file_memory.h"
#include "platform/file_read.h"
#include "util/paths.h"

namespace QN::ui {

// The module's user code is in the header and source beside the file opened, whatever name that
// file has; nothing is copied into the project's folder. The next save writes the module's files
// there, and asks before it writes over a file of its name that the project did not write.
ModuleOpening OpenModuleFile(Designer::Project& project, const std::string& file) {
    ModuleOpening result;
    const std::optional<std::string> bytes = platform::ReadFileBytes(file);
    Designer::Module* loaded = project.LoadModule(file, &result.warnings);
    if (loaded == nullptr) {
        result.error = "Failed to open: " + file;
        return result;
    }
    // A refused module is taken out again, and the load's warnings go with it: they speak of a
    // module in the project (one whose name clashes "is kept"), which it no longer is.
    // A module the project lists as one it could not read keeps that entry until Remove from
    // Project: two modules of one name would stop every save.
    if (project.ListsUnreadModule(loaded->name)) {
        const std::string name = loaded->name;
        project.RemoveModule(name);
        return {
            "", "Failed to open: " + file + "\n" + Designer::ModuleNameRefusal(name, project), {}};
    }
    // Its instances may close a loop through modules the project holds.
    if (const std::string refusal = Designer::LoopRefusal(project, loaded->name);
        !refusal.empty()) {
        const std::string name = loaded->name;  // the module and its name go with the removal
        project.RemoveModule(name);
        return {"", "Failed to open: " + file + "\n" + refusal, {}};
    }
    const std::string header = util::ChangeExtension(file, "h");
    const std::string base = header.substr(0, header.size() - 2);
    platform::FileMemory seen;
    loaded->TakeUserCodeFrom(base, result.warnings, &seen);
    // Opened from where the project keeps it, the module file and its code files are the
    // project's own as read now.
    const std::string own = project.directory + loaded->name;
    if (util::SameFolder(util::FolderPart(file), project.directory) &&
        util::FileName(file) == loaded->name + ".ornmod") {
        project.knownFiles.Merge(seen);
        if (bytes)
            project.knownFiles.Remember(own + ".ornmod",
                                        Designer::ModuleFileMark(*bytes, loaded->uuid));
    }
    result.moduleName = loaded->name;
    return result;
}

}  // namespace QN::ui
