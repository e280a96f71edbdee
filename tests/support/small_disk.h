#pragma once

// A small file system of its own (a tmpfs), for what a full disk does to a save: mounted on a
// fresh folder for the life of the object, then unmounted. Mounting needs root (as `make test`
// runs in CI); elsewhere Mounted() is false and Why() says so, for the test to skip with.

#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/mount.h>

namespace QN::testing {

class SmallDisk {
public:
    explicit SmallDisk(const std::string& size = "512k") {
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = "mounting a " + size + " tmpfs failed (" + std::strerror(errno) +
                   "): a full disk is tried only where a test may mount one, as root";
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const TempFolder& Folder() const { return folder_; }

    // Fills what is left of the disk with the file name below the folder.
    void Fill(const std::string& name) const {
        std::ofstream filler(folder_ / name, std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               filler.flush()) {
        }
    }

private:
    TempFolder folder_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace QN::testing
