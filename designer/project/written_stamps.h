#pragma once

// The stamps a save leaves in what the designer remembers of the files it wrote, so that a
// return to the window and the next save only look at those files (platform::LookAgain) instead
// of reading them. A stamp is kept only where it tells any later write, on a file system of any
// clock (whole seconds, two, or nanoseconds): else the file is read next time.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designer/project/judged_file.h"
#include "platform/file_memory.h"

namespace QN::platform {
class FileSet;
}

namespace QN::Designer {

// The stamp of each staged file's temporary, by the path it was staged for: taken after the
// last write into it and before the rename that puts it in place.
using StagedStamps = std::map<std::string, platform::FileStamp>;
StagedStamps StampsOfStaged(const platform::FileSet& files);

// Gives each of written (a path and the mark of what the save left there) the stamp that tells
// a later write, where one can: for a file the save did not replace, the stamp it was judged by,
// where it held the same; for one put in place, its stamp now, where it is the staged file's
// (the same inode, size and modification time) renamed strictly after that file's last write
// (so that a write after the rename leaves another modification time) and strictly before
// fileSystemNow (FileSystemNow of its folder, taken after the renames).
void StampWrittenFiles(std::vector<std::pair<std::string, platform::FileMark>>& written,
                       const std::vector<JudgedFile>& judged, const StagedStamps& staged,
                       std::optional<std::int64_t> fileSystemNow);

}  // namespace QN::Designer
