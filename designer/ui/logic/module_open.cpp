#include "designer/ui/logic/module_open.h"

#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "platform/atomic_file.h"
#include "util/paths.h"

#include <cstdio>

namespace QN::ui {

ModuleOpening OpenModuleFile(Designer::Project& project, const std::string& file) {
    ModuleOpening result;
    const std::string directory = project.directory;
    const Designer::Module* loaded = project.LoadModule(file, &result.warnings);
    if (loaded == nullptr) {
        result.error = "Failed to open: " + file;
        return result;
    }
    const std::string name = loaded->name;
    // Its instances may close a loop through modules the project holds.
    if (const std::string refusal = Designer::LoopRefusal(project, name); !refusal.empty()) {
        project.RemoveModule(name);
        return {"", "Failed to open: " + file + "\n" + refusal, std::move(result.warnings)};
    }
    std::vector<std::string> copied;
    for (const char* extension : {"h", "cpp"}) {
        const std::string source = util::ChangeExtension(file, extension);
        if (util::SameFolder(util::FolderPart(source), directory)) continue;
        const std::string target = directory + util::FileName(source);
        if (util::CopyToNewFile(source, target)) {
            copied.push_back(target);
            continue;
        }
        for (const std::string& copy : copied) std::remove(copy.c_str());
        project.RemoveModule(name);
        return {"",
                "Failed to copy: " + util::FileName(source) + "\n" + platform::CopyFailureText(),
                {}};
    }
    // Its user code is in the header and source beside the project; the next save writes them
    // from the module, so the module must hold it now.
    if (Designer::Module* module = project.FindModule(name))
        module->TakeUserCode(directory, result.warnings);
    result.moduleName = name;
    return result;
}

}  // namespace QN::ui
