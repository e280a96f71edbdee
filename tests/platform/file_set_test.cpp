#include "platform/atomic_file.h"
#include "platform/text_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
