/*
 * Tests the tables that decide, from a page title and row key, how a property row is edited:
 * through an ellipsis editor, a pick list or a validated text row. They also cover the conversions
 * between picked texts and stored type codes, in both directions. Title and key must match
 * exactly, so a key in other letter case, or on another page, gives None. WireTypeDependentRows
 * says which of a wire's type-dependent rows show their text and which are blanked and flagged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/model/shapes.h"
#include "designer/ui/logic/element_type_texts.h"
#include "designer/ui/logic/property_edit_rows.h"

namespace QN::ui {
namespace {

using E = EllipsisEditor;
using P = PickListEdit;
using V = ValidatedRow;

// Position opens the position editor on each of the six element pages listed. Triggers, Strings
// and Port Connections each belong to a single page and give None elsewhere.
TEST(PropertyRows, EllipsisEditorByPageAndKey) {
    struct Case {
        const char* title;
        const char* key;
        E editor;
    };
    const Case cases[] = {
        {"Project Properties", "Project Directory", E::ProjectDirectory},
        {"Project Properties", "Imported Packages", E::ImportedPackages},
        {"Project Properties", "Include Directories", E::IncludeDirectories},
        {"Project Properties", "Link Directories", E::LinkDirectories},
        {"Project Properties", "Additional Dependencies", E::AdditionalDependencies},
        {"Project Properties", "Additional Defines", E::AdditionalDefines},
        // The project page knows only its own rows.
        {"Project Properties", "Position", E::None},
        {"Project Properties", "Default Working Directory", E::None},
        {"Designer Properties", "Default Working Directory", E::DefaultWorkingDirectory},
        {"Designer Properties", "MSBuild Path", E::SettingFolder},
        {"Designer Properties", "ORN_include", E::SettingFolder},
        {"Designer Properties", "ORN_lib", E::SettingFolder},
        {"Designer Properties", "PackageDir", E::SettingFolder},
        {"Project Properties", "PackageDir", E::None},
        {"Designer Properties", "msbuild path", E::None},
        {"Module Properties", "Trace File", E::TraceFile},
        {"Module Properties", "Log File", E::LogFile},
        {"Module Properties", "Additional Includes", E::AdditionalIncludes},
        {"Port Properties", "Position", E::Position},
        {"Instance Properties", "Position", E::Position},
        {"Wire Properties", "Position", E::Position},
        {"Handler Properties", "Position", E::Position},
        {"Function Properties", "Position", E::Position},
        {"Text Properties", "Position", E::Position},
        {"Handler Properties", "Triggers", E::Triggers},
        {"Function Properties", "Triggers", E::None},
        {"Text Properties", "Strings", E::Strings},
        {"Handler Properties", "Strings", E::None},
        {"Instance Properties", "Port Connections", E::PortConnections},
        {"Port Properties", "Port Connections", E::None},
        {"Module Properties", "position", E::None},
        {"Module Properties", "Name", E::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseEllipsisEditor(c.title, c.key), c.editor) << c.title << " / " << c.key;
}

// No row in this table has both a pick list and validation. Name is validated on most pages, but
// not on the designer page, the text page or a page titled just "Properties".
TEST(PropertyRows, PickListAndValidatedRowsByPageAndKey) {
    struct Case {
        const char* title;
        const char* key;
        P pick;
        V validated;
    };
    const Case cases[] = {
        {"Designer Properties", "Help File", P::HelpFile, V::None},
        {"Designer Properties", "Compiler", P::Compiler, V::None},
        {"Designer Properties", "Name", P::None, V::None},
        {"Project Properties", "Name", P::None, V::ProjectName},
        {"Module Properties", "Name", P::None, V::ModuleName},
        {"Module Properties", "Port Access", P::PortAccess, V::None},
        {"Module Properties", "Inline Functions", P::InlineFunctions, V::None},
        {"Module Properties", "Test", P::Test, V::None},
        {"Module Properties", "Template Parameters", P::None, V::ModuleTemplateParameters},
        {"Module Properties", "Page Height", P::None, V::PageHeight},
        {"Module Properties", "Page Width", P::None, V::PageWidth},
        {"Module Properties", "Trace File", P::None, V::TraceFile},
        {"Module Properties", "Log File", P::None, V::LogFile},
        {"Port Properties", "Name", P::None, V::PortName},
        {"Port Properties", "Data Type", P::None, V::PortDataType},
        {"Port Properties", "Default Value", P::None, V::PortDefaultValue},
        {"Port Properties", "Event Type", P::None, V::PortEventType},
        {"Port Properties", "Signal Condition", P::None, V::PortSignalCondition},
        {"Port Properties", "Type", P::None, V::None},
        {"Instance Properties", "Name", P::None, V::InstanceName},
        {"Instance Properties", "Template Parameters", P::None, V::InstanceTemplateParameters},
        {"Wire Properties", "Type", P::WireType, V::None},
        {"Wire Properties", "Name", P::None, V::NetName},
        {"Wire Properties", "Data Type", P::None, V::NetDataType},
        {"Wire Properties", "Initial Value", P::None, V::NetInitialValue},
        {"Wire Properties", "Event Type", P::None, V::NetEventType},
        {"Wire Properties", "Signal Condition", P::None, V::NetSignalCondition},
        {"Handler Properties", "Action Type", P::ActionType, V::None},
        {"Handler Properties", "Name", P::None, V::HandlerName},
        {"Function Properties", "Function Type", P::FunctionType, V::None},
        {"Function Properties", "Name", P::None, V::FunctionName},
        {"Function Properties", "Stack Size (Bytes)", P::None, V::StackSize},
        {"Text Properties", "Text Type", P::TextType, V::None},
        {"Text Properties", "Name", P::None, V::None},
        {"Properties", "Name", P::None, V::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePickListEdit(c.title, c.key), c.pick) << c.title << " / " << c.key;
        EXPECT_EQ(ChooseValidatedRow(c.title, c.key), c.validated) << c.title << " / " << c.key;
    }
}

// Each text is tried against all four conversions. A text a list does not offer gets that list's
// fallback: wire 0, action 4, text type 6, fiber false. Matching is exact, so "Signal" and "Fiber"
// fall back.
TEST(PropertyRows, PickedTextsMapToStoredCodes) {
    struct Case {
        const char* text;
        int wire;
        int action;
        int textType;
        bool fiber;
    };
    const Case cases[] = {
        {"signal", 2, 4, 6, false},
        {"const signal", 3, 4, 6, false},
        {"direct signal", 7, 4, 6, false},
        {"event", 4, 4, 6, false},
        {"custom", 5, 4, 6, false},
        // Kinds the wire list does not map fall back to the connector.
        {"wire", 0, 4, 6, false},
        {"q-signal", 0, 4, 6, false},
        {"connector", 0, 4, 6, false},
        {"Signal", 0, 4, 6, false},
        {"handler", 0, 0, 6, false},
        {"log", 0, 1, 6, false},
        {"trace", 0, 2, 6, false},
        {"async handler", 0, 3, 6, false},
        {"unknown", 0, 4, 6, false},
        {"annotation", 0, 4, 0, false},
        {"comment", 0, 4, 1, false},
        {"private", 0, 4, 2, false},
        {"protected", 0, 4, 3, false},
        {"public", 0, 4, 4, false},
        {"preamble", 0, 4, 5, false},
        {"fiber", 0, 4, 6, true},
        {"thread", 0, 4, 6, false},
        {"Fiber", 0, 4, 6, false},
        {"", 0, 4, 6, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(WireTypeFromText(c.text)), c.wire) << c.text;
        EXPECT_EQ(static_cast<int>(ActionTypeFromText(c.text)), c.action) << c.text;
        EXPECT_EQ(static_cast<int>(TextTypeFromText(c.text)), c.textType) << c.text;
        EXPECT_EQ(FunctionTypeFromText(c.text), c.fiber) << c.text;
    }
}

// Every offered text names the type it is shown for, and a stored value that names no type shows
// the page's fallback text.
TEST(PropertyRows, OfferedTextsAndTypesGoBothWays) {
    for (const std::string& text : WireTypeChoices())
        EXPECT_EQ(WireTypeText(WireTypeFromText(text)), text);
    for (const std::string& text : ActionTypeChoices())
        EXPECT_EQ(ActionTypeText(ActionTypeFromText(text)), text);
    for (const std::string& text : TextTypeChoices())
        EXPECT_EQ(TextTypeText(TextTypeFromText(text)), text);
    for (const std::string& text : FunctionTypeChoices())
        EXPECT_EQ(FunctionTypeText(FunctionTypeFromText(text)), text);
    // Wire codes 8 and -1 have no name and show "error". "unknown" maps to action and text codes
    // whose names are "unknown" again.
    EXPECT_EQ(WireTypeText(Designer::WireType{8}), "error");
    EXPECT_EQ(WireTypeText(Designer::WireType{-1}), "error");
    EXPECT_EQ(ActionTypeText(ActionTypeFromText("unknown")), "unknown");
    EXPECT_EQ(TextTypeText(TextTypeFromText("unknown")), "unknown");
}

TEST(PropertyRows, WireRowsFollowTheType) {
    Designer::Wire wire;
    wire.dataType = "int";
    wire.initialValue = "3";
    wire.eventType = "MyEvent";
    wire.signalCondition = "x > 1";
    struct Case {
        int type;
        bool dataShown;
        bool eventShown;
    };
    // Data Type and Initial Value show their text for every code except 4. Event Type and Signal
    // Condition show theirs only for codes 1, 2, 6 and 7.
    const Case cases[] = {{0, true, false},  {1, true, true},  {2, true, true}, {3, true, false},
                          {4, false, false}, {5, true, false}, {6, true, true}, {7, true, true}};
    for (const Case& c : cases) {
        wire.type = Designer::WireType{c.type};
        // A hidden row gets empty text and its third field set, while a shown row keeps the wire's
        // own text.
        const std::vector<RowDisplay> expected{
            {"Data Type", c.dataShown ? "int" : "", !c.dataShown},
            {"Initial Value", c.dataShown ? "3" : "", !c.dataShown},
            {"Event Type", c.eventShown ? "MyEvent" : "", !c.eventShown},
            {"Signal Condition", c.eventShown ? "x > 1" : "", !c.eventShown},
        };
        EXPECT_EQ(WireTypeDependentRows(wire), expected) << "type " << c.type;
    }
}

}  // namespace
}  // namespace QN::ui
