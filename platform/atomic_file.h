#pragma once

// Every file the designer writes goes through here, text and binary alike: the bytes go to a new
// temporary file beside the target, which replaces the target by a rename only once it is
// complete and on the disk. One file is replaced with WriteFileAtomically; a set of files that
// must change together (a project's save) with a FileSet and its journal (file_set.h).

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QN::platform {

// A complete temporary file beside its target, not yet in place. Both paths are in one folder:
// that of the file path leads to, which is path itself unless path is a symbolic link.
struct StagedFile {
    std::string temporary;
    std::string target;
    std::string path;  // as the caller named it
};

// Where each stays put while more are added, so that a set can be staged from several threads.
using StagedFiles = std::deque<StagedFile>;

// Writes bytes to a temporary file beside path: created exclusively under a hidden name that
// IsTemporaryFileName recognises, with the permissions, owner and group of an existing target,
// closed, and with the extended attributes (its access list among them) of an existing target.
// Not yet flushed to the disk. Nothing when a step fails (an existing target the user may not
// write, or whose access list or attributes cannot be kept, is refused before anything is
// written); the temporary file is then gone.
std::optional<StagedFile> StageFile(const std::string& path, std::string_view bytes);

// Whether a file name (without its folder: a name holding "/" never is) is one that StageFile
// gives: hidden and marked as ours (".name.~orn-pid.n.attempt").
bool IsTemporaryFileName(std::string_view fileName);

// The chain of symbolic links path starts: path, then where each link leads (a relative link
// read from the link's own folder), ending with the first that is no link, which need not
// exist. Nothing when the chain loops or a link cannot be read (WriteFailureText then says why).
std::optional<std::vector<std::string>> LinkChain(const std::string& path);

// A path of this system cut at its last "/": the folder with its closing "/" ("" for a name
// alone), and the name after it. A backslash is part of a name here.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// Where a write to path lands: the end of LinkChain(path).
std::optional<std::string> WriteTarget(const std::string& path);

// What writing a new file came to (WriteNewFile, CopyToNewFile).
enum class NewFileResult { Written, Taken, Failed };

// What a write may go into. The designer's files are regular files: a FIFO, socket or device
// found where one belongs is refused at once with its kind (WriteFailureText says "it is a FIFO,
// not a file"), never opened, never replaced. A tool's output that the user points at a device or
// a FIFO (/dev/stdout, a pipe) is written into directly: nothing else can stand in for it.
enum class WriteInto { RegularFilesOnly, AlsoStreams };

// A file written as a stream of any length and put in place whole by Commit, as
// WriteFileAtomically puts bytes. The file replaced is WriteTarget's, in its own folder, so a
// symbolic link stays a link and its target takes the new content; it keeps its permissions,
// owner, group and extended attributes (its access list among them). What cannot be replaced by a rename (a device, a FIFO) is written into
// directly where WriteInto allows it, else refused. A hard link is not kept: the target's name
// takes a new file, and the file's other names keep the old content.
//
// The temporary file is locked while it is written, so that a clean-up by any other program,
// whatever its process or host, tells it from one left by a writer that ended.
class FileReplacement {
public:
    FileReplacement() = default;
    // Without a successful Commit the temporary file goes; a file written into directly keeps
    // what reached it.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens path for writing: a temporary file beside WriteTarget(path), with the permissions
    // given, else those of an existing target; or, with AlsoStreams, the existing non-regular
    // file itself (this may wait for a FIFO's reader). false when it cannot (a folder, FIFO or
    // device in the way, no such folder, a folder or an existing file the user may not write, as
    // cp says, or another user's file whose owner cannot be kept); WriteFailureText then says why.
    [[nodiscard]] bool Open(const std::string& path,
                            std::optional<unsigned> permissions = std::nullopt,
                            WriteInto into = WriteInto::RegularFilesOnly);
    // false once any write has failed (a full disk, a closed FIFO, /dev/full).
    [[nodiscard]] bool Write(std::string_view bytes);
    // From now on Write hands nothing to the disk as it goes (see Write): the bytes stay in the
    // system's cache until the commit flushes them. For a writer that must be through as fast as
    // it can (a run's trace before its runner's SIGKILL), since handing on makes each write wait
    // for the disk when it is busy; with CommitBeforeFlush.
    void DeferFlush() { handOnBytes_ = 0; }
    // The temporary file flushed to the disk and renamed over the target, and the folder flushed
    // so that the new name lasts; a file written into directly is closed. false when this or any
    // write failed: a replaced target then keeps its old content.
    [[nodiscard]] bool Commit();
    // As Commit, in the other order: the temporary file renamed over the target as soon as every
    // byte has been written, then flushed to the disk with its folder. For a file that must be in
    // place before its writer may be killed (a run's trace at the end of its grace): a kill during
    // the flush leaves it whole, where Commit would leave the old content. A crash of the system
    // in that moment may leave it short; false when the flush or any write failed.
    [[nodiscard]] bool CommitBeforeFlush();
    // The temporary file while it is written (for a signal handler that must remove it); empty
    // when the target is written into directly, and once committed.
    const std::string& TemporaryPath() const { return temporary_; }

private:
    int fd_ = -1;
    bool direct_ = false;
    bool failed_ = false;
    std::string temporary_;
    std::string target_;
    // Bytes written, and how many of them the disk has been asked to take already.
    unsigned long long written_ = 0;
    unsigned long long handedOn_ = 0;
    unsigned long long handOnBytes_ = 8ull << 20;  // hand on every this many bytes; 0: never
};

// Stages bytes, flushes them and renames them over path, so that path holds either its old
// content or the new one, never a part; through FileReplacement, so links are followed (and,
// with AlsoStreams, devices written into). false when any step fails; path is then untouched and
// the temporary file gone.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                                       WriteInto into = WriteInto::RegularFilesOnly);

// WriteFileAtomically of a regular file's bytes, with the permissions of the file copied (a
// copied program stays a program): the target holds its old content or the whole copy. false
// when from cannot be read (CopyFailureText then gives ReadFailureText's reason) or to cannot be
// written (WriteFailureText's).
[[nodiscard]] bool CopyFileAtomically(const std::string& from, const std::string& to);

// Why the last CopyFileAtomically or CopyToNewFile of this thread failed: "Failed to read " +
// from or "Failed to write " + to, with the system's reason.
std::string CopyFailureText();

// Copies the regular file from to the new file to, with from's time, owner, group, extended
// attributes (its access list among them) and permissions, never over anything at to
// (Taken). When a step fails (Failed) nothing is left at to; CopyFailureText says why.
NewFileResult CopyToNewFile(const std::string& from, const std::string& to);

// Writes bytes to the new file path, never over an existing one (Taken). Written only once the
// file and its name are on the disk; when a step fails (Failed: WriteFailureText says why)
// nothing is left at path. A copy kept of the file copyOf takes its owner, group, extended
// attributes and permissions (or is not written), so that it is never open to more people than
// the file was.
NewFileResult WriteNewFile(const std::string& path, std::string_view bytes,
                           const std::string& copyOf = {});

// "Failed to write " + path, followed by the system's reason for the last failed write of this
// thread ("No such file or directory", "Read-only file system", "Permission denied").
std::string WriteFailureText(const std::string& path);

// Journal names are hidden and end in ".~journal".
bool IsJournalFileName(std::string_view fileName);

// Removes the temporary files that writes to path (into WriteTarget(path)'s folder) left behind
// when their writer ended before it could (killed, crashed): they would stay hidden there for
// good. Those a writer still holds are kept, and so is every one of a folder that holds a journal
// or whose save is under way (its folder lock held), which only RecoverFileSets may settle.
void RemoveLeftTemporariesOf(const std::string& path);

}  // namespace QN::platform
