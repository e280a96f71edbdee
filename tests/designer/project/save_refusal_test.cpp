// A save the system will not let through, or that would write two modules into one file, is
// refused whole: the folder holds the last save byte for byte, no temporary file or journal
// stays, the message names the file and why, and the next open shows the project as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <linux/fs.h>
#include <sys/stat.h>

#include "designer/project/judged_file.h"
#include "store_fixture.h"
#include "support/file_flags.h"
#include "support/folder_contents.h"
#include "support/other_user.h"

namespace fs = std::filesystem;
using QN::testing::ContentsOf;

namespace QN::Designer {
namespace {

constexpr int kModules = 8;

std::string Name(int i) { return "M" + std::to_string(i); }

// The user code each module was saved with.
std::string SavedCode(int i) { return "\nint saved" + std::to_string(i) + ";"; }

class SaveRefusalTest : public StoreTest {
protected:
    // Every module saved and opened again, then changed, so that the save rewrites every file.
    void SaveThenChange() {
        std::vector<std::pair<std::string, std::string>> modules;
        for (int i = 0; i < kModules; ++i) modules.emplace_back(Name(i), SavedCode(i));
        SaveAndOpen(Dir() + "kp.orn", modules);
        opened.clear();
        for (Module& m : P().modules) {
            opened.push_back(m.headerUserCode);
            m.headerUserCode += "\nint changed;";
            m.sourceUserCode += "\nint changed;";
        }
    }

    // The project opened again shows what the last save wrote.
    void ExpectTheLastSaveOpens() {
        P().Open(Dir() + "kp.orn");
        ASSERT_EQ(P().modules.size(), opened.size());
        for (int i = 0; i < kModules; ++i) EXPECT_EQ(P().modules[i].headerUserCode, opened[i]);
    }

    std::vector<std::string> opened;  // each module's code as the open before the save read it
};

TEST_F(SaveRefusalTest, ASaveTheSystemWillNotLetThroughLeavesTheLastSave) {
    struct Row {
        const char* what;
        int flags;
        bool meanwhile;      // marked once the save staged every file, just before it replaces
        std::string reason;  // after "Failed to write <dir>M7.cpp: "
    };
    const Row rows[] = {
        {"M7.cpp append-only", FS_APPEND_FL, false,
         "Operation not permitted (it is marked append-only)"},
        {"M7.cpp immutable", FS_IMMUTABLE_FL, false,
         "Operation not permitted (it is marked immutable)"},
        {"M7.cpp made append-only while the save runs", FS_APPEND_FL, true,
         "Operation not permitted"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove_all(entry);
        SaveThenChange();
        const QN::testing::FolderContents before = ContentsOf(folder.Path());
        std::unique_ptr<QN::testing::FileFlags> mark;
        const auto markIt = [&] {
            mark = std::make_unique<QN::testing::FileFlags>(Dir() + "M7.cpp", row.flags);
        };
        if (!row.meanwhile) markIt();
        const BeforeReplacingHook kept =
            SetBeforeReplacingHook(row.meanwhile ? BeforeReplacingHook(markIt) : nullptr);
        const std::string said = FailureOf([&] { P().Save(); });
        SetBeforeReplacingHook(kept);
        if (!mark->Marked()) GTEST_SKIP() << "no marks on this file system";
        EXPECT_EQ(said, "Failed to write " + Dir() + "M7.cpp: " + row.reason);
        EXPECT_EQ(ContentsOf(folder.Path()), before);
        mark.reset();
        ExpectTheLastSaveOpens();
    }
}

// Two modules whose files are one file (a link made before the open or after it): the save is
// refused before anything is written, naming both modules and the file, whatever the user
// answered about changed files.
TEST_F(SaveRefusalTest, TwoModulesWhoseFilesAreOneFileAreRefused) {
    struct Row {
        const char* what;
        const char* kind;
        bool beforeTheOpen;
    };
    const Row rows[] = {
        {"headers, linked after the open", ".h", false},
        {"module files, linked after the open", ".ornmod", false},
        {"headers, linked before the open", ".h", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove_all(entry);
        SaveAndOpen(Dir() + "kp.orn", {{"K1", "\nint k1;"}, {"K2", "\nint k2;"}});
        const std::string first = Dir() + "K1" + row.kind;
        const std::string second = Dir() + "K2" + row.kind;
        fs::remove(first);
        fs::create_symlink("K2" + std::string(row.kind), first);
        if (row.beforeTheOpen) P().Open(Dir() + "kp.orn");
        for (Module& m : P().modules) m.headerUserCode += "\nint port;";
        const QN::testing::FolderContents before = ContentsOf(folder.Path());
        ChangedFilesAnswers answers(platform::ChangedFilesAnswer::Overwrite);
        EXPECT_EQ(FailureOf([&] { P().Save(); }),
                  "Failed to save " + Dir() + "kp.orn: " + first + " of the module K1 and " +
                      second + " of the module K2 are one file (" + second +
                      "), which would take the work of only one of them. Make each a file of "
                      "its own (remove the link) and save again");
        EXPECT_EQ(ContentsOf(folder.Path()), before);
    }
}

// A folder moved or removed under the open project: the save says so, and that Save As keeps
// the work.
TEST_F(SaveRefusalTest, ASaveIntoAFolderThatIsGoneSaysSo) {
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "removed");
        fs::create_directory(Dir() + "gone");
        SaveAndOpen(Dir() + "gone/kp.orn", {{"M1", "\nint m1;"}});
        if (moved) fs::rename(Dir() + "gone", Dir() + "elsewhere");
        else fs::remove_all(Dir() + "gone");
        EXPECT_EQ(FailureOf([&] { P().Save(); }),
                  "Failed to save " + Dir() + "gone/kp.orn: its folder " + Dir() +
                      "gone/ is gone (moved or removed). The project is still open; Save As "
                      "keeps the work in another folder");
        EXPECT_FALSE(fs::exists(Dir() + "gone"));
        fs::remove_all(Dir() + "elsewhere");
    }
}

// In a shared folder with the sticky bit, a member of the group who may write every file still
// may not replace a header of another user's: the save is refused before it writes anything.
TEST_F(SaveRefusalTest, AnotherUsersFileInAStickyFolderStopsTheSaveBeforeItWrites) {
    const QN::testing::OtherUser user = QN::testing::FindOtherUser();
    if (!user.why.empty()) GTEST_SKIP() << user.why;
    if (user.inPlace) GTEST_SKIP() << "another user's file is made as root";
    SaveThenChange();
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        ASSERT_EQ(::chmod(entry.path().c_str(), 0666), 0);
        if (entry.path().filename() != "M3.h") {
            ASSERT_EQ(::chown(entry.path().c_str(), user.uid, user.gid), 0);
        }
    }
    ASSERT_EQ(::chmod(folder.Path().c_str(), 01777), 0);
    const QN::testing::FolderContents before = ContentsOf(folder.Path());
    platform::FinishReleases();
    EXPECT_EQ(QN::testing::RunAs(user, [&] { return FailureOf([&] { P().Save(); }); }),
              "Failed to write " + Dir() +
                  "M3.h: Operation not permitted (it belongs to another user, and its folder's "
                  "sticky bit lets only its owner replace it)");
    EXPECT_EQ(ContentsOf(folder.Path()), before);
    ExpectTheLastSaveOpens();
}

// A file changed while the save runs that the save can no longer read cannot be kept beside
// itself: the save is refused, and the file keeps what the other program wrote.
TEST_F(SaveRefusalTest, AFileChangedUnreadablyWhileTheSaveRunsIsNotReplaced) {
    const QN::testing::OtherUser user = QN::testing::FindOtherUser();
    if (!user.why.empty()) GTEST_SKIP() << user.why;
    SaveThenChange();
    if (!user.inPlace) {
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            ASSERT_EQ(::chown(entry.path().c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(::chown(folder.Path().c_str(), user.uid, user.gid), 0);
    }
    const std::string header = Dir() + "M3.h";
    const BeforeReplacingHook kept = SetBeforeReplacingHook([&] {
        folder.Write("M3.h", "written meanwhile");
        ::chmod(header.c_str(), 0200);
    });
    platform::FinishReleases();
    const std::optional<std::string> said =
        QN::testing::RunAs(user, [&] { return FailureOf([&] { P().Save(); }); });
    SetBeforeReplacingHook(kept);
    EXPECT_EQ(said, "Failed to read " + header +
                        ": Permission denied, so no copy of what it holds now could be kept; "
                        "nothing was saved");
    ::chmod(header.c_str(), 0644);
    EXPECT_EQ(folder.Read("M3.h"), "written meanwhile");
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace QN::Designer
