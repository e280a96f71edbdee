#pragma once

// Files that replace their targets all together or not at all, even when the process dies, the
// machine stops or the system refuses a rename at any moment: after RecoverFileSets on their
// folder every target holds either its old content or its new one, all of them alike.
//
// Commit makes every staged file durable, then records the set in the journal (written
// atomically itself) and makes it durable; only then does each staged file take its target's
// place by an exchange of the two names, so that until the end the old version stays on the disk
// under the temporary name. Once every exchange is done the old versions go (let go in the
// background: FinishReleases), the folders are flushed and the journal removed. An exchange the
// system refuses undoes those done before it: the set then failed as a whole and no later
// recovery finishes it. A journal found by a recovery was left by a set cut off by a crash, which
// had decided: the recovery finishes it.

#include "platform/atomic_file.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace QN::platform {

class FileSet {
public:
    // journal is the path of the journal file; its name must satisfy IsJournalFileName, and every
    // file staged must lie in its folder.
    explicit FileSet(std::string journal);
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // StageFile into WriteTarget(path), remembered for Commit; null when it fails (a link whose
    // target's folder is missing or closed to the user, or what StageFile refuses, a target the
    // system would not let a rename replace among it): said before any target is replaced. A
    // temporary file in the journal's folder is guarded by the folder's lock, which the caller
    // holds; one beside a link's target elsewhere stays locked until the commit. The pointer
    // holds until the set commits or is discarded. A file that replaces its target keeps the
    // target's owner, group, extended attributes (its access list among them) and permissions; a
    // copy kept of the file copyOf takes that file's instead; one that cannot is refused. Several
    // threads may stage into one set at once (each its own targets); the reason of a failure is
    // then the failing thread's (WriteFailureText).
    [[nodiscard]] const StagedFile* Stage(const std::string& path, std::string_view bytes,
                                          const std::string& copyOf = {});

    // false when a target is not a regular file (a folder, FIFO, socket or device stands there),
    // when two staged files lead to one file, when the files could not be made durable or the
    // journal could not be written, or when the system refused a rename: every target then
    // holds its old content, and no temporary file or journal stays. Only when a refused rename
    // cannot be undone either (the file system cannot exchange two names, or fails meanwhile)
    // does a journal stay: one that a recovery finishes (the first case) or undoes (the second),
    // whichever leaves the set whole.
    // lastLook, when given, runs once every staged file is on the disk, just before the journal
    // and the renames: a caller's last look at the targets, which may stage more (a copy of a
    // target that changed meanwhile). What it throws leaves every target as it was.
    [[nodiscard]] bool Commit(const std::function<void(FileSet&)>& lastLook = {});
    // The files staged so far, in the order their staging ended. Not while others are staged.
    const StagedFiles& Staged() const { return staged_; }
    // After a failed Commit: the target (as staged) that failed, or else the journal's path.
    const std::string& FailedPath() const { return failed_; }

private:
    bool TargetsAreFiles();
    void Discard();
    void ReleaseHeld();

    std::string journal_;
    StagedFiles staged_;
    std::vector<int> held_;  // open, locked temporary files outside the journal's folder
    std::string failed_;
    std::mutex staging_;  // for staged_ and held_ while several threads stage
};

// A commit lets the old versions of the files it replaced go in the background (freeing their
// space can cost more than the commit). Waits until every commit so far has let them go.
void FinishReleases();

// The name the threads that let old versions go carry (in /proc and the debugger).
inline constexpr char kReleaseThreadName[] = "orn-release";

// A journal whose renames could not all be done: it stays, with the temporary files it names,
// so that a later recovery settles the set once the way is clear. Until then the folder mixes
// the set's old and new files.
struct UnfinishedFileSet {
    std::string journal;
    std::vector<std::string> blocked;  // targets not replaced; none when the journal is unreadable
};

struct FileSetRecovery {
    int finished = 0;  // sets whose renames were all done (or, for a failed set, all undone)
    std::vector<UnfinishedFileSet> unfinished;
};

// Settles what interrupted file sets left in folder ("" is the current folder): the renames of
// every complete journal are done (a name that is a link through the link), those of a set that
// failed are undone, a damaged journal is dropped, and every temporary file of ours is removed,
// except those a writer still holds (a single write in progress, in any process or on any host)
// and those an unfinished journal names. A file that merely looks like an earlier version's
// temporary file stays. When a journal cannot be read, or a folder stands where one of its files
// must go, nothing in the folder changes and every such journal is listed as unfinished. The
// caller holds the folder's FolderLock, so that no save is under way.
FileSetRecovery RecoverFileSets(const std::string& folder);

}  // namespace QN::platform
