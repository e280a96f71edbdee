// A return to the window and a save judge a header's user code changed on disk by one rule: each
// case below is met the same way by both, the return taking the code into the module, the save
// into what it writes; only a file that no module of the project wrote is asked about by the
// save whatever its code, since the save writes over the whole of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_memory.h"
#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

enum class Met { Same, Taken, Asked };

const char* NameOf(Met met) {
    return met == Met::Same ? "same" : met == Met::Taken ? "taken" : "asked";
}

struct Case {
    const char* what;
    const char* moduleCode;   // the module's code now; nullptr: still the one last read
    const char* fileCode;     // the file's region; nullptr: still the one last read
    const char* banner;       // the module its banner names; nullptr: the banner is cut away
    bool fileWasThisModules;  // else the designer remembers it as another owner's
    Met expected;
};

const std::string kLastRead = "\nint lastRead;";

class UserCodeJudgmentTest : public StoreTest {
protected:
    // K1 saved with the code last read and opened again; then the case's file and module code.
    void Prepare(const Case& c) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        SaveAndOpen(Dir() + "demo.orn", {{"K1", kLastRead}});
        // The one last read holds the stubs the save wrote after the code.
        fileCode_ = c.fileCode ? c.fileCode : Code();
        std::string text = folder.Read("K1.h");
        const std::size_t begin = text.find("#pragma region ORN User Code");
        const std::size_t end = text.rfind("#pragma endregion");
        text = text.substr(0, begin) + "#pragma region ORN User Code" + fileCode_ + "\r\n" +
               text.substr(end);
        const std::string moduleLine = "// Module: K1\r\n";
        const std::size_t line = text.find(moduleLine);
        text.replace(line, moduleLine.size(),
                     c.banner ? "// Module: " + std::string(c.banner) + "\r\n" : "");
        text.insert(text.find("#ifndef"), "// another day\r\n");  // its generated part changed too
        folder.Write("K1.h", text);
        if (!c.fileWasThisModules) P().knownFiles.Remember(Dir() + "K1.h", {1, "another", 0, {}});
        if (c.moduleCode) Code() = c.moduleCode;
    }
    std::string& Code() { return P().FindModule("K1")->headerUserCode; }
    std::string fileCode_;
};

TEST_F(UserCodeJudgmentTest, AReturnToTheWindowAndASaveMeetEachChangeAlike) {
    const Case cases[] = {
        {"edited outside, the module's code untouched", nullptr, "\nint outside;", "K1", true,
         Met::Taken},
        {"edited outside and in the designer", "\nint typed;", "\nint outside;", "K1", true,
         Met::Asked},
        {"edited outside to what the designer typed", "\nint typed;", "\nint typed;", "K1", true,
         Met::Same},
        {"only the generated part changed, the designer typed", "\nint typed;", nullptr, "K1", true,
         Met::Same},
        {"the banner names another module", nullptr, "\nint outside;", "K7", true, Met::Asked},
        {"the banner cut away", nullptr, "\nint outside;", nullptr, true, Met::Taken},
        {"a file another module wrote, the module's code empty", "", "\nint oldK1;", "K1", false,
         Met::Taken},
        {"a file another module wrote, the module's code typed", "\nint typed;", "\nint oldK1;",
         "K1", false, Met::Asked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c);
        std::vector<std::string> warnings;
        std::vector<OutsideCode> asked;
        const bool taken = P().ReloadUserCode(&warnings, &asked);
        const Met byReturn = !asked.empty() ? Met::Asked : taken ? Met::Taken : Met::Same;
        EXPECT_STREQ(NameOf(byReturn), NameOf(c.expected)) << "by the return to the window";
        if (byReturn == Met::Taken) {
            EXPECT_EQ(Code(), fileCode_);
        }

        Prepare(c);
        std::vector<std::string> takenBySave;
        const std::vector<ChangedFile> found = P().ChangedFilesInTheWay({}, &takenBySave);
        const Met bySave = !found.empty()         ? Met::Asked
                           : !takenBySave.empty() ? Met::Taken
                                                  : Met::Same;
        EXPECT_STREQ(NameOf(bySave), NameOf(c.fileWasThisModules ? c.expected : Met::Asked))
            << "by the save";
        if (bySave == Met::Taken) {
            EXPECT_EQ(Code(), fileCode_);
        }
    }
}

}  // namespace
}  // namespace QN::Designer
