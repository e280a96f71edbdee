#include "platform/file_set.h"

#include "platform/file_read.h"
#include "platform/file_set_journal.h"
#include "platform/write_steps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <pthread.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace QN::platform {

using namespace detail;

namespace {

// Every folder whose names a set's renames changed: the journal's and those its links lead to.
bool SyncFoldersOf(const std::string& folder, const StagedFiles& files) {
    std::set<std::string> folders{folder};
    for (const StagedFile& file : files) folders.insert(FolderOf(file.target));
    bool ok = true;
    for (const std::string& each : folders) ok = SyncFolder(each) && ok;
    return ok;
}

StagedFiles FilesOf(const Journal& journal) {
    StagedFiles files;
    for (const JournalEntry& entry : journal.entries) files.push_back(entry.file);
    return files;
}

// The targets that a journal's renames could not replace: a folder stands there (a rename of a
// file never replaces one). A temporary file already renamed (or never there) blocks nothing,
// and a set that is undone puts back what stood there.
std::vector<std::string> BlockedTargets(const Journal& journal) {
    std::vector<std::string> blocked;
    if (journal.way == JournalWay::Undo) return blocked;
    for (const JournalEntry& entry : journal.entries) {
        const StagedFile& file = entry.file;
        struct stat temporary {};
        struct stat target {};
        if (::lstat(file.temporary.c_str(), &temporary) == 0 &&
            ::lstat(file.target.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
            blocked.push_back(file.target);
    }
    return blocked;
}

// Replacing a file frees its old version's space, which on a file system mounted with online
// discard is one synchronous request to the device per file: for a thousand files, seconds,
// where the durable part of a commit takes a tenth of one. So a commit (and a recovery that
// finishes one) keeps the old versions open through its renames and a background thread lets
// them go, once the new files are in place. At most a quarter of the descriptor limit is held at
// a time; the files beyond it are freed by their rename, as without this.
std::atomic<long> releasing{0};  // old versions held open, not yet let go

long HoldBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
    return static_cast<long>(limit.rlim_cur / 4) - releasing.load();
}

std::vector<int> HoldOldVersions(const StagedFiles& files) {
    // A forked child inherits the count but not the threads that would lower it.
    static std::once_flag forkHandler;
    std::call_once(forkHandler, [] { ::pthread_atfork(nullptr, nullptr, [] { releasing = 0; }); });
    std::vector<int> held;
    const long budget = HoldBudget();
    for (const StagedFile& file : files) {
        if (static_cast<long>(held.size()) >= budget) break;
        // O_PATH opens nothing (no blocking on a FIFO, no read permission needed) but holds the
        // file; O_NOFOLLOW, since the rename replaces a symbolic link itself.
        const int fd = ::open(file.target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) held.push_back(fd);
    }
    releasing += static_cast<long>(held.size());
    return held;
}

void Release(const std::vector<int>& held) {
    for (int fd : held) ::close(fd);
    releasing -= static_cast<long>(held.size());
    releasing.notify_all();
}

void ReleaseInBackground(std::vector<int> held) {
    if (held.empty()) return;
    const auto fds = std::make_shared<const std::vector<int>>(std::move(held));
    try {
        std::thread([fds] {
            ::pthread_setname_np(::pthread_self(), kReleaseThreadName);
            Release(*fds);
        }).detach();
    } catch (const std::system_error&) {
        Release(*fds);
    }
}

// The targets a recovery could not settle; every other file is settled all the same.
std::vector<std::string> Settle(const Journal& journal) {
    std::vector<std::string> blocked;
    for (const JournalEntry& entry : journal.entries)
        if (!(journal.way == JournalWay::Finish ? Finish(entry) : PutBack(entry)))
            blocked.push_back(entry.file.target);
    return blocked;
}

// The first count files of a set brought back as they were; false when one cannot be.
bool PutBackPlaced(const Journal& journal, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!PutBack(journal.entries[i])) return false;
    return true;
}

// The journal of a set about to be put in place: each staged file with its new file's inode.
std::optional<Journal> JournalOf(const StagedFiles& files) {
    Journal journal;
    for (const StagedFile& file : files) {
        struct stat made {};
        if (::lstat(file.temporary.c_str(), &made) != 0) {
            NoteWriteError();
            return std::nullopt;
        }
        journal.entries.push_back({file, made.st_ino});
    }
    return journal;
}

}  // namespace

void FinishReleases() {
    for (long held; (held = releasing.load()) > 0;) releasing.wait(held);
}

FileSet::FileSet(std::string journal) : journal_(std::move(journal)) {}

FileSet::~FileSet() { Discard(); }

const StagedFile* FileSet::Stage(const std::string& path, std::string_view bytes,
                                 const std::string& copyOf) {
    ClearWriteError();
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) return nullptr;
    // A temporary file in the journal's folder is the caller's to guard (its folder lock); one
    // beside a link's target elsewhere stays held until the commit, so that no clean-up there
    // takes it for a leftover.
    int held = -1;
    std::optional<StagedFile> staged = StageWithMode(
        *target, bytes, std::nullopt, FolderOf(*target) == FolderOf(journal_) ? nullptr : &held,
        copyOf.empty() ? nullptr : &copyOf);
    if (!staged) return nullptr;
    staged->path = path;
    const std::lock_guard<std::mutex> lock(staging_);
    if (held >= 0) held_.push_back(held);
    staged_.push_back(std::move(*staged));
    return &staged_.back();
}

// A folder in a target's place is the one thing that makes a rename fail where creating the
// temporary file did not: found now, it costs nothing. A FIFO, socket or device would be replaced
// by the rename; it is refused too, since the name is not a file of ours there. Two targets that
// are one file (a link to another target, or a second name of it) would each take the place of
// the other's new file, and one of the two would be lost: the set is refused as a whole.
bool FileSet::TargetsAreFiles() {
    std::map<std::pair<dev_t, ino_t>, const StagedFile*> existing;
    std::map<std::string, const StagedFile*> made;
    for (const StagedFile& file : staged_) {
        struct stat target {};
        const StagedFile* same = nullptr;
        if (::stat(file.target.c_str(), &target) != 0) {
            const std::string name = std::filesystem::path(file.target).lexically_normal();
            same = made.emplace(name, &file).first->second;
        } else if (!S_ISREG(target.st_mode)) {
            if (S_ISDIR(target.st_mode)) lastWriteError = EISDIR;
            else NoteRefusedTarget(KindOf(file.target));
            failed_ = file.path;
            return false;
        } else {
            same = existing.emplace(std::pair(target.st_dev, target.st_ino), &file).first->second;
        }
        if (same != &file) {
            lastWriteProblem = "it is the same file as " + same->path;
            failed_ = file.path;
            return false;
        }
    }
    return true;
}

bool FileSet::Commit(const std::function<void(FileSet&)>& lastLook) {
    ClearWriteError();
    const std::string folder = FolderOf(journal_);
    if (!TargetsAreFiles()) {
        Discard();
        return false;
    }
    failed_ = journal_;
    // Until the journal is in place a crash leaves the old files and some temporary ones, which
    // the next recovery removes; from then on it leaves a journal, which the recovery finishes.
    // So every staged byte must be on the disk before the journal is.
    bool durable = SyncAll(folder, staged_);
    if (durable && lastLook) {
        // Its last look may stage more (copies of what it found changed), which must be on the
        // disk as well; it sees the targets as late as the journal allows.
        const std::size_t before = staged_.size();
        lastLook(*this);
        if (staged_.size() > before)
            durable = SyncAll(
                folder, StagedFiles(staged_.begin() + static_cast<long>(before), staged_.end()));
    }
    std::optional<Journal> journal = durable ? JournalOf(staged_) : std::nullopt;
    if (!journal || !WriteFileAtomically(journal_, JournalText(*journal)) || !SyncFolder(folder)) {
        ::unlink(journal_.c_str());
        Discard();
        return false;
    }
    failed_.clear();
    std::vector<int> oldVersions = HoldOldVersions(staged_);
    std::vector<Placed> placed;
    for (const StagedFile& file : staged_) {
        placed.push_back(PutInPlace(file));
        if (placed.back() == Placed::Refused) break;
    }
    if (!placed.empty() && placed.back() == Placed::Refused) {
        failed_ = staged_[placed.size() - 1].path;
        const int refused = lastWriteError;
        // The set fails as a whole and says so. Where what the others did cannot be undone, the
        // journal stays, for the next recovery to settle the set the one way that leaves it
        // whole: back, unless the file system could not keep an old version, then forward.
        const bool keptOld =
            std::find(placed.begin(), placed.end(), Placed::OverOld) == placed.end();
        if (keptOld && PutBackPlaced(*journal, placed.size() - 1)) {
            SyncFoldersOf(folder, staged_);
            Discard();
            ::unlink(journal_.c_str());
            SyncFolder(folder);
        } else {
            if (keptOld) {
                journal->way = JournalWay::Undo;
                (void)WriteFileAtomically(journal_, JournalText(*journal));
            } else {
                failed_ = journal_;
            }
            staged_.clear();  // the journal names them
            ReleaseHeld();
        }
        lastWriteError = refused;
        ReleaseInBackground(std::move(oldVersions));
        return false;
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i] == Placed::Exchanged) ::unlink(staged_[i].temporary.c_str());  // old
    // The renames must be durable before the journal goes, or a crash could bring back neither.
    bool ok = SyncFoldersOf(folder, staged_);
    staged_.clear();
    ReleaseHeld();
    if (ok && ::unlink(journal_.c_str()) != 0) {
        NoteWriteError();
        ok = false;
    }
    if (!ok) failed_ = journal_;
    SyncFolder(folder);
    ReleaseInBackground(std::move(oldVersions));
    return ok;
}

void FileSet::Discard() {
    for (const StagedFile& file : staged_) ::unlink(file.temporary.c_str());
    staged_.clear();
    ReleaseHeld();
}

void FileSet::ReleaseHeld() {
    for (const int fd : held_) ::close(fd);
    held_.clear();
}

FileSetRecovery RecoverFileSets(const std::string& folder) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    FileSetRecovery recovery;
    // Every journal is read and checked before any is acted on: when one cannot be settled, the
    // folder is left exactly as it was found, so that what the user moves out of the way is all
    // that changes before the next try.
    struct Found {
        std::string journal;
        std::optional<Journal> files;  // nothing for a damaged journal
    };
    std::vector<Found> found;
    for (const std::string& name : FileNamesIn(folder)) {
        if (!IsJournalFileName(name)) continue;
        const std::string journal = prefix + name;
        const std::optional<std::string> text = ReadFileBytes(journal);
        if (!text) {
            // Its renames may have begun before the crash, so the folder may mix two sets; and
            // which temporary files it names is unknown, so none may go.
            recovery.unfinished.push_back({journal, {}});
            continue;
        }
        Found entry{journal, ParseJournal(prefix, *text)};
        if (entry.files) {
            std::vector<std::string> blocked = BlockedTargets(*entry.files);
            if (!blocked.empty()) recovery.unfinished.push_back({journal, std::move(blocked)});
        }
        found.push_back(std::move(entry));
    }
    if (!recovery.unfinished.empty()) return recovery;

    bool changed = false;
    std::set<std::string> stillNamed;  // by journals whose renames failed, kept for another try
    for (const Found& entry : found) {
        if (entry.files) {
            const StagedFiles files = FilesOf(*entry.files);
            std::vector<int> oldVersions = HoldOldVersions(files);
            // Checked above, so only a failure no check foresees (a file system that turned
            // read-only) stops a rename here; the journal then stays for the next try.
            std::vector<std::string> blocked = Settle(*entry.files);
            if (!blocked.empty()) {
                ReleaseInBackground(std::move(oldVersions));
                for (const StagedFile& file : files) stillNamed.insert(file.temporary);
                recovery.unfinished.push_back({entry.journal, std::move(blocked)});
                changed = true;
                continue;
            }
            ++recovery.finished;
            SyncFoldersOf(folder, files);
            ReleaseInBackground(std::move(oldVersions));
        }
        ::unlink(entry.journal.c_str());
        changed = true;
    }
    // Temporary files left now belong to no journal: a set that never committed, or a single
    // write that was cut off. Either way the target kept its old content without them. Those of
    // another process that still runs may be a single write in progress (a save holds the
    // folder's lock, but other files of the folder are written without it).
    for (const std::string& name : FileNamesIn(folder)) {
        if (!IsTemporaryFileName(name) || stillNamed.count(prefix + name) != 0) continue;
        changed = RemoveIfLeft(prefix + name) || changed;
    }
    if (changed) SyncFolder(folder);
    return recovery;
}

}  // namespace QN::platform
