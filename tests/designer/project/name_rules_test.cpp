// Names through every way in: adding and renaming a module, saving, opening and loading. A name
// is refused where it comes in, with one text that names the rule, and never dropped or broken
// further on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "designer/project/module_file.h"
#include "designer/project/name_rules.h"
#include "store_fixture.h"

namespace QN::Designer {
namespace {

const std::string kLong(kMaxNameBytes, 'x');
const std::string kTooLong(kMaxNameBytes + 1, 'x');
const std::string kBecomes = ": it becomes the module's C++ class name and the names of its files.";

struct NameRow {
    std::string name;
    std::string shown;  // as the message shows it
    std::string rule;   // the last paragraph of the message
};

// The kernel's header orn.h and namespace ORN are the kernel's, whatever the case.
std::string KernelNameRule(const std::string& name) {
    return "\"" + name +
           "\" is the kernel's name: its header orn.h and its namespace ORN would clash with the "
           "module's or the project's own.";
}

std::string MacroRule(const std::string& name) {
    return "\"" + name +
           "\" is a macro that the generated files of the project demo define (dllmacro.h): a "
           "module of that name would be replaced by it in the generated code.";
}

// Modules of the project "demo" that holds "A".
const std::vector<NameRow> kModuleRows = {
    {"a::b", "a::b",
     "A module name may not hold \"::\", which marks a module of an imported package."},
    {"a:b", "a:b", "A module name may not hold \":\"" + kBecomes},
    {"a\nb", "a\\nb", "A module name may not hold a line break" + kBecomes},
    {"a\"b", "a\"b", "A module name may not hold \"\"\"" + kBecomes},
    {std::string("a\0b", 3), "a\\x00b",
     "A module name may not hold the control character \\x00" + kBecomes},
    {"a b", "a b", "A module name may not hold a blank" + kBecomes},
    {"a-b", "a-b", "A module name may not hold \"-\"" + kBecomes},
    {"..", "..", "A module name may not hold \".\"" + kBecomes},
    {"a/b", "a/b", "A module name may not hold \"/\"" + kBecomes},
    {"", "", "A module name may not be empty."},
    {kTooLong, kTooLong, "A module name may have at most 128 bytes; this one has 129."},
    {"dllmacro", "dllmacro", "\"dllmacro\" names the files a build writes beside the modules."},
    {"orn", "orn", KernelNameRule("orn")},
    {"ORN", "ORN", KernelNameRule("ORN")},
    {"Orn", "Orn", KernelNameRule("Orn")},
    {"demo", "demo",
     "A module may not have the project's name: the project header would overwrite the "
     "module's header."},
    // The macros that dllmacro.h and the project files define for the project "demo".
    {"DEMO_API", "DEMO_API", MacroRule("DEMO_API")},
    {"DEMO_EXPORTS", "DEMO_EXPORTS", MacroRule("DEMO_EXPORTS")},
    {"DEMO_DLL_MACRO_H", "DEMO_DLL_MACRO_H", MacroRule("DEMO_DLL_MACRO_H")},
};

std::string Refused(const NameRow& row) {
    return "Not a valid name:\n\n" + row.shown + "\n\n" + row.rule;
}

class NameRulesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        P().SetPath(Dir() + "demo.orn");
        P().AddModule("A").headerUserCode = "\n// kept";
    }

    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// Every way a module name comes in refuses the same names with the same text, and changes
// nothing; a save never writes a project that leaves a module out.
TEST_F(NameRulesTest, EveryWayInRefusesTheSameModuleNamesWithOneText) {
    for (const NameRow& row : kModuleRows) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(ModuleNameRefusal(row.name, P()), Refused(row));
        EXPECT_EQ(FailureOf([&] { P().AddModule(row.name); }), Refused(row));
        EXPECT_EQ(FailureOf([&] { P().RenameModule("A", row.name); }), Refused(row));
        ASSERT_EQ(P().modules.size(), 1u);
        EXPECT_EQ(P().modules[0].name, "A");

        // Set on the field itself, the name stops the save before any file is written.
        P().modules[0].name = row.name;
        EXPECT_EQ(FailureOf([&] { P().Save(); }), Refused(row));
        EXPECT_TRUE(Files().empty());
        P().modules[0].name = "A";
    }
}

// A stored project holding a module the rule refuses: a name that can be a file in the folder is
// kept, with a warning that shows it whole and says the rule, and the save refuses it until the
// module is renamed, so that nothing is dropped from the project file; a name that cannot be a
// file there is kept unread with a warning, and the rest of the project opens.
TEST_F(NameRulesTest, LoadingKeepsModulesTheRuleRefusesUntilTheyAreRenamed) {
    P().Save();
    for (const NameRow& row : kModuleRows) {
        if (row.name.empty() || IsPackageModule(row.name)) continue;  // no file, never listed
        SCOPED_TRACE(row.shown);
        Bytes orn;
        orn.Header(207).Strs({"A", row.name}).U32(0).Str(kUuid);
        for (int entry = 0; entry < 20; ++entry) orn.Str("");
        folder.Write("demo.orn", orn.str());
        const bool fileName = IsModuleFileName(row.name);
        if (fileName) {
            Module stored;
            stored.name = row.name;
            WriteModuleFile(Dir() + row.name + ".ornmod", stored);
        }
        std::vector<std::string> warnings;
        GetProject() = Project();
        ASSERT_NO_THROW(warnings = P().Open(Dir() + "demo.orn"));
        ASSERT_GE(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("\"" + row.shown + "\""), std::string::npos) << warnings[0];
        // A module named like the project finds the project's header as its own, and says so.
        EXPECT_EQ(warnings.size(), row.name == "demo" ? 2u : 1u)
            << ::testing::PrintToString(warnings);
        if (!fileName) {
            ASSERT_EQ(P().modules.size(), 1u);
            EXPECT_EQ(P().modules[0].name, "A");
            continue;
        }
        EXPECT_NE(warnings[0].find(row.rule), std::string::npos) << warnings[0];
        ASSERT_EQ(P().modules.size(), 2u);
        EXPECT_EQ(FailureOf([&] { P().Save(); }), Refused(row));
        ASSERT_TRUE(P().RenameModule(row.name, "B"));
        ASSERT_NO_THROW(P().Save());
        GetProject() = Project();
        EXPECT_TRUE(P().Open(Dir() + "demo.orn").empty());
        ASSERT_EQ(P().modules.size(), 2u);
        EXPECT_EQ(P().modules[1].name, "B");
        std::filesystem::remove(Dir() + "B.ornmod");
        std::filesystem::remove(Dir() + row.name + ".ornmod");
    }
}

// The longest name saves and opens again with every file, however often it is saved in one
// process: the temporary files' names never decide whether a save succeeds.
TEST_F(NameRulesTest, TheLongestNameSavesEveryTime) {
    ASSERT_TRUE(P().RenameModule("A", kLong));
    for (int save = 0; save < 24; ++save) {
        P().modules[0].traceFile = "run" + std::to_string(save);
        ASSERT_NO_THROW(P().Save()) << "save " << save;
    }
    for (const char* extension : {".h", ".cpp", ".ornmod"})
        EXPECT_TRUE(std::filesystem::exists(Dir() + kLong + extension)) << extension;
    GetProject() = Project();
    EXPECT_TRUE(P().Open(Dir() + "demo.orn").empty());
    ASSERT_EQ(P().modules.size(), 1u);
    EXPECT_EQ(P().modules[0].name, kLong);
    EXPECT_EQ(P().modules[0].traceFile, "run23");
    EXPECT_EQ(P().modules[0].headerUserCode.rfind("\n// kept", 0), 0u);
}

TEST_F(NameRulesTest, ProjectNamesAreRefusedAtOpenAndAtSave) {
    const std::string becomes = ": it becomes the names of the project's files.";
    const std::vector<NameRow> rows = {
        {"a\"b", "a\"b", "A project name may not hold \"\"\"" + becomes},
        {"a:b", "a:b", "A project name may not hold \":\"" + becomes},
        {"a*b", "a*b", "A project name may not hold \"*\"" + becomes},
        {"a\nb", "a\\nb", "A project name may not hold a line break" + becomes},
        {"..", "..", "A project name may not be \".\" or \"..\"."},
        {kTooLong, kTooLong, "A project name may have at most 128 bytes; this one has 129."},
        {"dllmacro", "dllmacro", "\"dllmacro\" names the files a build writes beside the modules."},
        {"orn", "orn", KernelNameRule("orn")},
        {"ORN", "ORN", KernelNameRule("ORN")},
        {"oRn", "oRn", KernelNameRule("oRn")},
        {"A", "A",
         "A project may not have the name of one of its modules: the project header would "
         "overwrite that module's header."},
    };
    P().Save();
    const Project saved = P();
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(ProjectNameRefusal(row.name, P()), Refused(row));
        // A project named like its module is the module's fault at a save (the module rows).
        if (row.name == "A") continue;
        P().name = row.name;
        EXPECT_EQ(FailureOf([&] { P().Save(); }), Refused(row));
        P().name = "demo";
        const std::string file = Dir() + row.name + ".orn";
        std::filesystem::copy_file(Dir() + "demo.orn", file);
        EXPECT_EQ(FailureOf([&] { P().Open(file); }),
                  "Failed to open " + Dir() + row.shown + ".orn: " + Refused(row));
        std::filesystem::remove(file);
        EXPECT_EQ(P().name, "demo");
        EXPECT_EQ(P().directory, saved.directory);
        ASSERT_EQ(P().modules.size(), 1u);
    }
    // Names that are file names anywhere stay good project names.
    for (const std::string name : {"my project", "a.b", "v-2", "demo"})
        EXPECT_EQ(ProjectNameRefusal(name, P()), "") << name;
}

// The project's macros are its name upper-cased: a module bearing one refuses the name in any
// case, and the save refuses the module once the project bears that name.
TEST_F(NameRulesTest, AProjectNameWhoseMacroAModuleBearsIsRefused) {
    P().AddModule("KP_API");
    for (const char* name : {"kp", "Kp", "KP"})
        EXPECT_EQ(ProjectNameRefusal(name, P()),
                  std::string("Not a valid name:\n\n") + name +
                      "\n\nThe generated files of a project of this name define the macro "
                      "KP_API, which would replace the name of its module KP_API in the generated "
                      "code.");
    EXPECT_EQ(ProjectNameRefusal("kq", P()), "");
    P().SetPath(Dir() + "kp.orn");
    EXPECT_NE(FailureOf([&] { P().Save(); }).find("\"KP_API\" is a macro"), std::string::npos);
    EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace QN::Designer

// Names the rules admit that the generated C++ cannot carry: a build says so first, by name.
TEST(NotACppName, NamesThatCannotBeCppNamesAreSaidByKindAndName) {
    const struct {
        std::string kind;
        std::string name;
        bool compiles;
    } rows[] = {
        {"module", "1abc", false},
        {"module", "int", false},
        {"module",
         "\xff"
         "A",
         false},
        {"module", "class", false},
        {"project", "my project", false},
        {"project", "v-2", false},
        {"project", "a.b", false},
        {"project", "2proj", false},
        {"project", "namespace", false},
        {"module", "Counter", true},
        {"module", "_x9", true},
        {"project", "demo2", true},
        {"module", "integer", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QN::Designer::NotACppNameText(row.kind, row.name),
                  row.compiles
                      ? std::string()
                      : row.kind + " name \"" + row.name + "\" is not a C++ name: rename the " +
                            row.kind + " before building");
    }
}
