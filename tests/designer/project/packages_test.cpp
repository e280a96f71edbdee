/*
 * Checks how a stored package path is resolved against the PackageDir setting, and what importing
 * a package project brings in. PackageImportTest points PackageDir at a pkgs folder and writes
 * there a package util with two library modules and one test module. Each test then calls
 * AddPackage on P() and checks three things: the module names in P().modules, the paths recorded
 * in P().packages, and the warnings handed back. Imported modules take the package's name as a
 * prefix, util::Clock for example, and keep only their ports.
 */
#include "designer/project/packages.h"

#include <gtest/gtest.h>

#include "designer/model/orn_designer_common.h"
#include "designer/project/module_file.h"
#include "store_fixture.h"
#include "util/registry.h"

namespace QN::Designer {
namespace {

using PackagesTest = StoreTest;

// An ASSERT in a void helper returns from the helper only, so a failed write lets the calling test
// go on with the settings it had.
void SetSetting(const std::string& name, const std::string& value) {
    ASSERT_TRUE(util::WriteRegistryValue(GetSettingsKey() + name, value, true));
}

TEST_F(PackagesTest, ResolvePackagePathByForm) {
    enum Settings { NoKey, KeyWithoutValue, Value };
    struct Row {
        Settings settings;
        std::string path;
        std::string expected;
    };
    const Row rows[] = {
        {Value, "C:\\pkgs\\util\\util.orn", "C:\\pkgs\\util\\util.orn"},
        {Value, "\\\\server\\pkgs\\util.orn", "\\\\server\\pkgs\\util.orn"},
        {Value, "/opt/pkgs/util.orn", "/opt/pkgs/util.orn"},
        {NoKey, "/opt/pkgs/util.orn", "/opt/pkgs/util.orn"},
        {Value, "util\\util.orn", "/pkgs\\util\\util.orn"},
        {Value, "u", "/pkgs\\u"},
        {KeyWithoutValue, "util\\util.orn", "\\util\\util.orn"},
        {NoKey, "util\\util.orn", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        QN::testing::TempSettings fresh;
        if (row.settings == Value) SetSetting("PackageDir", "/pkgs");
        // Writing another value, Other, makes the settings key exist while PackageDir stays unset.
        if (row.settings == KeyWithoutValue) SetSetting("Other", "x");
        EXPECT_EQ(ResolvePackagePath(row.path), row.expected);
    }
}

// A package project "util" in <folder>/pkgs/util: the library modules Clock and Timer and the test
// module TestClock, each with a port and a diagram.
class PackageImportTest : public StoreTest {
protected:
    // util.orn is a version-207 header, then the three entry names, a zero count for an empty
    // package list, then kUuid.
    void SetUp() override {
        StoreTest::SetUp();
        SetSetting("PackageDir", folder.Path() + "/pkgs");
        folder.Write(
            "pkgs/util/util.orn",
            Bytes().Header(207).Strs({"Clock", "Timer", "TestClock"}).U32(0).Str(kUuid).str());
        // Each module gets a wire, a handler, a function, a text and an instance besides its two
        // ports, so an import that kept any of them would show.
        for (const char* name : {"Clock", "Timer", "TestClock"}) {
            Module m(name);
            m.test = std::string(name) == "TestClock";
            m.inPorts.push_back(InPort("tick", "bool", IPoint(0, 16)));
            m.outPorts.push_back(OutPort("time", "int", IPoint(64, 16)));
            m.wires.push_back(Wire("w", IPolyline{IPoint(0, 16), IPoint(64, 16)}));
            m.handlers.push_back(EHandler("h", IPoint(8, 8), {"tick"}, ActionType::Handler));
            m.functions.push_back(Function("f", IPoint(8, 24), FunctionType::Fiber));
            m.texts.push_back(Text("note", IPoint(8, 40), TextType::Comment));
            m.instances.push_back(Instance("Timer", "t", "", IPoint(16, 16)));
            WriteModuleFile(PackageDir() + name + ".ornmod", m);
        }
    }
    std::string PackageDir() const { return folder.Path() + "/pkgs/util/"; }

    std::vector<std::string> ModuleNames() {
        std::vector<std::string> names;
        for (const Module& m : P().modules) names.push_back(m.name);
        return names;
    }
};

// The Windows-spelled relative path resolves through PackageDir. TestClock, a test module, is not
// imported. The path is recorded as given, not as resolved. symbolSize must differ from IPoint(),
// which the import sets although the file gave none.
TEST_F(PackageImportTest, ImportsLibraryModulesWithTheirPortsOnly) {
    std::vector<std::string> warnings;
    P().AddPackage("util\\util.orn", &warnings);  // a path stored on Windows
    EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"util::Clock", "util::Timer"}));
    EXPECT_EQ(P().packages, (std::set<std::string>{"util\\util.orn"}));
    EXPECT_TRUE(warnings.empty());
    const Module& clock = P().modules[0];
    EXPECT_EQ(clock.inPorts.size(), 1u);
    EXPECT_EQ(clock.outPorts.size(), 1u);
    EXPECT_TRUE(clock.instances.empty() && clock.wires.empty() && clock.handlers.empty() &&
                clock.functions.empty() && clock.texts.empty());
    EXPECT_NE(clock.symbolSize, IPoint());

    // packages is a set, so the same string is held once and no modules are added.
    P().AddPackage("util\\util.orn");  // the same path again changes nothing
    EXPECT_EQ(P().modules.size(), 2u);

    // The same package under a second spelling finds its names taken.
    P().AddPackage(PackageDir() + "util.orn");
    // The absolute spelling finds util::Clock and util::Timer taken, so it adds no module and its
    // path is not recorded.
    EXPECT_EQ(P().modules.size(), 2u);
    EXPECT_EQ(P().packages.size(), 1u);
}

// A package's module file counts only when it holds the module its entry names, as a project's
// own do: a stray copy of another project's module in its place is left out, named.
TEST_F(PackageImportTest, AModuleFileHoldingAnotherModuleIsLeftOutAndNamed) {
    // Clock.ornmod now holds a module named Timer, with the port strangersPort. The check of
    // inPorts on the result shows Timer came from its own file, not from this stray one.
    Module stranger("Timer");
    stranger.inPorts.push_back(InPort("strangersPort", "int", IPoint(0, 16)));
    WriteModuleFile(PackageDir() + "Clock.ornmod", stranger);
    std::vector<std::string> warnings;
    P().AddPackage("util/util.orn", &warnings);
    EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"util::Timer"}));
    EXPECT_EQ(P().modules[0].inPorts.at(0).name, "tick");  // the package's own Timer
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Package util/util.orn: the entry Clock: " + PackageDir() +
                               "Clock.ornmod holds the module Timer, not Clock; it is left out");
}

TEST_F(PackageImportTest, AModuleNameTakenAlreadyBlocksOnlyThatModule) {
    // The held util::Clock has no ports; only Clock's import is skipped, Timer is added after it,
    // and the package is still recorded.
    P().modules.emplace_back("util::Clock");
    P().AddPackage("util/util.orn");
    EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"util::Clock", "util::Timer"}));
    EXPECT_TRUE(P().modules[0].inPorts.empty());  // the module held before is untouched
    EXPECT_EQ(P().packages.size(), 1u);
}

// Four cases: a missing file, a file without the .orn extension, a copy cut to 20 bytes, and a
// header with one name and nothing after. Each warning begins with the path in the form it was
// passed, not the resolved one.
TEST_F(PackageImportTest, PackagesThatCannotBeReadAreNotRecordedAndWarned) {
    folder.Write("pkgs/util/noext", folder.Read("pkgs/util/util.orn"));
    folder.Write("pkgs/util/cut.orn", folder.Read("pkgs/util/util.orn").substr(0, 20));
    folder.Write("pkgs/util/none.orn", Bytes().Header(207).Strs({"Gone"}).str());
    for (const std::string path :
         {"util/missing.orn", "util/noext", "util/cut.orn", "util/none.orn"}) {
        SCOPED_TRACE(path);
        std::vector<std::string> warnings;
        P().AddPackage(path, &warnings);
        EXPECT_TRUE(P().modules.empty());
        EXPECT_TRUE(P().packages.empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("Package " + path + ": ", 0), 0u) << warnings[0];
    }
}

// The damaged module alone is skipped; the warning names its resolved path, while the prefix keeps
// the path as passed.
TEST_F(PackageImportTest, ATruncatedModuleFileIsSkippedWithAWarning) {
    const std::string timer = PackageDir() + "Timer.ornmod";
    const std::string bytes = folder.Read("pkgs/util/Timer.ornmod");
    folder.Write("pkgs/util/Timer.ornmod", bytes.substr(0, bytes.size() - 8));  // no source time
    std::vector<std::string> warnings;
    P().AddPackage("util/util.orn", &warnings);
    EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"util::Clock"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Package util/util.orn: " + timer + " is truncated or damaged");
}

// An announced length beyond the file ends the import with the text the window shows, which
// says what is wrong with the module file.
TEST_F(PackageImportTest, AHugeLengthEndsTheImportWithItsText) {
    // Four bytes at offset 8 are overwritten with a length far beyond the file's size.
    std::string timer = folder.Read("pkgs/util/Timer.ornmod");
    timer.replace(8, 4, "\xF0\xFF\xFF\x7F");
    folder.Write("pkgs/util/Timer.ornmod", timer);
    // This failure is thrown as a std::string rather than returned as a warning. Clock, read
    // before Timer, stays in the modules, yet the package path is not recorded.
    try {
        P().AddPackage("util/util.orn");
        FAIL() << "no failure";
    } catch (const std::string& text) {
        EXPECT_EQ(text,
                  "util/util.orn\nTimer.ornmod (damaged: it announces more data than it holds)");
    }
    EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"util::Clock"}));
    EXPECT_TRUE(P().packages.empty());
}

}  // namespace
}  // namespace QN::Designer
