#pragma once

// Two builds that write one output folder at once would delete and overwrite each other's
// intermediate files and outputs. Each build therefore holds an advisory lock (flock) on a lock
// file in every output folder it writes, for its whole run; a second build of such a folder says
// that it waits and waits until the first has finished, as a user who started both expects both
// to succeed. The lock goes with the process, so a build that crashed holds nothing.

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace QN::msbuild {

// The lock file's name in an output folder.
inline constexpr char kBuildLockFileName[] = ".msbuild.lock";

class BuildLocks {
public:
    // Takes the lock of each folder, in the set's order, so that two builds that need some of the
    // same folders never wait for each other in a circle. Where another build holds one, writes
    // "waiting for another build of <folder>" to out first. A folder that does not exist or
    // cannot be locked (no permission, a file system without locks) is built without its lock:
    // the build itself then says what is wrong.
    BuildLocks(const std::set<std::string>& folders, std::ostream& out);
    ~BuildLocks();
    BuildLocks(const BuildLocks&) = delete;
    BuildLocks& operator=(const BuildLocks&) = delete;

private:
    std::vector<int> fds_;
};

}  // namespace QN::msbuild
