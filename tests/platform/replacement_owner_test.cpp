// A replaced file keeps what its user set: its owner, group and permissions where the writer may
// keep them; a file the writer may not write is refused as cp refuses it, before anything is
// written, and stays as it was.
#include "platform/file_set.h"
#include "platform/file_read.h"

#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace QN::platform;

namespace {

// The ways a file of the user's is replaced: alone, as a copy, and as one of a set.
struct Way {
    const char* name;
    std::function<bool(const QN::testing::TempFolder&, const std::string&)> write;
};

const std::vector<Way> kWays = {
    {"single write", [](const QN::testing::TempFolder&,
                        const std::string& path) { return WriteFileAtomically(path, "new"); }},
    {"copy",
     [](const QN::testing::TempFolder& folder, const std::string& path) {
         // A copy takes the source's permissions, not its owner.
         const std::string source = folder.Write("source/new", "new");
         ::chmod(source.c_str(), 0640);
         return CopyFileAtomically(source, path);
     }},
    {"set",
     [](const QN::testing::TempFolder& folder, const std::string& path) {
         FileSet files(folder / "shared/.p.orn.~journal");
         return files.Stage(path, "new") != nullptr && files.Commit();
     }},
};

struct stat StatOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// Saved by root (or any user who may), a file of another user's and group stays theirs, with
// its mode: set-id bits included, which a change of owner would clear.
TEST(Replacement, KeepsTheOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const QN::testing::OtherUser user = QN::testing::FindOtherUser();
    if (!user.why.empty()) GTEST_SKIP() << user.why;
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        QN::testing::TempFolder folder;
        const std::string path = folder.Write("shared/a.h", "old");
        ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), 02660), 0);
        ASSERT_TRUE(way.write(folder, path)) << WriteFailureText(path);
        EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("new"));
        const struct stat info = StatOf(path);
        EXPECT_EQ(info.st_uid, user.uid);
        EXPECT_EQ(info.st_gid, user.gid);
        EXPECT_EQ(info.st_mode & 07777, std::string(way.name) == "copy" ? 0640u : 02660u);
    }
}

// In a folder the writer may write: a read-only file, its own or another user's, is refused as
// cp refuses it; another user's file it may write is written (and becomes the writer's: only
// root may give a file away).
TEST(Replacement, AFileTheWriterMayNotWriteOrKeepIsRefusedAndStays) {
    const QN::testing::OtherUser user = QN::testing::FindOtherUser();
    if (!user.why.empty()) GTEST_SKIP() << user.why;
    if (user.inPlace) GTEST_SKIP() << "another user's file is made as root";
    struct Row {
        const char* what;
        bool usersOwn;
        mode_t mode;
        std::string reason;       // "" where the write succeeds; "@" stands for the file's path
        bool rootsGroup = false;  // the writer's file, shared with a group the writer is not in
    };
    const std::string groupLost =
        "the group of @ cannot be kept (Operation not permitted), and "
        "its permissions grant that group what others do not have";
    const std::vector<Row> rows = {
        {"a file of the writer's", true, 0644, ""},
        {"a read-only file of the writer's", true, 0444, "Permission denied"},
        {"a writable file of another user's", false, 0666, ""},
        {"a read-only file of another user's", false, 0444, "Permission denied"},
        {"the writer's file, open to a group it left", true, 0640, groupLost, true},
        {"the writer's file, as open to its group as to all", true, 0644, "", true},
    };
    for (const Way& way : kWays) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(way.name) + ": " + row.what);
            QN::testing::TempFolder folder;
            ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
            const std::string path = folder.Write("shared/a.h", "old");
            folder.Write("source/new", "new");
            for (const std::string& mine : {folder / "shared", folder / "source"})
                ASSERT_EQ(::chown(mine.c_str(), user.uid, user.gid), 0);
            if (row.usersOwn) {
                ASSERT_EQ(::chown(path.c_str(), user.uid, row.rootsGroup ? 0 : user.gid), 0);
            }
            ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
            const struct stat before = StatOf(path);
            const std::optional<std::string> said = QN::testing::RunAs(user, [&] {
                return way.write(folder, path) ? std::string("written") : WriteFailureText(path);
            });
            if (row.reason.empty()) {
                EXPECT_EQ(said, "written");
                continue;
            }
            std::string reason = row.reason;
            if (const std::size_t at = reason.find('@'); at != std::string::npos)
                reason.replace(at, 1, path);
            EXPECT_EQ(said, "Failed to write " + path + ": " + reason);
            const struct stat after = StatOf(path);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(QN::testing::ReadFileBytes(path), "old");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "shared"), {}), 1);
        }
    }
}

}  // namespace
