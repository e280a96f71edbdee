#pragma once

// The one open project: its name and folder, its modules by value, the imported packages and
// the per-configuration lists that the IDE project files are written from.

#include <array>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "designer/model/compiler_kind.h"
#include "designer/model/configurations.h"
#include "designer/model/module_class.h"
#include "platform/exception.h"
#include "platform/file_memory.h"
#include "platform/file_stamp.h"
#include "util/paths.h"

namespace QN::platform {
class FileSet;
}

namespace QN::Designer {

struct JudgedFile;

// A module of an imported package is named "package::module".
bool IsPackageModule(const std::string& name);

// The path splitters of util/paths, under the names the project's callers know.
using util::DirectoryFromPath;
using util::NameFromPath;

// A file a save would write over that is not as the designer last read or wrote it for what the
// save writes there: changed since (another editor, another designer, a restore), or written for
// no module of the project (a module removed from it, another project's, a stray copy).
struct ChangedFile {
    std::string path;
    bool changedSinceRead = false;  // else written for none of this project's modules
    std::string bytes;              // what it holds now
};

// A save that stopped at changed files (Project::ChangedFilesInTheWay) because the user said
// cancel or reload: nothing was written. The message lists the files.
class SaveStopped : public Exception {
public:
    enum class Choice { Cancel, Reload };
    SaveStopped(Choice c, std::string message) : Exception(std::move(message)), choice(c) {}
    Choice choice;
};

class Project {
public:
    std::string name = "project1";
    std::string directory;  // ends with its separator once set; "" is the current folder
    // Own modules and package modules in list order, names unique. Adding, removing or
    // swapping moves them: pointers and references to modules do not survive such a change.
    std::vector<Module> modules;
    std::set<std::string> packages;  // as imported: absolute, or relative to the package folder
    std::string uuid;
    // Comma lists, indexed by ConfigurationIndex.
    ConfigurationLists includeDirectories;
    ConfigurationLists linkDirectories;
    ConfigurationLists dependencies;
    ConfigurationLists defines;
    // The folder this project was last opened from or saved to: its module files there are its
    // own. None for a project never opened or saved.
    std::optional<std::string> storedIn;
    // That folder's identity, which stays its own however its path is spelled (through a link,
    // with "."), and when it is moved.
    std::optional<platform::FileIdentity> storedFolder;
    // Modules the project file listed that the open could not take: their module file could not
    // be read (moved away, unreadable), holds another module than the one listed, or the listed
    // name cannot be a file's. The project goes on listing each in its place, and no save writes
    // or removes its files, so that it is back, with its code, once its file is. after is the
    // name listed just before it ("" for the first); file the module file looked for; why what
    // was wrong, naming that file.
    struct UnreadModule {
        std::string name;
        std::string after;
        std::string file;
        std::string why;
    };
    std::vector<UnreadModule> unreadModules;
    // What the designer last read or wrote of each file a save writes (the modules' header,
    // source and module file, the project file), each as the file of the module (its uuid) or
    // project (uuid) it was read or written for. A save finds by it the files changed since,
    // and those that no module of the project wrote (ChangedFilesInTheWay).
    platform::FileMemory knownFiles;
    // Files whose code the user chose not to take (KeepDesignerCode), by path: the content they
    // held then.
    std::map<std::string, std::uint64_t> keptAgainst;

    Project();

    void SetPath(const std::string& file);
    // Whether directory is the folder storedIn names: the same folder by its identity.
    bool InStoredFolder() const;
    // SetPath, then Load; defined with the project file. A failed Open throws and leaves the
    // project, its name and its folder as they were; the result is Load's warnings.
    std::vector<std::string> Open(const std::string& file);
    std::string GetFileName() const;  // directory + name + ".orn"
    // Where a save records its renames while it puts its files in place: directory + "." + name
    // + ".orn.~journal", present only while a save commits or after one was interrupted.
    std::string GetJournalFileName() const;

    // The project file. Load reads and checks the whole project file before it changes anything:
    // a file that cannot be opened, is cut short or is damaged throws QN::Exception naming it.
    // Module files and packages that cannot be read are left out and described in the returned
    // warnings, one text each; a package keeps its path, a module file that cannot be opened its
    // place in the project (unreadModules). Before reading, Load finishes or undoes a save that
    // was interrupted in the project's folder; when such a save cannot be finished (something
    // stands in the way of its renames) Load throws, naming the file in the way, and changes
    // nothing. A project name that ProjectNameRefusal refuses throws as well. Save refuses such a
    // name, the name of an unread module, and an own module's name that ModuleNameRefusal
    // refuses, before it writes anything; it replaces every file it writes all together or not at
    // all, even when the process is killed part-way; a failed write throws
    // QN::Exception("Failed to write " + file + ": " + the system's reason) and every file keeps
    // its previous content. The result is the save's warnings: one for each of unreadModules,
    // which stay listed with their files untouched. Saves and opens of one folder by several
    // programs take turns (the folder's lock); one that waited kFolderTurnWait for another
    // program's save throws, saying that another program is saving this project. Save also
    // refuses, writing nothing, when OthersFilesInTheWay is not empty, unless replaceOthersFiles.
    //
    // Save never writes silently over a file that ChangedFilesInTheWay lists: it asks
    // (platform::AskAboutChangedFiles, outside the folder's lock) and, on Overwrite, keeps each
    // such file as ReplacedCopyName(path) with the save; on Cancel or Reload it throws
    // SaveStopped, writing nothing. Without a handler the answer is Cancel.
    std::vector<std::string> Load();
    std::vector<std::string> Save(bool replaceOthersFiles = false);
    // The files this save would write over that are not as knownFiles remembers them for what it
    // writes there (content, and the module or project they were read or written for), in the
    // order the save writes them. A header or source changed outside the designer while the
    // module's code for it is still as it was read gives its user code to the module instead,
    // with a line in taken (when given). In a folder other than storedIn, files never read nor
    // written are OthersFilesInTheWay's to judge, and not listed here; skip lists paths left out.
    // A file whose stamp is as it was when the designer read it is not read again. judged, when
    // given, receives every file the save writes as it was found.
    std::vector<ChangedFile> ChangedFilesInTheWay(const std::vector<std::string>& skip = {},
                                                  std::vector<std::string>* taken = nullptr,
                                                  std::vector<JudgedFile>* judged = nullptr);
    // The files that a save would write over although they are not this project's: those of an
    // own module's name (header, source, module file) in directory that another project file of
    // the folder lists (one of another identity, or of none unless it is this project's own file
    // in storedIn), or, in a folder other than storedIn, that hold something else than the save
    // would write; in the order of the modules. Then the project header and the project file of
    // this name when they are another project's: naming another identity, or, in a folder other
    // than storedIn, naming none or listing a module this project does not hold (in storedIn the
    // header goes with the project file).
    std::vector<std::string> OthersFilesInTheWay() const;
    // Reads one module file and appends its module; null when the file cannot be opened, is
    // damaged, names no usable module, or names one the project holds (each described in
    // warnings when given). damaged, when given, tells whether the file held a module file's
    // header but ended early or announced more than it holds. The pointer is valid until modules
    // next changes.
    Module* LoadModule(const std::string& file, std::vector<std::string>* warnings = nullptr,
                       bool* damaged = nullptr);
    // The part of LoadModule after the read, for a file read before (by ReadModuleFileChecked,
    // which may run on another thread): read is its module, or nothing with problem saying why.
    Module* TakeModule(const std::string& file, std::optional<Module> read,
                       const std::string& problem, std::vector<std::string>* warnings = nullptr,
                       bool* damaged = nullptr);
    // Imports the own library modules of another project as "package::module", ports and
    // settings only; records path when at least one loaded. A module that fails with an
    // exception ends the import with a thrown std::string naming path and its module file;
    // other failures are described in warnings when given.
    void AddPackage(const std::string& path, std::vector<std::string>* warnings = nullptr);
    // One module of a package; listed, when given, is the name the package's project file lists
    // it under: a file that holds another module (a stray copy put in its place) is left out
    // with a warning naming the entry, the file and what it holds.
    Module* LoadPackageModule(const std::string& file, std::string prefix,
                              std::vector<std::string>* warnings = nullptr,
                              const std::string& listed = "");
    // Writes directory + name + ".h", which includes the kernel and every own library module,
    // or, given a file set, stages it there (a save); throws QN::Exception("Failed to write " +
    // file) when it cannot.
    void WriteHeader(platform::FileSet* files = nullptr) const;

    // The staging and commit of a save, under the folder's lock: writes every file, keeping each
    // of replaced beside itself first (ReplacedCopyName), and remembers what it wrote. Each file
    // of judged that changed since it was judged is kept beside itself too, with a line in the
    // result.
    std::vector<std::string> Commit(const std::vector<ChangedFile>& replaced,
                                    const std::vector<JudgedFile>& judged);

    // Whether name is one of unreadModules.
    bool ListsUnreadModule(const std::string& name) const;
    // Stops listing the unread module of that name; its files are never touched. False when
    // the project lists none of that name.
    bool RemoveUnreadModule(const std::string& name);

    // The module of that name when one exists, else a new one appended; a new name that
    // ModuleNameRefusal refuses throws QN::Exception with that refusal, adding nothing.
    Module& AddModule(const std::string& name);
    // The first module of exactly that name (own and package modules), else null.
    Module* FindModule(const std::string& name);
    const Module* FindModule(const std::string& name) const;
    std::vector<Module>& GetModules();

    // False, changing nothing, when newName is taken; a newName that ModuleNameRefusal refuses
    // throws QN::Exception with that refusal, changing nothing, as does a rename that would make
    // a module hold itself (RenameLoopRefusal). Otherwise renames the module,
    // retargets every instance of it and replaces the whole word in every module's user code;
    // true also when no module bore oldName.
    bool RenameModule(std::string oldName, std::string newName);
    void RemoveModule(const std::string& name);
    // Exchanges the contents of modules i and j; with ownOnly the indexes count own modules
    // only. False for an index out of range or i == j.
    bool SwapModules(unsigned i, unsigned j, bool ownOnly);
    void RemovePackageModules();  // and empties packages
    // Takes back edited user code of every own module (Module::ReloadUserCode); true when any
    // module took some. Every own module is visited; their warnings are collected in warnings
    // when given, and the files whose code only the user may let in, in asked: all but those
    // whose content the user already chose to keep the designer's code against.
    bool ReloadUserCode(std::vector<std::string>* warnings = nullptr,
                        std::vector<OutsideCode>* asked = nullptr);
    // The user's answers to such files: take the files' code into their modules, or keep the
    // modules' code, asking no more about these contents. A file kept against is still not as
    // the designer last read it: a save asks before it writes over it, and keeps a copy.
    void TakeOutsideCode(const std::vector<OutsideCode>& files);
    void KeepDesignerCode(const std::vector<OutsideCode>& files);

    // An index above 4 throws the method's name as a const char*, changing nothing.
    const std::string& GetIncludeDirectory(unsigned index) const;
    void SetIncludeDirectory(unsigned index, const std::string& value);
    const std::string& GetLinkDirectory(unsigned index) const;
    void SetLinkDirectory(unsigned index, const std::string& value);
    const std::string& GetDependency(unsigned index) const;
    void SetDependency(unsigned index, const std::string& value);
    const std::string& GetDefines(unsigned index) const;
    void SetDefines(unsigned index, const std::string& value);

    // IDE project files, written into directory (nothing at all while directory is empty);
    // defined in designer/ide. WriteIdeFiles writes every file for the compiler kind, the
    // solution or project group last, and returns that call's fresh type identifier, or ""
    // when the solution or group could not be created (then nothing else is written) or
    // filled. Every other IDE file that cannot be written throws
    // QN::Exception("Failed to write " + path).
    std::string WriteIdeFiles(CompilerKind kind) const;
    // dllmacro.h and dllmacro.cpp.
    void WriteDllMacro() const;
    // The search path of a test program: own output folder, kernel folder, package folders,
    // each followed by ";" (Windows separators inside each entry).
    std::string GetRuntimePath(const std::string& tag, const std::string& configuration) const;
};

// What renaming the module oldName does to m, one of the project's modules: the module of that
// name takes the new one, the others retarget their instances of it; every module replaces the
// whole word in its user code.
void FollowModuleRename(Module& m, const std::string& oldName, const std::string& newName);

// Where a save that writes over a changed file keeps that file: path + ".replaced", or the
// first free of ".replaced.1", ".replaced.2", ... (names in alsoTaken are not free: copies the
// save has staged already).
std::string ReplacedCopyName(const std::string& path, const std::set<std::string>& alsoTaken = {});

// The question a save asks about changed files, and the refusal when it is not answered.
std::string ChangedFilesQuestion(const std::vector<ChangedFile>& files, bool reloadOffered);
std::string ChangedFilesRefusal(const std::string& file, const std::vector<ChangedFile>& files);

// The refusal of a save that would write over others (OthersFilesInTheWay): the project file
// and the files, one a line.
std::string OthersFilesRefusal(const std::string& file, const std::vector<std::string>& others);

// The single project, built on first use and living until the program ends. Starting a new
// project assigns a freshly constructed Project to it.
Project& GetProject();

}  // namespace QN::Designer
