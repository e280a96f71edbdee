// Saving a project, whole or not at all. Every file the save writes (each module's header, source
// and module file, the project header and the project file) is first staged under a temporary
// name beside its target; only when all of them are complete and on the disk does a journal
// record the renames, and then the renames happen. Opening a project finishes a journal that a
// crash interrupted and removes what a save that never reached its journal left, so the folder
// always holds the project as one save or the other left it, each module's user code from the
// same save as its module file. Two programs saving the same folder take turns: each holds the
// folder's lock from before its first staged file until its journal is gone, and first finishes
// what a save cut off by a crash left, so that no older journal is ever finished over its files.
#include "designer/project/folder_turn.h"
#include "designer/project/judged_file.h"
#include "designer/project/module_file.h"
#include "designer/project/name_rules.h"
#include "designer/project/one_file_each.h"
#include "designer/project/orn_project.h"
#include "designer/project/project_header.h"
#include "designer/project/written_stamps.h"
#include "platform/file_set.h"
#include "platform/exception.h"
#include "platform/file_memory.h"
#include "platform/file_read.h"
#include "platform/ui_hooks.h"
#include "platform/text_file.h"
#include "util/parallel.h"
#include "util/paths.h"
#include "util/strings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace QN::Designer {

namespace {

// Names become file names below; a name that cannot stops the save before anything is written.
// Every way a name comes in refuses it already; this catches names set on the fields directly.
// A "::" name is left out of the save only when it is a module of an imported package: any
// other would be dropped from the project without a word.
void CheckNames(const Project& project) {
    if (std::string refusal = ProjectNameRefusal(project.name); !refusal.empty())
        throw Exception(refusal);
    std::set<std::string> packageNames;
    for (const std::string& path : project.packages) packageNames.insert(NameFromPath(path));
    for (const Module& m : project.modules) {
        if (IsPackageModule(m.name) && packageNames.count(m.name.substr(0, m.name.find("::"))))
            continue;
        if (std::string refusal = ModuleNameRefusal(m.name, project); !refusal.empty())
            throw Exception(refusal);
    }
    // Saved as under the name of a module it could not read, its header would be that module's.
    if (project.ListsUnreadModule(project.name))
        throw Exception(ProjectNameRefusal(project.name, project));
}

void Stage(platform::FileSet& files, const std::string& path, std::string_view bytes) {
    if (files.Stage(path, bytes) == nullptr) throw Exception(platform::WriteFailureText(path));
}

std::string ProjectFileBytes(const Project& project, const std::vector<std::string>& names) {
    util::BinWriter out(kStoreFileVersion);
    out << names << project.packages << project.uuid;
    for (const auto* lists : {&project.includeDirectories, &project.linkDirectories,
                              &project.dependencies, &project.defines})
        for (const std::string& entry : *lists) out << entry;
    return out.Bytes();
}

// The own modules' names in their order, each module that could not be read at the open put
// back after the one listed before it then (at the end once that one is gone), so that the
// project goes on listing it until its file can be read again.
std::vector<std::string> ListedNames(std::vector<std::string> names,
                                     const std::vector<Project::UnreadModule>& unread) {
    for (const Project::UnreadModule& u : unread) {
        auto at = u.after.empty() ? names.begin() : std::find(names.begin(), names.end(), u.after);
        if (at != names.end() && !u.after.empty()) ++at;
        names.insert(at, u.name);
    }
    return names;
}

// In the folder its file was looked for in, an unread module's files are kept as they are; a
// save into another folder lists it all the same but carries none of them there.
std::string KeptUnreadWarning(const Project::UnreadModule& u, const std::string& directory) {
    const std::string name = util::EscapeControls(u.name);
    const std::string lookedIn = u.file.substr(0, u.file.size() - (u.name + ".ornmod").size());
    if (lookedIn == directory || util::SameFolder(lookedIn, directory))
        return "The module " + name + " is kept unread: " + u.why +
               ". The project still lists it, and its files are left as they are";
    return "The module " + name + " is not carried to " + directory + ": " + u.why +
           ". The project saved there lists it, but none of its files were carried there";
}

}  // namespace

std::string Project::GetJournalFileName() const { return directory + "." + name + ".orn.~journal"; }

namespace {

// The project's folder moved or removed while the project was open: every write would fail
// with the system's "No such file or directory", which does not say that the work itself is safe.
void RequireFolder(const Project& project) {
    struct stat info {};
    const std::string& folder = project.directory;
    if (project.storedIn != folder || ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 ||
        errno != ENOENT)
        return;
    throw Exception("Failed to save " + project.GetFileName() + ": its folder " + folder +
                    " is gone (moved or removed). The project is still open; Save As keeps "
                    "the work in another folder");
}

// Whether the user's word on earlier changed files covers these: the same files, each as it was
// when asked.
bool Answered(const std::vector<ChangedFile>& asked, const std::vector<ChangedFile>& now) {
    return std::all_of(now.begin(), now.end(), [&asked](const ChangedFile& f) {
        return std::any_of(asked.begin(), asked.end(), [&f](const ChangedFile& a) {
            return a.path == f.path && a.bytes == f.bytes;
        });
    });
}

}  // namespace

std::vector<std::string> Project::Save(bool replaceOthersFiles) {
    CheckNames(*this);
    std::vector<std::string> warnings;
    std::vector<ChangedFile> overwrite;  // what the user let the save write over, with copies
    for (;;) {
        std::vector<ChangedFile> changed;
        {
            RequireFolder(*this);
            const platform::FolderLock lock(directory, kFolderTurnWait);
            RequireTurn(lock, GetFileName());
            const platform::FileMemory::SameFolders sameFolders;
            const platform::FileSetRecovery recovery = platform::RecoverFileSets(directory);
            if (!recovery.unfinished.empty())
                throw Exception(UnfinishedSaveMessage("Failed to save", GetFileName(),
                                                      recovery.unfinished.front()));
            if (const std::string shared = SharedFileRefusal(*this); !shared.empty())
                throw Exception("Failed to save " + GetFileName() + ": " + shared);
            const std::vector<std::string> others = OthersFilesInTheWay();
            if (!replaceOthersFiles && !others.empty())
                throw Exception(OthersFilesRefusal(GetFileName(), others));
            std::vector<std::string> taken;
            std::vector<JudgedFile> judged;
            changed = ChangedFilesInTheWay(others, &taken, &judged);
            if (Answered(overwrite, changed)) {
                const std::vector<std::string> kept = Commit(changed, judged);
                warnings.insert(warnings.end(), taken.begin(), taken.end());
                warnings.insert(warnings.end(), kept.begin(), kept.end());
                break;
            }
        }
        // Asked without the lock: another program's save must not wait on the user.
        const bool ownFolder = InStoredFolder();
        switch (
            platform::AskAboutChangedFiles(ChangedFilesQuestion(changed, ownFolder), ownFolder)) {
            case platform::ChangedFilesAnswer::Overwrite: overwrite = std::move(changed); break;
            case platform::ChangedFilesAnswer::Reload:
                if (ownFolder)
                    throw SaveStopped(SaveStopped::Choice::Reload,
                                      ChangedFilesRefusal(GetFileName(), changed));
                [[fallthrough]];
            case platform::ChangedFilesAnswer::Cancel:
                throw SaveStopped(SaveStopped::Choice::Cancel,
                                  ChangedFilesRefusal(GetFileName(), changed));
        }
    }
    storedIn = directory;
    storedFolder = platform::IdentityOf(directory);
    for (const UnreadModule& u : unreadModules) warnings.push_back(KeptUnreadWarning(u, directory));
    return warnings;
}

namespace {

constexpr unsigned kSavingThreads = 4;
constexpr std::size_t kModulesPerSavingThread = 32;

// A copy staged in files of what stands at path now, which copyOf's privacy (that file itself).
void StageCopy(platform::FileSet& files, const std::string& copy, std::string_view bytes,
               const std::string& copyOf) {
    if (files.Stage(copy, bytes, copyOf) == nullptr)
        throw Exception(platform::WriteFailureText(copy));
}

std::set<std::string> StagedPaths(const platform::FileSet& files) {
    std::set<std::string> paths;
    for (const platform::StagedFile& file : files.Staged()) paths.insert(file.path);
    return paths;
}

// What stands at a judged file's path now when it is not what the judgement found there: an
// edit that landed since (another editor's save while this one ran), or a file made meanwhile.
std::optional<std::string> ChangedSinceJudged(const JudgedFile& judged) {
    platform::FileLook now = platform::LookAgain(
        judged.path, judged.present ? judged.stamp : std::nullopt, std::nullopt);
    if (!now.present) {
        struct stat info {};
        if (::stat(judged.path.c_str(), &info) != 0) return std::nullopt;  // gone: nothing to lose
        // What cannot be read cannot be kept, and is not replaced unseen either.
        throw Exception(platform::ReadFailureText(judged.path) +
                        ", so no copy of what it holds now could be kept; nothing was saved");
    }
    if (now.asRemembered) return std::nullopt;
    if (judged.present && JudgedContent(judged, *now.bytes) == judged.content) return std::nullopt;
    return std::move(now.bytes);
}

// The last look before the renames: each target that changed since it was judged is kept
// beside itself, in the same set, so that the copy lands with the save or not at all.
std::vector<std::string> KeepChangedSinceJudged(platform::FileSet& files,
                                                const std::vector<JudgedFile>& judged) {
    RunBeforeReplacingHook();
    std::vector<std::string> said;
    const std::set<std::string> replaced = StagedPaths(files);
    for (const JudgedFile& file : judged) {
        if (replaced.count(file.path) == 0) continue;
        const std::optional<std::string> now = ChangedSinceJudged(file);
        if (!now) continue;
        const std::string copy = ReplacedCopyName(file.path, StagedPaths(files));
        StageCopy(files, copy, *now, file.path);
        said.push_back(util::EscapeControls(file.path) +
                       " was changed while the save was under way; what it held then is kept "
                       "as " +
                       util::EscapeControls(copy));
    }
    return said;
}

}  // namespace

// Under the folder's lock. Each file in replaced is kept beside itself before the set puts the
// new one in its place, in the same set, so the copy lands with the save or not at all. Every
// file is written by its own writer (the module's code files by the module, the module file by
// WriteModuleFile, the project header by WriteHeader), staged in the one set.
std::vector<std::string> Project::Commit(const std::vector<ChangedFile>& replaced,
                                         const std::vector<JudgedFile>& judged) {
    // The stored file times go into the module files before the set commits; a save that fails
    // puts the previous ones back, since the files on the disk are the previous ones.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> times;
    for (const Module& m : modules) times.emplace_back(m.headerTime, m.sourceTime);
    // What each file held when judged, so that one that holds the text already is not read.
    std::map<std::string, std::uint64_t> held;
    for (const JudgedFile& file : judged)
        if (file.present && file.lineEndsAside) held[file.path] = file.content;
    const auto heldAt = [&held](const std::string& path) -> std::optional<std::uint64_t> {
        const auto it = held.find(path);
        return it == held.end() ? std::nullopt : std::optional<std::uint64_t>(it->second);
    };
    std::vector<std::pair<std::string, platform::FileMark>> written;
    StagedStamps staged;
    std::vector<std::string> kept;
    try {
        platform::FileSet files(GetJournalFileName());
        for (const ChangedFile& f : replaced)
            StageCopy(files, ReplacedCopyName(f.path, StagedPaths(files)), f.bytes, f.path);
        // Each module's three files are generated, compared and staged on their own, several
        // modules at a time (a large project has thousands); what was written is remembered in
        // the modules' order afterwards.
        std::vector<std::array<platform::FileMark, 3>> marks(modules.size());
        util::ForEachInParallel(
            modules.size(),
            [&](std::size_t i) {
                Module& m = modules[i];
                if (IsPackageModule(m.name)) return;
                const std::string base = directory + m.name;
                // The header and source come first, so that the module file stores their times.
                const std::string header = m.HeaderText();
                const std::string source = m.SourceText();
                marks[i][0] = WrittenFileMark(header, m.uuid, m.headerUserCode);
                marks[i][1] = WrittenFileMark(source, m.uuid, m.sourceUserCode);
                const bool headerWritten = m.SaveHeader(
                    base + ".h", &files, {&header, marks[i][0].content, heldAt(base + ".h")});
                m.SaveSource(base + ".cpp", headerWritten, &files,
                             {&source, marks[i][1].content, heldAt(base + ".cpp")});
                marks[i][2] = WriteModuleFile(base + ".ornmod", m, &files);
            },
            kSavingThreads, kModulesPerSavingThread);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < modules.size(); ++i) {
            const Module& m = modules[i];
            if (IsPackageModule(m.name)) continue;
            const std::string base = directory + m.name;
            written.emplace_back(base + ".h", std::move(marks[i][0]));
            written.emplace_back(base + ".cpp", std::move(marks[i][1]));
            written.emplace_back(base + ".ornmod", std::move(marks[i][2]));
            names.push_back(m.name);
        }
        WriteHeader(&files);
        const std::string projectBytes = ProjectFileBytes(*this, ListedNames(names, unreadModules));
        Stage(files, GetFileName(), projectBytes);
        written.emplace_back(GetFileName(),
                             platform::FileMark{platform::ContentHash(projectBytes), uuid, 0, {}});
        if (!files.Commit([&](platform::FileSet& set) {
                kept = KeepChangedSinceJudged(set, judged);
                staged = StampsOfStaged(set);
            }))
            throw Exception(platform::WriteFailureText(
                files.FailedPath() == GetJournalFileName() ? GetFileName() : files.FailedPath()));
    } catch (...) {
        for (std::size_t i = 0; i < modules.size(); ++i)
            std::tie(modules[i].headerTime, modules[i].sourceTime) = times[i];
        throw;
    }
    StampWrittenFiles(written, judged, staged, platform::FileSystemNow(directory));
    for (auto& [path, mark] : written) knownFiles.Remember(path, std::move(mark));
    return kept;
}

}  // namespace QN::Designer
