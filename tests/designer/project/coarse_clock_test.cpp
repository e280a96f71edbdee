// On a file system that keeps whole seconds, a file rewritten in place at the same size within
// the second of its last write keeps its stamp: the designer must read such a file rather than
// trust its stamp, so that an editor's edit is never written over unasked. The edit is made to
// land in that second by a retry whenever the clock passed a second before it (not by waiting);
// the modification time is set back as such an editor leaves it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "designer/project/judged_file.h"
#include "platform/file_stamp.h"
#include "store_fixture.h"
#include "support/image_disk.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

// Replaces from with to (of the same length) inside the file, keeping its inode, its size and
// its modification time. Whether its stamp came out as it was: the edit landed in the same tick
// of the file system's clock as the file's last write.
bool EditInPlace(const std::string& path, const std::string& from, const std::string& to) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return false;
    const std::string bytes = QN::testing::ReadFileBytes(path);
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(from.size(), to.size());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::pwrite(fd, to.data(), to.size(), static_cast<off_t>(at)) ==
                                        static_cast<ssize_t>(to.size());
    if (fd >= 0) ::close(fd);
    EXPECT_TRUE(written) << path;
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return platform::StampOf(path) == platform::StampOf(before);
}

class CoarseClockTest : public StoreTest {
protected:
    void SetUp() override {
        if (!disk_.Mounted()) GTEST_SKIP() << disk_.Why();
        StoreTest::SetUp();
    }
    void TearDown() override {
        SetBeforeReplacingHook({});
        StoreTest::TearDown();
    }
    std::string Dir() const { return disk_.Folder().Path() + "/"; }
    std::string Read(const std::string& name) const {
        return QN::testing::ReadFileBytes(Dir() + name);
    }
    // K1 with its code, saved and opened again on the disk.
    void Fresh() {
        for (const fs::directory_entry& entry : fs::directory_iterator(Dir()))
            if (entry.path().filename() != "lost+found") fs::remove_all(entry.path());
        P() = Project();
        P().SetPath(Dir() + "demo.orn");
        P().AddModule("K1").headerUserCode = "\nint designer;";
        P().Save();
        P().Open(Dir() + "demo.orn");
    }
    Module& K1() { return *P().FindModule("K1"); }
    // A change of the drawing that the generated header shows, so that the save rewrites it.
    void AddPort() { K1().inPorts.push_back(InPort("added", "int", IPoint())); }
    // Whether any file of the folder holds text (the file itself or a copy kept beside it).
    bool Kept(const std::string& text) const {
        for (const fs::directory_entry& entry : fs::directory_iterator(Dir()))
            if (entry.is_regular_file() &&
                QN::testing::ReadFileBytes(entry.path().string()).find(text) != std::string::npos)
                return true;
        return false;
    }

    QN::testing::ImageDisk disk_{{"-I", "128"}};
};

TEST_F(CoarseClockTest, AnEditInTheSecondOfTheLastLookIsNeverWrittenOver) {
    struct Row {
        const char* what;
        const char* edit;  // what the edit wrote into the file
        // Makes the edit and saves; whether the edit left the stamp as it was.
        std::function<bool()> editAndSave;
    };
    const Row rows[] = {
        {"an edit in the second of the open", "int outsider;",
         [this] {
             const bool same = EditInPlace(Dir() + "K1.h", "int designer;", "int outsider;");
             AddPort();
             P().Save();
             return same;
         }},
        {"an edit in the second a return to the window took code", "int outsid1;",
         [this] {
             std::string header = Read("K1.h");
             header.replace(header.find("int designer;"), 13, "int taken01;");
             std::ofstream(Dir() + "K1.h", std::ios::binary) << header;
             EXPECT_TRUE(P().ReloadUserCode());
             const bool same = EditInPlace(Dir() + "K1.h", "int taken01;", "int outsid1;");
             AddPort();
             P().Save();
             return same;
         }},
        {"an edit landing during the save in the second the save judged the file", "int outsider;",
         [this] {
             // Written again as it was, so that the save reads it and judges it in this second.
             const std::string header = Read("K1.h");
             std::ofstream(Dir() + "K1.h", std::ios::binary) << header;
             K1().headerUserCode += "\nint typed;";
             bool same = false;
             SetBeforeReplacingHook(
                 [&] { same = EditInPlace(Dir() + "K1.h", "int designer;", "int outsider;"); });
             P().Save();
             SetBeforeReplacingHook({});
             return same;
         }},
        {"an edit in the second of the open, then a return to the window", "int outsider;",
         [this] {
             const bool same = EditInPlace(Dir() + "K1.h", "int designer;", "int outsider;");
             EXPECT_TRUE(P().ReloadUserCode());
             P().Save();
             return same;
         }},
    };
    const ChangedFilesAnswers overwrite(platform::ChangedFilesAnswer::Overwrite);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A second that ended between the last write and the edit gives the edit another
        // stamp: that case proves nothing here, so the row is made again.
        bool metInOneSecond = false;
        for (int attempt = 0; attempt < 50 && !metInOneSecond; ++attempt) {
            Fresh();
            metInOneSecond = row.editAndSave();
        }
        ASSERT_TRUE(metInOneSecond);
        EXPECT_TRUE(Kept(row.edit)) << Read("K1.h");
    }
}

}  // namespace
}  // namespace QN::Designer
