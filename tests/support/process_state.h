#pragma once

// Whether a process of the machine still runs, and waiting for a condition on processes without
// a time in the verdict.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace QN::testing {

// The text of a /proc file, empty when it cannot be read. A process can end between finding its
// entry and reading it; the kernel then fails the read (ESRCH), which a stream turns into an
// exception, so this reads with the system's calls and takes the failure as "gone".
inline std::string ReadProcFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            if (got < 0) text.clear();
            break;
        }
    }
    ::close(fd);
    return text;
}

// Running, or ended but not yet reaped by whoever its parent is now: a zombie counts as ended.
inline bool ProcessRunning(pid_t pid) {
    const std::string text = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Polls until `holds` is true; the cap of a minute only ends a hang. True when it holds.
template <class Condition>
bool PollUntil(Condition holds) {
    for (int i = 0; i < 6000 && !holds(); ++i) usleep(10000);
    return holds();
}

// Waits until the process has ended (see ProcessRunning); true when it has.
inline bool ProcessGone(pid_t pid) {
    return PollUntil([pid] { return !ProcessRunning(pid); });
}

}  // namespace QN::testing
