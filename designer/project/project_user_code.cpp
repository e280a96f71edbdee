#include "designer/project/orn_project.h"
#include "platform/file_memory.h"
#include "platform/file_stamp.h"

namespace QN::Designer {

// Package modules are never generated, so they have no files to take code back from.
bool Project::ReloadUserCode(std::vector<std::string>* warnings, std::vector<OutsideCode>* asked) {
    bool changed = false;
    std::vector<OutsideCode> found;
    // One look at the folder's identity for all of its files: a folder put in another's place
    // meanwhile holds other inodes, whose stamps are then not as remembered.
    const platform::FileMemory::SameFolders sameFolders;
    const std::optional<std::int64_t> fileSystemNow = platform::FileSystemNow(directory);
    for (Module& m : modules)
        if (!IsPackageModule(m.name))
            changed =
                m.ReloadUserCode(directory, knownFiles, warnings, &found, fileSystemNow) || changed;
    if (asked == nullptr) return changed;
    for (OutsideCode& file : found) {
        const auto kept = keptAgainst.find(file.path);
        if (kept == keptAgainst.end() || kept->second != file.content)
            asked->push_back(std::move(file));
    }
    return changed;
}

void Project::TakeOutsideCode(const std::vector<OutsideCode>& files) {
    for (const OutsideCode& file : files) {
        Module* m = FindModule(file.module);
        if (m == nullptr || IsPackageModule(m->name)) continue;
        m->TakeOutsideCode(file, knownFiles);
        keptAgainst.erase(file.path);
    }
}

void Project::KeepDesignerCode(const std::vector<OutsideCode>& files) {
    for (const OutsideCode& file : files) keptAgainst[file.path] = file.content;
}

}  // namespace QN::Designer
