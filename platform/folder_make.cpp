/*
 * Makes a single folder level, counting an existing folder as success.
 */
#include "platform/folder_make.h"

#include <sys/stat.h>

#include <cerrno>

namespace QN::platform {

int MakeFolder(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a folder counts; any other file here gives EEXIST.
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : EEXIST;
    if (mkdir(path.c_str(), 0777) == 0) return 0;
    // Kept before the second stat can overwrite errno.
    const int error = errno;
    // Made by another program in the meantime.
    if (error == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
    return error;
}

}  // namespace QN::platform
