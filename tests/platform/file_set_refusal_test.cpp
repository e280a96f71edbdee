// A set the system will not let through is refused whole: every target keeps its old bytes, no
// temporary file or journal stays, the message names the file and the reason, and no later
// recovery completes what was reported as failed. A target that cannot be replaced is found
// before anything is written; one that becomes so meanwhile undoes the renames before it.
#include "platform/file_set.h"

#include "support/file_flags.h"
#include "support/folder_contents.h"
#include "support/other_user.h"
#include "support/small_disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace QN::platform;
using QN::testing::ContentsOf;

namespace {

constexpr int kFiles = 6;

std::string Name(int i) { return "f" + std::to_string(i) + ".h"; }

// Stages new bytes for every file, as a save does, stopping at the first refusal; commits when
// every file was staged. What was said: "saved", or the failure's text.
std::string SaveAll(const std::string& folder, const std::function<void(FileSet&)>& lastLook = {}) {
    FileSet files(folder + "/.p.orn.~journal");
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = folder + "/" + Name(i);
        if (files.Stage(path, "new " + Name(i)) == nullptr) return WriteFailureText(path);
    }
    if (files.Commit(lastLook)) return "saved";
    return WriteFailureText(files.FailedPath());
}

TEST(FileSetRefusal, ATargetTheSystemWillNotReplaceLeavesEveryFileAsItWas) {
    const QN::testing::SmallDisk disk("4m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    struct Row {
        const char* what;
        // Marks what is in the way (before the save, or from its last look); the marks go
        // with the returned objects.
        std::function<std::vector<std::unique_ptr<QN::testing::FileFlags>>(const std::string&)>
            before;
        bool inLastLook;
        std::string reason;  // after "Failed to write <dir>/f3.h: "
    };
    const auto mark = [](const std::string& path, int flags) {
        std::vector<std::unique_ptr<QN::testing::FileFlags>> marks;
        marks.push_back(std::make_unique<QN::testing::FileFlags>(path, flags));
        return marks;
    };
    const std::vector<Row> rows = {
        {"an append-only file",
         [&](const std::string& dir) { return mark(dir + "/" + Name(3), FS_APPEND_FL); }, false,
         "Operation not permitted (it is marked append-only)"},
        {"an immutable file",
         [&](const std::string& dir) { return mark(dir + "/" + Name(3), FS_IMMUTABLE_FL); }, false,
         "Operation not permitted (it is marked immutable)"},
        {"an append-only folder", [&](const std::string& dir) { return mark(dir, FS_APPEND_FL); },
         false, "Operation not permitted (its folder is marked append-only)"},
        {"a file marked append-only once every file was staged",
         [&](const std::string& dir) { return mark(dir + "/" + Name(3), FS_APPEND_FL); }, true,
         "Operation not permitted"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string dir = disk.Folder() / row.what;
        fs::create_directory(dir);
        for (int i = 0; i < kFiles; ++i)
            disk.Folder().Write(fs::path(dir).filename() / Name(i), "old " + Name(i));
        const QN::testing::FolderContents before = ContentsOf(dir);
        std::vector<std::unique_ptr<QN::testing::FileFlags>> marks;
        if (!row.inLastLook) marks = row.before(dir);
        if (!row.inLastLook && !marks.front()->Marked()) GTEST_SKIP() << "no marks on this disk";
        const std::string said = SaveAll(dir, [&](FileSet&) {
            if (row.inLastLook) marks = row.before(dir);
        });
        const std::string where = row.what == std::string("an append-only folder")
                                      ? dir + "/" + Name(0)
                                      : dir + "/" + Name(3);
        EXPECT_EQ(said, "Failed to write " + where + ": " + row.reason);
        EXPECT_EQ(ContentsOf(dir), before);
        // Nothing is left for a later recovery to complete.
        EXPECT_EQ(RecoverFileSets(dir).finished, 0);
        EXPECT_EQ(ContentsOf(dir), before);
        marks.clear();
        EXPECT_EQ(SaveAll(dir), "saved");
        EXPECT_EQ(QN::testing::ReadFileBytes(dir + "/" + Name(3)), "new " + Name(3));
    }
}

// Two targets that lead to one file (a link, a second hard link) would each take the other's
// place: the set is refused before any is replaced.
TEST(FileSetRefusal, TwoTargetsThatAreOneFileAreRefused) {
    const QN::testing::TempFolder folder;
    struct Row {
        const char* what;
        std::function<void(const std::string& from, const std::string& to)> make;
    };
    const std::vector<Row> rows = {
        {"a link",
         [](const std::string& from, const std::string& to) {
             fs::remove(from);
             fs::create_symlink(fs::path(to).filename(), from);
         }},
        {"a second name",
         [](const std::string& from, const std::string& to) {
             fs::remove(from);
             fs::create_hard_link(to, from);
         }},
        {"a link to a file not there yet",
         [](const std::string& from, const std::string& to) {
             fs::remove(from);
             fs::remove(to);
             fs::create_symlink("./" + fs::path(to).filename().string(), from);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string dir = folder / row.what;
        for (int i = 0; i < kFiles; ++i) folder.Write(fs::path(dir).filename() / Name(i), "old");
        row.make(dir + "/" + Name(1), dir + "/" + Name(4));
        const QN::testing::FolderContents before = ContentsOf(dir);
        EXPECT_EQ(SaveAll(dir), "Failed to write " + dir + "/" + Name(4) +
                                    ": it is the same file as " + dir + "/" + Name(1));
        EXPECT_EQ(ContentsOf(dir), before);
    }
}

// In a folder with the sticky bit, a file of another user's is replaced only by its owner, the
// folder's or root, whatever the file's permissions say: a group's member who may write it is
// refused before anything is written.
TEST(FileSetRefusal, AnotherUsersFileInAStickyFolderIsRefusedBeforeAnythingIsWritten) {
    const QN::testing::OtherUser user = QN::testing::FindOtherUser();
    if (!user.why.empty()) GTEST_SKIP() << user.why;
    if (user.inPlace) GTEST_SKIP() << "another user's file is made as root";
    const QN::testing::TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    struct Row {
        const char* what;
        std::vector<int> others;  // the files root keeps; the writer owns the rest
        std::string said;         // "@" for the folder
    };
    const std::string refused =
        "Failed to write @/f0.h: Operation not permitted (it belongs to "
        "another user, and its folder's sticky bit lets only its owner "
        "replace it)";
    const std::vector<Row> rows = {
        {"every file the writer's", {}, "saved"},
        {"one file another user's", {0}, refused},
        {"every file another user's", {0, 1, 2, 3, 4, 5}, refused},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string dir = folder / row.what;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = folder.Write(fs::path(dir).filename() / Name(i), "old");
            ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
            const bool others =
                std::find(row.others.begin(), row.others.end(), i) != row.others.end();
            if (!others) {
                ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
            }
        }
        ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
        const QN::testing::FolderContents before = ContentsOf(dir);
        std::string said = row.said;
        if (const std::size_t at = said.find('@'); at != std::string::npos)
            said.replace(at, 1, dir);
        EXPECT_EQ(QN::testing::RunAs(user, [&] { return SaveAll(dir); }), said);
        if (row.said != "saved") {
            EXPECT_EQ(ContentsOf(dir), before);
        }
    }
}

}  // namespace
