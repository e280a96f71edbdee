// A module whose file cannot be read when the project is opened (moved away, something else in
// its place) must not leave the project at the next save: the save lists it where it was, says
// so, and leaves its files as they are, so that the module is back, with its code, once its file
// is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "designer/project/name_rules.h"
#include "designer/project/project_record.h"
#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

struct Damage {
    const char* what;
    const char* reason;  // what the open's warning adds to the file's name
    std::function<void(const std::string& file, const std::string& aside)> apply;
};

const Damage kDamages[] = {
    {"moved away", ": No such file or directory",
     [](const std::string& file, const std::string& aside) { fs::rename(file, aside); }},
    {"a folder in its place", ": it is a folder, not a file",
     [](const std::string& file, const std::string& aside) {
         fs::rename(file, aside);
         fs::create_directory(file);
     }},
    {"an empty file in its place", "",
     [](const std::string& file, const std::string& aside) {
         fs::rename(file, aside);
         std::ofstream{file};
     }},
};

class UnreadModuleTest : public StoreTest {
protected:
    // The project kp with K1 to K4, each with user code of its own in its header, saved.
    void SaveProject() {
        P().SetPath(Dir() + "kp.orn");
        for (const char* name : {"K1", "K2", "K3", "K4"})
            P().AddModule(name).headerUserCode = std::string("\n// code of ") + name;
        P().Save();
    }

    // The bytes of every file of the named modules.
    std::map<std::string, std::string> FilesOf(const std::vector<std::string>& names) const {
        std::map<std::string, std::string> files;
        for (const std::string& name : names)
            for (const char* extension : {".h", ".cpp"})
                files[name + extension] = folder.Read(name + extension);
        return files;
    }

    std::vector<std::string> ModuleNames() const {
        std::vector<std::string> names;
        for (const Module& m : GetProject().modules) names.push_back(m.name);
        return names;
    }
};

TEST_F(UnreadModuleTest, StaysListedInItsPlaceAndItsFilesUntouchedUntilItCanBeReadAgain) {
    const std::vector<std::string> unread{"K1", "K3"};  // the first listed, and one inside
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        P() = Project();
        SaveProject();
        const std::map<std::string, std::string> files = FilesOf(unread);
        for (const std::string& name : unread)
            damage.apply(Dir() + name + ".ornmod", Dir() + name + ".aside");

        const std::vector<std::string> opened = P().Open(Dir() + "kp.orn");
        EXPECT_EQ(opened, (std::vector<std::string>{
                              "Failed to open " + Dir() + "K1.ornmod" + damage.reason,
                              "Failed to open " + Dir() + "K3.ornmod" + damage.reason}));
        EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"K2", "K4"}));

        // Nothing of the project may take an unread module's name: the save would write its
        // files over the ones kept.
        EXPECT_THROW(P().AddModule("K3"), Exception);
        EXPECT_THROW(P().RenameModule("K2", "K1"), Exception);
        EXPECT_NE(ProjectNameRefusal("K3", P()), "");
        P().SetPath(Dir() + "K3.orn");  // Save As under its name: the header would be K3's
        EXPECT_NE(FailureOf([this] { P().Save(); }), "");
        EXPECT_EQ(FilesOf(unread), files);
        P().SetPath(Dir() + "kp.orn");

        P().AddModule("K5");
        const std::vector<std::string> saved = P().Save();
        ASSERT_EQ(saved.size(), 2u);
        for (std::size_t i = 0; i < unread.size(); ++i)
            EXPECT_EQ(saved[i].rfind("The module " + unread[i] + " is kept unread: " + Dir() +
                                         unread[i] + ".ornmod could not be read",
                                     0),
                      0u)
                << saved[i];
        EXPECT_EQ(ReadProjectFile(Dir() + "kp.orn").moduleNames,
                  (std::vector<std::string>{"K1", "K2", "K3", "K4", "K5"}));
        EXPECT_EQ(FilesOf(unread), files);
        for (const std::string& name : unread)
            EXPECT_FALSE(fs::is_regular_file(Dir() + name + ".ornmod") &&
                         fs::file_size(Dir() + name + ".ornmod") > 0);

        for (const std::string& name : unread) {
            fs::remove_all(Dir() + name + ".ornmod");
            fs::rename(Dir() + name + ".aside", Dir() + name + ".ornmod");
        }
        EXPECT_EQ(P().Open(Dir() + "kp.orn"), std::vector<std::string>{});
        EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"K1", "K2", "K3", "K4", "K5"}));
        for (const std::string& name : unread)
            EXPECT_NE(P().FindModule(name)->headerUserCode.find("// code of " + name),
                      std::string::npos);
        EXPECT_TRUE(P().unreadModules.empty());
    }
}

}  // namespace
}  // namespace QN::Designer
