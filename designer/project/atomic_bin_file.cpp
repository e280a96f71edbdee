#include "designer/project/atomic_bin_file.h"

#include "platform/exception.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QN::Designer {

namespace {

// Unique within this process by the counter and against other processes by the process id, so
// two saves never share a temporary file.
std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
}

// The bytes must be on the disk before the rename makes them the file: otherwise a crash right
// after the save could leave the renamed file empty.
bool SyncToDisk(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

void WriteBinFileAtomically(const std::string& path, std::uint32_t version,
                            const std::function<void(util::BinWriter&)>& write) {
    const std::string temporary = TemporaryNameFor(path);
    bool ok = false;
    try {
        util::BinWriter out(temporary, version);
        write(out);
        ok = out.Close();
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // A rewritten file keeps the permissions the user gave it.
    struct stat existing {};
    if (ok && ::stat(path.c_str(), &existing) == 0) ::chmod(temporary.c_str(), existing.st_mode & 07777);
    ok = ok && SyncToDisk(temporary) && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        throw Exception("Failed to write " + path);
    }
}

}  // namespace QN::Designer
