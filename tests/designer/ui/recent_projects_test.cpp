/*
 * Tests the recent-projects logic: the stored semicolon-separated list parsed into entries, the
 * entries turned into numbered menu texts, and an entry chosen against the settings, where a file
 * that is gone is reported and taken off the stored list.
 */
#include "designer/ui/logic/recent_projects.h"
#include "util/registry.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace QN::ui {
namespace {

// The product name selects where the list is stored, through RecentFilesPath and
// ReadRecentProjects.
const std::string kProduct = "ORN Designer 2.0 Vorsel";

TEST(RecentProjectsTest, EntriesFollowTheStoredList) {
    struct Row {
        std::string stored;
        std::vector<std::string> files;
    };
    // Traced: ";/p/a.orn;;/p/b.orn;/p/a.orn;" drops the empty pieces and the later /p/a.orn,
    // keeping first positions; lists are cut to eleven, and in the last row the repeated 1 goes
    // before the cut, so 11 still gets in.
    const Row rows[] = {
        {"", {}},
        {"/p/a.orn", {"/p/a.orn"}},
        {"/p/b.orn;/p/a.orn", {"/p/b.orn", "/p/a.orn"}},
        {";/p/a.orn;;/p/b.orn;/p/a.orn;", {"/p/a.orn", "/p/b.orn"}},
        // A name holding ";" is stored quoted and stays one entry.
        {"\"/p/x;y/a.orn\";/p/b.orn", {"/p/x;y/a.orn", "/p/b.orn"}},
        {"1;2;3;4;5;6;7;8;9;10;11;12;13",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"1;1;2;3;4;5;6;7;8;9;10;11;12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> files;
        for (const RecentEntry& entry : RecentProjectEntries(row.stored))
            files.push_back(entry.file);
        EXPECT_EQ(files, row.files) << row.stored;
    }
}

TEST(RecentProjectsTest, MenuTextsNumberTheEntriesAndShowEveryCharacter) {
    const auto entries =
        RecentProjectEntries("/p/R&D/a.orn;2;3;4;5;6;7;8;/home/u/ninth.orn;/tenth.orn;x & y");
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[0].text, "&1 /p/R&&D/a.orn");
    EXPECT_EQ(entries[1].text, "&2 2");
    EXPECT_EQ(entries[8].text, "&9 /home/u/ninth.orn");
    // Only the first nine entries get an & accelerator digit; the tenth and eleventh are numbered
    // plainly.
    EXPECT_EQ(entries[9].text, "10 /tenth.orn");
    // An & in a file name is doubled in the text so the menu shows it, while file keeps the name
    // as stored.
    EXPECT_EQ(entries[10].text, "11 x && y");
    EXPECT_EQ(entries[10].file, "x & y");
}

// Settings as saving leaves them: the list is read as stored, an entry whose file is gone leaves
// it with a message, one that is there is opened and stays.
TEST(RecentProjectsTest, AGoneFileLeavesTheListWithAMessage) {
    QN::testing::TempSettings settings;
    EXPECT_TRUE(ReadRecentProjects(kProduct).empty());  // no settings key, no list

    QN::testing::TempFolder folder;
    const std::string present = folder.Write("here.orn", "project");
    const std::string gone = folder / "gone.orn";
    // Writing sub/x makes sub a folder: an entry that exists but is not a file.
    folder.Write("sub/x", "");
    const std::string notAFile = folder / "sub";
    const std::string path = util::RecentFilesPath(kProduct);
    ASSERT_TRUE(util::WriteRegistryValue(path, gone + ";" + present + ";" + notAFile, true));
    ASSERT_EQ(ReadRecentProjects(kProduct).size(), 3u);

    // A present file is opened with no message and stays on the list.
    EXPECT_EQ(ChooseRecentProject(present, kProduct), (RecentChoice{true, ""}));
    EXPECT_EQ(ReadRecentProjects(kProduct).size(), 3u);

    const RecentChoice choice = ChooseRecentProject(gone, kProduct);
    EXPECT_FALSE(choice.open);
    EXPECT_EQ(choice.message, "The project file\n\n" + gone +
                                  "\n\nno longer exists. It has been removed from the recent "
                                  "projects.");
    EXPECT_FALSE(ChooseRecentProject(notAFile, kProduct).open);
    // Both the gone file and the folder have been removed, so only the present file remains.
    const std::vector<RecentEntry> left = ReadRecentProjects(kProduct);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file, present);
}

}  // namespace
}  // namespace QN::ui
