#pragma once

// Whether the system will let a rename put a new file in the place of an existing one. Write
// permission on the file and its folder is not enough: a file marked append-only or immutable
// (chattr +a, +i), or one in such a folder, is never replaced; nor, in a folder with the sticky
// bit (/tmp, a shared folder), is a file of another user, unless the folder is the writer's or
// the writer may act for any owner (root). Asked before anything is written, so that a save is
// refused whole instead of failing halfway through its renames.

#include <string>
#include <sys/stat.h>

namespace QN::platform {

// Empty when target (a regular file, with info its stat) may be replaced; else why not, as
// "<the system's reason> (<what stands in the way>)".
std::string ReplaceRefusal(const std::string& target, const struct stat& info);

}  // namespace QN::platform
