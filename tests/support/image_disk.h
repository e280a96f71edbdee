#pragma once

// A file system of its own made in an image file with the options given to mkfs.ext4 (for
// example "-I 128": inodes too small for sub-second times, so that every time is a whole
// second, as on FAT or some network shares), loop-mounted on a fresh folder for the life of the
// object, then unmounted. Mounting needs root and a loop device; elsewhere Mounted() is false and
// Why() says so, for the test to skip with.

#include "support/temp_folder.h"
#include "util/process.h"

#include <optional>
#include <string>
#include <vector>

#include <sys/mount.h>

namespace QN::testing {

class ImageDisk {
public:
    explicit ImageDisk(const std::vector<std::string>& mkfsOptions,
                       const std::string& size = "8M") {
        const std::string image = images_.Path() + "/disk.img";
        std::vector<std::string> mkfs = {"mkfs.ext4", "-q", "-F"};
        mkfs.insert(mkfs.end(), mkfsOptions.begin(), mkfsOptions.end());
        mkfs.insert(mkfs.end(), {image, size});
        if (!Run(mkfs)) return;
        if (!Run({"mount", "-o", "loop", image, folder_.Path()})) return;
        mounted_ = true;
    }
    ~ImageDisk() {
        if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
    }
    ImageDisk(const ImageDisk&) = delete;
    ImageDisk& operator=(const ImageDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const TempFolder& Folder() const { return folder_; }

private:
    bool Run(const std::vector<std::string>& arguments) {
        const util::ChildRun run = util::RunToEnd(arguments, "", nullptr, std::nullopt);
        if (run.started && run.exitCode == 0) return true;
        why_ = arguments.front() + " failed (" + run.output +
               "): a file system of an image is tried only where a test may make and mount one, "
               "as root";
        return false;
    }

    TempFolder images_;
    TempFolder folder_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace QN::testing
