#include "ui_fixture.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "designer/ui/widgets/title_bar.h"

#include <QTreeWidget>

#include <filesystem>

namespace QN::testing {
namespace {

using Designer::GetProject;
using Designer::IPoint;
using Designer::IPolyline;
using ui::Answer;

class ModuleCommandsTest : public UiTest {
protected:
    // Project "p" in folder/p with module "m1": an input port, two wires of one net, a handler,
    // a fiber and a text; saved, so its files exist.
    TMainForm& StartWithModule() {
        TMainForm& form = Start();
        std::filesystem::create_directories(folder / "p");
        form.Modules().AddModulePage("m1");
        Designer::Module& m = *GetProject().FindModule("m1");
        m.AddInPort(Designer::InPort("in1", "int", IPoint(16, 16)));
        m.AddWire(IPolyline{{IPoint(100, 100), IPoint(200, 100)}});
        m.AddWire(IPolyline{{IPoint(150, 100), IPoint(150, 300)}});
        m.AddHandler(Designer::EHandler("h1", IPoint(300, 300), {}, Designer::ActionType::Handler));
        m.AddFunction(Designer::Function("f1", IPoint(400, 300), true));
        m.AddText(Designer::Text("note", IPoint(500, 500), Designer::TextType::Annotation));
        dialogs->saveFiles.push_back(folder / "p/p.orn");
        form.Project().ProjectSaveAsBtnClick(nullptr);
        form.Tree().RebuildTree();
        form.Tree().DesignTree->expandAll();
        form.Tree().SelectNode(form.Tree().ProjectNode()->child(0));
        dialogs->log.clear();
        return form;
    }

    QTreeWidgetItem* Folder(TMainForm& form, const std::string& name) {
        QTreeWidgetItem* node = form.Tree().FindFolderNode(name);
        EXPECT_NE(node, nullptr) << name;
        return node;
    }
};

TEST_F(ModuleCommandsTest, NewModuleTakesTheFirstFreeName) {
    TMainForm& form = StartWithModule();
    GetProject().AddModule("module1");
    folder.Write("p/module2.cpp", "");
    // A project of that name, not saved yet under it, has no header to find but takes the name.
    GetProject().name = "module3";
    form.Modules().NewModuleBtnClick(nullptr);
    GetProject().name = "p";
    EXPECT_EQ(GetProject().FindModule("module3"), nullptr);
    EXPECT_NE(GetProject().FindModule("module4"), nullptr);
    EXPECT_EQ(form.Pages().ModulePages->ActivePage()->Caption, "module4");
    EXPECT_EQ(ProjectTree::NodeText(form.Tree().SelectedNode()), "module4");
    EXPECT_NE(form.PalettePanel().FindPaletteItem("Current Project", "module4"), nullptr);
    EXPECT_TRUE(form.IsModified());
}

TEST_F(ModuleCommandsTest, DeletingFoldersAndElements) {
    TMainForm& form = StartWithModule();
    Designer::Module& m = *GetProject().FindModule("m1");
    const IPoint secondLabel = m.wires[1].labelPosition;

    // The second wire of the net, found by its place in the folder.
    dialogs->answers = {Answer::Yes};
    form.Tree().SelectNode(Folder(form, "Wires")->child(1));
    form.Modules().DeleteBtnClick(nullptr);
    ASSERT_EQ(m.wires.size(), 1u);
    EXPECT_NE(m.wires[0].labelPosition, secondLabel);
    EXPECT_EQ(form.Tree().SelectedNode(), Folder(form, "Wires"));
    EXPECT_EQ(Folder(form, "Wires")->childCount(), 1);

    // The whole "Functions" folder: handlers and functions.
    dialogs->answers = {Answer::Yes};
    form.Tree().SelectNode(Folder(form, "Functions"));
    form.Modules().DeleteBtnClick(nullptr);
    EXPECT_TRUE(m.handlers.empty());
    EXPECT_TRUE(m.functions.empty());
    EXPECT_EQ(form.Tree().FindFolderNode("Functions"), nullptr);
    EXPECT_EQ(ProjectTree::NodeText(form.Tree().SelectedNode()), "m1");

    // No removes nothing but still empties the editor's selection.
    TModuleForm* editor = form.Pages().ActiveModuleForm();
    editor->Selection.push_back(&m.texts[0]);
    dialogs->answers = {Answer::No};
    form.Tree().SelectNode(Folder(form, "Texts")->child(0));
    form.Modules().DeleteBtnClick(nullptr);
    EXPECT_EQ(m.texts.size(), 1u);
    EXPECT_TRUE(editor->Selection.empty());
    EXPECT_EQ(dialogs->Of("ask").back(), "Do you want to delete note?");

    // The root and the project node ask nothing and delete nothing.
    dialogs->log.clear();
    form.Tree().SelectNode(form.Tree().ProjectNode());
    form.Modules().DeleteBtnClick(nullptr);
    EXPECT_TRUE(dialogs->log.empty());
}

TEST_F(ModuleCommandsTest, DeletingAModuleRemovesWhatThePromptNamed) {
    TMainForm& form = StartWithModule();
    form.Modules().AddModulePage("m2");
    // m2's page is in front, but the question names the selected node m1.
    form.Pages().ActivateModulePage("m2");
    {
        QSignalBlocker blocker(form.Tree().DesignTree);
        form.Tree().DesignTree->setCurrentItem(form.Tree().ProjectNode()->child(0));
    }
    dialogs->answers = {Answer::Yes};
    form.Modules().DeleteBtnClick(nullptr);
    EXPECT_EQ(dialogs->Of("ask"), std::vector<std::string>{"Do you want to delete m1?"});
    EXPECT_EQ(GetProject().FindModule("m1"), nullptr);
    EXPECT_NE(GetProject().FindModule("m2"), nullptr);
    EXPECT_EQ(form.Pages().FindModulePage("m1"), -1);
    EXPECT_GT(form.Pages().FindModulePage("m2"), 0);
    EXPECT_EQ(form.PalettePanel().FindPaletteItem("Current Project", "m1"), nullptr);
    EXPECT_EQ(form.Tree().SelectedNode(), form.Tree().ProjectNode());
    EXPECT_EQ(form.Tree().ProjectNode()->childCount(), 1);
    // The module's files stay on disk.
    EXPECT_TRUE(std::filesystem::exists(folder / "p/m1.h"));
}

TEST_F(ModuleCommandsTest, OpeningModuleFiles) {
    TMainForm& form = StartWithModule();
    // A module made elsewhere, with its generated files beside it.
    std::filesystem::create_directories(folder / "lib");
    for (const char* ext : {".ornmod", ".h", ".cpp"}) {
        std::filesystem::copy(folder / (std::string("p/m1") + ext),
                              folder / (std::string("lib/m1") + ext));
    }
    GetProject().RenameModule("m1", "old");
    form.SetModified(false);

    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> errors;
        bool opened;
    };
    const Case cases[] = {
        {"from elsewhere, with m1.h already beside the project",
         folder / "lib/m1.ornmod",
         {},
         true},
        {"a module the project holds",
         folder / "p/p.orn",
         {"Failed to open: " + folder / "p/p.orn"},
         true},
    };
    const std::string header = folder.Read("p/m1.h");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->log.clear();
        dialogs->openFiles.push_back({c.file});
        form.Modules().OpenModuleBtnClick(nullptr);
        EXPECT_EQ(dialogs->Of("error"), c.errors);
        EXPECT_EQ(GetProject().FindModule("m1") != nullptr, c.opened);
    }
    EXPECT_EQ(dialogs->fileDialogs.back().title, "Open modules");
    EXPECT_TRUE(dialogs->fileDialogs.back().multiple);
    // Nothing was copied over the project's own m1.h, which the old module wrote.
    EXPECT_EQ(folder.Read("p/m1.h"), header);
    EXPECT_TRUE(form.IsModified());

    // From the project's own folder nothing is copied; a second open of the same module fails.
    dialogs->log.clear();
    dialogs->openFiles.push_back({folder / "p/m1.ornmod"});
    form.Modules().OpenModuleBtnClick(nullptr);
    EXPECT_EQ(dialogs->Of("error"),
              std::vector<std::string>{"Failed to open: " + folder / "p/m1.ornmod"});
}

TEST_F(ModuleCommandsTest, AModuleFileWithoutItsSourceComesInWithItsHeadersCode) {
    TMainForm& form = StartWithModule();
    std::filesystem::create_directories(folder / "lib");
    std::filesystem::copy(folder / "p/m1.ornmod", folder / "lib/m1.ornmod");
    std::filesystem::copy(folder / "p/m1.h", folder / "lib/m1.h");
    GetProject().RemoveModule("m1");
    std::filesystem::remove(folder / "p/m1.h");
    dialogs->openFiles.push_back({folder / "lib/m1.ornmod"});
    form.Modules().OpenModuleBtnClick(nullptr);
    EXPECT_TRUE(dialogs->Of("error").empty());
    EXPECT_NE(GetProject().FindModule("m1"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "p/m1.h"));  // nothing copied in
}

}  // namespace
}  // namespace QN::testing
