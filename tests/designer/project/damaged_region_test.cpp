// A generated header edited outside the designer so that its user-code region is damaged, then
// opened and saved: no line the file held may be lost. What can be told to be user code comes
// back into the new region; the damaged file itself is kept beside the project, never over an
// earlier copy, and the open's warning says both.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "designer/codegen/user_code.h"
#include "platform/text_file.h"
#include "store_fixture.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

using Lines = std::vector<std::string>;

const std::string kStart = kUserCodeBegin;
const std::string kEnd = kUserCodeEnd;
const std::string kHeld = "// held by the designer";
const std::string kTyped = "// typed outside the designer";

void Remove(Lines& lines, const std::string& line) { std::erase(lines, line); }

bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct Row {
    const char* damage;
    std::function<void(Lines&)> edit;
    bool copyKept;         // the file is kept beside the project before the save
    Lines inTheNewRegion;  // lines the saved header's region holds
};

const Row kRows[] = {
    {"end marker missing, a line typed after where it was",
     [](Lines& l) {
         Remove(l, kEnd);
         l.push_back(kTyped);
     },
     true,
     {kHeld, kTyped}},
    {"start marker missing, a line typed inside",
     [](Lines& l) {
         Remove(l, kStart);
         l.insert(l.end() - 1, kTyped);
     },
     true,
     {}},
    {"both markers missing",
     [](Lines& l) {
         Remove(l, kStart);
         Remove(l, kEnd);
         l.push_back(kTyped);
     },
     true,
     {}},
    {"markers twice: a second region typed after the first",
     [](Lines& l) {
         l.push_back(kStart);
         l.push_back(kTyped);
         l.push_back(kEnd);
     },
     false,
     {kHeld, kEnd, kStart, kTyped}},
};

class DamagedRegionTest : public StoreTest {
protected:
    std::string Header() const { return Dir() + "Counter.h"; }

    void SaveFresh() {
        P() = Project();
        P().SetPath(Dir() + "demo.orn");
        P().AddModule("Counter").headerUserCode = "\n" + kHeld;
        P().Save();
    }

    Lines HeaderLines() const { return *platform::ReadTextLines(Header()); }
};

TEST_F(DamagedRegionTest, OpenAndSaveLoseNoLineOfADamagedHeader) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.damage);
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove(entry.path());
        SaveFresh();
        // Twice over, so that the second copy must not replace the first.
        for (const std::string& copy : {Header() + ".damaged", Header() + ".damaged.1"}) {
            SCOPED_TRACE(copy);
            Lines damaged = HeaderLines();
            row.edit(damaged);
            std::string text;
            for (const std::string& line : damaged) text += line + "\r\n";
            folder.Write("Counter.h", text);
            // The copy keeps the damaged file's time, as a copy in a file manager does.
            const fs::file_time_type edited = fs::last_write_time(Header()) - std::chrono::hours(1);
            fs::last_write_time(Header(), edited);

            const std::vector<std::string> warnings = P().Open(Dir() + "demo.orn");
            if (row.copyKept) {
                ASSERT_EQ(warnings.size(), 1u);
                EXPECT_EQ(warnings[0].rfind(Header() + " holds no complete user-code region", 0),
                          0u);
                EXPECT_NE(warnings[0].find("keeps the file as " + copy + " before"),
                          std::string::npos)
                    << warnings[0];
            } else {
                EXPECT_EQ(warnings, std::vector<std::string>{});
            }
            P().Save();

            const Lines saved = HeaderLines();
            std::string region;
            ASSERT_EQ(ExtractUserCode(&saved, region), UserCodeRegion::Complete);
            const Lines regionLines = platform::SplitLines(region.empty() ? "" : region.substr(1));
            for (const std::string& line : row.inTheNewRegion)
                EXPECT_TRUE(Holds(regionLines, line)) << line;
            if (row.copyKept) {
                EXPECT_EQ(folder.Read(fs::path(copy).filename()), text);
                EXPECT_EQ(fs::last_write_time(copy), edited);
            } else {
                EXPECT_FALSE(fs::exists(copy));
                for (const std::string& line : damaged) EXPECT_TRUE(Holds(saved, line)) << line;
            }
            // What the region holds now stays through the next open and save.
            P().Open(Dir() + "demo.orn");
        }
        if (row.copyKept) {
            EXPECT_FALSE(fs::exists(Header() + ".damaged.2"));
        }
    }
}

// On a full disk the copy cannot be made: the save fails with the disk's reason, however often it
// is tried, and leaves no copy that would pass for one; once there is room the copy lands where
// the open's warning said, whole.
TEST(DamagedRegionOnAFullDisk, TheSaveFailsSayingWhyAndTheCopyLandsWhereTheWarningSaid) {
    const QN::testing::SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const QN::testing::TempSettings settings;
    const std::string dir = disk.Folder().Path() + "/";
    const std::string header = dir + "sub.h";
    GetProject() = Project();
    GetProject().SetPath(dir + "demo.orn");
    GetProject().AddModule("sub").headerUserCode = "\n" + kHeld;
    GetProject().Save();
    Lines lines = *platform::ReadTextLines(header);
    Remove(lines, kEnd);
    std::string damaged;
    for (const std::string& line : lines) damaged += line + "\r\n";
    disk.Folder().Write("sub.h", damaged);
    const std::vector<std::string> warnings = GetProject().Open(dir + "demo.orn");
    ASSERT_EQ(warnings.size(), 1u);
    ASSERT_NE(warnings[0].find("keeps the file as " + header + ".damaged before"),
              std::string::npos)
        << warnings[0];

    disk.Fill("filler");
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string failure = FailureOf([] { GetProject().Save(); });
        EXPECT_EQ(failure, "Failed to write " + header +
                               ".damaged: No space left on device; the damaged file " + header +
                               " is not written over");
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos)
                << entry.path();
        EXPECT_EQ(disk.Folder().Read("sub.h"), damaged);
    }

    fs::remove(dir + "filler");
    GetProject().Save();
    EXPECT_EQ(disk.Folder().Read("sub.h.damaged"), damaged);
    EXPECT_FALSE(fs::exists(header + ".damaged.1"));
    GetProject() = Project();
}

}  // namespace
}  // namespace QN::Designer
