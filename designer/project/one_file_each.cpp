/*
 * Lists every file a save writes or keeps and reports the first two that turn out to be one file.
 * FilesOfTheSave gathers them: each own module's header, source and module file, an unread
 * module's three when its listed file lies in the project's folder, then the project file and
 * header. LandingOf resolves each path to what it reaches, and SharedFileRefusal compares those
 * landings in list order.
 */
#include "designer/project/one_file_each.h"

#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "platform/atomic_file.h"
#include "util/strings.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <utility>
#include <variant>
#include <vector>

namespace QN::Designer {

namespace {

// One file of the save, with the owner the refusal names it by.
struct Owned {
    std::string owner;  // "the module M", "the project"
    std::string path;
};

// What a path leads to: the file itself where one stands (by its identity, so that a second
// hard link counts), else the name a new file would take through any links.
using Landing = std::variant<std::pair<dev_t, ino_t>, std::string>;

// Also returns the path that was looked at, which the refusal shows. An existing file gives its
// device and inode, so two hard links compare equal; a missing one gives its normalized path, so
// "d/./A.h" matches "d/A.h".
std::pair<Landing, std::string> LandingOf(const std::string& path) {
    const std::string target = platform::WriteTarget(path).value_or(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) return {std::pair(info.st_dev, info.st_ino), target};
    return {std::filesystem::path(target).lexically_normal().string(), target};
}

// Package modules are skipped; unread modules count only when their listed file is in this folder.
std::vector<Owned> FilesOfTheSave(const Project& project) {
    std::vector<Owned> files;
    const auto add = [&](const std::string& owner, const std::string& name) {
        for (const char* kind : {".h", ".cpp", ".ornmod"})
            files.push_back({owner, project.directory + name + kind});
    };
    for (const Module& m : project.modules)
        if (!IsPackageModule(m.name)) add("the module " + m.name, m.name);
    for (const Project::UnreadModule& u : project.unreadModules)
        if (u.file == project.directory + u.name + ".ornmod") add("the module " + u.name, u.name);
    files.push_back({"the project", project.GetFileName()});
    files.push_back({"the project", project.directory + project.name + ".h"});
    return files;
}

}  // namespace

std::string SharedFileRefusal(const Project& project) {
    std::map<Landing, Owned> seen;
    for (const Owned& file : FilesOfTheSave(project)) {
        auto [landing, target] = LandingOf(file.path);
        const auto [at, first] = seen.emplace(std::move(landing), file);
        if (first) continue;
        const Owned& other = at->second;
        return util::EscapeControls(other.path) + " of " + util::EscapeControls(other.owner) +
               " and " + util::EscapeControls(file.path) + " of " +
               util::EscapeControls(file.owner) + " are one file (" + util::EscapeControls(target) +
               "), which would take the work of only one of them. Make each a file of its own "
               "(remove the link) and save again";
    }
    // Empty: each file is its own.
    return {};
}

}  // namespace QN::Designer
