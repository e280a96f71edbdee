#include "tools/msbuild/build_group.h"

#include "util/terminate_grace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace QN::msbuild {

namespace {

std::atomic<pid_t> buildGroup{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "a signal handler reads it");

// Whether a process other than the watcher is still in its group: each /proc/N/stat holds the
// process's state and group after the last ')' of its name.
bool OthersLeft(pid_t group) {
    DIR* folder = opendir("/proc");
    if (!folder) return false;
    bool found = false;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == group) continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char text[1024];
        const ssize_t got = read(fd, text, sizeof text - 1);
        close(fd);
        if (got <= 0) continue;
        text[got] = '\0';
        const char* close = std::strrchr(text, ')');
        char state = 0;
        long parent = 0;
        long itsGroup = 0;
        if (!close || std::sscanf(close + 1, " %c %ld %ld", &state, &parent, &itsGroup) != 3)
            continue;
        if (itsGroup == group && state != 'Z') {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

// The watcher's life: it waits for msbuild's end, then ends the group it leads.
[[noreturn]] void Watch(int msbuildAlive) {
    // Stops meant for the tools (RequestStop signals the whole group) are not for the watcher,
    // which must outlive msbuild to do its work.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal, SIG_IGN);
    // It must hold nothing of msbuild's: a reader of msbuild's output would otherwise wait for
    // the watcher as well.
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd)
        if (null >= 0 && null != fd) dup2(null, fd);
    if (null > 2) close(null);
    for (int fd = 3; fd < msbuildAlive; ++fd) close(fd);
    close_range(static_cast<unsigned>(msbuildAlive) + 1, ~0U, 0);

    // msbuild writes nothing: the read returns only at the pipe's end, when msbuild has ended.
    for (char byte = 0;;) {
        const ssize_t got = read(msbuildAlive, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
    }
    const pid_t group = getpid();
    if (OthersLeft(group)) {
        kill(-group, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + util::kTerminateGrace;
        while (OthersLeft(group) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The watcher is of the group too, and goes with the rest.
        if (OthersLeft(group)) kill(-group, SIGKILL);
    }
    _exit(0);
}

}  // namespace

bool StartBuildGroup() {
    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    const pid_t watcher = fork();
    if (watcher < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (watcher == 0) {
        setpgid(0, 0);
        close(pipeEnds[1]);
        Watch(pipeEnds[0]);
    }
    close(pipeEnds[0]);
    // Here as well as in the watcher, so that the group exists before this returns, whichever
    // of the two runs first.
    if (setpgid(watcher, watcher) != 0 && errno != EACCES) {
        kill(watcher, SIGKILL);
        waitpid(watcher, nullptr, 0);
        close(pipeEnds[1]);
        return false;
    }
    // The write end stays open, unused, for the rest of this process's life.
    buildGroup = watcher;
    return true;
}

pid_t BuildGroup() { return buildGroup.load(); }

}  // namespace QN::msbuild
