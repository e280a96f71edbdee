// A module the project lists but could not read (its file gone for good), as a user meets it in
// the window: its node in the tree, marked and removable from the project; a rename of a module it
// may use; Save As into another folder and Export Package, which cannot carry it and say so.
#include "property_window_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/project/project_record.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <filesystem>

namespace QN::testing {
namespace {

using Designer::GetProject;
namespace fs = std::filesystem;

class UnreadModuleInput : public PropertyWindowTest {
protected:
    // The project kp with K1, K2 and K3, K2 holding an instance of K1, saved; then K2's module
    // file is gone and the window opens the project.
    void StartOnKp() {
        Designer::Project kp;
        kp.SetPath(folder / "kp.orn");
        for (const char* name : {"K1", "K2", "K3"})
            kp.AddModule(name).headerUserCode = std::string("\n// code of ") + name;
        kp.FindModule("K2")->instances.push_back(
            Designer::Instance("K1", "k1", "", Designer::IPoint(64, 64)));
        kp.Save();
        header = folder.Read("K2.h");
        source = folder.Read("K2.cpp");
        fs::rename(folder / "K2.ornmod", folder / "K2.gone");
        form = &Start({QString::fromStdString(folder / "kp.orn")});
        scripted->log.clear();
    }

    std::vector<std::string> ProjectChildren() const {
        std::vector<std::string> texts;
        QTreeWidgetItem* project = form->Tree().ProjectNode();
        for (int i = 0; i < project->childCount(); ++i)
            texts.push_back(project->child(i)->text(0).toStdString());
        return texts;
    }

    // A click as the window system delivers it, so that the right button asks for the menu.
    void ClickInWindow(QWidget* widget, QPoint at, Qt::MouseButton button) {
        QWindow* window = form->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window, button, Qt::NoModifier, widget->mapTo(form, at));
        Settle();
    }

    void RightClickNode(QTreeWidgetItem* node) {
        QTreeWidget* tree = form->Tree().DesignTree;
        tree->scrollToItem(node);
        ClickInWindow(tree->viewport(), tree->visualItemRect(node).center(), Qt::RightButton);
    }

    // The lines of the output dialog after the command ran, its Start and OK clicked.
    std::vector<std::string> ThroughOutputDialog(QToolButton* command) {
        std::vector<std::string> seen;
        scripted->onModal = [&](QDialog& dialog) {
            if (&dialog != MemoForm) return int(QDialog::Rejected);
            MemoForm->show();
            QApplication::processEvents();
            if (MemoForm->OkBtn->text() != "Start") seen = MemoForm->Lines();
            QTest::mouseClick(MemoForm->OkBtn, Qt::LeftButton);
            return MemoForm->result();
        };
        ClickAt(command);
        scripted->onModal = nullptr;
        return seen;
    }

    std::string header;
    std::string source;
};

TEST_F(UnreadModuleInput, ItsNodeIsMarkedAndRemovingItDropsTheEntryButNoFile) {
    StartOnKp();
    EXPECT_EQ(ProjectChildren(), (std::vector<std::string>{"K1", "K3", "K2 (unread)"}));
    QTreeWidgetItem* node = Node({"K2 (unread)"});
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->toolTip(0).toStdString().find(folder / "K2.ornmod" + " could not be read"),
              std::string::npos)
        << node->toolTip(0).toStdString();

    // Delete on its node asks first; No keeps it.
    ClickAt(form->Tree().DesignTree->viewport(),
            form->Tree().DesignTree->visualItemRect(node).center());
    ASSERT_EQ(form->Tree().SelectedNode(), node);
    SettleTick();
    ASSERT_TRUE(form->Modules().DeleteBtn->isVisible());
    ClickAt(form->Modules().DeleteBtn);
    ASSERT_EQ(scripted->Of("ask").size(), 1u);
    EXPECT_EQ(scripted->Of("ask").front().rfind("Remove the module K2 from the project?", 0), 0u);
    EXPECT_EQ(ProjectChildren(), (std::vector<std::string>{"K1", "K3", "K2 (unread)"}));
    EXPECT_FALSE(form->IsModified());

    // Its menu's Remove from Project, answered Yes.
    RightClickNode(node);
    QMenu* menu = form->Modules().UnreadModuleMenu;
    ASSERT_TRUE(menu->isVisible());
    scripted->answers.push_back(ui::Answer::Yes);
    ClickAt(menu, menu->actionGeometry(form->Modules().RemoveFromProject1).center());
    EXPECT_EQ(scripted->Of("ask").size(), 2u);
    EXPECT_EQ(ProjectChildren(), (std::vector<std::string>{"K1", "K3"}));
    EXPECT_TRUE(GetProject().unreadModules.empty());
    EXPECT_TRUE(form->IsModified());

    // Saved, the project no longer lists it and says nothing of it; its files are all there.
    form->activateWindow();
    form->setFocus();
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(scripted->Of("message").empty()) << ::testing::PrintToString(scripted->log);
    EXPECT_FALSE(form->IsModified());
    EXPECT_EQ(Designer::ReadProjectFile(folder / "kp.orn").moduleNames,
              (std::vector<std::string>{"K1", "K3"}));
    EXPECT_EQ(folder.Read("K2.h"), header);
    EXPECT_EQ(folder.Read("K2.cpp"), source);
    EXPECT_TRUE(fs::exists(folder / "K2.gone"));
    EXPECT_FALSE(fs::exists(folder / "K2.ornmod"));
}

// A module of a project's nodes has no such menu.
TEST_F(UnreadModuleInput, AReadModulesNodeOffersNoRemoval) {
    StartOnKp();
    RightClickNode(Node({"K1"}));
    EXPECT_FALSE(form->Modules().UnreadModuleMenu->isVisible());
    EXPECT_NE(GetProject().FindModule("K1"), nullptr);
}

TEST_F(UnreadModuleInput, RenamingAModuleWarnsThatTheUnreadOneMayUseTheOldName) {
    StartOnKp();
    Select({"K1"});
    EnterRow("Name");
    TypeAndEnter("Z");
    EXPECT_NE(GetProject().FindModule("Z"), nullptr);
    EXPECT_EQ(scripted->Of("message"),
              std::vector<std::string>{
                  "The project lists a module it could not read (K2), which did not follow the "
                  "rename: where it uses the module K1 (an instance, its code), it will still "
                  "name K1, not Z, once read again."});
    EXPECT_TRUE(scripted->Of("error").empty());
}

TEST_F(UnreadModuleInput, SaveAsIntoAnotherFolderSaysTheModuleWasNotCarried) {
    StartOnKp();
    fs::create_directories(folder / "other");
    scripted->saveFiles.push_back(folder / "other/kp.orn");
    ClickAt(form->Project().ProjectSaveAsBtn);
    EXPECT_EQ(
        scripted->Of("message"),
        std::vector<std::string>{
            "The module K2 is not carried to " + folder / "other/" + ": " + folder / "K2.ornmod" +
            " could not be read when the project was opened. The project saved there lists "
            "it, but none of its files were carried there"});
    EXPECT_EQ(Designer::ReadProjectFile(folder / "other/kp.orn").moduleNames,
              (std::vector<std::string>{"K1", "K2", "K3"}));
    EXPECT_FALSE(fs::exists(folder / "other/K2.h"));
    EXPECT_EQ(folder.Read("K2.h"), header);
}

TEST_F(UnreadModuleInput, ExportPackageSaysWhichModuleItDidNotCarry) {
    StartOnKp();
    fs::create_directories(folder / "packages");
    SetSetting("PackageDir", folder / "packages");
    const std::vector<std::string> lines = ThroughOutputDialog(form->Tools().ExportBtn);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "K1.ornmod file copied"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "*** Warning: module K2 was not exported: " + folder / "K2.ornmod" +
                            " could not be read when the project was opened ***"),
              lines.end())
        << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace QN::testing
