#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace QN::testing {

// Where tests leave pictures for a reviewer to look at: the folder $ORN_SCREENSHOT_DIR names, or
// else orn-screenshots in the temporary folder, so that no test writes into the tree it was built
// in. The folder is made on first use and said once a process on the error stream.
inline const std::string& ScreenshotFolder() {
    static const std::string folder = [] {
        std::string path;
        if (const char* named = std::getenv("ORN_SCREENSHOT_DIR"); named && *named) {
            path = named;
        } else {
            const char* temp = std::getenv("TMPDIR");
            path = std::string(temp && *temp ? temp : "/tmp") + "/orn-screenshots";
        }
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        std::fprintf(stderr, "screenshots: %s\n", path.c_str());
        return path;
    }();
    return folder;
}

}  // namespace QN::testing
