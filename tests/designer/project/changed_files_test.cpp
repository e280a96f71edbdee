// A save never writes silently over a file that is not as the designer last read or wrote it:
// an outside edit (whatever the file's time), another program's save, the files of a module that
// left the project under the name a new module took.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "designer/project/module_file.h"
#include "platform/text_file.h"
#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

const std::string kRegion = "#pragma region ORN User Code\n";
const std::string kEnd = "\n#pragma endregion\n";

// The project demo with module K1, saved and opened again, as a user has it after an open.
class ChangedFilesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        SaveAndOpen(Dir() + "demo.orn", {{"K1", "\nint designer;"}});
    }
    Module& K1() { return *P().FindModule("K1"); }
    // The header with its region holding code, as another editor leaves it.
    void EditHeaderOutside(const std::string& code) {
        std::string text = folder.Read("K1.h");
        const std::size_t begin = text.find("#pragma region ORN User Code");
        const std::size_t end = text.rfind("#pragma endregion");
        text = text.substr(0, begin) + kRegion + code + "\r\n" + text.substr(end);
        folder.Write("K1.h", text);
    }
    void SetOlderTime(const std::string& name) {
        fs::last_write_time(
            folder.Path() + "/" + name,
            fs::last_write_time(folder.Path() + "/" + name) - std::chrono::hours(72));
    }
};

// Runs work as another program on the same folder would (a process of its own, started after the
// old versions of earlier saves are let go); whether it ended without an exception.
bool InAnotherProgram(const std::function<void()>& work) {
    platform::FinishReleases();
    const pid_t child = ForkAfterReleases();
    if (child < 0) return false;
    if (child == 0) {
        int code = 1;
        try {
            work();
            code = 0;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ChangedFilesTest, EachWayAFileChangesSinceItWasReadIsMetByTheSave) {
    struct Row {
        const char* what;
        std::function<void()> change;
        bool asked;          // else the save goes through
        const char* header;  // what K1.h holds afterwards (a part of it), or nullptr
    };
    const Row rows[] = {
        {"the region edited outside: its code is taken",
         [this] { EditHeaderOutside("int outside;"); }, false, "int outside;"},
        {"edited outside and brought back with an older time",
         [this] {
             EditHeaderOutside("int restored;");
             SetOlderTime("K1.h");
         },
         false, "int restored;"},
        {"edited outside while the designer changed the same code",
         [this] {
             EditHeaderOutside("int outside;");
             K1().headerUserCode = "\nint typedHere;";
         },
         true, "int outside;"},
        {"the module file saved by another",
         [this] { folder.Write("K1.ornmod", "another's drawing"); }, true, nullptr},
        {"the project file saved by another",
         [this] { folder.Write("demo.orn", "another's project"); }, true, nullptr},
        {"only touched", [this] { SetOlderTime("K1.ornmod"); }, false, nullptr},
        {"saved again with LF line ends",
         [this] { folder.Write("K1.h", platform::NormaliseLineEnds(folder.Read("K1.h"))); }, false,
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        row.change();
        K1().pageWidth = 5;  // a change of the drawing, so that every file is written
        const std::string moduleFile = folder.Read("K1.ornmod");
        const std::string projectFile = folder.Read("demo.orn");
        const ChangedFilesAnswers cancel(platform::ChangedFilesAnswer::Cancel);
        if (row.asked) {
            EXPECT_THROW(P().Save(), SaveStopped);
            ASSERT_EQ(cancel.asked.size(), 1u);
            EXPECT_TRUE(cancel.offeredReload[0]);
            // Nothing written.
            EXPECT_EQ(folder.Read("K1.ornmod"), moduleFile);
            EXPECT_EQ(folder.Read("demo.orn"), projectFile);
        } else {
            EXPECT_NO_THROW(P().Save());
            EXPECT_TRUE(cancel.asked.empty());
        }
        if (row.header) {
            EXPECT_NE(folder.Read("K1.h").find(row.header), std::string::npos)
                << folder.Read("K1.h");
        }
    }
}

// A header whose region a save wrote with a generated stub after the module's code (a function
// added since the open, its body inline), changed outside only in its generated part: the save
// has no code to take from it and says nothing of it; the module's code stays its own.
TEST_F(ChangedFilesTest, AGeneratedPartChangedOutsideGivesTheSaveNothingToTake) {
    ASSERT_TRUE(K1().inlineFunctions);
    const std::string code = K1().headerUserCode;
    K1().functions.push_back(Function("Worker", {}, FunctionType::Fiber));
    P().Save();
    std::string header = folder.Read("K1.h");
    ASSERT_NE(header.find("void Worker()"), std::string::npos);
    header.insert(header.find("#ifndef"), "// another day\r\n");
    folder.Write("K1.h", header);

    K1().pageWidth = 5;
    const ChangedFilesAnswers cancel(platform::ChangedFilesAnswer::Cancel);
    for (const std::string& warning : P().Save())
        EXPECT_EQ(warning.find("taken into the save"), std::string::npos) << warning;
    EXPECT_TRUE(cancel.asked.empty());
    EXPECT_EQ(K1().headerUserCode, code);
    EXPECT_EQ(folder.Read("K1.h").find("// another day"), std::string::npos);
}

// Overwrite writes, keeping each changed file beside itself, and the next save does not ask
// again; Reload writes nothing and says so.
TEST_F(ChangedFilesTest, OverwriteKeepsACopyAndReloadWritesNothing) {
    folder.Write("K1.ornmod", "another's drawing");
    K1().pageWidth = 5;
    {
        const ChangedFilesAnswers reload(platform::ChangedFilesAnswer::Reload);
        try {
            P().Save();
            ADD_FAILURE() << "saved";
        } catch (const SaveStopped& e) {
            EXPECT_EQ(e.choice, SaveStopped::Choice::Reload);
            EXPECT_NE(e.Message().find(Dir() + "K1.ornmod"), std::string::npos);
        }
        EXPECT_EQ(folder.Read("K1.ornmod"), "another's drawing");
    }
    const ChangedFilesAnswers overwrite(platform::ChangedFilesAnswer::Overwrite);
    P().Save();
    EXPECT_EQ(folder.Read("K1.ornmod.replaced"), "another's drawing");
    EXPECT_NE(folder.Read("K1.ornmod"), "another's drawing");
    folder.Write("K1.ornmod", "once more");
    P().Save();
    EXPECT_EQ(folder.Read("K1.ornmod.replaced.1"), "once more");
    K1().pageWidth = 6;
    P().Save();
    EXPECT_EQ(overwrite.asked.size(), 2u);
}

// A module removed from the project keeps its files; a new module of its name, a rename onto it
// or a stray file of that name never writes over them unasked.
TEST_F(ChangedFilesTest, FilesNoModuleOfTheProjectWroteAreNotWrittenOver) {
    struct Row {
        const char* what;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"a new module takes a removed one's name",
         [this] {
             P().AddModule("K9").headerUserCode = "\nint oldK9;";
             P().Save();
             P().RemoveModule("K9");
             P().Save();
             P().AddModule("K9");
         }},
        {"a module renamed onto a removed one's name",
         [this] {
             P().AddModule("K9").headerUserCode = "\nint oldK9;";
             P().Save();
             P().RemoveModule("K9");
             P().Save();
             P().RenameModule("K1", "K9");
         }},
        {"files of that name the project never wrote",
         [this] {
             folder.Write("K9.h", kRegion + "int oldK9;" + kEnd);
             folder.Write("K9.ornmod", "stray");
             P().AddModule("K9");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        row.change();
        const std::string header = folder.Read("K9.h");
        const ChangedFilesAnswers cancel(platform::ChangedFilesAnswer::Cancel);
        EXPECT_THROW(P().Save(), SaveStopped);
        ASSERT_EQ(cancel.asked.size(), 1u);
        EXPECT_NE(cancel.asked[0].find(Dir() + "K9.h (not written by this module of the project)"),
                  std::string::npos)
            << cancel.asked[0];
        EXPECT_EQ(folder.Read("K9.h"), header);
        EXPECT_NE(header.find("int oldK9;"), std::string::npos);
    }
}

// Two programs on one project: the one that saves second finds the first one's files and does
// not drop its drawing.
TEST_F(ChangedFilesTest, TheSecondOfTwoProgramsDoesNotDropTheFirstOnesSave) {
    ASSERT_TRUE(InAnotherProgram([] {
        GetProject().FindModule("K1")->inPorts.push_back(InPort("fromFirst", "int", IPoint()));
        GetProject().Save();
    }));
    const std::string firstsModule = folder.Read("K1.ornmod");

    K1().pageWidth = 9;
    EXPECT_THROW(P().Save(), SaveStopped);  // nobody to ask: nothing written
    EXPECT_EQ(folder.Read("K1.ornmod"), firstsModule);

    const ChangedFilesAnswers overwrite(platform::ChangedFilesAnswer::Overwrite);
    P().Save();
    EXPECT_EQ(folder.Read("K1.ornmod.replaced"), firstsModule);
    std::string problem;
    const std::optional<Module> kept = ReadModuleFile(Dir() + "K1.ornmod.replaced", problem);
    ASSERT_TRUE(kept) << problem;
    EXPECT_NE(kept->FindPort("fromFirst"), nullptr);
}

// A touch of the code files, then another program's save of the project, which stores their new
// times in the module file: the module file differs from what this program read in those times
// alone, which is nothing to ask about.
TEST_F(ChangedFilesTest, AnotherProgramsSaveAfterATouchIsNoQuestion) {
    P().Save();  // the module file as a save of the opened module writes it
    for (const char* name : {"K1.h", "K1.cpp"})
        fs::last_write_time(folder / name,
                            fs::file_time_type::clock::now() + std::chrono::hours(1));
    ASSERT_TRUE(InAnotherProgram([this] {
        GetProject() = Project();
        GetProject().Open(Dir() + "demo.orn");
        GetProject().Save();
    }));

    K1().pageWidth = 9;
    const ChangedFilesAnswers cancel(platform::ChangedFilesAnswer::Cancel);
    EXPECT_NO_THROW(P().Save());
    EXPECT_TRUE(cancel.asked.empty()) << cancel.asked[0];
    std::string problem;
    const std::optional<Module> saved = ReadModuleFile(Dir() + "K1.ornmod", problem);
    ASSERT_TRUE(saved) << problem;
    EXPECT_EQ(saved->pageWidth, 9);
}

}  // namespace
}  // namespace QN::Designer
