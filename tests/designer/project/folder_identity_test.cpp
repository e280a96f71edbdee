// Save As into the project's own folder, whatever way its path is spelled (through a link, with
// "." in it, or after the folder was moved), is a save into that folder: an outside edit there is
// asked about as it is at a plain save, never written over without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

const std::string kRegion = "#pragma region ORN User Code";
const std::string kEnd = "#pragma endregion";

class FolderIdentityTest : public StoreTest {
protected:
    // The project demo with module K1 in the folder p, saved and opened again.
    std::string Project() const { return Dir() + "p/"; }
    void OpenFresh() {
        fs::remove_all(Dir() + "p");
        fs::remove_all(Dir() + "moved");
        fs::remove(Dir() + "link");
        fs::create_directory(Project());
        SaveAndOpen(Project() + "demo.orn", {{"K1", "\nint designer;"}});
    }
    // Another editor puts its line into K1.h's user code, in the folder as it now is.
    static void EditOutside(const std::string& folderNow) {
        const std::string path = folderNow + "K1.h";
        std::string text = QN::testing::ReadFileBytes(path);
        const std::size_t begin = text.find(kRegion);
        const std::size_t end = text.rfind(kEnd);
        text = text.substr(0, begin) + kRegion + "\r\nint outside;\r\n" + text.substr(end);
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(FolderIdentityTest, SaveAsIntoTheSameFolderSpelledAnotherWayAsksAboutOutsideEdits) {
    struct Row {
        const char* what;
        // Makes the other spelling and gives the folder as it is reached now, with its "/".
        std::function<std::string()> spell;
    };
    const Row rows[] = {
        {"through a link to the folder",
         [this] {
             fs::create_directory_symlink(Project(), Dir() + "link");
             return Dir() + "link/";
         }},
        {"with . in the path", [this] { return Project() + "./"; }},
        {"after the folder was moved",
         [this] {
             fs::rename(Dir() + "p", Dir() + "moved");
             return Dir() + "moved/";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OpenFresh();
        const std::string folderNow = row.spell();
        EditOutside(folderNow);
        P().FindModule("K1")->headerUserCode = "\nint typedHere;";  // both changed the code
        P().SetPath(folderNow + "demo.orn");
        const ChangedFilesAnswers cancel(platform::ChangedFilesAnswer::Cancel);
        EXPECT_THROW(P().Save(), SaveStopped);
        ASSERT_EQ(cancel.asked.size(), 1u);
        EXPECT_NE(cancel.asked[0].find("K1.h (changed since the designer read or wrote it)"),
                  std::string::npos)
            << cancel.asked[0];
        EXPECT_TRUE(cancel.offeredReload[0]);  // the project's own folder: Reload is offered
        EXPECT_NE(QN::testing::ReadFileBytes(folderNow + "K1.h").find("int outside;"),
                  std::string::npos);
    }
}

// What the designer remembers of the folder's files holds through the link: files as it left
// them are no question, and the save writes its code there.
TEST_F(FolderIdentityTest, AnUnchangedFolderReachedThroughALinkSavesWithoutAQuestion) {
    OpenFresh();
    fs::create_directory_symlink(Project(), Dir() + "link");
    P().FindModule("K1")->headerUserCode = "\nint typedHere;";
    P().SetPath(Dir() + "link/demo.orn");
    const ChangedFilesAnswers cancel(platform::ChangedFilesAnswer::Cancel);
    EXPECT_NO_THROW(P().Save());
    EXPECT_TRUE(cancel.asked.empty());
    EXPECT_NE(QN::testing::ReadFileBytes(Project() + "K1.h").find("int typedHere;"),
              std::string::npos);
}

}  // namespace
}  // namespace QN::Designer
