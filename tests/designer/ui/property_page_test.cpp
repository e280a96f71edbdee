/*
 * Tests the PropertyPage builders, which turn designer settings, the project and each kind of
 * element into a title and rows. Each row holds a key, value, edit style, read-only flag, pick
 * list and edit mask. The global project is replaced before and after each test, because the
 * builders read it; the instance page, for example, looks up its module there. Keys and Value read
 * a built page. Value answers "<missing>" for an absent key, so a missing row is told apart from
 * an empty value.
 */
#include "designer/project/orn_project.h"
#include "designer/ui/logic/property_page.h"

#include <gtest/gtest.h>

namespace QN::ui {
namespace {

using namespace QN::Designer;

// Collects the row keys in page order.
std::vector<std::string> Keys(const PropertyPage& page) {
    std::vector<std::string> keys;
    for (const PropertyRow& row : page.rows) keys.push_back(row.key);
    return keys;
}

// Finds the row by key; "<missing>" cannot be confused with a real empty value.
std::string Value(const PropertyPage& page, const std::string& key) {
    const PropertyRow* row = page.Find(key);
    return row ? row->value : "<missing>";
}

// A fresh Project before and after each test keeps the modules one test adds out of the next test.
class PropertyPageTest : public ::testing::Test {
protected:
    void SetUp() override { GetProject() = Project(); }
    void TearDown() override { GetProject() = Project(); }
};

// A null object gives a page with only its title; the builders and titles line up one to one by
// index.
TEST_F(PropertyPageTest, EveryElementPageWithoutItsObjectIsTitleOnly) {
    const PropertyPage pages[] = {BuildModulePage(nullptr),   BuildPortPage(nullptr),
                                  BuildInstancePage(nullptr), BuildWirePage(nullptr),
                                  BuildHandlerPage(nullptr),  BuildFunctionPage(nullptr),
                                  BuildTextPage(nullptr)};
    const char* titles[] = {"Module Properties", "Port Properties",    "Instance Properties",
                            "Wire Properties",   "Handler Properties", "Function Properties",
                            "Text Properties"};
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        EXPECT_EQ(pages[i].title, titles[i]);
        EXPECT_TRUE(pages[i].rows.empty()) << titles[i];
    }
}

// DesignerSettings fields are optional. An absent value and an empty one take the same fallback.
TEST_F(PropertyPageTest, DesignerPageFallsBackOnMissingSettings) {
    DesignerSettings s;
    s.productName = "ORN Designer 2.0 Vorsel";
    s.build = "2.0.0.0";
    s.userProfile = "/home/u";
    PropertyPage page = BuildDesignerPage(s);
    // Nine rows in this order, with the four folder rows last.
    EXPECT_EQ(Keys(page), (std::vector<std::string>{"Version", "Build", "Default Working Directory",
                                                    "Compiler", "Help File", "MSBuild Path",
                                                    "ORN_include", "ORN_lib", "PackageDir"}));
    // The default working directory falls back to the user profile followed by "/Documents/ORN
    // Projects".
    EXPECT_EQ(Value(page, "Default Working Directory"), "/home/u/Documents/ORN Projects");
    s.defaultDir = "";  // the key exists (another setting was written), the value not
    EXPECT_EQ(Value(BuildDesignerPage(s), "Default Working Directory"),
              "/home/u/Documents/ORN Projects");
    s.defaultDir.reset();
    EXPECT_EQ(Value(page, "Compiler"), "Visual C++ 2005");
    EXPECT_EQ(Value(page, "Help File"), "web");
    // The compiler row offers a four-entry pick list.
    EXPECT_EQ(page.Find("Compiler")->pickList.size(), 4u);
    s.compiler = "";  // the key exists, the value not: what Build then uses
    EXPECT_EQ(Value(BuildDesignerPage(s), "Compiler"), "Visual C++ 2005");

    s.defaultDir = "/work";
    s.compiler = "Visual C++ 2010 (64-bit)";
    // Help File shows "local" only for that exact text; any other value, including "Local", shows
    // "web".
    for (const auto& [help, shown] :
         {std::pair{"local", "local"}, {"Local", "web"}, {"web", "web"}}) {
        s.helpFile = help;
        page = BuildDesignerPage(s);
        EXPECT_EQ(Value(page, "Help File"), shown) << help;
    }
    EXPECT_EQ(Value(page, "Default Working Directory"), "/work");
    EXPECT_EQ(Value(page, "Compiler"), "Visual C++ 2010 (64-bit)");
    s.userProfile.reset();
    s.defaultDir.reset();
    // With no user profile either, the fallback is the same suffix on an empty profile, so it
    // starts at the root.
    EXPECT_EQ(Value(BuildDesignerPage(s), "Default Working Directory"), "/Documents/ORN Projects");
}

// The folders Build and Export Package read are shown as they take effect and chosen through a
// folder dialog.
TEST_F(PropertyPageTest, DesignerPageShowsTheFoldersInEffect) {
    // Without folder settings, each folder row is empty and read-only, so it can only be changed
    // through its ellipsis dialog. Stored values are shown exactly as written, backslash included.
    DesignerSettings s;
    const char* const keys[] = {"MSBuild Path", "ORN_include", "ORN_lib", "PackageDir"};
    const PropertyPage empty = BuildDesignerPage(s);
    for (const char* key : keys) {
        const PropertyRow* row = empty.Find(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->value, "") << key;
        EXPECT_EQ(row->style, EditStyle::Ellipsis) << key;
        EXPECT_TRUE(row->readOnly) << key;
    }
    s.msbuildPath = "/usr/libexec/orn-designer";
    s.ornInclude = "/usr/lib/orn-designer/sdk";
    s.ornLib = "/usr/lib/orn-designer/sdk\\VC8";
    s.packageDir = "/home/u/packages";
    const PropertyPage page = BuildDesignerPage(s);
    const char* const values[] = {"/usr/libexec/orn-designer", "/usr/lib/orn-designer/sdk",
                                  "/usr/lib/orn-designer/sdk\\VC8", "/home/u/packages"};
    for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(Value(page, keys[i]), values[i]);
}

TEST_F(PropertyPageTest, ProjectPageNamesPackagesAndMarksLists) {
    Project& p = GetProject();
    p.name = "demo";
    p.AddModule("m1");
    PropertyPage page = BuildProjectPage(p);
    // With no packages and no list texts, both rows are empty.
    EXPECT_EQ(Value(page, "Imported Packages"), "");
    EXPECT_EQ(Value(page, "Number of Modules"), "1");
    EXPECT_EQ(Value(page, "Include Directories"), "");
    p.packages = {"lib\\b.x.orn", "a.orn"};
    p.SetDefines(3, "NDEBUG");
    page = BuildProjectPage(p);
    // Each package shows its file name without folder and without anything from the first dot:
    // "lib\\b.x.orn" gives "b". The two names appear as "a, b", although "b" was given first.
    EXPECT_EQ(Value(page, "Imported Packages"), "a, b");
    // Filling one configuration's defines is enough for the row to read "(Strings)".
    EXPECT_EQ(Value(page, "Additional Defines"), "(Strings)");
    EXPECT_EQ(Value(page, "Link Directories"), "");
    EXPECT_FALSE(page.Find("Name")->readOnly);
    EXPECT_EQ(page.Find("Project Directory")->style, EditStyle::Ellipsis);
}

TEST_F(PropertyPageTest, ModulePageCountsAndTestOnlyFileRows) {
    Module& m = GetProject().AddModule("m1");
    m.AddInPort(InPort("in1", "int", IPoint(16, 16)));
    PropertyPage page = BuildModulePage(&m);
    // A module page has 21 rows.
    EXPECT_EQ(page.rows.size(), 21u);
    EXPECT_EQ(Value(page, "Number of Inputs"), "1");
    EXPECT_EQ(Value(page, "Number of Outputs"), "0");
    EXPECT_EQ(Value(page, "Number of Generic Ports"), "0");
    // Page Height carries the edit mask "0;0;".
    EXPECT_EQ(page.Find("Page Height")->editMask, "0;0;");
    // Outside a test module, the file rows are plain and read-only. Once the module is marked as a
    // test, they become editable ellipsis rows.
    EXPECT_EQ(page.Find("Trace File")->style, EditStyle::Simple);
    EXPECT_TRUE(page.Find("Trace File")->readOnly);
    m.test = true;
    page = BuildModulePage(&m);
    EXPECT_EQ(page.Find("Log File")->style, EditStyle::Ellipsis);
    EXPECT_FALSE(page.Find("Log File")->readOnly);
    EXPECT_EQ(Value(page, "Test"), "yes");
}

TEST_F(PropertyPageTest, PortPageShowsEventRowsOnlyForOutputs) {
    const InPort in("in1", "int", IPoint(4, 8));
    const OutPort out("out1", "int", IPoint(4, 8));
    // Only output ports carry Event Type and Signal Condition rows, placed before Position.
    EXPECT_EQ(Keys(BuildPortPage(&in)),
              (std::vector<std::string>{"Name", "Data Type", "Default Value", "Position"}));
    EXPECT_EQ(Keys(BuildPortPage(&out)),
              (std::vector<std::string>{"Name", "Data Type", "Default Value", "Event Type",
                                        "Signal Condition", "Position"}));
    EXPECT_EQ(Value(BuildPortPage(&in), "Position"), "(4, 8)");
}

// The wire's rows depend on its type. A connector has 4 rows, no Data Type or Event Type row, a
// read-only name and no type pick list. Every other type has 8 rows and a five-entry type pick
// list. An event wire blanks and locks both texts. A const signal blanks and locks only the event
// type. Code 9 has no type name, shows "error", and treats these two rows like a const signal.
TEST_F(PropertyPageTest, WirePageRowsFollowTheType) {
    Wire wire("w1", IPolyline{{IPoint(0, 0), IPoint(32, 0)}});
    wire.dataType = "int";
    wire.initialValue = "7";
    wire.eventType = "ev";
    struct Case {
        WireType type;
        std::size_t rows;
        const char* typeText;
        const char* dataType;
        bool dataReadOnly;
        const char* eventType;
        bool eventReadOnly;
    };
    const Case cases[] = {
        {WireType::Connector, 4, "connector", "<missing>", false, "<missing>", false},
        {WireType::Event, 8, "event", "", true, "", true},
        {WireType::ConstSignal, 8, "const signal", "int", false, "", true},
        {WireType::Signal, 8, "signal", "int", false, "ev", false},
        {WireType{9}, 8, "error", "int", false, "", true},
    };
    for (const Case& c : cases) {
        wire.type = c.type;
        const PropertyPage page = BuildWirePage(&wire);
        EXPECT_EQ(page.rows.size(), c.rows) << c.typeText;
        EXPECT_EQ(Value(page, "Type"), c.typeText);
        EXPECT_EQ(Value(page, "Data Type"), c.dataType) << c.typeText;
        EXPECT_EQ(Value(page, "Event Type"), c.eventType) << c.typeText;
        if (page.Find("Data Type")) {
            EXPECT_EQ(page.Find("Data Type")->readOnly, c.dataReadOnly) << c.typeText;
        }
        if (page.Find("Event Type")) {
            EXPECT_EQ(page.Find("Event Type")->readOnly, c.eventReadOnly) << c.typeText;
        }
        EXPECT_EQ(page.Find("Name")->readOnly, c.type == WireType::Connector);
        EXPECT_EQ(page.Find("Type")->pickList.size(), c.type == WireType::Connector ? 0u : 5u);
    }
    // Number of Points counts the polyline's points, here its two ends.
    EXPECT_EQ(Value(BuildWirePage(&wire), "Number of Points"), "2");
}

TEST_F(PropertyPageTest, HandlerFunctionAndTextPages) {
    const EHandler handler("h1", IPoint(0, 0), {"b", "a"}, ActionType{7});
    // Triggers are shown sorted and comma-joined, and an action code with no name shows "unknown".
    EXPECT_EQ(Value(BuildHandlerPage(&handler), "Triggers"), "a,b");
    EXPECT_EQ(Value(BuildHandlerPage(&handler), "Action Type"), "unknown");
    Function function("f1", IPoint(0, 0), FunctionType::Fiber);
    // The stack size row stays empty until a size is set, then shows it in decimal.
    EXPECT_EQ(Value(BuildFunctionPage(&function), "Stack Size (Bytes)"), "");
    EXPECT_EQ(Value(BuildFunctionPage(&function), "Function Type"), "fiber");
    function.stackSize = 65536;
    EXPECT_EQ(Value(BuildFunctionPage(&function), "Stack Size (Bytes)"), "65536");
    const Text text("first", IPoint(0, 0), TextType::Preamble);
    const PropertyPage page = BuildTextPage(&text);
    EXPECT_EQ(Keys(page), (std::vector<std::string>{"Text Type", "Position", "Strings"}));
    EXPECT_EQ(Value(page, "Text Type"), "preamble");
    EXPECT_EQ(Value(page, "Strings"), "(Strings)");
}

// The second row is Template Parameters when the instance's module has template parameters, and
// Module Name otherwise.
TEST_F(PropertyPageTest, InstancePageHasTemplateRowOnlyForTemplates) {
    Module& target = GetProject().AddModule("t");
    target.templateParameters = "class T";
    GetProject().AddModule("plain");
    const Instance templated("t", "i1", "int", IPoint(0, 0));
    const Instance plain("plain", "i2", "", IPoint(0, 0));
    const Instance missing("gone", "i3", "", IPoint(0, 0));
    EXPECT_EQ(Keys(BuildInstancePage(&templated))[1], "Template Parameters");
    EXPECT_EQ(Keys(BuildInstancePage(&plain))[1], "Module Name");
    // An instance naming a module that is not in the project still gets a page: Height and Width
    // show 0, and Port Connections shows "(List)".
    const PropertyPage page = BuildInstancePage(&missing);
    EXPECT_EQ(Value(page, "Height"), "0");
    EXPECT_EQ(Value(page, "Width"), "0");
    EXPECT_EQ(Value(page, "Port Connections"), "(List)");
}

}  // namespace
}  // namespace QN::ui
