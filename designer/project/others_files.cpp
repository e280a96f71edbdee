// Save As into a folder that holds another project's modules, or another project of the same
// name, would replace their files, the user code of that project with them, without a word. So
// before a save writes, the files of its names that are not this project's are found, and the
// save goes on only when told.
#include "designer/project/module_file.h"
#include "designer/project/orn_project.h"
#include "designer/project/project_record.h"
#include "platform/exception.h"
#include "platform/text_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace QN::Designer {

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// What a project file or project header says of the project it belongs to: its identity, when it
// names one, and the own modules it lists.
struct ProjectClaim {
    std::optional<std::string> uuid;
    std::vector<std::string> modules;
};

// A project header names its project in its banner ("// Project: name {identity}") and includes
// the headers of its library modules after the kernel's.
ProjectClaim HeaderClaim(const std::string& path) {
    ProjectClaim claim;
    const std::optional<std::vector<std::string>> lines = platform::ReadTextLines(path);
    if (!lines) return claim;
    const std::string banner = "// Project: ";
    const std::string include = "#include \"";
    for (const std::string& line : *lines) {
        if (line.rfind(banner, 0) == 0 && !claim.uuid) {
            const std::size_t open = line.rfind('{');
            const std::size_t close = line.rfind('}');
            if (open != std::string::npos && close != std::string::npos && open < close)
                claim.uuid = line.substr(open + 1, close - open - 1);
        } else if (line.rfind(include, 0) == 0 && line.size() > include.size() + 3 &&
                   line.compare(line.size() - 3, 3, ".h\"") == 0) {
            const std::string header =
                line.substr(include.size(), line.size() - include.size() - 3);
            if (header != "orn") claim.modules.push_back(header);
        }
    }
    return claim;
}

ProjectClaim ProjectFileClaim(const std::string& path) {
    try {
        ProjectRecord record = ReadProjectFile(path);
        return {std::move(record.uuid), std::move(record.moduleNames)};
    } catch (const Exception&) {
        return {};  // not a project file any program can open: it names no project
    }
}

// Whether a project file or header names another project: another identity, or none where it is
// not known to be this project's.
bool NamesAnotherProject(const ProjectClaim& claim, const Project& project,
                         bool oursWithoutIdentity) {
    return claim.uuid ? *claim.uuid != project.uuid : !oursWithoutIdentity;
}

// Whether the project file or header found where this project's goes is another project's: one
// that names another project; or, in a folder this project was not stored in, one that lists a
// module this project does not hold, which replacing it would drop from that folder's project.
bool IsAnotherProjects(const ProjectClaim& claim, const Project& project, bool ownFolder) {
    if (NamesAnotherProject(claim, project, ownFolder)) return true;
    return !ownFolder &&
           std::any_of(claim.modules.begin(), claim.modules.end(), [&](const std::string& m) {
               return (project.FindModule(m) == nullptr || IsPackageModule(m)) &&
                      !project.ListsUnreadModule(m);
           });
}

// The modules that the folder's project files of other projects list. A project file of the same
// identity is this project's, under another name too (saved as a copy beside itself): its modules
// are ours; so are those of an older file of its own name in its own folder, which names no
// identity.
std::set<std::string> ListedByOthers(const Project& project, bool ownFolder) {
    std::set<std::string> listed;
    std::error_code ec;
    const std::string ownFile = project.name + ".orn";
    for (const fs::directory_entry& entry :
         fs::directory_iterator(project.directory.empty() ? "." : project.directory, ec)) {
        const std::string fileName = entry.path().filename();
        if (entry.path().extension() != ".orn") continue;
        const ProjectClaim claim = ProjectFileClaim(project.directory + fileName);
        if (NamesAnotherProject(claim, project, ownFolder && fileName == ownFile))
            listed.insert(claim.modules.begin(), claim.modules.end());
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
    const bool ownFolder = InStoredFolder();
    const std::set<std::string> listedByOthers = ListedByOthers(*this, ownFolder);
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
    // The project header and the project file, in the order the save writes them. In the
    // project's own folder the header goes with the project file: one that an older designer
    // wrote for an identity it made up (older files keep none) is still this project's.
    const bool fileIsOthers = Exists(GetFileName()) &&
                              IsAnotherProjects(ProjectFileClaim(GetFileName()), *this, ownFolder);
    const std::string header = directory + name + ".h";
    if (Exists(header) && (fileIsOthers || !ownFolder) &&
        IsAnotherProjects(HeaderClaim(header), *this, ownFolder))
        others.push_back(header);
    if (fileIsOthers) others.push_back(GetFileName());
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
