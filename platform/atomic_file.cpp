#include "platform/atomic_file.h"
#include "platform/write_steps.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/file_privacy.h"
#include "platform/file_read.h"
#include "platform/folder_lock.h"
#include "platform/replace_permission.h"
#include "platform/text_file.h"

namespace QN::platform {

namespace detail {

constexpr std::string_view kJournalSuffix = ".~journal";

// The system's error of the last write of this thread that failed, for its message.
thread_local int lastWriteError = 0;

// What kept a file's privacy from being kept, said in place of the system's reason.
thread_local std::string lastWriteProblem;

void ClearWriteError() {
    lastWriteError = 0;
    lastWriteProblem.clear();
}

// Keeps errno as the failing call left it, before a cleanup call can change it.
void NoteWriteError() { lastWriteError = errno; }

// A target refused for what it is is noted as its kind, negated, in place of an error number.
void NoteRefusedTarget(FileKind kind) { lastWriteError = -static_cast<int>(kind); }

// The last failed copy of this thread, for CopyFailureText.
thread_local std::string lastCopyFailure;

// The part of a target's name that its temporary file carries: enough to tell whose leftover it
// is, short enough that the temporary name (at most 1 + 32 + 2 + 10 + 1 + 10 + 1 + 2 bytes)
// never comes near the longest file name, whatever the target's name, process id or count.
constexpr std::size_t kTemporaryStemBytes = 32;

// "dir/.name.~orn-pid.n.attempt": hidden, so that a leftover never looks like one of the user's
// files; marked as ours, so that a file of the user's that merely looks alike is never taken for
// one; and unique, so that no other writer picks it at the same time (another process holding it
// is caught by O_EXCL and the next attempt is tried). The journal maps it to its target, so the
// name need not carry the whole target's name.
constexpr std::string_view kTemporaryMark = ".~orn-";

std::string TemporaryNameFor(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    return FolderOf(path) + "." + FileNameOf(path).substr(0, kTemporaryStemBytes) +
           std::string(kTemporaryMark) + std::to_string(::getpid()) + "." +
           std::to_string(counter++) + "." + std::to_string(attempt);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            NoteWriteError();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool SyncPath(const std::string& path, int flags = O_RDONLY) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        NoteWriteError();
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced) NoteWriteError();
    if (::close(fd) != 0) {
        NoteWriteError();
        return false;
    }
    return synced;
}

// A rename or removal is durable only once the folder that holds the name is flushed.
bool SyncFolder(const std::string& folder) {
    return SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

// One flush of the whole file system costs about what one fsync does, where a flush per file
// costs a disk round trip each: the difference between a save that takes a second and one that
// takes a few. When the file system cannot be flushed that way, each file is.
bool SyncAll(const std::string& folder, const StagedFiles& files) {
    bool oneFolder = true;
    for (const StagedFile& file : files)
        oneFolder = oneFolder && FolderOf(file.temporary) == folder;
    if (files.size() > 1 && oneFolder) {
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            const bool synced = ::syncfs(fd) == 0;
            ::close(fd);
            if (synced) return true;
        }
    }
    for (const StagedFile& file : files)
        if (!SyncPath(file.temporary)) return false;
    return true;
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The end of a temporary name, after its mark: "pid.n.attempt".
bool IsNumberTriple(std::string_view numbers) {
    for (int part = 0; part < 3; ++part) {
        const std::size_t dot = numbers.find('.');
        if ((dot == std::string_view::npos) != (part == 2)) return false;
        if (!IsDigits(numbers.substr(0, dot))) return false;
        numbers = dot == std::string_view::npos ? std::string_view() : numbers.substr(dot + 1);
    }
    return true;
}

bool IsHiddenWithMark(std::string_view name, std::string_view mark) {
    if (name.size() < 2 || name[0] != '.' || name.find('/') != std::string_view::npos) return false;
    const std::size_t at = name.rfind(mark);
    return at != std::string_view::npos && at != 0 && IsNumberTriple(name.substr(at + mark.size()));
}

// Earlier versions named their temporary files ".name.~pid.n.attempt", without the mark. A
// journal of theirs still names them; alone, such a name may as well be a file of the user's.
bool IsEarlierTemporaryName(std::string_view name) { return IsHiddenWithMark(name, ".~"); }

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Removes a temporary file of ours that nobody holds any more. Every writer holds a lock on its
// temporary file from its creation until it is renamed or removed, whatever process, PID
// namespace or host it runs in; the lock goes with its process, so a file without one was left
// by a writer that ended. A file that cannot be opened to look at is kept.
bool RemoveIfLeft(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held {};
    struct stat named {};
    bool removed = false;
    // Still the same file under the name once the lock is had: not one put there meanwhile.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// A new temporary file beside path, open for writing and locked (RemoveIfLeft), with the owner,
// group, extended attributes (an access list among them) and permissions of like when given (a
// copy kept of that file), else of an existing target, and then mode when given; -1 when it
// cannot be made, or when the target is one the user may not write or whose privacy a
// replacement cannot keep: said before anything is written.
int CreateTemporary(const std::string& path, std::optional<mode_t> mode, std::string& temporary,
                    const std::string* like = nullptr) {
    ClearWriteError();
    // A rename would replace even a file the user may not write; cp and editors refuse one. Nor
    // is a rename let through everywhere a write is: found now, before any file of a set is
    // replaced, the set is refused whole.
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (exists && !(lastWriteProblem = ReplaceRefusal(path, existing)).empty()) {
        lastWriteError = EPERM;
        return -1;
    }
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        NoteWriteError();
        return -1;
    }
    struct stat likeInfo {};
    const std::string* privacyOf = nullptr;
    if (like != nullptr) {
        if (::stat(like->c_str(), &likeInfo) == 0 && S_ISREG(likeInfo.st_mode)) privacyOf = like;
    } else if (exists) {
        privacyOf = &path;
        likeInfo = existing;
    }
    // A file that takes another's privacy is closed to everybody else until it has; so is a copy
    // of a file that is gone meanwhile. Otherwise 0666, so that the umask decides the mode, as
    // for any file the user's programs create.
    const mode_t createMode = privacyOf != nullptr || like != nullptr || mode ? 0600 : 0666;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) {
            NoteWriteError();
            return -1;
        }
        if (fd < 0) continue;
        // Another program's clean-up may have found it before the lock was had and removed it;
        // then the next name is tried.
        struct stat made {};
        int locked;
        do locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (::fstat(fd, &made) != 0 || made.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (lastWriteError == 0) lastWriteError = EEXIST;
        return -1;
    }
    // A rewritten file keeps its owner and group (a file in a shared folder, or one saved by
    // root); another writer, who may write the file (checked before), keeps at least its group
    // and is then its owner, as with every editor that saves by replacing (the README says so).
    if (privacyOf != nullptr && !TakePrivacyOf(fd, *privacyOf, likeInfo, lastWriteProblem)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    if (mode) ::fchmod(fd, *mode & 07777);
    return fd;
}

// StageFile; the temporary file gets mode when given, else the permissions of an existing target.
// With held, the temporary file stays open and locked, its descriptor there, until the caller
// closes it.
std::optional<StagedFile> StageWithMode(const std::string& path, std::string_view bytes,
                                        std::optional<mode_t> mode, int* held,
                                        const std::string* like) {
    std::string temporary;
    const int fd = CreateTemporary(path, mode, temporary, like);
    if (fd < 0) return std::nullopt;
    const bool written = WriteAll(fd, bytes);
    const bool closed = held != nullptr || ::close(fd) == 0;
    if (!closed) NoteWriteError();
    if (!closed || !written) {
        if (held != nullptr) ::close(fd);
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    if (held != nullptr) *held = fd;
    return StagedFile{std::move(temporary), path, path};
}

}  // namespace detail

using namespace detail;

std::string WriteFailureText(const std::string& path) {
    std::string text = "Failed to write " + path;
    if (!lastWriteProblem.empty()) text += ": " + lastWriteProblem;
    else if (lastWriteError < 0)
        text += ": " + NotAFileReason(static_cast<FileKind>(-lastWriteError));
    else if (lastWriteError != 0) text += ": " + std::generic_category().message(lastWriteError);
    return text;
}

std::optional<StagedFile> StageFile(const std::string& path, std::string_view bytes) {
    return StageWithMode(path, bytes, std::nullopt);
}

bool IsTemporaryFileName(std::string_view name) { return IsHiddenWithMark(name, kTemporaryMark); }

bool IsJournalFileName(std::string_view name) {
    return name.size() > kJournalSuffix.size() + 1 && name[0] == '.' &&
           name.substr(name.size() - kJournalSuffix.size()) == kJournalSuffix;
}

std::optional<std::vector<std::string>> LinkChain(const std::string& path) {
    // As many links as the system itself follows in one path before it calls it a loop.
    constexpr int kMostLinks = 40;
    std::vector<std::string> chain{path};
    while (chain.size() <= kMostLinks + 1) {
        const std::string& at = chain.back();
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return chain;
        // A link may be longer than its size says (one that grew since, or one of /proc, whose
        // size is no length): read again into twice the room until all of it fits.
        std::string next(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t length = ::readlink(at.c_str(), next.data(), next.size());
            if (length < 0) {
                NoteWriteError();
                return std::nullopt;
            }
            if (static_cast<std::size_t>(length) < next.size()) {
                next.resize(static_cast<std::size_t>(length));
                break;
            }
            next.assign(next.size() * 2, '\0');
        }
        chain.push_back(next.front() == '/' ? next : FolderOf(at) + next);
    }
    lastWriteError = ELOOP;
    return std::nullopt;
}

std::optional<std::string> WriteTarget(const std::string& path) {
    std::optional<std::vector<std::string>> chain = LinkChain(path);
    if (!chain) return std::nullopt;
    return std::move(chain->back());
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool FileReplacement::Open(const std::string& path, std::optional<unsigned> permissions,
                           WriteInto into) {
    ClearWriteError();
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) return false;
    target_ = *target;
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) {
            lastWriteError = EISDIR;
            return false;
        }
        if (into == WriteInto::RegularFilesOnly) {
            NoteRefusedTarget(KindOf(target_));
            return false;
        }
        // O_NOCTTY: a terminal written to does not become the process's own.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) NoteWriteError();
        direct_ = true;
        return fd_ >= 0;
    }
    fd_ = CreateTemporary(target_, permissions ? std::optional<mode_t>(*permissions) : std::nullopt,
                          temporary_);
    if (fd_ < 0) temporary_.clear();
    return fd_ >= 0;
}

bool FileReplacement::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    failed_ = !WriteAll(fd_, bytes);
    written_ += bytes.size();
    // A long file goes to the disk while the rest is still being written, so that the flush
    // before the rename waits for its last part only. This only starts the writing: the flush
    // still makes the file durable and reports any failure.
    if (!failed_ && !direct_ && handOnBytes_ != 0 && written_ - handedOn_ >= handOnBytes_) {
        ::sync_file_range(fd_, static_cast<off_t>(handedOn_),
                          static_cast<off_t>(written_ - handedOn_), SYNC_FILE_RANGE_WRITE);
        handedOn_ = written_;
    }
    return !failed_;
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return false;
    // A device or FIFO has nothing to flush to a disk (fsync would fail there); a regular file
    // must be on the disk before its name is.
    bool ok = !failed_ && (direct_ || ::fsync(fd_) == 0);
    if (!ok && !failed_) NoteWriteError();
    if (::close(fd_) != 0 && ok) {
        NoteWriteError();
        ok = false;
    }
    fd_ = -1;
    if (direct_) return ok;
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        NoteWriteError();
        ok = false;
    }
    if (!ok) ::unlink(temporary_.c_str());
    temporary_.clear();
    // Only a flushed folder keeps the new name through a crash.
    return ok && SyncFolder(FolderOf(target_));
}

// The rename needs only the bytes to be in the file, which a process killed after it keeps
// whole; the flush to the disk that Commit waits for first can take seconds for a large file.
bool FileReplacement::CommitBeforeFlush() {
    if (fd_ < 0) return false;
    if (direct_) return Commit();
    bool ok = !failed_;
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        NoteWriteError();
        ok = false;
    }
    if (!ok) ::unlink(temporary_.c_str());
    temporary_.clear();
    if (ok && ::fsync(fd_) != 0) {
        NoteWriteError();
        ok = false;
    }
    if (::close(fd_) != 0 && ok) {
        NoteWriteError();
        ok = false;
    }
    fd_ = -1;
    return ok && SyncFolder(FolderOf(target_));
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, WriteInto into) {
    FileReplacement file;
    return file.Open(path, std::nullopt, into) && file.Write(bytes) && file.Commit();
}

std::string CopyFailureText() { return lastCopyFailure; }

bool CopyFileAtomically(const std::string& from, const std::string& to) {
    lastCopyFailure.clear();
    struct stat source {};
    const std::optional<std::string> bytes = ReadFileBytes(from);
    if (!bytes || ::stat(from.c_str(), &source) != 0) {
        lastCopyFailure = ReadFailureText(from);
        return false;
    }
    FileReplacement file;
    if (file.Open(to, source.st_mode) && file.Write(*bytes) && file.Commit()) return true;
    lastCopyFailure = WriteFailureText(to);
    return false;
}

NewFileResult CopyToNewFile(const std::string& from, const std::string& to) {
    lastCopyFailure.clear();
    struct stat source {};
    const std::optional<std::string> bytes = ReadFileBytes(from);
    if (!bytes || ::stat(from.c_str(), &source) != 0) {
        lastCopyFailure = ReadFailureText(from);
        return NewFileResult::Failed;
    }
    const NewFileResult result = WriteNewFile(to, *bytes, from);
    if (result != NewFileResult::Written) lastCopyFailure = WriteFailureText(to);
    if (result != NewFileResult::Written) return result;
    // The copy keeps the original's time, as a copy in a file manager does; a time that cannot be
    // set leaves a copy that would pass for a newer edit, so none stays.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) {
        NoteWriteError();
        lastCopyFailure = WriteFailureText(to);
        ::unlink(to.c_str());
        return NewFileResult::Failed;
    }
    return NewFileResult::Written;
}

NewFileResult WriteNewFile(const std::string& path, std::string_view bytes,
                           const std::string& copyOf) {
    ClearWriteError();
    // A copy is closed to everybody else until it has the privacy of its original.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, copyOf.empty() ? 0666 : 0600);
    if (fd < 0) {
        NoteWriteError();
        return errno == EEXIST ? NewFileResult::Taken : NewFileResult::Failed;
    }
    struct stat original {};
    if (!copyOf.empty() && ::stat(copyOf.c_str(), &original) == 0 && S_ISREG(original.st_mode) &&
        !TakePrivacyOf(fd, copyOf, original, lastWriteProblem)) {
        ::close(fd);
        ::unlink(path.c_str());
        return NewFileResult::Failed;
    }
    bool ok = WriteAll(fd, bytes);
    if (ok && ::fsync(fd) != 0) {
        NoteWriteError();
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        NoteWriteError();
        ok = false;
    }
    // A copy cut short by a full disk would pass for a whole one.
    if (!ok || !SyncFolder(FolderOf(path))) {
        ::unlink(path.c_str());
        return NewFileResult::Failed;
    }
    return NewFileResult::Written;
}

void RemoveLeftTemporariesOf(const std::string& path) {
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) return;
    const std::string folder = FolderOf(*target);
    const std::string name = FileNameOf(*target);
    const std::vector<std::string> names = FileNamesIn(folder);
    for (const std::string& other : names)
        if (IsJournalFileName(other)) return;
    // A save under way there holds the folder's lock over files it staged and closed.
    if (FolderLock(folder, std::chrono::milliseconds(0)).Result() == FolderLock::State::Busy)
        return;
    bool removed = false;
    for (const std::string& other : names) {
        if (!IsTemporaryFileName(other)) continue;
        const std::string_view stem =
            std::string_view(other).substr(1, other.rfind(kTemporaryMark) - 1);
        if (stem != std::string_view(name).substr(0, kTemporaryStemBytes)) continue;
        removed = RemoveIfLeft(folder + other) || removed;
    }
    if (removed) SyncFolder(folder);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace QN::platform
