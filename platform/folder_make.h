#pragma once

#include <string>

// Making a folder for the user's files (a package folder and its build folders).
namespace QN::platform {

// Makes the folder path, one level deep (its parent must be there), unless a folder is there
// already, directly or through a link. 0 when the folder is there afterwards, else the system's
// error number: ENOENT for a missing parent, EACCES or EROFS where nothing may be made, EEXIST
// when a file or anything but a folder stands in its place.
int MakeFolder(const std::string& path);

}  // namespace QN::platform
