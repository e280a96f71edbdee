#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace QN::testing {

// Whether a thread of this process carries the name (as pthread_setname_np gave it).
inline bool HasThreadNamed(const std::string& name) {
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        std::ifstream comm(it->path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) return true;
    }
    return false;
}

// fork() once no thread of that name runs any more. A child forked while another thread runs
// cannot start threads of its own under the thread sanitizer (it dies instead), so tests whose
// children do real work fork only after the helper threads they know of have ended. Waits as
// long as it takes, up to a minute, and forks anyway after that; the caller's checks then say
// what went wrong.
inline pid_t ForkOnceNoThreadNamed(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (HasThreadNamed(name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return ::fork();
}

}  // namespace QN::testing
