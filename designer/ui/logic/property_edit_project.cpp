/*
 * Moves the project to a picked folder once the user confirms overwriting the files the next save
 * would write there. Also reads or replaces the per-configuration lists behind a list row. Lists
 * picks the project member for the row and serves both the read and the store, so both accept and
 * reject the same rows.
 */
#include "designer/ui/logic/property_edit_project.h"

#include <stdexcept>

#include "designer/project/orn_project.h"
#include "util/paths.h"

namespace QN::ui {

namespace {

// Templated on the project's constness so the const read and the mutable store share one mapping;
// any other row throws std::invalid_argument.
template <typename ProjectT>
auto& Lists(ProjectT& project, EllipsisEditor row) {
    switch (row) {
        case EllipsisEditor::IncludeDirectories: return project.includeDirectories;
        case EllipsisEditor::LinkDirectories: return project.linkDirectories;
        case EllipsisEditor::AdditionalDependencies: return project.dependencies;
        case EllipsisEditor::AdditionalDefines: return project.defines;
        default: throw std::invalid_argument("Not a per-configuration list row");
    }
}

// What the next save writes into a folder: the project file, its header, then each own module's
// header, source and module file.
std::vector<std::string> ProjectFilesIn(const Designer::Project& project,
                                        const std::string& folder) {
    // The project file and header come first, both named after the project: folder "D:\p\" and
    // name "Demo" give "D:\p\Demo.orn" and "D:\p\Demo.h".
    std::vector<std::string> files{folder + project.name + ".orn", folder + project.name + ".h"};
    for (const Designer::Module& module : project.modules) {
        // Package modules are skipped, so none of their files are offered for the overwrite check.
        if (Designer::IsPackageModule(module.name)) continue;
        for (const char* extension : {".h", ".cpp", ".ornmod"})
            files.push_back(folder + module.name + extension);
    }
    return files;
}

}  // namespace

std::optional<std::string> NewProjectDirectory(const Designer::Project& project,
                                               const std::string& folder, const Confirm& confirm) {
    if (folder.empty()) return std::nullopt;
    const std::string directory = util::WithFinalSeparator(folder);
    // The current folder is no move, whichever way its end is written.
    if (!project.directory.empty() && directory == util::WithFinalSeparator(project.directory))
        return std::nullopt;
    if (!ConfirmOverwrite(ProjectFilesIn(project, directory), confirm)) return std::nullopt;
    return directory;
}

ListTexts ReadProjectLists(const Designer::Project& project, EllipsisEditor row) {
    return Lists(project, row);
}

bool StoreProjectLists(Designer::Project& project, EllipsisEditor row, const ListTexts& edited) {
    auto& lists = Lists(project, row);
    if (lists == edited) return false;
    lists = edited;
    return true;
}

}  // namespace QN::ui
