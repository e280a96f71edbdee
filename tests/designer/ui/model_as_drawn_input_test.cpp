// Edits that would leave the model one thing in the window and another in its code, made as a
// user makes them on the example project: a net renamed onto another net's name, a rename's undo
// in user code that holds the new name as the user's own word, and a module placed inside
// itself, directly or through another.
#include "road_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/editor/module_image.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/widgets/module_view.h"
#include "support/temp_folder.h"
#include "target_paths.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

namespace fs = std::filesystem;

namespace QN::Editor {
// Which parts differ, not the raw bytes (defined with the undo tests).
void PrintTo(const ModuleImage& image, std::ostream* out);
}  // namespace QN::Editor

namespace QN::testing {
namespace {

using Designer::GetProject;
using Editor::CaptureModule;
using Editor::ModuleImage;

class ModuleAsDrawn : public RoadTest {
protected:
    void SetUp() override {
        fs::copy(ORN_EXAMPLE_SOURCE, folder / "demo", fs::copy_options::recursive);
        StartDesigner({QString::fromStdString(folder / "demo/demo.orn")});
        ASSERT_NE(GetProject().FindModule("TestDemo"), nullptr);
        scripted->log.clear();
    }
    void TearDown() override {
        ui::DestroyForms();
        GetProject() = Designer::Project();
    }

    static Designer::Module& Module(const std::string& name) {
        return *GetProject().FindModule(name);
    }
    // The module as drawn and coded, its page in front and drawn (a drawing keeps where its
    // handlers lie): its image without the times of its generated files, which the window's own
    // refresh may move.
    ModuleImage Image(const std::string& name) {
        Select({name});
        form->Pages().ActiveModuleForm()->ModuleView->repaint();
        QApplication::processEvents();
        Designer::Module m = Module(name);
        m.headerTime = 0;
        m.sourceTime = 0;
        return CaptureModule(m);
    }
    // Ctrl+Z with the focus in the tree, where no text field takes it.
    void Undo() {
        form->Tree().DesignTree->setFocus();
        QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // Ctrl+Z (or Ctrl+Y) on module's page, once the window's tick has given the Edit menu's
    // items that page's history.
    void Reverse(const std::string& module, Qt::Key key) {
        Select({module});
        SettleTick();
        form->Tree().DesignTree->setFocus();
        QTest::keyClick(form, key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    std::string RedoText() const {
        SettleTick();
        return form->findChild<EditCommands*>()->Redo1->text().toStdString();
    }
    std::string UndoText() const {
        SettleTick();
        return form->findChild<EditCommands*>()->Undo1->text().toStdString();
    }
    // Places an instance of module from the palette on the page of holder.
    void PlaceInstance(const std::string& holder, const std::string& module) {
        Select({holder});
        Click(Editor().NewInstanceBtn);
        ClickPalette("Current Project", module);
        ClickDiagram({480, 480});
    }
};

// Another net's name (or a port's) would join two nets no wire joins and make each net's user
// code name the other: refused with the reason, nothing changed.
TEST_F(ModuleAsDrawn, ANetRenamedOntoAnotherNetIsRefused) {
    const ModuleImage before = Image("TestDemo");
    for (const char* taken : {"ticks", "counts"}) {
        SCOPED_TRACE(taken);
        TypeRow({"TestDemo", "Wires", "phase"}, "Name", taken);
        EXPECT_EQ(scripted->Of("error"),
                  std::vector<std::string>{std::string("Net ") + taken + " already exists"});
        scripted->log.clear();
        EXPECT_EQ(Image("TestDemo"), before);
    }
}

// A rename that followed into the user code, where the user's own words read as the new name:
// its undo gives back the code byte for byte and rewrites none of the user's words.
TEST_F(ModuleAsDrawn, ARenameIsUndoneByteForByteInTheUserCode) {
    const ModuleImage before = Image("TestDemo");
    ASSERT_NE(before.headerUserCode.find("ticks = ++next_;"), std::string::npos);
    ASSERT_NE(before.headerUserCode.find("phase = next_ % 2;"), std::string::npos);
    TypeRow({"TestDemo", "Wires", "phase"}, "Name", "next_");
    ASSERT_TRUE(scripted->Of("error").empty()) << ::testing::PrintToString(scripted->log);
    ASSERT_NE(Module("TestDemo").headerUserCode.find("next_ = next_ % 2;"), std::string::npos);
    Select({"TestDemo"});
    Undo();
    const ModuleImage undone = Image("TestDemo");
    EXPECT_EQ(undone.headerUserCode, before.headerUserCode);
    EXPECT_EQ(undone.sourceUserCode, before.sourceUserCode);
    EXPECT_EQ(undone, before);
}

// The palette offers every module, the one on the page too: an instance that would make a module
// hold itself, directly or through another, is refused where it is placed, with the loop.
TEST_F(ModuleAsDrawn, AModuleCannotBePlacedInsideItself) {
    Click(form->Modules().NewModuleBtn);  // module1
    ASSERT_NE(GetProject().FindModule("module1"), nullptr);
    PlaceInstance("module1", "Counter");
    ASSERT_EQ(Module("module1").instances.size(), 1u);
    ASSERT_TRUE(scripted->Of("error").empty()) << ::testing::PrintToString(scripted->log);
    const std::string lead = "A module cannot hold itself, directly or through another: ";
    struct Row {
        const char* holder;
        const char* placed;
        std::string refusal;
    };
    const std::vector<Row> rows = {
        {"Counter", "Counter", lead + "Counter holds Counter"},
        {"Counter", "module1", lead + "Counter holds module1, module1 holds Counter"},
        {"module1", "module1", lead + "module1 holds module1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.placed) + " in " + row.holder);
        const ModuleImage before = Image(row.holder);
        PlaceInstance(row.holder, row.placed);
        EXPECT_EQ(scripted->Of("error"), std::vector<std::string>{row.refusal});
        scripted->log.clear();
        EXPECT_EQ(Image(row.holder), before);
        const std::string header = Module(row.holder).HeaderText();
        EXPECT_EQ(header.find("#include \"" + std::string(row.placed) + ".h\""), std::string::npos);
    }
}

// An undo or redo brings a module's instances back as they were when its step was taken; where
// the module shown has come to hold this one since, the step would close a loop. It is refused
// with the reason and changes nothing; the step stays, and is taken once the loop is gone.
TEST_F(ModuleAsDrawn, AnUndoOrRedoThatWouldCloseALoopIsRefused) {
    Click(form->Modules().NewModuleBtn);  // module1
    PlaceInstance("module1", "Counter");
    ASSERT_EQ(Module("module1").instances.size(), 1u);
    const std::string counter = Module("module1").instances[0].name;
    Reverse("module1", Qt::Key_Z);
    ASSERT_TRUE(Module("module1").instances.empty());
    PlaceInstance("Counter", "module1");  // no loop yet
    ASSERT_TRUE(scripted->Of("error").empty()) << ::testing::PrintToString(scripted->log);
    const std::string loop =
        "A module cannot hold itself, directly or through another: module1 holds Counter, "
        "Counter holds module1";

    // Redo in module1 would bring Counter back into it: refused, the step stays.
    ModuleImage before = Image("module1");
    Reverse("module1", Qt::Key_Y);
    EXPECT_EQ(scripted->Of("error"),
              std::vector<std::string>{"Cannot redo Insert Instance. " + loop});
    scripted->log.clear();
    EXPECT_EQ(Image("module1"), before);
    EXPECT_EQ(RedoText(), "Redo Insert Instance");

    // Once Counter no longer holds module1, the redo is taken.
    Reverse("Counter", Qt::Key_Z);
    Reverse("module1", Qt::Key_Y);
    ASSERT_TRUE(scripted->Of("error").empty()) << ::testing::PrintToString(scripted->log);
    ASSERT_EQ(Module("module1").instances.size(), 1u);

    // Deleted from module1, then placed in Counter again: undoing the deletion is refused.
    Select({"module1", "Instances", counter});
    scripted->answers.push_back(ui::Answer::Yes);
    Click(form->Modules().DeleteBtn);
    ASSERT_TRUE(Module("module1").instances.empty());
    Reverse("Counter", Qt::Key_Y);
    ASSERT_TRUE(scripted->Of("error").empty()) << ::testing::PrintToString(scripted->log);
    ASSERT_EQ(Module("Counter").instances.size(), 1u);
    before = Image("module1");
    ASSERT_EQ(UndoText(), "Undo Delete " + counter);
    Reverse("module1", Qt::Key_Z);
    EXPECT_EQ(scripted->Of("error"),
              std::vector<std::string>{"Cannot undo Delete " + counter + ". " + loop});
    EXPECT_EQ(Image("module1"), before);
    EXPECT_EQ(UndoText(), "Undo Delete " + counter);

    // What is saved holds no loop: module1's header does not include Counter's.
    form->Tree().DesignTree->setFocus();
    scripted->saveFiles.push_back(folder / "demo/demo.orn");
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(folder.Read("demo/module1.h").find("#include \"Counter.h\""), std::string::npos);
    EXPECT_NE(folder.Read("demo/Counter.h").find("#include \"module1.h\""), std::string::npos);
}

}  // namespace
}  // namespace QN::testing
