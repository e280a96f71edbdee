#pragma once

#include <string>

// The times a file keeps when it is copied.
namespace QN::platform {

// Gives the file at to the access and modification times of the file at from, as a copy in a file
// manager keeps them (links followed). false when from cannot be looked at or to not be changed.
[[nodiscard]] bool CopyFileTimes(const std::string& from, const std::string& to);

}  // namespace QN::platform
