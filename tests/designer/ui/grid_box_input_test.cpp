// Boxes and dialogs that open while one of the property grid's editors is handling a key or a
// mouse click, or while a pick list closes, answered with Return and with Escape as a user
// does. Each path once let the box's event loop delete the editor whose event was still being
// handled (seen under ASan as a use after free, or as a key event delivered to a destroyed
// receiver).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "property_window_fixture.h"
#include "user_input.h"

namespace QN::testing {
namespace {

using Designer::GetProject;

constexpr const char* kSettingsFailed =
    "ORN Designer 2.0: Cannot save new settings. Installation is incorrect.\nReinstall software.";

class GridBoxInput : public PropertyWindowTest {
protected:
    ValueListEditor& Grid() const { return *form->Properties().PropertyList; }

    // The current row's editor, found again each time: a box may have replaced i
    QWidget* Editor() const {
        return Grid().Row() < 0 ? nullptr
                                : Grid().indexWidget(Grid().model()->index(Grid().Row(), 1));
    }

    // The designer's own page: the tree's top node.
    void SelectDesignerPage() {
        QTreeWidgetItem* root = form->Tree().ProjectNode()->parent();
        ASSERT_NE(root, nullptr);
        form->Tree().DesignTree->setCurrentItem(root);
        Settle();
    }

    // The row's editor with the keyboard focus, as a click into the cell gives i
    void FocusRow(const std::string& key) {
        EnterRow(key);
        // A box closes the cell's editor as it takes the focus; a click opens it again (once
        // the click is known not to start a double click).
        if (Editor() == nullptr)
            ClickAt(Grid().viewport(),
                    Grid().visualRect(Grid().model()->index(Grid().Row(), 1)).center());
        ASSERT_TRUE(QTest::qWaitFor([this] { return Editor() != nullptr; }, 10000)) << key;
        QWidget* editor = Editor();
        QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
        target->setFocus(Qt::MouseFocusReason);
        Settle();
        ASSERT_TRUE(QApplication::focusWidget() == target) << key;
    }

    void Retype(const std::string& text) {
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QString::fromStdString(text));
    }

    // The Compiler row's list, opened with the keyboard.
    QAbstractItemView* OpenCompilerList() {
        auto* combo = qobject_cast<QComboBox*>(Editor());
        if (combo == nullptr) return nullptr;
        PressKey(Qt::Key_Down, Qt::AltModifier);
        return combo->view()->isVisible() ? combo->view() : nullptr;
    }
};

enum class Answer { Return, Escape };

struct BoxPath {
    const char* name;
    // Brings the grid to where the user's input starts.
    std::function<void()> prepare;
    // The user's keys or clicks that open the box.
    std::function<void()> act;
    std::string box;  // how the box's text begins ("" for a dialog: its object name)
    // What holds afterwards, once the box was answered.
    std::function<void(Answer)> check;
};

TEST_F(GridBoxInput, ABoxOpenedFromAGridEditorIsAnsweredWithTheKeyboard) {
    const auto compilerSet = [this](Answer) {
        EXPECT_EQ(Setting("Compiler"), "Visual C++ 2008");
        EXPECT_EQ(Row("Compiler"), "Visual C++ 2008");
    };
    const auto nameRefused = [this](Answer) {
        EXPECT_EQ(Row("Name"), "top");
        EXPECT_NE(GetProject().FindModule("top"), nullptr);
    };
    const std::vector<BoxPath> paths{
        {"a pick list's entry chosen with Down on the closed list",
         [this] {
             SelectDesignerPage();
             FocusRow("Compiler");
         },
         [] { PressKey(Qt::Key_Down); }, kSettingsFailed, compilerSet},
        {"a pick list's entry chosen in the open list with Down and Return",
         [this] {
             SelectDesignerPage();
             FocusRow("Compiler");
         },
         [this] {
             ASSERT_NE(OpenCompilerList(), nullptr);
             PressKey(Qt::Key_Down);
             PressKey(Qt::Key_Return);
         },
         kSettingsFailed, compilerSet},
        {"a pick list's entry clicked in the open list",
         [this] {
             SelectDesignerPage();
             FocusRow("Compiler");
         },
         [this] {
             QAbstractItemView* list = OpenCompilerList();
             ASSERT_NE(list, nullptr);
             const QModelIndex entry = list->model()->index(
                 qobject_cast<QComboBox*>(Editor())->findText("Visual C++ 2008"), 0);
             ClickAt(list->viewport(), list->visualRect(entry).center());
         },
         kSettingsFailed, compilerSet},
        {"a refused name left with Return",
         [this] {
             Select({"top"});
             FocusRow("Name");
             Retype("a-b");
         },
         [] { PressKey(Qt::Key_Return); }, "ORN Designer 2.0: Not a valid name:\n\na-b",
         nameRefused},
        {"a refused name left with Tab",
         [this] {
             Select({"top"});
             FocusRow("Name");
             Retype("a-b");
         },
         [] { PressKey(Qt::Key_Tab); }, "ORN Designer 2.0: Not a valid name:\n\na-b", nameRefused},
        {"a refused name left by a click into the tree",
         [this] {
             Select({"top"});
             FocusRow("Name");
             Retype("a-b");
         },
         [this] {
             QTreeWidget& tree = *form->Tree().DesignTree;
             ClickAt(tree.viewport(), tree.visualItemRect(Node({"top"})).center());
         },
         "ORN Designer 2.0: Not a valid name:\n\na-b", nameRefused},
        {"the check list of the ellipsis button",
         [this] {
             Select({"top", "Functions", "onTick"});
             FocusRow("Triggers");
         },
         [this] {
             auto* button = Grid().findChild<QToolButton*>("EllipsisButton");
             ASSERT_NE(button, nullptr);
             ClickAt(button);
         },
         "",
         [this](Answer answer) {
             // Return is the dialog's OK: the handler keeps the triggers that still exis
             EXPECT_EQ(Row("Triggers"), answer == Answer::Return ? "in1" : "gone,in1");
         }},
    };
    StartOnProject();
    for (const BoxPath& path : paths) {
        for (const Answer answer : {Answer::Return, Answer::Escape}) {
            SCOPED_TRACE(std::string(path.name) +
                         (answer == Answer::Return ? ", Return" : ", Escape"));
            SetSetting("Compiler", "Visual C++ 2005");
            SetSetting("ORN_include", "");
            path.prepare();
            if (HasFatalFailure()) return;
            RealDialogs real;
            ModalAnswers answers;
            if (answer == Answer::Return) {
                answers.Return();
            } else {
                answers.Do([](QWidget& window) {
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus && window.isAncestorOf(focus) ? focus : &window,
                                    Qt::Key_Escape);
                });
            }
            path.act();
            if (HasFatalFailure()) return;
            ASSERT_TRUE(answers.WaitAllGiven());
            // Deleted editors and the events still under way run their course.
            Settle(50);
            ASSERT_EQ(answers.seen.size(), 1u);
            if (path.box.empty()) EXPECT_EQ(answers.seen[0], "Triggers: TriggersForm");
            else EXPECT_EQ(answers.seen[0].substr(0, path.box.size()), path.box);
            path.check(answer);

            // The grid goes on: its current row's editor takes keys again.
            const int row = Grid().Row();
            ASSERT_GE(row, 0);
            FocusRow(Grid().Key(row));
            EXPECT_TRUE(answers.AllGiven());
            EXPECT_EQ(answers.seen.size(), 1u);
            Select({"top"});
            Settle();
            if (GetProject().FindModule("top") != nullptr) {
                GetProject().FindModule("top")->handlers[0].triggers = {"in1", "gone"};
            }
        }
    }
}

}  // namespace
}  // namespace QN::testing
