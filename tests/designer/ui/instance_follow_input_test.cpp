// A change of a module's interface, made as a user makes it on the module's own page, reaches
// every instance of the module on other pages in the same edit: the instance's pin map, its
// pins as drawn, the generated header shown on the other page, and the undo step (undo and
// redo bring the other module along, and the title's mark follows).
#include "property_window_fixture.h"
#include "user_input.h"

#include "designer/project/module_interface.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/position_dialog.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/editor/module_image.h"
#include "designer/ui/widgets/module_view.h"
#include "platform/recording_canvas.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <set>

namespace QN::testing {
namespace {

using Designer::GetProject;
using Designer::IPoint;
using Designer::IPolyline;
using PinMap = std::map<std::string, std::string>;

// The instance's pins as its symbol draws them: each pin's label and whether it shows filled
// (a net reaches it).
std::map<std::string, bool> DrawnPins(Designer::Instance& instance) {
    RecordingCanvas canvas;
    instance.Draw(&canvas, Designer::ViewTransform(1.0, &Designer::IdentityMatrix),
                  Designer::DrawMode::Normal);
    std::map<std::string, bool> pins;
    bool filled = false;
    for (const CanvasCall& call : canvas.calls) {
        if (call.op == CanvasOp::Rectangle || call.op == CanvasOp::Ellipse)
            filled = call.brush.style == BrushStyle::Solid;
        if (call.op == CanvasOp::TextRect && !call.text.empty()) pins.emplace(call.text, filled);
    }
    return pins;
}

// The module "sub" (input clk, output q, and here a generic port io on its left) is shown in
// "top" as sub1, whose pins clk, q and io each end a wire of their own; a fourth wire ends
// where a second pin of the right column would lie.
class InstanceFollow : public PropertyWindowTest {
protected:
    void SetUp() override {
        StartOnProject();
        Designer::Module& sub = *GetProject().FindModule("sub");
        sub.AddGPort(Designer::GPort("io", "int", IPoint(16, 64)));
        Designer::Module& top = *GetProject().FindModule("top");
        top.AddWire(IPolyline{IPoint(64, 160), IPoint(128, 160)});   // w1 on clk
        top.AddWire(IPolyline{IPoint(256, 160), IPoint(352, 160)});  // w2 on q
        top.AddWire(IPolyline{IPoint(64, 176), IPoint(128, 176)});   // w3 on io
        top.AddWire(IPolyline{IPoint(256, 176), IPoint(352, 176)});  // w4 on no pin
        form->Tree().RebuildTree();
        topEditor = EditorOf("top");
        subEditor = EditorOf("sub");
        ASSERT_NE(topEditor, nullptr);
        ASSERT_NE(subEditor, nullptr);
        topEditor->BuildParts();
        topEditor->RegenerateCode();
        subEditor->RegenerateCode();
        form->SetModified(false);
        SettleTick();
        ASSERT_EQ(Sub1().portMap, (PinMap{{"clk", "w1"}, {"io", "w3"}, {"q", "w2"}}));
    }

    TModuleForm* EditorOf(const std::string& module) const {
        for (TModuleForm* editor : form->Pages().ModuleForms())
            if (editor->CurrentModule() != nullptr && editor->CurrentModule()->name == module)
                return editor;
        return nullptr;
    }
    Designer::Instance& Sub1() { return GetProject().FindModule("top")->instances[0]; }
    // The connection line of top's generated header, and where top's page shows another.
    std::string Connection() const {
        const auto line = [](const std::string& header) -> std::string {
            const std::size_t at = header.find("sub1 ( ");
            if (at == std::string::npos) return "";
            return header.substr(at, header.find(';', at) + 1 - at);
        };
        const std::string generated = line(GetProject().FindModule("top")->HeaderText());
        const std::string shown = line(topEditor->HeaderText().toStdString());
        return shown == generated ? generated : generated + " (the page shows " + shown + ")";
    }
    bool Marked() const { return form->windowTitle().endsWith('*'); }

    // Keys go to the window with the focus in the tree, with module's page in front.
    void Keys(int key, Qt::KeyboardModifiers modifiers, const std::string& module = "sub") {
        Select({module});
        form->Tree().DesignTree->setFocus();
        QTest::keyClick(form, static_cast<Qt::Key>(key), modifiers);
        SettleTick();
    }
    void Undo(const std::string& module = "sub") { Keys(Qt::Key_Z, Qt::ControlModifier, module); }
    void Redo() { Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // A rubber band on top's page around the diagram's points from a to b.
    void BandOnTop(QPoint a, QPoint b) {
        Select({"top"});
        QWidget* view = topEditor->ModuleView;
        QTest::mousePress(view, Qt::LeftButton, {}, a);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, {}, b);
        SettleTick();
    }

    TModuleForm* topEditor = nullptr;
    TModuleForm* subEditor = nullptr;
};

TEST_F(InstanceFollow, EveryInterfaceChangeReachesTheInstanceAndItsUndo) {
    struct Change {
        std::string name;
        std::function<void()> make;
        PinMap pins;             // sub1's pin map after the change
        std::string connection;  // in top's header
        bool undoable = true;
    };
    const std::vector<Change> changes = {
        {"input renamed",
         [&] {
             Select({"sub", "Ports", "clk"});
             EnterRow("Name");
             TypeAndEnter("start");
         },
         {{"start", "w1"}, {"io", "w3"}, {"q", "w2"}},
         "sub1 ( w1, w2, w3 );"},
        {"output renamed",
         [&] {
             Select({"sub", "Ports", "q"});
             EnterRow("Name");
             TypeAndEnter("count");
         },
         {{"clk", "w1"}, {"io", "w3"}, {"count", "w2"}},
         "sub1 ( w1, w2, w3 );"},
        {"generic port renamed",
         [&] {
             Select({"sub", "Ports", "io"});
             EnterRow("Name");
             TypeAndEnter("bus");
         },
         {{"clk", "w1"}, {"bus", "w3"}, {"q", "w2"}},
         "sub1 ( w1, w2, w3 );"},
        {"data type changed",
         [&] {
             Select({"sub", "Ports", "clk"});
             EnterRow("Data Type");
             TypeAndEnter("int");
         },
         {{"clk", "w1"}, {"io", "w3"}, {"q", "w2"}},
         "sub1 ( w1, w2, w3 );"},
        // Past the symbol's centre the generic port's pin moves from the inputs' column to the
        // outputs', where w4 ends.
        {"generic port moved to the outputs",
         [&] {
             Select({"sub", "Ports", "io"});
             EnterRow("Position");
             scripted->onModal = [](QDialog& dialog) {
                 auto& position = static_cast<TPositionForm&>(dialog);
                 position.XEdit->setText("320");
                 position.YEdit->setText("64");
                 return int(QDialog::Accepted);
             };
             ClickEllipsis();
             scripted->onModal = nullptr;
         },
         {{"clk", "w1"}, {"io", "w4"}, {"q", "w2"}},
         "sub1 ( w1, w2, w4 );"},
        // io's pin moves up into clk's place, at w1's end.
        {"input deleted",
         [&] {
             Select({"sub", "Ports", "clk"});
             dialogs->answers.push_back(ui::Answer::Yes);
             ClickAt(form->Modules().DeleteBtn);
         },
         {{"io", "w1"}, {"q", "w2"}},
         "sub1 ( w2, w1 );"},
        // The new input's pin comes below clk's, at w3's end, and io's moves down.
        {"input added",
         [&] {
             Select({"sub"});
             ClickAt(subEditor->NewInportBtn);
             ClickAt(subEditor->ModuleView, QPoint(800, 304));
         },
         {{"clk", "w1"}, {"in1", "w3"}, {"q", "w2"}},
         "sub1 ( w1, w3, w2, _ );"},
        // A module rename makes no step (the history follows it), as before.
        {"module renamed",
         [&] {
             Select({"sub"});
             EnterRow("Name");
             TypeAndEnter("counter");
         },
         {{"clk", "w1"}, {"io", "w3"}, {"q", "w2"}},
         "sub1 ( w1, w2, w3 );",
         false},
    };
    const PinMap pinsBefore = Sub1().portMap;
    const std::string connectionBefore = Connection();
    ASSERT_EQ(connectionBefore, "sub1 ( w1, w2, w3 );");
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        form->SetModified(false);
        change.make();
        // In the same edit, before anything else runs.
        EXPECT_EQ(Sub1().portMap, change.pins);
        EXPECT_EQ(Connection(), change.connection);
        // Every pin the map holds shows filled, every other hollow.
        for (const auto& [pin, filled] : DrawnPins(Sub1()))
            EXPECT_EQ(filled, change.pins.count(pin) != 0) << pin;
        EXPECT_TRUE(Marked());
        form->Tree().DesignTree->setFocus();
        SettleTick();
        if (!change.undoable) continue;

        Undo();
        EXPECT_EQ(Sub1().portMap, pinsBefore);
        EXPECT_EQ(Connection(), connectionBefore);
        EXPECT_FALSE(Marked());
        Redo();
        EXPECT_EQ(Sub1().portMap, change.pins);
        EXPECT_EQ(Connection(), change.connection);
        EXPECT_TRUE(Marked());
        Undo();
        EXPECT_EQ(Sub1().portMap, pinsBefore);
        for (const auto& [pin, filled] : DrawnPins(Sub1()))
            EXPECT_EQ(filled, pinsBefore.count(pin) != 0) << pin;
    }
    EXPECT_EQ(Sub1().moduleName, "counter");
    EXPECT_NE(topEditor->HeaderText().toStdString().find("counter\t\tsub1;"), std::string::npos);
}

// A copy of sub1 lies where no wire reaches its pins: its own drawing gives it no connection,
// and the header says so, as it will after a save and an open.
TEST_F(InstanceFollow, ACopiedInstanceTakesThePinsOfItsOwnDrawing) {
    BandOnTop(QPoint(136, 136), QPoint(144, 144));
    ASSERT_EQ(topEditor->Selection.size(), 1u);
    ClickAt(topEditor->CopyBtn);
    SettleTick();
    const Designer::Module& top = *GetProject().FindModule("top");
    ASSERT_EQ(top.instances.size(), 2u);
    EXPECT_EQ(top.instances[1].portMap, PinMap{});
    EXPECT_EQ(Sub1().portMap, (PinMap{{"clk", "w1"}, {"io", "w3"}, {"q", "w2"}}));
    const std::string header = GetProject().FindModule("top")->HeaderText();
    EXPECT_NE(header.find(top.instances[1].name + " ( _, _, _ );"), std::string::npos) << header;
}

// sub's inputs clk and b are wired in top; top is edited, then in sub clk is deleted and added
// back under its name, after b: top follows. Top's own undo brings back its image, whose map
// was taken with clk first; the pins are those of the drawing as sub is now.
TEST_F(InstanceFollow, UndoInTheHolderKeepsThePinsOfTheDrawingAsTheModuleIsNow) {
    GetProject().FindModule("sub")->AddInPort(Designer::InPort("b", "int", IPoint(16, 48)));
    Designer::FollowInterface(GetProject(), "sub");
    form->Tree().RebuildTree();
    form->SetModified(false);
    SettleTick();
    ASSERT_EQ(Sub1().portMap, (PinMap{{"b", "w3"}, {"clk", "w1"}, {"q", "w2"}}));

    Select({"top", "Wires", "w4"});
    EnterRow("Name");
    TypeAndEnter("w9");
    Select({"sub", "Ports", "clk"});
    dialogs->answers.push_back(ui::Answer::Yes);
    ClickAt(form->Modules().DeleteBtn);
    Select({"sub"});
    ClickAt(subEditor->NewInportBtn);
    ClickAt(subEditor->ModuleView, QPoint(800, 304));
    Select({"sub", "Ports", "in1"});
    EnterRow("Name");
    TypeAndEnter("clk");
    const PinMap followed{{"b", "w1"}, {"clk", "w3"}, {"q", "w2"}};
    ASSERT_EQ(Sub1().portMap, followed);
    ASSERT_EQ(Connection(), "sub1 ( w1, w3, w2, _ );");

    Undo("top");
    EXPECT_TRUE(GetProject().FindModule("top")->FindWire("w4") != nullptr);
    EXPECT_EQ(Sub1().portMap, followed);
    EXPECT_EQ(Connection(), "sub1 ( w1, w3, w2, _ );");
}

// A port's default value reaches the net on its pin in top; its undo takes it back there too,
// and top is again as saved.
TEST_F(InstanceFollow, AnUndoneDefaultValueLeavesNothingInTheHolder) {
    Select({"sub", "Ports", "clk"});
    EnterRow("Default Value");
    TypeAndEnter("7");
    const std::string header = GetProject().FindModule("top")->HeaderText();
    ASSERT_NE(header.find("w1(7)"), std::string::npos) << header;

    Undo();
    EXPECT_EQ(GetProject().FindModule("sub")->inPorts[0].defaultValue, "");
    EXPECT_EQ(GetProject().FindModule("top")->FindWire("w1")->initialValue, "");
    EXPECT_EQ(GetProject().FindModule("top")->HeaderText().find("w1(7)"), std::string::npos);
    EXPECT_FALSE(Marked());
    Redo();
    EXPECT_NE(GetProject().FindModule("top")->HeaderText().find("w1(7)"), std::string::npos);
}

// What an edit leaves is the model as drawn: a click on an empty spot of a page afterwards, which
// takes the nets and pins again from the drawing, changes no module. Each edit as the user makes
// it, and what it left at once.
TEST_F(InstanceFollow, AClickAfterAnEditChangesNoModule) {
    struct Case {
        std::string name;
        std::function<void()> edit;
        std::function<void()> left;
    };
    Designer::Module& top = *GetProject().FindModule("top");
    const std::vector<Case> cases{
        {"w2's type emptied: it takes its pin's at once",
         [this] {
             Select({"top", "Wires", "w2"});
             EnterRow("Data Type");
             TypeAndEnter("");
         },
         [&top] { EXPECT_EQ(top.FindWire("w2")->dataType, "int"); }},
        {"q's type changed: the net on its pin follows at once",
         [this] {
             Select({"sub", "Ports", "q"});
             EnterRow("Data Type");
             TypeAndEnter("double");
         },
         [&top] { EXPECT_EQ(top.FindWire("w2")->dataType, "double"); }},
        {"sub deleted: sub1 connects to no wire at once",
         [this] {
             Select({"sub"});
             dialogs->answers.push_back(ui::Answer::Yes);
             ClickAt(form->Modules().DeleteBtn);
             SettleTick();
         },
         [this] {
             EXPECT_EQ(GetProject().FindModule("sub"), nullptr);
             EXPECT_EQ(Sub1().portMap, PinMap{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        c.left();
        std::map<std::string, Editor::ModuleImage> before;
        for (const Designer::Module& m : GetProject().GetModules())
            before.emplace(m.name, Editor::CaptureModule(m));
        Select({"top"});
        ClickAt(topEditor->ModuleView, QPoint(900, 700));
        SettleTick();
        for (const Designer::Module& m : GetProject().GetModules())
            EXPECT_TRUE(Editor::CaptureModule(m) == before.at(m.name)) << m.name;
    }
}

}  // namespace
}  // namespace QN::testing
