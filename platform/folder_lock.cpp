#include "platform/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace QN::platform {

namespace {

// Short enough that a save waiting behind another one starts soon after it, long enough that the
// waiting costs nothing next to the save it waits for.
constexpr std::chrono::milliseconds kRetryEvery{10};

}  // namespace

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is one the caller cannot write either: its own writes then
    // fail and say why, better than a lock could.
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::Held;
            return;
        }
        if (errno == EINTR) continue;
        // Some network file systems keep no lock on a folder (ENOLCK, EBADF): saves there are not
        // taken in turns, as before locks, rather than refused altogether.
        if (errno != EWOULDBLOCK) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            state_ = State::Busy;
            break;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    // Closing the only descriptor of the open folder releases its lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace QN::platform
