#include "tools/msbuild/build_lock.h"

#include "tools/msbuild/child_process.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace QN::msbuild {

namespace {

// flock that goes on after a signal handler interrupted it, unless that was a stop.
int Flock(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR && !StopRequested());
    return result;
}

}  // namespace

BuildLocks::BuildLocks(const std::set<std::string>& folders, std::ostream& out) {
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + kBuildLockFileName;
        // Close-on-exec: the compilers this build starts must not hold the lock after it ends.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        if (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                ::close(fd);
                continue;
            }
            out << "waiting for another build of " << folder << "\n";
            out.flush();
            if (Flock(fd, LOCK_EX) != 0) {
                ::close(fd);
                continue;
            }
        }
        fds_.push_back(fd);
    }
}

BuildLocks::~BuildLocks() {
    // Closing the only descriptor of each open lock file releases its lock.
    for (const int fd : fds_) ::close(fd);
}

}  // namespace QN::msbuild
