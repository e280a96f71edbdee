// Opening a project whose last save a crash cut off while it put its files in place, when the
// recovery cannot finish that save: the open must say so, naming what is in the way, keep the
// journal, and open nothing of the folder's mix of two saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store_fixture.h"
#include "support/journal_bytes.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

class UnfinishedSaveTest : public StoreTest {
protected:
    // The two saves differ in every file: the project's lists, each module's settings and code.
    static void SetState(Project& p, const std::string& state) {
        p.defines[0] = state;
        for (Module& m : p.modules) {
            m.traceFile = state;
            m.headerUserCode = "\n// " + state + " " + m.name;
        }
    }

    // The folder as a save of the state "new" leaves it when it is killed right after writing its
    // journal: the project saved as "old", every new file staged beside its target. The new files
    // are those the same project writes into a folder of its own.
    void SaveCutOffAfterItsJournal() {
        P().SetPath(Dir() + "demo.orn");
        P().AddModule("A");
        P().AddModule("B");
        SetState(P(), "old");
        P().Save();
        Project next = P();
        next.directory = Dir() + "next/";
        fs::create_directory(next.directory);
        SetState(next, "new");
        next.Save();
        std::vector<std::pair<std::string, std::string>> renames;
        int count = 0;
        for (const auto& entry : fs::directory_iterator(next.directory)) {
            const std::string target = entry.path().filename();
            const std::string temporary =
                "." + target + ".~999999997." + std::to_string(count++) + ".0";
            fs::rename(entry.path(), Dir() + temporary);
            renames.emplace_back(temporary, target);
        }
        fs::remove(next.directory);
        folder.Write(".demo.orn.~journal", QN::testing::JournalBytes(renames));
    }
};

// Whatever stands in the way, the open fails before it changes the open project, says which file
// could not be put in place, and keeps the journal; cleared, the next open completes the save.
TEST_F(UnfinishedSaveTest, AnOpenThatCannotCompleteTheLastSaveFailsAndKeepsItsJournal) {
    for (const std::string blocked : {"B.h", "A.ornmod", "demo.orn"}) {
        SCOPED_TRACE(blocked);
        GetProject() = Project();
        fs::remove_all(folder.Path());
        fs::create_directory(folder.Path());
        SaveCutOffAfterItsJournal();
        fs::remove(Dir() + blocked);
        fs::create_directory(Dir() + blocked);
        folder.Write(blocked + "/keep", "the user's");

        P().name = "open";
        P().directory = "/open/";
        const std::string file = Dir() + "demo.orn";
        EXPECT_EQ(FailureOf([&] { P().Open(file); }),
                  "Failed to open " + file +
                      ": the last save in its folder could not be completed, so the folder "
                      "holds files of two saves. Nothing can be put in the place of " +
                      Dir() + blocked +
                      ". Move that out of the way and open the project again to complete the "
                      "save (" +
                      Dir() + ".demo.orn.~journal records it).");
        EXPECT_EQ(P().name, "open");
        EXPECT_EQ(P().directory, "/open/");
        EXPECT_EQ(P().modules.size(), 2u);  // those of the project still open
        EXPECT_TRUE(fs::exists(Dir() + ".demo.orn.~journal"));
        // Asked again, it says the same.
        EXPECT_NE(FailureOf([&] { P().Open(file); }), "");

        fs::remove_all(Dir() + blocked);
        ASSERT_NO_THROW(P().Open(file));
        EXPECT_FALSE(fs::exists(Dir() + ".demo.orn.~journal"));
        EXPECT_EQ(P().defines[0], "new");
        ASSERT_EQ(P().modules.size(), 2u);
        for (const Module& m : P().modules) {
            EXPECT_EQ(m.traceFile, "new") << m.name;
            EXPECT_EQ(m.headerUserCode.rfind("\n// new " + m.name, 0), 0u) << m.name;
        }
    }
}

}  // namespace
}  // namespace QN::Designer
