// Saving into a folder that holds another project's modules of the same names: the save must
// not replace that project's files, its user code among them, unless told to.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "designer/project/module_file.h"
#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

// The using declarations make these members public, so each row's prepare lambda can reach them
// through an OthersFilesTest reference.
class OthersFilesTest : public StoreTest {
public:
    using StoreTest::Dir;
    using StoreTest::folder;
    using StoreTest::P;

    // Another project "other" in the folder with its own module K0 and user code.
    void SaveOtherProject() {
        // A second project, apart from P(), saved straight into Dir(), so its K0 files sit where
        // this project will save.
        Project other;
        other.SetPath(Dir() + "other.orn");
        other.AddModule("K0").headerUserCode = "\n// the other project's code";
        other.Save();
    }

    // This project, with K0 and K1, saved in its own folder first.
    void SaveOwnProject() {
        // The project's first save goes to the subfolder mine, so it never meets the files the
        // rows put in Dir(). The subfolder is made before Save, which writes into it.
        P().SetPath(Dir() + "mine/mine.orn");
        fs::create_directory(Dir() + "mine");
        P().AddModule("K0");
        P().AddModule("K1");
        P().Save();
    }
};

// Each row first makes P() save into mine, then prepares Dir(), then moves P()'s path into Dir().
// OthersFilesInTheWay must list exactly the row's paths in row order. A plain save must then fail
// with the refusal and change no file. Save(true) goes ahead, and K0.ornmod afterwards holds this
// project's K0, compared by uuid.
TEST_F(OthersFilesTest, ASaveRefusesToReplaceAnotherProjectsModuleFilesUnlessTold) {
    struct Row {
        const char* what;
        std::function<void(OthersFilesTest&)> prepare;  // before this project saves into Dir()
        std::string saveAs;                             // this project's file name there
        std::vector<std::string> others;                // relative to Dir()
    };
    const Row rows[] = {
        {"another project's modules",
         [](OthersFilesTest& t) { t.SaveOtherProject(); },
         "mine",
         {"K0.h", "K0.cpp", "K0.ornmod"}},
        {"another project's modules, saved under that project's name too",
         [](OthersFilesTest& t) { t.SaveOtherProject(); },
         "other",
         {"K0.h", "K0.cpp", "K0.ornmod", "other.h", "other.orn"}},
        {"another project of this name, with modules of other names",
         [](OthersFilesTest& t) {
             // A different project under this project's own name: its module names differ, so only
             // mine.h and mine.orn clash.
             Project other;
             other.SetPath(t.Dir() + "mine.orn");
             other.AddModule("M0");
             other.AddModule("M1");
             other.defines[0] = "THEIRS";
             other.Save();
         },
         "mine",
         {"mine.h", "mine.orn"}},
        {"an earlier save of this very project that lists a module it no longer holds",
         [](OthersFilesTest& t) {
             // The mine.orn left in Dir() still lists K2, which this project no longer holds, so
             // it counts as another's file.
             t.P().SetPath(t.Dir() + "mine.orn");
             t.P().AddModule("K2");
             t.P().Save();
             t.P().RemoveModule("K2");
             t.P().SetPath(t.Dir() + "mine/mine.orn");
             t.P().Save();
         },
         "mine",
         {"mine.h", "mine.orn"}},
        {"a header of this project's name that no project wrote",
         [](OthersFilesTest& t) { t.folder.Write("mine.h", "// somebody's header\n"); },
         "mine",
         {"mine.h"}},
        {"a header of that name that no project lists and this one did not write",
         [](OthersFilesTest& t) { t.folder.Write("K1.h", "// somebody's header\n"); },
         "mine",
         {"K1.h"}},
        {"an earlier save of this very project, since saved elsewhere",
         [](OthersFilesTest& t) {
             // Both files left in Dir() were written by this very project, so nothing stands in
             // the way and the plain save must succeed.
             t.P().SetPath(t.Dir() + "mine.orn");
             t.P().Save();
             t.P().SetPath(t.Dir() + "mine/mine.orn");
             t.P().Save();
         },
         "mine",
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The whole folder is wiped and made again, so no row sees files from the row before.
        fs::remove_all(folder.Path());
        fs::create_directory(folder.Path());
        P() = Project();
        SaveOwnProject();
        row.prepare(*this);
        // Path and content of each regular file directly in the folder; the subfolder mine is
        // passed over.
        const auto files = [this] {
            std::set<std::pair<std::string, std::string>> found;
            for (const auto& entry : fs::directory_iterator(folder.Path()))
                if (entry.is_regular_file())
                    found.emplace(entry.path(), folder.Read(entry.path().filename()));
            return found;
        };
        const std::set<std::pair<std::string, std::string>> before = files();

        P().SetPath(Dir() + row.saveAs + ".orn");
        std::vector<std::string> expected;
        for (const std::string& name : row.others) expected.push_back(Dir() + name);
        EXPECT_EQ(P().OthersFilesInTheWay(), expected);
        // With nothing in the way, only the plain save is checked; continue skips the refusal and
        // forced-save checks.
        if (expected.empty()) {
            EXPECT_NO_THROW(P().Save());
            continue;
        }
        EXPECT_EQ(FailureOf([&] { P().Save(); }),
                  OthersFilesRefusal(Dir() + row.saveAs + ".orn", expected));
        // The refused save left every file as it was, content included.
        EXPECT_EQ(files(), before);

        // true forces the save over the files listed as in the way.
        P().Save(true);
        std::string problem;
        EXPECT_EQ(ReadModuleFileChecked(Dir() + "K0.ornmod", problem)->uuid,
                  P().FindModule("K0")->uuid);
    }
}

}  // namespace
}  // namespace QN::Designer
