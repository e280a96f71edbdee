#include "kernel/write_failure.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>

namespace ORN::imp {

namespace {
// Never destroyed: the trace file is written by an exit handler, and a step the exit left
// running may still log after every static has gone.
struct Reported {
    std::mutex mutex;
    std::set<std::string> names;
};
Reported& ReportedFiles() {
    static Reported* const reported = new Reported;
    return *reported;
}
}  // namespace

// Standard error rather than the log: the log may be the very file that failed, and a test run
// shows standard error in its output. One line written at once, so that lines of other threads
// do not cut into it.
void ReportWriteFailure(const char* kind, const std::string& fileName, int error) {
    {
        Reported& reported = ReportedFiles();
        std::lock_guard guard(reported.mutex);
        // By kind and name: the log and the trace file on one failing path are two files that the
        // user misses, and each is said.
        if (!reported.names.insert(std::string(kind) + '\n' + fileName).second) return;
    }
    const std::string reason =
        std::error_code(error != 0 ? error : EIO, std::generic_category()).message();
    const std::string line =
        std::string("orn: cannot write the ") + kind + " \"" + fileName + "\": " + reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace ORN::imp
