/*
 * Drives the designer window through the property grid the way a user would, using the
 * PropertyWindowTest fixture. Each test selects a tree node, enters a row, then types, picks an
 * entry or clicks the ellipsis button, with onModal filling in whatever dialog opens. It then
 * checks the project model, the grid's shown values, the tree, pages and palette, the modified
 * flag and the texts of the error and message boxes. The queues on ScriptedDialogs (folders,
 * openFiles, saveFiles, answers) supply the replies of the file, folder and question dialogs in
 * order.
 */
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include <map>
#include <stdexcept>

#include "designer/project/name_rules.h"
#include "designer/ui/editor/project_history.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/file_form.h"
#include "designer/ui/forms/folder_form.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/port_grid.h"
#include "designer/ui/forms/position_dialog.h"
#include "designer/ui/forms/strings_form.h"
#include "designer/ui/forms/triggers.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "property_window_fixture.h"

namespace QN::testing {
namespace {

using Designer::GetProject;

// Dereferences FindModule without a check: every test here calls StartOnProject first, which adds
// "top".
Designer::Module& Top() { return *GetProject().FindModule("top"); }

using PropertyWindow = PropertyWindowTest;

// (400, 400) is the first point of net1, so the moved port lands on the wire's end.
TEST_F(PropertyWindow, APortMovedOntoAWireByPositionConnectsLikeADrag) {
    StartOnProject();
    Select({"top", "Ports", "g1"});
    EnterRow("Position");
    scripted->onModal = [](QDialog& dialog) {
        auto& position = static_cast<TPositionForm&>(dialog);
        position.XEdit->setText("400");
        position.YEdit->setText("400");
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    ASSERT_EQ(Top().gPorts[0].position, Designer::IPoint(400, 400));
    // The wire that now starts on the port takes the port's name, as after a drag.
    EXPECT_EQ(Top().wires[0].name, "g1");
    EXPECT_EQ(Top().wires[0].type, Designer::WireType::Connector);
}

TEST_F(PropertyWindow, PositionDialogMovesTheElement) {
    StartOnProject();
    Select({"top", "Ports", "g1"});
    EnterRow("Position");
    EXPECT_EQ(Row("Position"), "(320, 96)");

    // Cancel changes nothing.
    scripted->onModal = [](QDialog& dialog) {
        static_cast<TPositionForm&>(dialog).XEdit->setText("999");
        return int(QDialog::Rejected);
    };
    ClickEllipsis();
    EXPECT_EQ(Top().gPorts[0].position, Designer::IPoint(320, 96));
    EXPECT_FALSE(form->IsModified());

    // X that is no number keeps the old X; a changed Y moves the generic port.
    scripted->onModal = [](QDialog& dialog) {
        auto& position = static_cast<TPositionForm&>(dialog);
        EXPECT_EQ(position.XEdit->text(), "320");
        EXPECT_EQ(position.YEdit->text(), "96");
        // "12a" is no number, so X stays 320. " $40" is hexadecimal 40 with a leading blank, which
        // gives Y 64.
        position.XEdit->setText("12a");
        position.YEdit->setText(" $40");
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    EXPECT_EQ(Top().gPorts[0].position, Designer::IPoint(320, 64));
    EXPECT_EQ(Row("Position"), "(320, 64)");
    EXPECT_TRUE(form->IsModified());
    // (The About box goes first: the window shows it at every start.)
    EXPECT_EQ(scripted->modalDialogs,
              (std::vector<std::string>{"AboutDialog", "PositionForm", "PositionForm"}));
}

TEST_F(PropertyWindow, StringsDialogEditsATextBlock) {
    StartOnProject();
    Select({"top", "Texts", "hello"});
    EnterRow("Strings");
    scripted->onModal = [](QDialog& dialog) {
        auto& strings = static_cast<TStringsForm&>(dialog);
        EXPECT_EQ(strings.GetStrings(), std::vector<std::string>{"hello"});
        // The memo's trailing newline makes no empty third line: the accepted text below stores
        // two lines.
        strings.TextMemo->setPlainText("first\nsecond\n");
        return int(QDialog::Rejected);
    };
    ClickEllipsis();
    EXPECT_EQ(Top().texts[0].lines, std::vector<std::string>{"hello"});
    EXPECT_FALSE(form->IsModified());

    scripted->onModal = [](QDialog& dialog) {
        static_cast<TStringsForm&>(dialog).TextMemo->setPlainText("first\nsecond\n");
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    EXPECT_EQ(Top().texts[0].lines, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(form->IsModified());
    // The "Texts" folder is rebuilt with the text's new first line.
    EXPECT_NE(Node({"top", "Texts", "first"}), nullptr);
}

TEST_F(PropertyWindow, TriggersDialogReplacesTheTriggerSet) {
    StartOnProject();
    Select({"top", "Functions", "onTick"});
    EnterRow("Triggers");
    scripted->onModal = [](QDialog& dialog) {
        auto& triggers = static_cast<TTriggersForm&>(dialog);
        std::vector<std::string> items;
        for (int i = 0; i < triggers.TriggerList->count(); ++i)
            items.push_back(triggers.TriggerList->item(i)->text().toStdString());
        // The list shows the kernel's six events, then the module's port and net names in sorted
        // order. The stored trigger "gone" names neither, so it is not listed and only "in1" is
        // checked.
        EXPECT_EQ(items, (std::vector<std::string>{"ORN::eReset()", "ORN::eIdle()", "ORN::eStop()",
                                                   "ORN::eTick()", "ORN::eRtTick()",
                                                   "ORN::eDelta()", "g1", "in1", "net1", "out1"}));
        EXPECT_EQ(triggers.GetChecked(), std::set<std::string>{"in1"});
        // Item 3 is "ORN::eTick()". Accepting replaces the stored set with the checked items,
        // shown in the row joined by commas.
        triggers.TriggerList->item(3)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    // The stored trigger the list did not show is gone.
    EXPECT_EQ(Top().handlers[0].triggers, (std::set<std::string>{"ORN::eTick()", "in1"}));
    EXPECT_EQ(Row("Triggers"), "ORN::eTick(),in1");
    EXPECT_TRUE(form->IsModified());
}

TEST_F(PropertyWindow, PortConnectionsAreAViewOnly) {
    StartOnProject();
    // From sub1's output pin q to a point of net1.
    Top().AddWire({{256, 160}, {400, 160}, {400, 400}});
    ASSERT_EQ(Top().instances[0].portMap, (std::map<std::string, std::string>{{"q", "net1"}}));
    Select({"top", "Instances", "sub1"});
    EnterRow("Port Connections");
    scripted->onModal = [](QDialog& dialog) {
        QTableWidget* grid = static_cast<TPortForm&>(dialog).PortListEditor;
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), "InPort<bool> clk");
        EXPECT_EQ(grid->item(0, 1)->text(), "not connected");
        EXPECT_EQ(grid->item(1, 0)->text(), "OutPort<int> q");
        EXPECT_EQ(grid->item(1, 1)->text(), "ORN::Wire< int > net1;");
        // The edited cell is ignored: accepting keeps the port map and the modified flag as they
        // were.
        grid->item(1, 1)->setText("edited");
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    EXPECT_EQ(Top().instances[0].portMap.at("q"), "net1");
    EXPECT_FALSE(form->IsModified());
}

}  // namespace
}  // namespace QN::testing

namespace QN::testing {
namespace {

TEST_F(PropertyWindow, ListDialogsEditTheProjectsLists) {
    StartOnProject();
    // The project's include directories are a fixed array of five entries.
    GetProject().includeDirectories = {"/a", "/x", "", "", ""};
    Select({});
    EnterRow("Include Directories");
    // The next folder dialog returns this folder. The script adds it through AddBtnClick and then
    // cancels, so nothing may change.
    scripted->folders = {"/opt/b c"};
    scripted->onModal = [](QDialog& dialog) {
        auto& lists = static_cast<TFolderForm&>(dialog);
        EXPECT_EQ(lists.DebugBox->count(), 2);
        lists.PageControl1->setCurrentIndex(0);
        lists.AddBtnClick();
        EXPECT_EQ(lists.DebugBox->item(1)->text(), "/opt/b c");
        return int(QDialog::Rejected);
    };
    ClickEllipsis();
    EXPECT_EQ(GetProject().includeDirectories[0], "/a");
    EXPECT_FALSE(form->IsModified());

    // OK without a change leaves the project and the row alone.
    scripted->onModal = [](QDialog&) { return int(QDialog::Accepted); };
    ClickEllipsis();
    EXPECT_FALSE(form->IsModified());

    scripted->folders = {"/opt/b c"};
    scripted->onModal = [](QDialog& dialog) {
        auto& lists = static_cast<TFolderForm&>(dialog);
        lists.PageControl1->setCurrentIndex(0);
        lists.AddBtnClick();
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    // Entries are joined with commas, and an entry holding a blank is put in quotes. The row shows
    // a placeholder rather than the list.
    EXPECT_EQ(GetProject().includeDirectories,
              (std::array<std::string, 5>{"/a,\"/opt/b c\"", "/x", "", "", ""}));
    EXPECT_EQ(Row("Include Directories"), "(Strings)");
    EXPECT_TRUE(form->IsModified());

    // Dependencies keep the library's file name only; emptying every list empties the row.
    EnterRow("Additional Dependencies");
    // openFiles answers the next open-file dialog. Only the file name of the chosen path is
    // stored, in slot 4 of the dependencies.
    scripted->openFiles = {{"/usr/lib/x.lib"}};
    scripted->onModal = [](QDialog& dialog) {
        auto& lists = static_cast<TFileForm&>(dialog);
        lists.PageControl1->setCurrentIndex(4);
        lists.AddBtnClick();
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    EXPECT_EQ(GetProject().dependencies[4], "x.lib");
    EXPECT_EQ(scripted->fileDialogs.back().filter,
              "Library Files (*.lib)|*.lib|All Files (*.*)|*.*");
    scripted->onModal = [](QDialog& dialog) {
        auto& lists = static_cast<TFileForm&>(dialog);
        lists.PageControl1->setCurrentIndex(4);
        // Removing the only entry of list 4 leaves every list empty, which is expected to show an
        // empty row.
        lists.ReleaseDllBox->item(0)->setSelected(true);
        lists.RemoveBtnClick();
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    EXPECT_EQ(GetProject().dependencies[4], "");
    EXPECT_EQ(Row("Additional Dependencies"), "");
}

TEST_F(PropertyWindow, ModuleRowsWithDialogs) {
    StartOnProject();
    Top().test = true;
    Select({"top"});
    EnterRow("Additional Includes");
    scripted->onModal = [](QDialog& dialog) {
        // Lines become a comma-separated list, with "my file.h" quoted for its blank.
        static_cast<TStringsForm&>(dialog).TextMemo->setPlainText("a.h\nmy file.h");
        return int(QDialog::Accepted);
    };
    ClickEllipsis();
    EXPECT_EQ(Top().additionalIncludes, "a.h,\"my file.h\"");
    EXPECT_EQ(Row("Additional Includes"), "a.h,\"my file.h\"");
    EXPECT_TRUE(form->IsModified());

    EnterRow("Trace File");
    // The chosen path lies inside the project's folder, so it is stored relative to it.
    scripted->saveFiles = {folder.Path() + "/out/run.trace"};
    ClickEllipsis();
    EXPECT_EQ(Top().traceFile, "out/run.trace");
    EXPECT_EQ(Row("Trace File"), "out/run.trace");
    const ui::FileDialogOptions& asked = scripted->fileDialogs.back();
    EXPECT_EQ(asked.title, "Select Trace File");
    EXPECT_EQ(asked.defaultSuffix, "trace");
}

TEST_F(PropertyWindow, FolderRows) {
    StartOnProject();
    QN::testing::TempFolder elsewhere;
    elsewhere.Write("demo.orn", "");
    Select({});
    EnterRow("Project Directory");
    // The folder the project is in already asks nothing and changes nothing.
    scripted->folders = {folder.Path(), elsewhere.Path()};
    ClickEllipsis();
    EXPECT_FALSE(form->IsModified());
    ClickEllipsis();  // answered No
    EXPECT_EQ(GetProject().directory, folder.Path() + "/");
    EXPECT_EQ(scripted->Of("ask"),
              std::vector<std::string>{"Project " + elsewhere.Path() +
                                       "/demo.orn\nalready exists. Do you want to overwrite it?"});
    scripted->folders = {elsewhere.Path()};
    // With Yes queued, the directory moves and is stored with a trailing slash.
    scripted->answers = {ui::Answer::Yes};
    ClickEllipsis();
    EXPECT_EQ(GetProject().directory, elsewhere.Path() + "/");
    EXPECT_EQ(Row("Project Directory"), elsewhere.Path() + "/");
    EXPECT_TRUE(form->IsModified());

    form->SetModified(false);
    // Top-level item 0 is selected to show the designer's page. Its rows write settings, not the
    // project, so the project stays unmodified.
    form->Tree().DesignTree->setCurrentItem(form->Tree().DesignTree->topLevelItem(0));
    EnterRow("Default Working Directory");
    scripted->folders = {"/home/me/models"};
    ClickEllipsis();
    EXPECT_EQ(Setting("DefaultDir"), "/home/me/models");
    EXPECT_EQ(Row("Default Working Directory"), "/home/me/models");
    EXPECT_FALSE(form->IsModified());
}

// The folders Build and Export Package read are chosen on the designer page: the kernel's
// libraries follow its headers at once, a cancelled dialog changes nothing.
TEST_F(PropertyWindow, DesignerPageFolderRowsWriteTheirSettings) {
    StartOnProject();
    form->Tree().DesignTree->setCurrentItem(form->Tree().DesignTree->topLevelItem(0));
    EnterRow("ORN_include");
    scripted->folders = {"/opt/orn/sdk"};
    ClickEllipsis();
    EXPECT_EQ(Setting("ORN_include"), "/opt/orn/sdk");
    EXPECT_EQ(Row("ORN_include"), "/opt/orn/sdk");
    // The library folder is derived from the include folder with "\VC8" appended when the include
    // row changes.
    EXPECT_EQ(Setting("ORN_lib"), "/opt/orn/sdk\\VC8");
    EXPECT_EQ(Row("ORN_lib"), "/opt/orn/sdk\\VC8");
    EnterRow("PackageDir");
    scripted->folders = {"/home/me/packages"};
    ClickEllipsis();
    EXPECT_EQ(Setting("PackageDir"), "/home/me/packages");
    EXPECT_EQ(Row("PackageDir"), "/home/me/packages");
    // No folder is left in the queue, so this dialog is cancelled and the setting stays.
    ClickEllipsis();  // cancelled
    EXPECT_EQ(Row("PackageDir"), "/home/me/packages");
    EXPECT_FALSE(form->IsModified());
}

TEST_F(PropertyWindow, ShowingAPageChangesNothingAndPicksApplyAtOnce) {
    StartOnProject();
    Select({"top", "Wires", "net1"});
    EXPECT_EQ(Top().wires[0].type, Designer::WireType::Wire);
    EXPECT_FALSE(form->IsModified());
    // Entering a row opens its editor without changing the wire; only the pick applies the new
    // type.
    EnterRow("Type");
    EXPECT_EQ(Top().wires[0].type, Designer::WireType::Wire);
    Pick("event");
    EXPECT_EQ(Top().wires[0].type, Designer::WireType::Event);
    // An event wire has no data type: the row is emptied and made read-only.
    EXPECT_EQ(Row("Data Type"), "");
    EXPECT_TRUE(form->Properties().PropertyList->ItemProps("Data Type")->readOnly);
    EXPECT_TRUE(form->IsModified());

    Select({"top"});
    // A trace file is set in the model, so switching test off below can be seen to clear it.
    Top().traceFile = "t.trace";
    EnterRow("Test");
    Pick("yes");
    EXPECT_TRUE(Top().test);
    EXPECT_EQ(form->Properties().PropertyList->ItemProps("Trace File")->editStyle,
              ui::EditStyle::Ellipsis);
    EXPECT_EQ(ProjectTree::NodeImageIndex(Node({"top"})), ui::NodeImage::TestModule);
    Pick("no");
    EXPECT_EQ(Top().traceFile, "");
    EXPECT_TRUE(form->Properties().PropertyList->ItemProps("Trace File")->readOnly);
}

TEST_F(PropertyWindow, TypedNamesRenameOrAreRefused) {
    StartOnProject();
    Select({"sub"});
    EnterRow("Name");
    // The refusal leaves the row, the module and the modified flag as they were. Only the error
    // box shows it.
    TypeAndEnter("a-b");
    EXPECT_EQ(scripted->Of("error"),
              std::vector<std::string>{"Not a valid name:\n\na-b\n\nA module name may not hold "
                                       "\"-\": it becomes the module's C++ class name and the "
                                       "names of its files."});
    EXPECT_EQ(Row("Name"), "sub");
    EXPECT_NE(GetProject().FindModule("sub"), nullptr);
    EXPECT_FALSE(form->IsModified());

    // The rename must reach the instance's module name, the tree node, the page caption and tab,
    // and the palette entry. No further error may appear.
    TypeAndEnter("leaf");
    EXPECT_NE(GetProject().FindModule("leaf"), nullptr);
    EXPECT_EQ(Top().instances[0].moduleName, "leaf");
    EXPECT_NE(Node({"leaf"}), nullptr);
    EXPECT_EQ(form->Pages().ModulePages->ActivePage()->Caption, "leaf");
    EXPECT_EQ(form->Pages().ModulePages->tabText(form->Pages().ModulePages->currentIndex()),
              "leaf");
    EXPECT_NE(form->PalettePanel().FindPaletteItem("Current Project", "leaf"), nullptr);
    EXPECT_EQ(form->PalettePanel().FindPaletteItem("Current Project", "sub"), nullptr);
    EXPECT_TRUE(form->IsModified());
    EXPECT_EQ(scripted->Of("error").size(), 1u);

    Select({"top", "Functions", "worker"});
    EnterRow("Stack Size (Bytes)");
    const std::string shown = Row("Stack Size (Bytes)");
    // A stack size of 0 is refused and the row shows its old text again; 8192 is stored as typed.
    TypeAndEnter("0");
    EXPECT_EQ(scripted->Of("error").back(), "Invalid Stack Size");
    EXPECT_EQ(Row("Stack Size (Bytes)"), shown);
    TypeAndEnter("8192");
    EXPECT_EQ(Top().functions[0].stackSize, 8192);
}

}  // namespace
}  // namespace QN::testing

namespace QN::testing {
namespace {

TEST_F(PropertyWindow, LeavingARefusedRowShowsItsOldValue) {
    StartOnProject();
    Select({"top", "Ports", "in1"});
    EnterRow("Name");
    QWidget* editor = form->Properties().PropertyList->indexWidget(
        form->Properties().PropertyList->model()->index(form->Properties().PropertyList->Row(), 1));
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    // The text is typed without Enter. Moving to another row commits it, and the refusal still
    // restores the old name.
    line->selectAll();
    QTest::keyClicks(line, "out1");
    EnterRow("Data Type");
    EXPECT_EQ(scripted->Of("error"), std::vector<std::string>{"Port out1 already exists"});
    EXPECT_EQ(Row("Name"), "in1");
    EXPECT_EQ(Top().inPorts[0].name, "in1");
}

}  // namespace
}  // namespace QN::testing

namespace QN::testing {
namespace {

TEST_F(PropertyWindow, RenamesReachTreeFoldersAndEveryModulesCode) {
    StartOnProject();
    // The wire is moved to start on in1 at (32, 32). JoinNets and ConnectPorts then give its net
    // the port's name, so renaming the port renames the net.
    Top().wires[0].points = {Designer::IPoint(32, 32), Designer::IPoint(32, 200)};
    Top().JoinNets();
    Top().ConnectPorts();
    // A project rename changes whole words in the source user code of every module, so "demo.h" in
    // sub's code should become "plant.h".
    GetProject().FindModule("sub")->sourceUserCode = "// see demo.h\n";
    Select({"top", "Ports", "in1"});
    EnterRow("Name");
    TypeAndEnter("data");
    EXPECT_EQ(Top().inPorts[0].name, "data");
    EXPECT_NE(Node({"top", "Ports", "data"}), nullptr);
    // The port's net carries its name, so the wires folder is rebuilt.
    EXPECT_NE(Node({"top", "Wires", "data"}), nullptr);

    Select({});
    EnterRow("Name");
    TypeAndEnter("plant");
    EXPECT_EQ(GetProject().name, "plant");
    EXPECT_EQ(ProjectTree::NodeText(form->Tree().ProjectNode()), "plant");
    EXPECT_EQ(GetProject().FindModule("sub")->sourceUserCode, "// see plant.h\n");
    EXPECT_TRUE(form->IsModified());
}

// Element names the rules admit that cannot be C++ names stand, with the warning a build writes
// before it starts; the characters and the names the rules refuse are refused for every kind.
TEST_F(PropertyWindow, ElementNamesThatAreNoCppNamesWarnAndTheRulesRefuseAlike) {
    StartOnProject();
    const auto refusal = [](const std::string& name) { return "Not a valid name:\n\n" + name; };
    // The rows chain: a later row selects a node by the name an earlier row gave it (9net, 2bad,
    // 1w, for).
    const struct {
        std::vector<std::string> node;  // below the project node, the folder's last
        std::string name;
        bool stands;
        std::string box;  // the warning, or the refusal
    } rows[] = {
        {{"top", "Ports", "in1"}, "2bad", true, Designer::NotACppNameText("port", "2bad")},
        {{"top", "Instances", "sub1"}, "int", true, Designer::NotACppNameText("instance", "int")},
        {{"top", "Wires", "net1"}, "9net", true, Designer::NotACppNameText("net", "9net")},
        {{"top", "Functions", "onTick"}, "for", true, Designer::NotACppNameText("handler", "for")},
        {{"top", "Functions", "worker"}, "1w", true, Designer::NotACppNameText("function", "1w")},
        // A net follows the rule of the other names; each refusal says the rule broken.
        {{"top", "Wires", "9net"},
         "a:b",
         false,
         refusal("a:b") + "\n\nA net name may not hold \":\": it becomes a member name of the "
                          "module's class."},
        {{"top", "Ports", "2bad"},
         "a-b",
         false,
         refusal("a-b") + "\n\nA port name may not hold \"-\": it becomes a member name of the "
                          "module's class."},
        // The kernel's name would hide its namespace inside the module's class.
        {{"top", "Ports", "out1"},
         "orn",
         false,
         refusal("orn") + "\n\n\"orn\" is the kernel's name (its header orn.h, its namespace "
                          "ORN): as a member of the module's class it would hide the kernel's "
                          "namespace there."},
        {{"top", "Functions", "1w"},
         "ORN",
         false,
         refusal("ORN") + "\n\n\"ORN\" is the kernel's name (its header orn.h, its namespace "
                          "ORN): as a member of the module's class it would hide the kernel's "
                          "namespace there."},
        // The project's export macro would replace the name in the generated code.
        {{"top", "Functions", "for"},
         "DEMO_API",
         false,
         refusal("DEMO_API") + "\n\n\"DEMO_API\" is a macro that the generated files of the "
                               "project demo define (dllmacro.h): a handler of that name would "
                               "be replaced by it in the generated code."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The error count is taken before each row, so a name that stands must add no error and a
        // refused name exactly one.
        const std::size_t refusals = scripted->Of("error").size();
        Select(row.node);
        EnterRow("Name");
        TypeAndEnter(row.name);
        // A name that stands shows its warning in a message box, while a refused name shows an
        // error box.
        const std::vector<std::string> shown = scripted->Of(row.stands ? "message" : "error");
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), row.box);
        EXPECT_EQ(scripted->Of("error").size(), refusals + (row.stands ? 0 : 1));
        std::vector<std::string> now = row.node;
        // A name that stands renames the node; a refused one keeps the node and the row under the
        // old name.
        if (row.stands) now.back() = row.name;
        EXPECT_NE(Node(now), nullptr);
        EXPECT_EQ(Row("Name"), now.back());
    }
}

// A change whose undo step cannot be kept stands, and the status bar says that it cannot be
// undone and why. The history fails here where it tells the window of the new step.
TEST_F(PropertyWindow, AChangeWhoseUndoStepIsLostSaysSo) {
    StartOnProject();
    Editor::EditHistory* history = Editor::TheEditHistory();
    ASSERT_NE(history, nullptr);
    // The callback keeps its own state: it is called again when the window is torn down.
    history->SetChanged([failed = false]() mutable {
        if (failed) return;
        failed = true;
        throw std::runtime_error("no memory left for the step");
    });
    Select({"top", "Ports", "in1"});
    EnterRow("Data Type");
    TypeAndEnter("long");
    EXPECT_EQ(Top().inPorts[0].dataType, "long");
    // The edit itself is kept. Panel 4 of the status bar names the edit and gives the exception's
    // text, and no error box is shown.
    EXPECT_EQ(form->PanelText(4), "Edit Data Type cannot be undone: no memory left for the step");
    EXPECT_TRUE(scripted->Of("error").empty());
}

// A module without wires gets no "Wires" folder when one of its ports is renamed.
TEST_F(PropertyWindow, RenamingAPortOfAModuleWithoutWiresAddsNoWiresFolder) {
    StartOnProject();
    ASSERT_TRUE(GetProject().FindModule("sub")->wires.empty());
    Select({"sub", "Ports", "clk"});
    EnterRow("Name");
    TypeAndEnter("clock");
    EXPECT_NE(Node({"sub", "Ports", "clock"}), nullptr);
    EXPECT_EQ(Node({"sub", "Wires"}), nullptr);
    // Pending events are run, and the check is repeated, so a tree rebuild queued by the rename
    // cannot add the folder afterwards.
    QApplication::processEvents();
    EXPECT_EQ(Node({"sub", "Wires"}), nullptr);
}

}  // namespace
}  // namespace QN::testing
