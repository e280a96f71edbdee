// A module whose file cannot be read when the project is opened (moved away, something else in
// its place) must not leave the project at the next save: the save lists it where it was, says
// so, and leaves its files as they are, so that the module is back, with its code, once its file
// is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "designer/project/module_file.h"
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

// A module file counts only when it holds the module its entry names. Whatever else stands in
// its place (a copy of another module, a module of another name or case, one the project already
// holds) leaves that entry unread: kept and listed, its files never written, and no other
// module's files written from it.
// Writes the module file of a module named name with a port of its own.
void WriteModuleNamed(const std::string& path, const std::string& name) {
    Module m(name);
    m.inPorts.push_back(InPort("p_" + name, "int", IPoint(0, 16)));
    std::ofstream(path, std::ios::binary) << ModuleFileBytes(m);
}

// A project file listing names, with no packages and empty lists.
void WriteProjectListing(const std::string& path, const std::vector<std::string>& names) {
    Bytes b;
    b.Header(207).Strs(names).U32(0).Str(kUuid);
    for (int i = 0; i < 20; ++i) b.Str("");
    std::ofstream(path, std::ios::binary) << b.str();
}

class MisplacedModuleTest : public UnreadModuleTest {
protected:
    static constexpr const char* kNames[] = {"K0", "K1", "K2", "K3", "K4"};

    // The project kp with K0 to K4, each with a port and user code of its own, saved.
    void SaveFiveModules() {
        P().SetPath(Dir() + "kp.orn");
        for (const char* name : kNames) {
            Module& m = P().AddModule(name);
            m.headerUserCode = std::string("\n// code of ") + name;
            m.inPorts.push_back(InPort(std::string("p_") + name, "int", IPoint(0, 16)));
        }
        P().Save();
    }

    // The bytes of every file of every name, missing ones as "".
    std::map<std::string, std::string> AllFiles(const std::vector<std::string>& names) const {
        std::map<std::string, std::string> files;
        for (const std::string& name : names)
            for (const char* extension : {".h", ".cpp", ".ornmod"}) {
                const std::string path = Dir() + name + extension;
                files[name + extension] = fs::is_regular_file(path) ? folder.Read(name + extension)
                                                                    : std::string("(none)");
            }
        return files;
    }
};

TEST_F(MisplacedModuleTest, AnEntryWhoseFileHoldsAnotherModuleIsKeptUnread) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> damage;
        std::vector<std::string> listed;     // the project file's names
        std::string unread;                  // the entry kept unread
        std::string warning;                 // after the folder
        std::vector<std::string> strangers;  // names whose files must never appear
    };
    const std::vector<std::string> all(std::begin(kNames), std::end(kNames));
    const Case cases[] = {
        {"K0.ornmod a copy of K3's",
         [](const std::string& dir) {
             fs::copy_file(dir + "K3.ornmod", dir + "K0.ornmod",
                           fs::copy_options::overwrite_existing);
         },
         all,
         "K0",
         "K0.ornmod holds the module K3, not K0; the module K0 is kept unread",
         {}},
        {"K3.ornmod holding Q",
         [](const std::string& dir) { WriteModuleNamed(dir + "K3.ornmod", "Q"); },
         all,
         "K3",
         "K3.ornmod holds the module Q, not K3; the module K3 is kept unread",
         {"Q"}},
        {"K3.ornmod holding k3",
         [](const std::string& dir) { WriteModuleNamed(dir + "K3.ornmod", "k3"); },
         all,
         "K3",
         "K3.ornmod holds the module k3, not K3; the module K3 is kept unread",
         {"k3"}},
        {"K1.ornmod holding K2, which the project holds",
         [](const std::string& dir) { WriteModuleNamed(dir + "K1.ornmod", "K2"); },
         all,
         "K1",
         "K1.ornmod holds the module K2, not K1; the module K1 is kept unread",
         {}},
        {"an entry named ..",
         [](const std::string& dir) {
             WriteProjectListing(dir + "kp.orn", {"K0", "K1", "..", "K2", "K3", "K4"});
         },
         {"K0", "K1", "..", "K2", "K3", "K4"},
         "..",
         "kp.orn lists the module \"..\", which cannot be a module's file name; the module .. "
         "is kept unread",
         {}},
        {"an entry named sub/EV",
         [](const std::string& dir) {
             WriteProjectListing(dir + "kp.orn", {"sub/EV", "K0", "K1", "K2", "K3", "K4"});
             fs::create_directory(dir + "sub");
             WriteModuleNamed(dir + "sub/EV.ornmod", "EV");
         },
         {"sub/EV", "K0", "K1", "K2", "K3", "K4"},
         "sub/EV",
         "kp.orn lists the module \"sub/EV\", which cannot be a module's file name; the module "
         "sub/EV is kept unread",
         {"EV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        P() = Project();
        SaveFiveModules();
        c.damage(Dir());
        std::vector<std::string> names = all;
        names.insert(names.end(), c.strangers.begin(), c.strangers.end());
        const std::map<std::string, std::string> before = AllFiles(names);
        const std::string subFile =
            fs::exists(Dir() + "sub/EV.ornmod") ? folder.Read("sub/EV.ornmod") : "";

        const std::vector<std::string> opened = P().Open(Dir() + "kp.orn");
        EXPECT_EQ(opened, std::vector<std::string>{Dir() + c.warning});
        ASSERT_EQ(P().unreadModules.size(), 1u);
        EXPECT_EQ(P().unreadModules.front().name, c.unread);
        std::vector<std::string> taken;
        for (const std::string& name : all)
            if (name != c.unread) taken.push_back(name);
        EXPECT_EQ(ModuleNames(), taken);
        // Each module taken is its own file's, with its own port.
        for (const Module& m : P().modules) {
            ASSERT_EQ(m.inPorts.size(), 1u) << m.name;
            EXPECT_EQ(m.inPorts.front().name, "p_" + m.name);
        }

        const std::vector<std::string> saved = P().Save();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_NE(saved.front().find("The module " + c.unread + " is kept unread: "),
                  std::string::npos)
            << saved.front();
        EXPECT_EQ(ReadProjectFile(Dir() + "kp.orn").moduleNames, c.listed);
        // The unread entry's files and every stranger's are as they were, and every module's
        // file still holds that module.
        const std::map<std::string, std::string> after = AllFiles(names);
        for (const std::string& name : names) {
            if (name != c.unread && !std::count(c.strangers.begin(), c.strangers.end(), name))
                continue;
            for (const char* extension : {".h", ".cpp", ".ornmod"})
                EXPECT_EQ(after.at(name + extension), before.at(name + extension))
                    << name << extension;
        }
        if (!subFile.empty()) {
            EXPECT_EQ(folder.Read("sub/EV.ornmod"), subFile);
        }
        for (const std::string& name : taken) {
            std::string problem;
            const std::optional<Module> there = ReadModuleFile(Dir() + name + ".ornmod", problem);
            ASSERT_TRUE(there) << problem;
            EXPECT_EQ(there->name, name);
            ASSERT_EQ(there->inPorts.size(), 1u);
            EXPECT_EQ(there->inPorts.front().name, "p_" + name);
        }
        // Opened again, the same entry is unread and nothing else changed.
        EXPECT_EQ(P().Open(Dir() + "kp.orn"), std::vector<std::string>{Dir() + c.warning});
        EXPECT_EQ(ModuleNames(), taken);
    }
}

TEST_F(MisplacedModuleTest, RemovingAnUnreadEntryDropsItFromTheProjectFileOnly) {
    SaveFiveModules();
    fs::rename(Dir() + "K1.ornmod", Dir() + "K1.aside");
    WriteModuleNamed(Dir() + "K2.ornmod", "Q");
    const std::map<std::string, std::string> before = AllFiles({"K1", "K2"});
    P().Open(Dir() + "kp.orn");
    ASSERT_EQ(P().unreadModules.size(), 2u);
    EXPECT_FALSE(P().RemoveUnreadModule("K3"));  // read: not an unread entry
    EXPECT_TRUE(P().RemoveUnreadModule("K1"));
    EXPECT_FALSE(P().ListsUnreadModule("K1"));
    // Its name is free again; the other unread entry keeps its place.
    EXPECT_EQ(ModuleNameRefusal("K1", P()), "");
    P().Save();
    EXPECT_EQ(ReadProjectFile(Dir() + "kp.orn").moduleNames,
              (std::vector<std::string>{"K0", "K2", "K3", "K4"}));
    EXPECT_EQ(AllFiles({"K1", "K2"}), before);
}

}  // namespace
}  // namespace QN::Designer
