/*
 * Unit tests of Project as held in memory: its defaults, splitting a path into name and directory,
 * adding, finding, removing, renaming and swapping modules, dropping package modules, the four
 * per-configuration lists, the one shared project object, and taking user code back from header
 * files on disk. Most tests build a local Project; the ones that use GetProject() reset it in
 * SetUp and TearDown so no state leaks between tests. A module is a package module when its name
 * holds "::", and several tests check that such modules are skipped or counted apart.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "designer/project/orn_project.h"
#include "support/temp_folder.h"

namespace QN::Designer {
namespace {

// Module names in vector order, so that one expectation checks both which modules exist and their
// order.
std::vector<std::string> Names(const Project& p) {
    std::vector<std::string> names;
    for (const Module& m : p.modules) names.push_back(m.name);
    return names;
}

TEST(Project, StartsAsProject1WithAFreshIdentifier) {
    const Project p;
    EXPECT_EQ(p.name, "project1");
    EXPECT_TRUE(p.directory.empty());
    EXPECT_TRUE(p.modules.empty());
    EXPECT_TRUE(p.packages.empty());
    EXPECT_EQ(p.GetFileName(), "project1.orn");
    // The identifier must be lowercase hex in 8-4-4-4-12 groups, and a second Project gets a
    // different one.
    EXPECT_TRUE(std::regex_match(
        p.uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_NE(Project().uuid, p.uuid);
    // Every configuration index below ConfigurationCount starts with an empty list.
    for (unsigned k = 0; k < ConfigurationCount; ++k) {
        EXPECT_TRUE(p.GetIncludeDirectory(k).empty());
        EXPECT_TRUE(p.GetDefines(k).empty());
    }
}

TEST(Project, SetPathSplitsNameAndDirectory) {
    struct Row {
        const char* path;
        const char* name;
        const char* directory;
    };
    // Both slash kinds end the directory, a dot inside the directory is not an extension, and
    // ".orn" is stripped only when it ends the path: "C:\\work\\a.b.orn" gives name "a.b".
    const Row rows[] = {
        {"C:\\work\\demo.orn", "demo", "C:\\work\\"},
        {"demo.orn", "demo", ""},
        {"C:\\work\\demo", "demo", "C:\\work\\"},
        {"C:\\my.dir\\demo", "demo", "C:\\my.dir\\"},
        {"C:\\work\\a.b.orn", "a.b", "C:\\work\\"},
        {"/home/u/models/demo.orn", "demo", "/home/u/models/"},
        {"/home/u.v/demo", "demo", "/home/u.v/"},
        {"C:/work/demo.orn", "demo", "C:/work/"},
        {"models/sub\\demo.orn", "demo", "models/sub\\"},
        {"", "", ""},
    };
    for (const Row& r : rows) {
        Project p;
        p.SetPath(r.path);
        EXPECT_EQ(p.name, r.name) << r.path;
        EXPECT_EQ(p.directory, r.directory) << r.path;
        // GetFileName rebuilds directory + name + ".orn", so "C:\\work\\demo" comes back as
        // "C:\\work\\demo.orn".
        EXPECT_EQ(p.GetFileName(), std::string(r.directory) + r.name + ".orn");
    }
}

TEST(Project, AddModuleReturnsAnExistingModuleOfThatName) {
    Project p;
    Module& a = p.AddModule("A");
    a.templateParameters = "class T";
    p.AddModule("B");
    // Adding "A" again returns the first module, still holding "class T", instead of a second "A".
    EXPECT_EQ(p.AddModule("A").templateParameters, "class T");
    EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(p.FindModule("B"), &p.modules[1]);
    // FindModule compares names case-sensitively.
    EXPECT_EQ(p.FindModule("b"), nullptr);
    EXPECT_EQ(&p.GetModules(), &p.modules);
    // A name that lives inside the vector that grows.
    for (int k = 0; k < 20; ++k) p.AddModule(p.modules.back().name + "x");
    EXPECT_EQ(p.modules.back().name, "B" + std::string(20, 'x'));
}

TEST(Project, RemoveModuleErasesTheFirstOfThatName) {
    Project p;
    for (const char* n : {"A", "B", "C"}) p.AddModule(n);
    p.RemoveModule("B");
    EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "C"}));
    // Removing a name that no module has changes nothing.
    p.RemoveModule("Z");
    EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "C"}));
}

// Module A holds an instance of itself; B holds instances of "A", "P::A" and "AB" and user code
// where A stands alone and inside "AB"; "P::A" is added with emplace_back, not AddModule.
class RenameModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Module& a = p.AddModule("A");
        a.instances = {Instance("A", "self", "", {})};
        a.headerUserCode = "A a; // A";
        Module& b = p.AddModule("B");
        b.instances = {Instance("A", "i1", "", {}), Instance("P::A", "i2", "", {}),
                       Instance("AB", "i3", "", {})};
        b.sourceUserCode = "new A(); AB ab;";
        p.modules.emplace_back("P::A");
    }

    Project p;
};

TEST_F(RenameModuleTest, RetargetsInstancesAndUserCode) {
    EXPECT_TRUE(p.RenameModule("A", "C"));
    EXPECT_EQ(Names(p), (std::vector<std::string>{"C", "B", "P::A"}));
    // The renamed module's own instances keep the old name; only other modules are retargeted.
    EXPECT_EQ(p.modules[0].instances[0].moduleName, "A");  // its own instances stay
    // User code is rewritten only where A stands as a whole word, so "AB" and "P::A" keep their
    // text.
    EXPECT_EQ(p.modules[0].headerUserCode, "C a; // C");
    EXPECT_EQ(p.modules[1].instances[0].moduleName, "C");
    EXPECT_EQ(p.modules[1].instances[1].moduleName, "P::A");
    EXPECT_EQ(p.modules[1].instances[2].moduleName, "AB");
    EXPECT_EQ(p.modules[1].sourceUserCode, "new C(); AB ab;");
}

TEST_F(RenameModuleTest, SameNameIsTrueAndATakenNameIsFalse) {
    // Renaming to the same name succeeds without change; renaming onto a taken name fails and
    // touches nothing.
    EXPECT_TRUE(p.RenameModule("A", "A"));
    EXPECT_FALSE(p.RenameModule("A", "B"));
    EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "B", "P::A"}));
    EXPECT_EQ(p.modules[1].instances[0].moduleName, "A");
    EXPECT_EQ(p.modules[0].headerUserCode, "A a; // A");
}

TEST_F(RenameModuleTest, AnAbsentNameStillRetargets) {
    p.RemoveModule("A");
    // With no module named A, references to A in other modules are still retargeted and the call
    // reports success.
    EXPECT_TRUE(p.RenameModule("A", "C"));
    EXPECT_EQ(p.modules[0].instances[0].moduleName, "C");
    EXPECT_EQ(p.modules[0].sourceUserCode, "new C(); AB ab;");
}

TEST_F(RenameModuleTest, ANameHeldByAModuleItselfIsSafe) {
    // The old name is passed as a reference to the field the rename overwrites; B's instance must
    // still be retargeted.
    EXPECT_TRUE(p.RenameModule(p.modules[0].name, "C"));
    EXPECT_EQ(p.modules[1].instances[0].moduleName, "C");
}

TEST(Project, SwapModulesCountsOwnModulesWhenAsked) {
    struct Row {
        unsigned i, j;
        bool ownOnly;
        bool result;
        std::vector<std::string> after;
    };
    // With ownOnly, indices count only own modules: in P::X, A, P::Y, B own index 0 is A and 1 is
    // B, so swapping 0 and 1 gives P::X, B, P::Y, A. Equal or out-of-range indices return false
    // and leave the order as it was.
    const Row rows[] = {
        {0, 1, true, true, {"P::X", "B", "P::Y", "A"}},
        {1, 0, true, true, {"P::X", "B", "P::Y", "A"}},
        {1, 2, true, false, {"P::X", "A", "P::Y", "B"}},  // only two own modules
        {0, 1, false, true, {"A", "P::X", "P::Y", "B"}},
        {2, 2, false, false, {"P::X", "A", "P::Y", "B"}},
        {0, 4, false, false, {"P::X", "A", "P::Y", "B"}},
        {4, 0, true, false, {"P::X", "A", "P::Y", "B"}},
    };
    for (const Row& r : rows) {
        Project p;
        for (const char* n : {"P::X", "A", "P::Y", "B"}) p.modules.emplace_back(n);
        const std::string uuidOfA = p.FindModule("A")->uuid;
        EXPECT_EQ(p.SwapModules(r.i, r.j, r.ownOnly), r.result) << r.i << "," << r.j;
        EXPECT_EQ(Names(p), r.after) << r.i << "," << r.j;
        // The uuid moves with the name, so the whole module is swapped, not only its name.
        EXPECT_EQ(p.FindModule("A")->uuid, uuidOfA);  // the contents travel whole
    }
}

TEST(Project, RemovePackageModulesKeepsOwnOnesInOrder) {
    Project p;
    for (const char* n : {"A", "P::X", "B", "Q::Y::Z"}) p.modules.emplace_back(n);
    p.packages = {"P.orn", "Q.orn"};
    // Package modules go and own ones keep their relative order; the package list is emptied too.
    p.RemovePackageModules();
    EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(p.packages.empty());
    EXPECT_TRUE(IsPackageModule("a::b"));
    EXPECT_TRUE(IsPackageModule("::"));
    // A single colon does not make a package module; "::" anywhere does, even as the whole name.
    EXPECT_FALSE(IsPackageModule("a:b"));
}

TEST(Project, ConfigurationListAccessors) {
    using Get = const std::string& (Project::*)(unsigned) const;
    using Set = void (Project::*)(unsigned, const std::string&);
    // Each row ties one getter, setter and field together through member pointers so the four
    // lists are checked by one loop.
    struct Row {
        Get get;
        Set set;
        ConfigurationLists Project::*field;
        const char* getName;
        const char* setName;
    };
    const Row rows[] = {
        {&Project::GetIncludeDirectory, &Project::SetIncludeDirectory, &Project::includeDirectories,
         "GetIncludeDirectory", "SetIncludeDirectory"},
        {&Project::GetLinkDirectory, &Project::SetLinkDirectory, &Project::linkDirectories,
         "GetLinkDirectory", "SetLinkDirectory"},
        {&Project::GetDependency, &Project::SetDependency, &Project::dependencies, "GetDependency",
         "SetDependency"},
        {&Project::GetDefines, &Project::SetDefines, &Project::defines, "GetDefines", "SetDefines"},
    };
    for (const Row& r : rows) {
        Project p;
        (p.*r.set)(ConfigurationIndex::ReleaseDll, "a,b");
        (p.*r.set)(ConfigurationIndex::AllConfigurations, "x");
        // Writing AllConfigurations leaves the ReleaseDll slot, index 4, as it was; reading index
        // 0 gives what AllConfigurations wrote.
        EXPECT_EQ((p.*r.field)[4], "a,b");
        EXPECT_EQ((p.*r.get)(ConfigurationIndex::ReleaseDll), "a,b");
        EXPECT_EQ((p.*r.get)(0), "x");
        // An index past the last configuration throws a C string naming the accessor that refused
        // it.
        try {
            (p.*r.get)(5);
            ADD_FAILURE() << r.getName << " accepted index 5";
        } catch (const char* text) {
            EXPECT_STREQ(text, r.getName);
        }
        const auto before = p.*r.field;
        try {
            (p.*r.set)(7, "value");
            ADD_FAILURE() << r.setName << " accepted index 7";
        } catch (const char* text) {
            EXPECT_STREQ(text, r.setName);
        }
        // A refused set leaves every slot of the list unchanged.
        EXPECT_EQ(p.*r.field, before);
    }
}

TEST(Project, GetProjectIsOneObjectThatANewProjectReplaces) {
    Project& first = GetProject();
    first.AddModule("Kept");
    EXPECT_EQ(&GetProject(), &first);
    EXPECT_NE(GetProject().FindModule("Kept"), nullptr);
    // Assigning a fresh Project replaces the contents in place, so references taken earlier stay
    // valid and see an empty project.
    GetProject() = Project();
    EXPECT_EQ(&GetProject(), &first);
    EXPECT_TRUE(GetProject().modules.empty());
}

// Own modules take back the code of their files in the project folder; package modules have no
// files and are never asked.
class ReloadUserCodeTest : public ::testing::Test {
protected:
    // A folder of each test's own: the tests run in parallel processes.
    void SetUp() override {
        folder = temp.Path();
        GetProject() = Project();
        // The trailing slash is needed because module file names are appended to the directory
        // directly.
        GetProject().directory = folder.string() + "/";
    }
    void TearDown() override { GetProject() = Project(); }

    void WriteHeader(const std::string& module, const std::string& code) {
        // Only the text between the region lines is read back; the newline after the opening line
        // belongs to it, so "int a;" returns as "\nint a;".
        std::ofstream(folder / (module + ".h")) << "// generated\n#pragma region ORN User Code\n"
                                                << code << "\n#pragma endregion\n";
    }

    QN::testing::TempFolder temp;
    std::filesystem::path folder;
};

TEST_F(ReloadUserCodeTest, VisitsEveryOwnModule) {
    Project& p = GetProject();
    p.AddModule("A");
    p.modules.emplace_back("P::X");
    p.AddModule("B");
    WriteHeader("A", "int a;");
    WriteHeader("B", "int b;");
    std::vector<std::string> warnings;
    // True means some module took code from its file; the package module P::X is never looked at.
    EXPECT_TRUE(p.ReloadUserCode(&warnings));
    EXPECT_EQ(p.FindModule("A")->headerUserCode, "\nint a;");
    EXPECT_EQ(p.FindModule("B")->headerUserCode, "\nint b;");  // also after a true
    EXPECT_TRUE(warnings.empty());
    // The files have not changed since the last reload, so nothing is taken and the result is
    // false.
    EXPECT_FALSE(p.ReloadUserCode());  // nothing newer since
}

// A file whose code the designer would not take on its own waits for the user: Keep Mine asks no
// more about that content (a later change is asked about again), Take the File's takes it.
TEST_F(ReloadUserCodeTest, TheUsersAnswerIsKeptUntilTheFileChangesAgain) {
    Project& p = GetProject();
    // The module already holds code of its own that differs from the file, so the reload does not
    // take the file's code; it lists the module in asked and returns false.
    p.AddModule("A").headerUserCode = "\nint typed;";
    WriteHeader("A", "int outside;");
    std::vector<OutsideCode> asked;
    EXPECT_FALSE(p.ReloadUserCode(nullptr, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].module, "A");

    // Keeping the designer's code records this file content as answered, so the next reload asks
    // nothing.
    p.KeepDesignerCode(asked);
    asked.clear();
    EXPECT_FALSE(p.ReloadUserCode(nullptr, &asked));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(p.FindModule("A")->headerUserCode, "\nint typed;");

    // New file content is asked about again, and TakeOutsideCode copies it into the module.
    WriteHeader("A", "int outside_again;");
    EXPECT_FALSE(p.ReloadUserCode(nullptr, &asked));
    ASSERT_EQ(asked.size(), 1u);
    p.TakeOutsideCode(asked);
    EXPECT_EQ(p.FindModule("A")->headerUserCode, "\nint outside_again;");
    asked.clear();
    EXPECT_FALSE(p.ReloadUserCode(nullptr, &asked));
    EXPECT_TRUE(asked.empty());
}

TEST_F(ReloadUserCodeTest, PackageModulesAloneGiveFalse) {
    Project& p = GetProject();
    p.modules.emplace_back("P::X");
    // A header exists under the package module's name, yet it is not read: its user code stays
    // empty and the result is false.
    WriteHeader("P::X", "int x;");
    EXPECT_FALSE(p.ReloadUserCode());
    EXPECT_TRUE(p.FindModule("P::X")->headerUserCode.empty());
}

}  // namespace
}  // namespace QN::Designer
