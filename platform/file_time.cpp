/*
 * Copies one file's access and modification times onto another.
 */
#include "platform/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace QN::platform {

bool CopyFileTimes(const std::string& from, const std::string& to) {
    struct stat source {};
    if (::stat(from.c_str(), &source) != 0) return false;
    // utimensat takes the access time first, then modification; flags 0 make it follow a link at
    // to.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return ::utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

}  // namespace QN::platform
