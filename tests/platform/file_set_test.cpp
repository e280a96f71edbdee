#include "platform/file_set.h"
#include "platform/text_file.h"

#include "support/small_disk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace QN::platform;

namespace {

long OpenDescriptors() { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); }

// The old versions a commit holds while it renames are all let go afterwards: nothing stays
// open, whether the targets existed or not, and the folder holds the new files alone.
TEST(FileSet, ACommitReplacesEveryTargetAndLetsTheOldVersionsGo) {
    QN::testing::TempFolder folder;
    for (int i = 0; i < 20; i += 2)
        ASSERT_TRUE(WriteFileAtomically(folder / std::to_string(i), "old"));
    FinishReleases();
    const long before = OpenDescriptors();
    for (int round = 0; round < 3; ++round) {
        FileSet files(folder / ".p.orn.~journal");
        const std::string text = "new " + std::to_string(round);
        for (int i = 0; i < 20; ++i)
            ASSERT_NE(files.Stage(folder / std::to_string(i), text), nullptr);
        ASSERT_TRUE(files.Commit());
        for (int i = 0; i < 20; ++i) EXPECT_EQ(ReadFileBytes(folder / std::to_string(i)), text);
    }
    FinishReleases();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 20);
}

// A target's name decides nothing about its temporary file's: the longest file name a folder
// takes is staged and committed, many times over in one process, under short temporary names that
// recovery still knows as ours.
TEST(FileSet, TemporaryNamesStayShortWhateverTheTarget) {
    QN::testing::TempFolder folder;
    const std::string target = folder / (std::string(251, 'n') + ".cpp");
    for (int round = 0; round < 30; ++round) {
        FileSet files(folder / ".p.orn.~journal");
        const StagedFile* staged = files.Stage(target, "round " + std::to_string(round));
        ASSERT_NE(staged, nullptr) << round;
        const std::string name = fs::path(staged->temporary).filename();
        EXPECT_LE(name.size(), 64u) << name;
        EXPECT_TRUE(IsTemporaryFileName(name)) << name;
        ASSERT_TRUE(files.Commit()) << round;
    }
    EXPECT_EQ(ReadFileBytes(target), std::optional<std::string>("round 29"));
    ASSERT_TRUE(WriteFileAtomically(target, "single"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace

// A new file is written whole and on the disk, or not at all: never over an existing one, and a
// full disk leaves nothing behind that would pass for it.
TEST(NewFile, WrittenWholeOrNotAtAllAndNeverOverAnother) {
    const QN::testing::SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const QN::testing::TempFolder& dir = disk.Folder();
    EXPECT_EQ(WriteNewFile(dir / "copy", "kept"), NewFileResult::Written);
    EXPECT_EQ(dir.Read("copy"), "kept");
    EXPECT_EQ(WriteNewFile(dir / "copy", "other"), NewFileResult::Taken);
    EXPECT_EQ(dir.Read("copy"), "kept");

    disk.Fill("filler");
    EXPECT_EQ(WriteNewFile(dir / "big", std::string(64 * 1024, 'b')), NewFileResult::Failed);
    EXPECT_EQ(WriteFailureText(dir / "big"),
              "Failed to write " + dir / "big" + ": No space left on device");
    EXPECT_FALSE(fs::exists(dir / "big"));
}
