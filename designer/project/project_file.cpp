// Opening a project. The project file is read and checked whole before anything of the open
// project changes, so a damaged file costs nothing; only then are the modules and packages
// replaced, and if that fails part-way (out of memory) the previous project is put back.
#include "designer/project/folder_turn.h"
#include "designer/project/instance_references.h"
#include "designer/project/module_file.h"
#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "designer/project/project_record.h"
#include "platform/file_set.h"
#include "platform/exception.h"
#include "platform/file_read.h"
#include "util/bin_stream.h"
#include "util/identity.h"
#include "util/parallel.h"
#include "util/strings.h"

#include <array>
#include <optional>
#include <set>
#include <stdexcept>

namespace QN::Designer {

namespace {

void ReadLists(util::BinReader& in, ConfigurationLists& lists) {
    for (std::string& entry : lists) in >> entry;
}

}  // namespace

ProjectRecord ReadProjectFile(const std::string& file) {
    platform::FileInput input(file);
    if (!input.IsOpen())
        throw Exception("Failed to open " + file + ": " + platform::ReadFailureReason());
    util::BinReader in(input);
    if (!in.good()) throw Exception("Failed to open " + file);
    ProjectRecord record;
    try {
        in >> record.moduleNames >> record.packages;
        if (in.version >= 200) in >> record.uuid.emplace();
        if (in.version >= 201) {
            ReadLists(in, record.includeDirectories);
            ReadLists(in, record.linkDirectories);
        }
        if (in.version >= 202) ReadLists(in, record.dependencies);
        if (in.version >= 207) ReadLists(in, record.defines);
    } catch (const std::length_error&) {
        throw Exception("Failed to open " + file + ": the file is damaged");
    }
    if (!in.good())
        throw Exception("Failed to open " + file + ": the file is truncated or damaged");
    return record;
}

std::vector<std::string> Project::Open(const std::string& file) {
    const std::string previousName = name;
    const std::string previousDirectory = directory;
    SetPath(file);
    try {
        return Load();
    } catch (...) {
        name = previousName;
        directory = previousDirectory;
        throw;
    }
}

namespace {

// A module the project file lists, as read for the open.
struct ListedModule {
    std::string name;
    bool usableName;
    std::optional<Module> read;
    std::string problem;
    std::vector<std::string> codeWarnings;
    platform::FileMemory seen;  // its files as read, for knownFiles
};

// Reading a module takes some tens of microseconds, mostly waiting for the file system; a thread
// is worth starting for a few dozen of them.
constexpr unsigned kReadingThreads = 4;
constexpr std::size_t kModulesPerReadingThread = 32;

}  // namespace

std::vector<std::string> Project::Load() {
    const std::string file = GetFileName();
    if (std::string refusal = ProjectNameRefusal(name); !refusal.empty())
        throw Exception("Failed to open " + util::EscapeControls(file) + ": " + refusal);
    // Another program's save of this folder is waited for, and none begins until the files are
    // read.
    const platform::FolderLock lock(directory, kFolderTurnWait);
    if (lock.Result() == platform::FolderLock::State::Busy)
        throw Exception(AnotherSaveText("Failed to open", file));
    // A save cut off by a crash left either a journal, which finishes it, or temporary files
    // alone, which are dropped: the files read below are then one save's, whole.
    const platform::FileSetRecovery recovery = platform::RecoverFileSets(directory);
    if (!recovery.unfinished.empty())
        throw Exception(UnfinishedSaveMessage("Failed to open", file, recovery.unfinished.front()));
    // Each file's content is taken before it is read: one changed in between is then a change
    // the next save asks about, never one it writes over.
    // A stamp tells a later write only where the file's change time lies before this time.
    const std::optional<std::int64_t> fileSystemNow = platform::FileSystemNow(directory);
    std::optional<platform::FileStamp> projectStamp;
    const std::optional<std::string> projectBytes =
        platform::ReadFileBytes(file, projectStamp, fileSystemNow);
    ProjectRecord record = ReadProjectFile(file);

    std::vector<std::string> warnings;
    Project previous = *this;
    try {
        modules.clear();
        knownFiles = {};
        std::set<std::string> listed;
        std::vector<ListedModule> toRead;
        for (const std::string& moduleName : record.moduleNames) {
            // Saves never list package modules; a name listed twice is one module.
            if (IsPackageModule(moduleName) || !listed.insert(moduleName).second) continue;
            toRead.push_back({moduleName, IsModuleFileName(moduleName), {}, {}, {}, {}});
        }
        // Each module's files are read on their own, several at a time: a large project has
        // thousands. The reads only fill their entries; the project takes the modules in,
        // and says what it says about them, in the listed order afterwards.
        util::ForEachInParallel(
            toRead.size(),
            [&](std::size_t i) {
                ListedModule& listedModule = toRead[i];
                if (!listedModule.usableName) return;
                const std::string moduleFile = directory + listedModule.name + ".ornmod";
                std::optional<platform::FileStamp> stamp;
                const std::optional<std::string> bytes =
                    platform::ReadFileBytes(moduleFile, stamp, fileSystemNow);
                listedModule.read = ReadModuleFileChecked(moduleFile, listedModule.problem);
                if (bytes && listedModule.read) {
                    platform::FileMark mark = ModuleFileMark(*bytes, listedModule.read->uuid);
                    mark.stamp = stamp;
                    listedModule.seen.Remember(moduleFile, std::move(mark));
                }
                // The user code lives only in the generated files: without this, a load
                // followed by a save with no editor open would write every region back empty.
                // A file holding another module than the listed one is not taken (below).
                if (listedModule.read && listedModule.read->name == listedModule.name)
                    listedModule.read->TakeUserCode(directory, listedModule.codeWarnings,
                                                    &listedModule.seen, fileSystemNow);
            },
            kReadingThreads, kModulesPerReadingThread);
        std::vector<std::string> codeWarnings;
        unreadModules.clear();
        std::string listedBefore;  // the last name the next save lists
        for (ListedModule& listedModule : toRead) {
            const std::string moduleFile = directory + listedModule.name + ".ornmod";
            // What cannot be taken stays listed, unread, so that no save drops it from the
            // project or writes its files.
            auto keepUnread = [&](const std::string& why) {
                warnings.push_back(why + "; the module " + util::EscapeControls(listedModule.name) +
                                   " is kept unread");
                unreadModules.push_back({listedModule.name, listedBefore, moduleFile, why});
                listedBefore = listedModule.name;
            };
            if (!listedModule.usableName) {
                keepUnread(file + " lists the module \"" + util::EscapeControls(listedModule.name) +
                           "\", which cannot be a module's file name");
                continue;
            }
            // A module's file is its own only when it holds that very module: a copy of another
            // module taken in its place would drop the listed module at the next save, or write
            // the other module's files from this stray copy.
            if (listedModule.read && listedModule.read->name != listedModule.name) {
                keepUnread(moduleFile + " holds the module " +
                           util::EscapeControls(listedModule.read->name) + ", not " +
                           util::EscapeControls(listedModule.name));
                continue;
            }
            // A module file cut short or otherwise damaged fails the whole open, so that the
            // project open before stays: opening without the module would drop it from the
            // project file at the next save. One that cannot be opened at all (moved away,
            // unreadable) stays listed for the same reason, unread.
            const bool wasRead = listedModule.read.has_value();
            bool damaged = false;
            if (Module* taken = TakeModule(moduleFile, std::move(listedModule.read),
                                           listedModule.problem, &warnings, &damaged)) {
                codeWarnings.insert(codeWarnings.end(), listedModule.codeWarnings.begin(),
                                    listedModule.codeWarnings.end());
                knownFiles.Merge(listedModule.seen);
                listedBefore = taken->name;
            } else if (!wasRead && !damaged) {
                unreadModules.push_back({listedModule.name, listedBefore, moduleFile,
                                         moduleFile + " could not be read when the project "
                                                      "was opened"});
                listedBefore = listedModule.name;
            }
            if (damaged) throw Exception(warnings.back());
        }
        warnings.insert(warnings.end(), codeWarnings.begin(), codeWarnings.end());

        packages.clear();
        for (const std::string& path : record.packages) {
            try {
                AddPackage(path, &warnings);
            } catch (const std::string& failure) {
                warnings.push_back(failure);
            }
            // A package that cannot be read now stays listed, so the next save keeps it.
            packages.insert(path);
        }

        // A loop could only come from outside (another program's files, an older designer's
        // save): the designer refuses every step that would close one.
        for (const std::string& loop : InstanceLoops(*this))
            warnings.push_back(loop +
                               ". The project holds this loop; its modules' code does not "
                               "compile until one of these instances is removed.");

        // The files hold each module's nets and pins as they were at its save; the modules its
        // instances show may have changed since, or be missing or unread now. Every module is
        // opened as its drawing gives it with the modules as they are, so that the first click
        // changes nothing of its own. Settling changes no port, so one pass in any order does.
        // Instances find their modules in the open project only.
        if (this == &GetProject())
            for (Module& m : modules)
                if (!IsPackageModule(m.name)) m.SettleNets();

        uuid = record.uuid ? *record.uuid : util::NewUuid();
        if (projectBytes)
            knownFiles.Remember(file,
                                {platform::ContentHash(*projectBytes), uuid, 0, projectStamp});
        includeDirectories = record.includeDirectories;
        linkDirectories = record.linkDirectories;
        dependencies = record.dependencies;
        defines = record.defines;
        storedIn = directory;
        storedFolder = platform::IdentityOf(directory);
    } catch (...) {
        *this = std::move(previous);
        throw;
    }
    return warnings;
}

}  // namespace QN::Designer
