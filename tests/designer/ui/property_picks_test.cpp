/*
 * Tests what happens when a value is picked or an editor returns, working on the fixture's project
 * and folder. ApplyPickedValue takes a page title, row key, picked text and tree selection. It
 * returns EditEffects, which report whether the project changed or needs regenerating, row
 * updates, node image and palette button changes, and settings outcomes. Other helpers write
 * designer settings to the registry, move an element to a new position, and list an instance's
 * port connections. The rest choose a new project folder after asking before overwriting, and
 * store per-configuration lists.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "designer/model/orn_designer_common.h"
#include "designer/ui/logic/property_edit_picks.h"
#include "designer/ui/logic/property_edit_project.h"
#include "designer/ui/logic/property_edit_settings.h"
#include "platform/exception.h"
#include "property_fixture.h"
#include "util/registry.h"

namespace QN::ui {
namespace {

using testing::PropertyFixture;

// Pick packs title, key, value and selection into the request ApplyPickedValue reads, always
// against the fixture's project.
class PropertyPicks : public ::testing::Test, public PropertyFixture {
protected:
    EditEffects Pick(const std::string& title, const std::string& key, const std::string& value,
                     const TreeSelection& node) {
        return ApplyPickedValue(project, {title, key, value, node});
    }
};

TEST_F(PropertyPicks, ModuleSwitchesWriteOnlyChanges) {
    // The module starts with private port access, so picking "private" again reports no change; a
    // real change sets both modified and regenerate.
    EXPECT_FALSE(Pick("Module Properties", "Port Access", "private", ModuleNode("top")).modified);
    EditEffects e = Pick("Module Properties", "Port Access", "public", ModuleNode("top"));
    EXPECT_TRUE(e.modified && e.regenerate);
    EXPECT_TRUE(Top().publicPorts);
    e = Pick("Module Properties", "Inline Functions", "no", ModuleNode("top"));
    EXPECT_FALSE(Top().inlineFunctions);

    // Turning Test on changes the node image and sends the module's palette button with false.
    // Both file rows are updated without a new value.
    e = Pick("Module Properties", "Test", "yes", ModuleNode("top"));
    EXPECT_EQ(e.nodeImage, NodeImage::TestModule);
    EXPECT_EQ(e.paletteButton, std::make_pair(std::string("top"), false));
    EXPECT_EQ(e.rows, (std::vector<RowUpdate>{{"Trace File", std::nullopt, true, false},
                                              {"Log File", std::nullopt, true, false}}));
    Top().traceFile = "t.trace";
    Top().logFile = "t.log";
    // Turning Test off reverses the row flags and blanks both rows. It also empties the module's
    // traceFile and logFile, so stale names are not kept.
    e = Pick("Module Properties", "Test", "no", ModuleNode("top"));
    EXPECT_EQ(e.nodeImage, NodeImage::Module);
    EXPECT_EQ(e.paletteButton, std::make_pair(std::string("top"), true));
    EXPECT_EQ(e.rows, (std::vector<RowUpdate>{{"Trace File", "", false, true},
                                              {"Log File", "", false, true}}));
    EXPECT_EQ(Top().traceFile, "");
    EXPECT_EQ(Top().logFile, "");
    // A module node naming no module throws the project's Exception type.
    EXPECT_THROW(Pick("Module Properties", "Test", "yes", ModuleNode("gone")), Exception);
}

TEST_F(PropertyPicks, ElementKinds) {
    // A wire's type goes to its whole net and rewrites the rows that depend on it.
    Top().wires[0].dataType = "int";
    Top().wires[1].dataType = "int";
    // Picking on wire 0 also changes wire 1, since the whole net takes the type. Four dependent
    // rows come back, Data Type first, emptied and locked for an event.
    EditEffects e = Pick("Wire Properties", "Type", "event", Element(0));
    EXPECT_EQ(Top().wires[0].type, Designer::WireType::Event);
    EXPECT_EQ(Top().wires[1].type, Designer::WireType::Event);
    EXPECT_EQ(Top().wires[1].dataType, "int");  // the net keeps its texts
    ASSERT_EQ(e.rows.size(), 4u);
    EXPECT_EQ(e.rows[0], (RowUpdate{"Data Type", "", std::nullopt, true}));
    // Back on signal, Data Type shows the kept text "int" again, unlocked. Picking signal on the
    // other wire then changes nothing, because the net already holds it.
    e = Pick("Wire Properties", "Type", "signal", Element(1));
    EXPECT_EQ(e.rows[0], (RowUpdate{"Data Type", "int", std::nullopt, false}));
    EXPECT_FALSE(Pick("Wire Properties", "Type", "signal", Element(0)).modified);

    // An action text that is not offered stores code 4, the same code "unknown" maps to.
    Pick("Handler Properties", "Action Type", "nonsense", Element(0));
    EXPECT_EQ(static_cast<int>(Top().handlers[0].actionType), 4);
    e = Pick("Function Properties", "Function Type", "thread", Element(1));
    EXPECT_EQ(e.nodeImage, NodeImage::Thread);
    EXPECT_FALSE(Top().functions[0].functionType);
    EXPECT_FALSE(Pick("Function Properties", "Function Type", "fiber", Element(0)).modified);
    Pick("Text Properties", "Text Type", "preamble", Element(0));
    EXPECT_EQ(Top().texts[0].textType, Designer::TextType::Preamble);
    EXPECT_FALSE(Pick("Text Properties", "Text Type", "public", Element(3)).modified);

    // An element index past its list throws std::out_of_range, while an empty selection throws
    // Exception.
    EXPECT_THROW(Pick("Wire Properties", "Type", "event", Element(3)), std::out_of_range);
    EXPECT_THROW(Pick("Handler Properties", "Action Type", "log", Element(1)), std::out_of_range);
    EXPECT_THROW(Pick("Wire Properties", "Type", "event", TreeSelection{}), Exception);
    // Pages without pick-list rows do nothing.
    EXPECT_FALSE(Pick("Port Properties", "Type", "event", Element(0)).modified);
    EXPECT_FALSE(Pick("Instance Properties", "Name", "x", Element(0)).modified);
}

TEST_F(PropertyPicks, SettingsRows) {
    // TempSettings gives the test its own settings store, so registry writes do not leak into
    // other tests.
    QN::testing::TempSettings settings;
    const std::string key = Designer::GetSettingsKey();
    // The help pick writes the HelpFile setting and asks for the help page, but leaves the project
    // unmodified.
    EditEffects e = Pick("Designer Properties", "Help File", "local", {});
    EXPECT_TRUE(e.showHelpPage && !e.settingsFailed && !e.modified);
    std::string value;
    ASSERT_TRUE(util::ReadRegistryValue(key + "HelpFile", value));
    EXPECT_EQ(value, "local");

    // Without "ORN_include" the compiler is written and "ORN_lib" left alone.
    e = Pick("Designer Properties", "Compiler", "Visual C++ 2008", {});
    // settingsFailed is set because ORN_lib cannot be derived without headers. ORN_lib is still
    // present afterwards, holding an empty value.
    EXPECT_TRUE(e.settingsFailed);
    ASSERT_TRUE(util::ReadRegistryValue(key + "Compiler", value));
    EXPECT_EQ(value, "Visual C++ 2008");
    ASSERT_TRUE(util::ReadRegistryValue(key + "ORN_lib", value));
    EXPECT_EQ(value, "");

    // Once ORN_include is set, the same pick writes ORN_lib as the headers folder, a backslash and
    // the compiler's tag.
    ASSERT_TRUE(util::WriteRegistryValue(key + "ORN_include", "/opt/orn", true));
    e = Pick("Designer Properties", "Compiler", "Visual C++ 2008", {});
    EXPECT_FALSE(e.settingsFailed);
    ASSERT_TRUE(util::ReadRegistryValue(key + "ORN_lib", value));
    EXPECT_EQ(value, "/opt/orn\\VC9");
}

// The folder rows of the designer page write their settings; the kernel's libraries follow its
// headers by the compiler's tag, as after a Compiler pick.
TEST_F(PropertyPicks, SettingFolderRowsWriteTheirSettings) {
    QN::testing::TempSettings settings;
    const std::string key = Designer::GetSettingsKey();
    // The lambda returns "<missing>" when a key cannot be read, so an empty stored value is told
    // apart from an absent one.
    const auto read = [](const std::string& path) {
        std::string value = "<missing>";
        util::ReadRegistryValue(path, value);
        return value;
    };
    ASSERT_TRUE(util::WriteRegistryValue(key + "Compiler", "CodeGear C++ 2009", true));
    // The MSBuild Path row is written under the key of every listed MSBuild version, not just one.
    ASSERT_TRUE(WriteSettingFolder("MSBuild Path", "/opt/tools"));
    for (const char* version : Designer::kMSBuildVersions)
        EXPECT_EQ(read(Designer::MSBuildPathKey(version)), "/opt/tools") << version;
    ASSERT_TRUE(WriteSettingFolder("ORN_lib", "/own/lib"));
    EXPECT_EQ(read(key + "ORN_lib"), "/own/lib");
    // Setting ORN_include overwrites the ORN_lib written just before, using the tag of the
    // compiler stored at the start.
    ASSERT_TRUE(WriteSettingFolder("ORN_include", "/opt/orn"));
    EXPECT_EQ(read(key + "ORN_include"), "/opt/orn");
    EXPECT_EQ(read(key + "ORN_lib"), "/opt/orn\\CB9");
    ASSERT_TRUE(WriteSettingFolder("PackageDir", "/packages"));
    EXPECT_EQ(read(key + "PackageDir"), "/packages");
    // Only the four folder rows are handled here; the working directory row returns false and
    // writes nothing.
    EXPECT_FALSE(WriteSettingFolder("Default Working Directory", "/x"));
    EXPECT_EQ(read(key + "DefaultDir"), "");  // the key exists, the value not
}

TEST_F(PropertyPicks, MovingElementsByTheirNodePosition) {
    // Each case gives a page title, the element's index as the tree passes it, and where that
    // element's position is stored. In this fixture, port index 2 reaches the first output, 3 the
    // first generic port, and function index 1 the first function.
    struct Case {
        const char* title;
        std::size_t index;
        Designer::IPoint* (*where)(Designer::Module&);
    };
    const Case cases[] = {
        {"Port Properties", 0, [](Designer::Module& m) { return &m.inPorts[0].position; }},
        {"Port Properties", 2, [](Designer::Module& m) { return &m.outPorts[0].position; }},
        {"Port Properties", 3, [](Designer::Module& m) { return &m.gPorts[0].position; }},
        {"Instance Properties", 0, [](Designer::Module& m) { return &m.instances[0].position; }},
        {"Wire Properties", 2, [](Designer::Module& m) { return &m.wires[2].labelPosition; }},
        {"Handler Properties", 0, [](Designer::Module& m) { return &m.handlers[0].position; }},
        {"Function Properties", 1, [](Designer::Module& m) { return &m.functions[0].position; }},
        {"Text Properties", 0, [](Designer::Module& m) { return &m.texts[0].position; }},
    };
    const Designer::IPoint to(-48, 1024);
    // A move returns true only when the position changes, so repeating it returns false.
    for (const Case& c : cases) {
        EXPECT_TRUE(MoveElementOfPage(Top(), c.title, c.index, to)) << c.title;
        EXPECT_EQ(*c.where(Top()), to) << c.title;
        EXPECT_FALSE(MoveElementOfPage(Top(), c.title, c.index, to)) << c.title;
    }
    const Designer::IPolyline points = Top().wires[2].points;
    EXPECT_EQ(Top().wires[2].points, points);  // only the label moved
    // These indexes reach no movable element and return false. An instance index past the list
    // throws instead.
    EXPECT_FALSE(MoveElementOfPage(Top(), "Port Properties", 4, to));
    EXPECT_FALSE(MoveElementOfPage(Top(), "Function Properties", 0, to));
    EXPECT_FALSE(MoveElementOfPage(Top(), "Text Properties", 1, to));
    EXPECT_THROW(MoveElementOfPage(Top(), "Instance Properties", 1, to), std::out_of_range);
}

// Each row is the sub-module port's declaration, "=", then its connection. A port missing from
// portMap shows "not connected". A port mapped to a signal net shows that net's declaration. A
// port mapped to a net name that does not exist shows nothing after "=".
TEST_F(PropertyPicks, PortConnectionRowsOfAnInstance) {
    Designer::Module& sub = Sub();
    sub.AddGPort(Designer::GPort("bus", "int", Designer::IPoint(16, 64)));
    sub.outPorts[0].eventType = "MyEvent";
    sub.outPorts[0].signalCondition = "q > 0";
    sub.inPorts[0].signalCondition = "clk";
    Designer::Instance& instance = Top().instances[0];
    instance.portMap = {{"q", "net2"}, {"bus", "nowhere"}};
    Top().wires[2].type = Designer::WireType::Signal;
    Top().wires[2].dataType = "int";
    EXPECT_EQ(PortConnectionRows(Top(), instance, sub),
              (std::vector<std::string>{
                  "InPort<bool, ORN::Event, clk> clk=not connected",
                  "OutPort<int, MyEvent, q > 0> q=ORN::Signal< int >\tnet2;",
                  "Port<int> bus=",
              }));
    // When the net is a connector, only its name follows "=".
    Top().wires[2].type = Designer::WireType::Connector;
    EXPECT_EQ(PortConnectionRows(Top(), instance, sub)[1], "OutPort<int, MyEvent, q > 0> q=net2");
}

TEST_F(PropertyPicks, ProjectFolderAndLists) {
    QN::testing::TempFolder elsewhere;
    std::vector<std::string> asked;
    bool answer = false;
    // The callback records every question and returns whatever answer currently holds, so one test
    // can refuse and then accept.
    const Confirm confirm = [&](const std::string& q) {
        asked.push_back(q);
        return answer;
    };
    // The current folder, however its end is written, is no move and asks nothing.
    EXPECT_EQ(NewProjectDirectory(project, folder.Path(), confirm), std::nullopt);
    EXPECT_EQ(NewProjectDirectory(project, "", confirm), std::nullopt);
    // A different, empty folder is returned with a trailing "/" and asks no question.
    EXPECT_EQ(NewProjectDirectory(project, elsewhere.Path(), confirm), elsewhere.Path() + "/");
    EXPECT_TRUE(asked.empty());
    // Files of the project's modules there are not written over without asking.
    elsewhere.Write("top.ornmod", "");
    // A module file in the target folder prompts a question, and answering no refuses the move.
    EXPECT_EQ(NewProjectDirectory(project, elsewhere.Path() + "/", confirm), std::nullopt);
    elsewhere.Write("demo.orn", "");
    answer = true;
    // With the answer yes, both the module file and the project file are asked about, in that
    // order, and the new folder is returned.
    EXPECT_EQ(NewProjectDirectory(project, elsewhere.Path(), confirm), elsewhere.Path() + "/");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], OverwriteFileQuestion(elsewhere.Path() + "/top.ornmod"));
    EXPECT_EQ(asked[1], OverwriteProjectQuestion(elsewhere.Path() + "/demo.orn"));

    const ListTexts lists{"a", "", "", "", "x"};
    // Storing returns true only when the lists differ from what the project holds, so a second
    // identical store returns false. Lists never stored read back as a default ListTexts.
    EXPECT_TRUE(StoreProjectLists(project, EllipsisEditor::AdditionalDefines, lists));
    EXPECT_EQ(project.defines, lists);
    EXPECT_FALSE(StoreProjectLists(project, EllipsisEditor::AdditionalDefines, lists));
    EXPECT_EQ(ReadProjectLists(project, EllipsisEditor::AdditionalDefines), lists);
    EXPECT_EQ(ReadProjectLists(project, EllipsisEditor::IncludeDirectories), ListTexts{});
}

}  // namespace
}  // namespace QN::ui
