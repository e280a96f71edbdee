#pragma once

// Programs that change a folder's files together (a project's save, the recovery that finishes an
// interrupted one when the project opens) take turns: each holds an advisory lock (flock) on the
// folder itself while it works. Locking the folder leaves nothing behind in it: no file for the
// user, a copy or version control to see, none to clean up after a crash (the lock goes with
// the process).

#include <chrono>
#include <string>

namespace QN::platform {

class FolderLock {
public:
    enum class State {
        Held,         // this object holds the folder's lock
        Busy,         // another open of the folder holds it (another program, or another lock)
        Unavailable,  // the folder cannot be opened, or its file system keeps no such locks
    };

    // Takes the lock of folder ("" is the current folder), trying again until wait has passed.
    FolderLock(const std::string& folder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State Result() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace QN::platform
