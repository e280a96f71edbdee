#pragma once

#include "support/scoped_environment.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace QN::testing {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder in the temporary folder ($TMPDIR, else /tmp), removed with everything in it when
// the object goes. Path() has no final separator.
class TempFolder {
public:
    TempFolder() {
        const char* temp = getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/orn-test-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes bytes to a file below the folder, making its parent folders.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        const std::string file = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    std::string Read(const std::string& relative) const { return ReadFileBytes(*this / relative); }

private:
    std::string path_;
};

// Points the settings store at a fresh empty folder for the life of the object, then back.
class TempSettings {
public:
    TempSettings() { environment_.Set("ORN_SETTINGS_DIR", folder_.Path()); }
    const TempFolder& Folder() const { return folder_; }

private:
    TempFolder folder_;
    ScopedEnvironment environment_;
};

}  // namespace QN::testing
