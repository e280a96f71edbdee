/*
 * These tests cover the insert tools two ways. The table functions are checked directly:
 * MakeToolShape, InsertedKind, FolderOfInsertState and NewShapeName. Clicks through the EditorTest
 * fixture then check what each tool inserts, how it is named and placed, which host calls follow,
 * and when the editor falls back to Arrow.
 */
#include <gtest/gtest.h>

#include "designer/ui/editor/new_shape.h"
#include "fake_host.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;

// Each tool's kind, as its table says, is the kind of the shape it makes.
TEST(InsertTools, EachToolMakesAShapeOfItsKind) {
    // InsertWire is kept out of this loop; only its kind is checked below.
    for (const MouseState state :
         {MouseState::InsertInPort, MouseState::InsertOutPort, MouseState::InsertGPort,
          MouseState::InsertInstance, MouseState::InsertHandler, MouseState::InsertFiber,
          MouseState::InsertThread, MouseState::InsertText}) {
        const auto shape = MakeToolShape(state, "x", {}, "M");
        // ASSERT stops at the first tool that makes no shape, naming its state.
        ASSERT_NE(shape, nullptr) << MouseStateText(state);
        EXPECT_EQ(InsertedKind(state), shape->Kind()) << MouseStateText(state);
    }
    EXPECT_EQ(InsertedKind(MouseState::InsertWire), ShapeKind::Wire);
    // States that insert nothing have neither a kind nor a folder, and the wire tool also has no
    // folder.
    for (const MouseState state : {MouseState::Arrow, MouseState::RubberBand, MouseState::Drag}) {
        EXPECT_EQ(InsertedKind(state), std::nullopt) << MouseStateText(state);
        EXPECT_EQ(FolderOfInsertState(state), "") << MouseStateText(state);
    }
    EXPECT_EQ(FolderOfInsertState(MouseState::InsertWire), "");
}

TEST_F(EditorTest, InputToolClickInsertsNamedSnappedPortSelectsItAndReturnsToArrow) {
    editor.SelectTool(MouseState::InsertInPort);
    EXPECT_EQ(host.cursor, ViewCursor::Cross);
    // Worked example on the 16-pixel grid: 23/16 ≈ 1.44 snaps to 16, and 40/16 = 2.5 rounds upward
    // to 48.
    editor.MouseMove(23, 40);
    EXPECT_EQ(editor.ModelPoint, IPoint(16, 48));  // the preview follows the mouse
    // Clearing Dirty here shows that the click itself sets it.
    editor.Dirty = false;
    Click(23, 40);

    ASSERT_EQ(M().inPorts.size(), 1u);
    // A module with no inputs gets the first number, 1.
    EXPECT_EQ(M().inPorts[0].name, "in1");
    EXPECT_EQ(M().inPorts[0].position, IPoint(16, 48));
    ASSERT_EQ(editor.Selection.size(), 1u);
    EXPECT_EQ(editor.Selection[0], &M().inPorts[0]);
    // The folder is refreshed before the selection is shown, and no Confirm is asked.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RefreshFolder Ports", "ShowSelection"}));
    EXPECT_TRUE(host.modified);
    EXPECT_TRUE(editor.Dirty);
    EXPECT_EQ(editor.MouseState, MouseState::Arrow);
    EXPECT_EQ(editor.ModelPoint, IPoint(16, 48));  // the release snapped again
    EXPECT_EQ(host.cursor, ViewCursor::Arrow);
}

TEST_F(EditorTest, NewShapesGetTheFirstFreeNumberOfTheirNameSpace) {
    struct Row {
        const char* what;
        void (*fill)(Module&);
        MouseState state;
        const char* expected;
    };
    // Names share one space across kinds. A generic port in3 and an output in2 both block the
    // input numbers they use. Handlers, fibers and threads all draw from "function" numbers.
    const Row rows[] = {
        {"inputs 1, 2 and a generic in3",
         [](Module& m) {
             m.AddInPort(InPort("in1", "", {0, 0}));
             m.AddInPort(InPort("in2", "", {0, 16}));
             m.AddGPort(GPort("in3", "", {0, 32}));
         },
         MouseState::InsertInPort, "in4"},
        {"a gap is filled",
         [](Module& m) {
             m.AddInPort(InPort("in1", "", {0, 0}));
             m.AddInPort(InPort("in3", "", {0, 16}));
         },
         MouseState::InsertInPort, "in2"},
        {"an output named in2 blocks it",
         [](Module& m) {
             m.AddInPort(InPort("in1", "", {0, 0}));
             m.AddOutPort(OutPort("in2", "", {0, 16}));
         },
         MouseState::InsertInPort, "in3"},
        {"output in an empty module", [](Module&) {}, MouseState::InsertOutPort, "out1"},
        {"generic port after port1",
         [](Module& m) {
             m.AddGPort(GPort("port1", "", {0, 0}));
         },
         MouseState::InsertGPort, "port2"},
        {"thread after a handler and a fiber",
         [](Module& m) {
             m.AddHandler(EHandler("function1", {0, 0}, {}, Designer::ActionType::Handler));
             m.AddFunction(Function("function2", {0, 0}, FunctionType::Fiber));
         },
         MouseState::InsertThread, "function3"},
        {"handler after a thread",
         [](Module& m) {
             m.AddFunction(Function("function1", {0, 0}, FunctionType::Thread));
         },
         MouseState::InsertHandler, "function2"},
        {"fiber in an empty module", [](Module&) {}, MouseState::InsertFiber, "function1"},
        {"instance after i1",
         [](Module& m) {
             m.AddInstance(Instance("m2", "i1", "", {0, 0}));
         },
         MouseState::InsertInstance, "i2"},
    };
    for (const Row& r : rows) {
        // Each row uses a fresh module that is never added to the project, so NewShapeName sees
        // only what fill put in it.
        Module m("x");
        r.fill(m);
        EXPECT_EQ(NewShapeName(m, r.state), r.expected) << r.what;
    }
}

TEST_F(EditorTest, EveryInsertToolAddsItsKindToItsFolder) {
    // "sub" exists so the instance tool has a palette module to instantiate.
    GetProject().AddModule("sub");
    host.palette = "sub";
    struct Row {
        MouseState state;
        const char* folder;
        std::size_t (*count)(Module&);
    };
    const Row rows[] = {
        {MouseState::InsertInPort, "Ports", [](Module& m) { return m.inPorts.size(); }},
        {MouseState::InsertOutPort, "Ports", [](Module& m) { return m.outPorts.size(); }},
        {MouseState::InsertGPort, "Ports", [](Module& m) { return m.gPorts.size(); }},
        {MouseState::InsertInstance, "Instances", [](Module& m) { return m.instances.size(); }},
        {MouseState::InsertHandler, "Functions", [](Module& m) { return m.handlers.size(); }},
        {MouseState::InsertFiber, "Functions", [](Module& m) { return m.functions.size(); }},
        {MouseState::InsertThread, "Functions", [](Module& m) { return m.functions.size(); }},
        {MouseState::InsertText, "Texts", [](Module& m) { return m.texts.size(); }},
    };
    // Each press lands 160 pixels below the one before, from y = 192 to 1312 over the eight rows,
    // so every click falls on ground away from the shapes already made.
    int y = 32;
    for (const Row& r : rows) {
        host.calls.clear();
        const std::size_t before = r.count(M());
        // The instance tool is chosen with the palette hidden; the palette then shows.
        host.paletteShown = false;
        editor.SelectTool(r.state);
        // The palette is set again after SelectTool, so the click sees a palette module whatever
        // SelectTool did to it.
        host.palette = "sub";  // the user picks a palette module
        Click(400, y += 160);
        EXPECT_EQ(r.count(M()), before + 1) << MouseStateText(r.state);
        // Only the first call is checked; the folder refresh leads.
        EXPECT_EQ(host.calls.front(), std::string("RefreshFolder ") + r.folder)
            << MouseStateText(r.state);
        EXPECT_EQ(editor.MouseState, MouseState::Arrow);
    }
    // The fiber row comes before the thread row, so functions[0] is the fiber.
    EXPECT_TRUE(M().functions[0].functionType == FunctionType::Fiber);
    EXPECT_TRUE(M().functions[1].functionType == FunctionType::Thread);
    EXPECT_EQ(M().texts[0].lines, std::vector<std::string>{"Text"});
    EXPECT_EQ(M().instances[0].moduleName, "sub");
}

TEST_F(EditorTest, CtrlKeepsTheInsertTool) {
    editor.SelectTool(MouseState::InsertOutPort);
    // Ctrl keeps the tool between clicks, so the second port takes the next free number.
    Click(32, 32, true);
    Click(64, 32, true);
    EXPECT_EQ(editor.MouseState, MouseState::InsertOutPort);
    ASSERT_EQ(M().outPorts.size(), 2u);
    EXPECT_EQ(M().outPorts[1].name, "out2");
}

TEST_F(EditorTest, InstanceToolWithoutPaletteModuleInsertsNothing) {
    editor.SelectTool(MouseState::InsertInstance);
    EXPECT_TRUE(host.paletteShown);
    Click(64, 64, true);
    EXPECT_EQ(editor.MouseState, MouseState::InsertInstance);  // Ctrl keeps it
    // Without Ctrl the tool falls back to Arrow even though nothing was inserted.
    Click(64, 64);
    EXPECT_EQ(editor.MouseState, MouseState::Arrow);
    EXPECT_TRUE(M().instances.empty());
    EXPECT_FALSE(host.modified);
}

TEST_F(EditorTest, InstanceButtonWhilePaletteShownDoesNothing) {
    M().AddInPort(InPort("in1", "", {32, 32}));
    // This selection shows that the shown-palette case leaves it alone, whereas other SelectTool
    // calls clear it.
    editor.Selection = {&M().inPorts[0]};
    host.paletteShown = true;
    host.palette = "keep";
    editor.SelectTool(MouseState::InsertInstance);
    EXPECT_EQ(editor.MouseState, MouseState::Arrow);
    EXPECT_EQ(editor.Selection.size(), 1u);
    EXPECT_EQ(host.palette, "keep");
}

TEST_F(EditorTest, NoModuleInsertsNothingAndStillFallsBackToArrow) {
    host.moduleName = "gone";
    editor.SelectTool(MouseState::InsertInPort);
    Click(32, 32);
    EXPECT_EQ(editor.MouseState, MouseState::Arrow);
    // Not even a folder refresh or a selection update is sent.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(host.modified);
}

}  // namespace
}  // namespace QN::Editor::testing
