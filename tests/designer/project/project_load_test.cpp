/*
 * Checks Project::Open against project files built byte by byte by ProjectFile, for any version.
 * The fixture first fills every field of the open project and keeps a copy in before, so
 * ExpectUnchanged can show that a failed open left it all alone. Further tests cover: the fields
 * each version lacks, damaged or missing files, the order of modules and warnings in small and
 * large projects, user code taken from generated files, packages, and the pins of instances whose
 * module changed on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "designer/project/module_file.h"
#include "store_fixture.h"
#include "util/paths.h"
#include "util/registry.h"
#include "designer/model/orn_designer_common.h"

namespace QN::Designer {
namespace {

// A project file of the given version holding the fields that version had: the lists each hold
// their kind's initial and the configuration index.
std::string ProjectFile(std::uint32_t version, const std::vector<std::string>& names,
                        const std::vector<std::string>& packages = {}) {
    Bytes b;
    b.Header(version).Strs(names).Strs(packages);
    if (version >= 200) b.Str(kUuid);
    auto lists = [&b](const std::string& kind) {
        for (int i = 0; i < 5; ++i) b.Str(kind + std::to_string(i));
    };
    if (version >= 201) lists("I"), lists("L");
    if (version >= 202) lists("D");
    if (version >= 207) lists("F");
    return b.str();
}

// The project open before: every field set, so that a load that keeps or mixes in anything of it
// shows.
class ProjectLoadTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        P().name = "old";
        P().directory = "/old/";
        P().modules.emplace_back("Old");
        P().packages.insert("old.orn");
        for (unsigned i = 0; i < ConfigurationCount; ++i) {
            P().includeDirectories[i] = P().linkDirectories[i] = "X";
            P().dependencies[i] = P().defines[i] = "X";
        }
        // The copy is taken after every field is set, so any field the open leaves behind differs
        // from what a fresh file gives.
        before = P();
    }

    void WriteModule(const std::string& name) {
        Module m(name);
        m.inPorts.push_back(InPort("in1", "int", IPoint(0, 16)));
        WriteModuleFile(Dir() + name + ".ornmod", m);
    }

    std::vector<std::string> ModuleNames() {
        std::vector<std::string> names;
        for (const Module& m : P().modules) names.push_back(m.name);
        return names;
    }

    // Only these fields are compared: name, directory, module names, packages, uuid, include
    // directories and defines.
    void ExpectUnchanged() {
        EXPECT_EQ(P().name, before.name);
        EXPECT_EQ(P().directory, before.directory);
        EXPECT_EQ(ModuleNames(), std::vector<std::string>{"Old"});
        EXPECT_EQ(P().packages, before.packages);
        EXPECT_EQ(P().uuid, before.uuid);
        EXPECT_EQ(P().includeDirectories, before.includeDirectories);
        EXPECT_EQ(P().defines, before.defines);
    }

    Project before;
};

// Versions below 200 have no uuid, so the open makes a new one: 36 characters, neither kUuid nor
// the old one. Lists a version lacks become empty; 206, for example, has I, L and D but no
// defines, which came with 207. The name comes from the file name, "demo".
TEST_F(ProjectLoadTest, OlderVersionsResetTheListsTheyLack) {
    struct Row {
        std::uint32_t version;
        bool uuid, includeAndLink, dependencies, defines;
    };
    const Row rows[] = {
        {101, false, false, false, false}, {199, false, false, false, false},
        {200, true, false, false, false},  {201, true, true, false, false},
        {202, true, true, true, false},    {206, true, true, true, false},
        {207, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        // Reset for each row, since a successful open replaces the fields.
        GetProject() = before;
        folder.Write("demo.orn", ProjectFile(row.version, {}));
        EXPECT_TRUE(P().Open(Dir() + "demo.orn").empty());
        EXPECT_EQ(P().name, "demo");
        EXPECT_EQ(P().directory, Dir());
        EXPECT_EQ(P().uuid == kUuid, row.uuid);
        EXPECT_EQ(P().uuid.size(), 36u);
        EXPECT_NE(P().uuid, before.uuid);
        EXPECT_EQ(P().includeDirectories[4], row.includeAndLink ? "I4" : "");
        EXPECT_EQ(P().linkDirectories[0], row.includeAndLink ? "L0" : "");
        EXPECT_EQ(P().dependencies[2], row.dependencies ? "D2" : "");
        EXPECT_EQ(P().defines[3], row.defines ? "F3" : "");
        EXPECT_TRUE(P().modules.empty());
        EXPECT_TRUE(P().packages.empty());
    }
}

// A project file that cannot be read whole changes nothing: not the modules, not the name.
TEST_F(ProjectLoadTest, AFileThatCannotBeReadWholeChangesNothing) {
    // The rows are every prefix of a valid file, from zero bytes to one byte short. Then the name
    // count at offset 8 made huge, then plain text. Every row must fail with the path and leave
    // everything as before.
    WriteModule("A");
    const std::string valid = ProjectFile(207, {"A"}, {"p.orn"});
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::size_t size = 0; size < valid.size(); ++size)
        rows.emplace_back("cut at " + std::to_string(size), valid.substr(0, size));
    std::string hugeCount = valid;
    hugeCount.replace(8, 4, "\xFF\xFF\xFF\xFF");
    rows.emplace_back("huge name count", hugeCount);
    rows.emplace_back("not a project file", "just some text that is no project");

    for (const auto& [what, bytes] : rows) {
        SCOPED_TRACE(what);
        folder.Write("demo.orn", bytes);
        const std::string failure = FailureOf([&] { P().Open(Dir() + "demo.orn"); });
        EXPECT_EQ(failure.rfind("Failed to open " + Dir() + "demo.orn", 0), 0u) << failure;
        ExpectUnchanged();
    }
    // A missing file adds the system's reason after the path.
    EXPECT_EQ(FailureOf([&] { P().Open(Dir() + "missing.orn"); }),
              "Failed to open " + Dir() + "missing.orn: No such file or directory");
    ExpectUnchanged();
}

// B loads. P::Q gives neither a module nor a warning, and the second B is dropped without one. a/b
// and .. are warned about by their quoted names. Missing carries the system's reason, and the
// empty Y.ornmod carries none. ...ornmod, which ".." plus the extension would open, never loads
// because ".." is refused first.
TEST_F(ProjectLoadTest, ModulesLoadInListOrderOnceEachWithWarningsForTheRest) {
    for (const char* name : {"A", "B", "C"}) WriteModule(name);
    folder.Write("Y.ornmod", "");
    WriteModuleFile(Dir() + "...ornmod", Module("Dots"));  // what the name ".." would open
    folder.Write("demo.orn",
                 ProjectFile(207, {"B", "P::Q", "A", "B", "a/b", "..", "Missing", "Y", "C"}));
    const std::vector<std::string> warnings = P().Open(Dir() + "demo.orn");
    EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"B", "A", "C"}));
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("\"a/b\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("\"..\""), std::string::npos) << warnings[1];
    EXPECT_EQ(warnings[2], "Failed to open " + Dir() + "Missing.ornmod: No such file or directory");
    EXPECT_EQ(warnings[3], "Failed to open " + Dir() + "Y.ornmod");
}

// A large project's files are read several at a time; what the open gives stays in the listed
// order: the modules, the warnings about them, then those about their user code, and a damaged
// module file fails the open on the first one listed.
TEST_F(ProjectLoadTest, ALargeProjectLoadsAsListedWithItsWarningsInOrder) {
    // 300 modules are listed. Insertions go from the highest index down, so each earlier index
    // still points where intended: Z at 280, Y at 200, Missing at 120, a/b at 50. Z.ornmod holds
    // M5, giving a mismatch warning. M7.h and M250.cpp open a region that never ends, and those
    // warnings come after the module warnings.
    std::vector<std::string> listed;
    std::vector<std::string> loaded;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "M" + std::to_string(i);
        WriteModule(name);
        listed.push_back(name);
        loaded.push_back(name);
    }
    folder.Write("M7.h", "#pragma region ORN User Code\n");
    folder.Write("M250.cpp", "#pragma region ORN User Code\n");
    folder.Write("Y.ornmod", "");
    WriteModuleFile(Dir() + "Z.ornmod", Module("M5"));
    listed.insert(listed.begin() + 280, "Z");
    listed.insert(listed.begin() + 200, "Y");
    listed.insert(listed.begin() + 120, "Missing");
    listed.insert(listed.begin() + 50, "a/b");
    folder.Write("demo.orn", ProjectFile(207, listed));

    const std::vector<std::string> warnings = P().Open(Dir() + "demo.orn");
    EXPECT_EQ(ModuleNames(), loaded);
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_NE(warnings[0].find("\"a/b\""), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[1], "Failed to open " + Dir() + "Missing.ornmod: No such file or directory");
    EXPECT_EQ(warnings[2], "Failed to open " + Dir() + "Y.ornmod");
    EXPECT_EQ(warnings[3].rfind(Dir() + "Z.ornmod holds the module M5", 0), 0u) << warnings[3];
    EXPECT_EQ(warnings[4].rfind(Dir() + "M7.h holds no complete user-code region", 0), 0u);
    EXPECT_EQ(warnings[5].rfind(Dir() + "M250.cpp holds no complete user-code region", 0), 0u);

    // M90 is damaged before M40, yet the failure names M40, the one listed first. The open leaves
    // the project as it was.
    P() = before;
    for (const char* damaged : {"M90", "M40"}) {
        const std::string bytes = ModuleFileBytes(Module(damaged));
        folder.Write(std::string(damaged) + ".ornmod", bytes.substr(0, bytes.size() - 3));
    }
    const std::string failure = FailureOf([&] { P().Open(Dir() + "demo.orn"); });
    EXPECT_NE(failure.find(Dir() + "M40.ornmod"), std::string::npos) << failure;
    ExpectUnchanged();
}

// Copied into another folder, or renamed, a project opens from where it is now.
TEST_F(ProjectLoadTest, OpensUnderAnotherFolderAndName) {
    folder.Write("copy/A.ornmod", "");
    WriteModuleFile(Dir() + "copy/A.ornmod", Module("A"));
    folder.Write("copy/renamed.orn", ProjectFile(207, {"A"}));
    EXPECT_TRUE(P().Open(Dir() + "copy/renamed.orn").empty());
    // The name comes from the file, renamed.orn, and the directory from the folder it now sits in.
    EXPECT_EQ(P().name, "renamed");
    EXPECT_EQ(P().directory, Dir() + "copy/");
    EXPECT_EQ(ModuleNames(), std::vector<std::string>{"A"});
}

// The code is the text between the region line and the endregion line. The line end after the
// region line is kept, the one before endregion is dropped, and returns are removed: "\r\nint
// a;\r\n" gives "\nint a;". B.h's region never ends, so B gets no code and one warning.
TEST_F(ProjectLoadTest, UserCodeIsTakenFromTheGeneratedFiles) {
    WriteModule("A");
    WriteModule("B");
    folder.Write("A.h",
                 "// gen\r\n#pragma region ORN User Code\r\nint a;\r\n#pragma endregion\r\n");
    folder.Write("A.cpp", "#pragma region ORN User Code\n\nvoid f() {}\n#pragma endregion\n");
    folder.Write("B.h", "// a header whose region the user broke\n#pragma region ORN User Code\n");
    folder.Write("demo.orn", ProjectFile(207, {"A", "B"}));
    const std::vector<std::string> warnings = P().Open(Dir() + "demo.orn");
    EXPECT_EQ(P().modules[0].headerUserCode, "\nint a;");
    EXPECT_EQ(P().modules[0].sourceUserCode, "\n\nvoid f() {}");
    EXPECT_EQ(P().modules[0].headerTime, util::GetLastWriteTime(Dir() + "A.h"));
    EXPECT_EQ(P().modules[1].headerUserCode, "");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(Dir() + "B.h holds no complete user-code region", 0), 0u);
}

// Packages load after the own modules in ascending path order; a package that cannot be read
// now keeps its path, so that the next save does not drop it.
TEST_F(ProjectLoadTest, PackagesLoadAfterOwnModulesAndUnreadableOnesKeepTheirPaths) {
    ASSERT_TRUE(util::WriteRegistryValue(GetSettingsKey() + "PackageDir", Dir() + "pkgs", true));
    folder.Write("pkgs/util/util.orn", ProjectFile(207, {"Clock"}));
    WriteModuleFile(Dir() + "pkgs/util/Clock.ornmod", Module("Clock"));
    folder.Write("pkgs/bad/bad.orn", ProjectFile(207, {"Broken"}));
    std::string broken = Bytes().Header(207).Str("Broken").U32(0x7FFFFFFF).str();
    folder.Write("pkgs/bad/Broken.ornmod", broken);
    WriteModule("A");
    folder.Write("demo.orn",
                 ProjectFile(207, {"A"}, {"util\\util.orn", "gone\\gone.orn", "bad/bad.orn"}));

    const std::vector<std::string> warnings = P().Open(Dir() + "demo.orn");
    EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"A", "util::Clock"}));
    EXPECT_EQ(P().packages,
              (std::set<std::string>{"util\\util.orn", "gone\\gone.orn", "bad/bad.orn"}));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "bad/bad.orn\nBroken.ornmod (damaged: it announces more data than it holds)");
    EXPECT_EQ(warnings[1].rfind("Package gone\\gone.orn: failed to open", 0), 0u) << warnings[1];
}

// A module's file holds its instances' pins as they were at its save. When the module they show
// changed on its own since (its file saved by another project of the folder), the open gives the
// holder's pins as its drawing gives them now, so that the first click changes nothing.
TEST_F(ProjectLoadTest, HoldersOpenWithThePinsTheirDrawingGivesThemNow) {
    // pins maps each port name of i1 to the wire it meets. When a port is renamed, its wire moves
    // to the new name. When the in-ports swap, a meets w2 and b meets w1. When the out-port is
    // gone, y and w3 drop out.
    struct Change {
        const char* what;
        std::function<void(Module&)> apply;
        std::map<std::string, std::string> pins;  // top's instance's, after the open
    };
    const Change changes[] = {
        {"a port renamed",
         [](Module& sub) { sub.inPorts[0].name = "c"; },
         {{"b", "w2"}, {"c", "w1"}, {"y", "w3"}}},
        {"the in-ports in the other order",
         [](Module& sub) { std::swap(sub.inPorts[0], sub.inPorts[1]); },
         {{"a", "w2"}, {"b", "w1"}, {"y", "w3"}}},
        {"an out-port gone", [](Module& sub) { sub.outPorts.clear(); }, {{"a", "w1"}, {"b", "w2"}}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove_all(entry.path());
        P() = Project();
        P().SetPath(Dir() + "hp.orn");
        Module& sub = P().AddModule("sub");
        sub.AddInPort(InPort("a", "int", {16, 32}));
        sub.AddInPort(InPort("b", "int", {16, 64}));
        sub.AddOutPort(OutPort("y", "int", {400, 32}));
        Module& top = P().AddModule("top");
        top.AddInstance(Instance("sub", "i1", "", {128, 128}));
        top.AddWire(IPolyline{IPoint(64, 160), IPoint(128, 160)});
        top.AddWire(IPolyline{IPoint(64, 176), IPoint(128, 176)});
        top.AddWire(IPolyline{IPoint(256, 160), IPoint(320, 160)});
        // Each module's nets are settled before the save, so the pins on disk match the drawing at
        // that time.
        for (Module& m : P().modules) m.SettleNets();
        P().Save();
        // Only sub.ornmod is written again, as another project saving it would; top's file still
        // holds the old pins.
        Module changed = *P().FindModule("sub");
        change.apply(changed);
        WriteModuleFile(Dir() + "sub.ornmod", changed);

        P() = Project();
        P().Open(Dir() + "hp.orn");
        Module& opened = *P().FindModule("top");
        EXPECT_EQ(opened.instances.at(0).portMap, change.pins);
        // A second settle finding nothing to change shows the open already gave the pins as the
        // drawing gives them now.
        EXPECT_FALSE(opened.SettleNets());
    }
}

}  // namespace
}  // namespace QN::Designer
