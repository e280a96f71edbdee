// Reading the user's files: a regular file only, whatever stands at the path instead refused at
// once with what it is, every failure with the system's reason. A FIFO opened for reading waits
// for a writer: a read that went wrong here would hang the test, not pass it.
#include "platform/file_set.h"
#include "platform/file_read.h"

#include "support/small_disk.h"
#include "support/temp_folder.h"
#include "support/unix_socket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace QN::platform;

namespace {

struct Row {
    const char* name;
    std::function<bool(const std::string& path)> make;
    FileKind kind;
    const char* reason;  // why a read fails; empty where it succeeds
};

class FileReadTest : public ::testing::Test {
protected:
    std::vector<Row> Rows() const {
        return {
            {"file",
             [this](const std::string& p) {
                 return !folder_.Write(fs::path(p).filename(), "bytes").empty();
             },
             FileKind::Regular, ""},
            {"link to a file",
             [this](const std::string& p) {
                 folder_.Write("target", "bytes");
                 fs::create_symlink("target", p);
                 return true;
             },
             FileKind::Regular, ""},
            {"missing", [](const std::string&) { return true; }, FileKind::Missing,
             "No such file or directory"},
            {"folder", [](const std::string& p) { return fs::create_directory(p); },
             FileKind::Folder, "it is a folder, not a file"},
            {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
             FileKind::Fifo, "it is a FIFO, not a file"},
            {"socket", QN::testing::MakeSocket, FileKind::Socket, "it is a socket, not a file"},
            // Reading /dev/zero whole would never end.
            {"device",
             [](const std::string& p) {
                 fs::create_symlink("/dev/zero", p);
                 return true;
             },
             FileKind::Device, "it is a device, not a file"},
        };
    }

    QN::testing::TempFolder folder_;
};

TEST_F(FileReadTest, OnlyARegularFileIsReadAndEveryRefusalSaysWhy) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const std::string path = folder_ / row.name;
        ASSERT_TRUE(row.make(path));
        EXPECT_EQ(KindOf(path), row.kind);
        const std::optional<std::string> bytes = ReadFileBytes(path);
        if (*row.reason == '\0') {
            EXPECT_EQ(bytes, std::optional<std::string>("bytes"));
            FileInput input(path);
            EXPECT_TRUE(input.IsOpen());
            EXPECT_EQ(input.Size(), std::optional<std::uint64_t>(5));
            continue;
        }
        EXPECT_FALSE(bytes.has_value());
        EXPECT_EQ(ReadFailureText(path), "Failed to read " + path + ": " + row.reason);
        EXPECT_EQ(ReadFoundNothing(), row.kind == FileKind::Missing);
        FileInput input(path);
        EXPECT_FALSE(input.IsOpen());
        EXPECT_TRUE(input.fail());
        EXPECT_EQ(ReadFailureReason(), row.reason);
    }
}

// The designer's writes and copies go to regular files only: what is not one is refused with its
// kind and left as it is. A tool's output may go into a FIFO on purpose (AlsoStreams).
TEST_F(FileReadTest, WritesAndCopiesRefuseWhatIsNoFile) {
    const std::string source = folder_.Write("source.h", "copied");
    for (const Row& row : Rows()) {
        if (row.kind == FileKind::Regular || row.kind == FileKind::Missing ||
            row.kind == FileKind::Folder)
            continue;
        SCOPED_TRACE(row.name);
        const std::string path = folder_ / row.name;
        ASSERT_TRUE(row.make(path));
        const fs::file_type before = fs::symlink_status(path).type();
        EXPECT_FALSE(WriteFileAtomically(path, "text"));
        EXPECT_EQ(WriteFailureText(path), "Failed to write " + path + ": " + row.reason);
        EXPECT_FALSE(CopyFileAtomically(source, path));
        EXPECT_EQ(CopyFailureText(), "Failed to write " + path + ": " + row.reason);
        EXPECT_EQ(CopyToNewFile(source, path), NewFileResult::Taken);
        EXPECT_FALSE(CopyFileAtomically(path, folder_ / "copy.h"));
        EXPECT_EQ(CopyFailureText(), "Failed to read " + path + ": " + row.reason);
        EXPECT_FALSE(fs::exists(folder_ / "copy.h"));
        FileSet set(folder_ / ".set.~journal");
        ASSERT_NE(set.Stage(path, "text"), nullptr);
        EXPECT_FALSE(set.Commit());
        EXPECT_EQ(set.FailedPath(), path);
        EXPECT_EQ(WriteFailureText(path), "Failed to write " + path + ": " + row.reason);
        EXPECT_EQ(fs::symlink_status(path).type(), before);
    }
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
        EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
}

// A copy onto a full disk: the earlier copy stays whole, and a first copy leaves nothing; the
// failure names the target and the system's reason.
TEST(CopyOnAFullDisk, LeavesTheEarlierCopyWholeAndNoEmptyFile) {
    const QN::testing::SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const QN::testing::TempFolder outside;
    const std::string source = outside.Write("kp.orn", std::string(64 * 1024, 'n'));
    const std::string earlier = disk.Folder().Write("kp.orn", "the earlier package");
    disk.Fill("filler");
    EXPECT_FALSE(CopyFileAtomically(source, earlier));
    EXPECT_EQ(CopyFailureText(), "Failed to write " + earlier + ": No space left on device");
    EXPECT_EQ(disk.Folder().Read("kp.orn"), "the earlier package");
    EXPECT_FALSE(CopyFileAtomically(source, disk.Folder() / "K1.ornmod"));
    EXPECT_FALSE(fs::exists(disk.Folder() / "K1.ornmod"));
    for (const auto& entry : fs::directory_iterator(disk.Folder().Path()))
        EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
}

}  // namespace
