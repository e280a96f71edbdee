// Save As into a folder that holds another project's modules would replace their files, the
// user code of that project with them, without a word. So before a save writes, the files of
// its module names that are not this project's are found, and the save goes on only when told.
#include "designer/project/module_file.h"
#include "designer/project/orn_project.h"
#include "designer/project/project_record.h"
#include "platform/exception.h"
#include "platform/text_file.h"

#include <filesystem>
#include <set>

namespace QN::Designer {

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The modules that other projects' files in the folder list. A project file of the same identity
// is this project's under another name (saved as a copy beside itself): its modules are ours.
std::set<std::string> ListedByOthers(const Project& project) {
    std::set<std::string> listed;
    std::error_code ec;
    const std::string ownFile = project.name + ".orn";
    for (const fs::directory_entry& entry :
         fs::directory_iterator(project.directory.empty() ? "." : project.directory, ec)) {
        const std::string fileName = entry.path().filename();
        if (entry.path().extension() != ".orn" || fileName == ownFile) continue;
        try {
            const ProjectRecord record = ReadProjectFile(project.directory + fileName);
            if (record.uuid && *record.uuid == project.uuid) continue;
            listed.insert(record.moduleNames.begin(), record.moduleNames.end());
        } catch (const Exception&) {
            // Not a project file that any program can open: it names no module.
        }
    }
    return listed;
}

// Whether the file at path holds something else than text, line ends aside.
bool HoldsOtherText(const std::string& path, const std::string& text) {
    const std::optional<std::string> bytes = platform::ReadFileBytes(path);
    return !bytes || platform::NormaliseLineEnds(*bytes) != platform::NormaliseLineEnds(text);
}

// The files of m's name in a folder this project's files are not in that are not an earlier save
// of m itself. A module file holding the same module (its identity) vouches for the header and
// source beside it, whose user code may since have been edited there.
std::vector<std::string> NotEarlierSavesOf(const Module& m, const std::string& base) {
    const std::string moduleFile = base + ".ornmod";
    std::vector<std::string> found;
    if (Exists(moduleFile)) {
        std::string problem;
        const std::optional<Module> there = ReadModuleFileChecked(moduleFile, problem);
        if (there && there->uuid == m.uuid) return found;
        for (const std::string& path : {base + ".h", base + ".cpp", moduleFile})
            if (Exists(path)) found.push_back(path);
        return found;
    }
    if (Exists(base + ".h") && HoldsOtherText(base + ".h", m.HeaderText()))
        found.push_back(base + ".h");
    if (Exists(base + ".cpp") && HoldsOtherText(base + ".cpp", m.SourceText()))
        found.push_back(base + ".cpp");
    return found;
}

}  // namespace

std::vector<std::string> Project::OthersFilesInTheWay() const {
    const std::set<std::string> listedByOthers = ListedByOthers(*this);
    const bool ownFolder = storedIn && *storedIn == directory;
    std::vector<std::string> others;
    for (const Module& m : modules) {
        if (IsPackageModule(m.name)) continue;
        const std::string base = directory + m.name;
        if (listedByOthers.count(m.name) != 0) {
            for (const std::string& path : {base + ".h", base + ".cpp", base + ".ornmod"})
                if (Exists(path)) others.push_back(path);
        } else if (!ownFolder) {
            for (std::string& path : NotEarlierSavesOf(m, base)) others.push_back(std::move(path));
        }
    }
    return others;
}

std::string OthersFilesRefusal(const std::string& file, const std::vector<std::string>& others) {
    std::string text = "Failed to save " + file + ": it would replace " +
                       std::to_string(others.size()) + (others.size() == 1 ? " file" : " files") +
                       " of another project:";
    for (const std::string& path : others) text += "\n" + path;
    return text;
}

}  // namespace QN::Designer
