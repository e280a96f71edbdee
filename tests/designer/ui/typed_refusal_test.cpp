// A value the property grid refuses, typed and confirmed as a user does: keys into the cell
// editor that has the focus, and the box answered from inside its own event loop.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "designer/project/orn_project.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "property_window_fixture.h"
#include "user_input.h"

namespace QN::testing {
namespace {

using Designer::GetProject;

// The item view's messages while the object lives, kept instead of printed: "commitData called
// with an editor that does not belong to this view" means the grid handed it an editor it had
// already let go of. Qt's other messages go on to the handler before.
class QtMessages {
public:
    QtMessages() {
        seen_ = &messages;
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (seen_ && text.contains("QAbstractItemView"))
                    seen_->push_back(text.toStdString());
                else if (previous_) previous_(type, context, text);
            });
    }
    ~QtMessages() {
        qInstallMessageHandler(previous_);
        seen_ = nullptr;
    }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    std::vector<std::string> messages;

private:
    static inline std::vector<std::string>* seen_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
};

class TypedRefusal : public PropertyWindowTest {
protected:
    // The line editor of the current row, clicked into as a user would before typing.
    QLineEdit* FocusCurrentCell() {
        ValueListEditor& grid = *form->Properties().PropertyList;
        const QModelIndex cell = grid.model()->index(grid.Row(), 1);
        // A box closes the cell's editor as it takes the focus; the grid opens it again once it
        // has the focus back, or a click does. A click that falls while the grid is still busy
        // reopening it opens nothing, and the user clicks once more.
        QWidget* editor = nullptr;
        SettleUntil([&] {
            if ((editor = grid.indexWidget(cell)) != nullptr) return true;
            ClickAt(grid.viewport(), grid.visualRect(cell).center());
            return (editor = grid.indexWidget(cell)) != nullptr;
        });
        if (editor == nullptr) return nullptr;
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line == nullptr) line = editor->findChild<QLineEdit*>();
        if (line == nullptr) return nullptr;
        ClickAt(line);
        return line;
    }

    void Retype(const std::string& text) {
        ASSERT_NE(FocusCurrentCell(), nullptr);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QString::fromStdString(text));
    }
};

struct RefusedRow {
    std::vector<std::string> node;
    std::string key;
    std::string typed;
    std::string box;       // what the box says
    std::string answer;    // "" presses Return in the box, else the button clicked
    std::string accepted;  // a good value typed afterwards, which the grid takes
};

TEST_F(TypedRefusal, TheBoxClosesAndTheCellTakesTheNextValue) {
    const std::vector<RefusedRow> rows{
        {{"top"}, "Name", "a-b", "Not a valid name:\n\na-b", "OK", "top2"},
        {{"top"}, "Name", "my module", "Not a valid name:\n\nmy module", "", "top3"},
        {{"top"}, "Name", "sub", "Module with this name already exists:\n\nsub", "", "top4"},
        {{"top"},
         "Name",
         "DEMO_API",
         "Not a valid name:\n\nDEMO_API\n\n\"DEMO_API\" is a macro that the generated files of "
         "the project demo define (dllmacro.h): a module of that name would be replaced by it in "
         "the generated code.",
         "",
         "top5"},
        {{"top", "Ports", "out1"}, "Name", "in1", "Port in1 already exists", "OK", "out7"},
        {{"top", "Ports", "in1"}, "Data Type", "int;", "Not a valid name:\n\nint;", "", "long"},
        {{"top", "Functions", "worker"},
         "Stack Size (Bytes)",
         "0",
         "Invalid Stack Size",
         "OK",
         "4096"},
    };
    StartOnProject();
    RealDialogs real;
    const QtMessages qt;
    std::string top = "top";
    for (const RefusedRow& row : rows) {
        SCOPED_TRACE(row.typed);
        // The module's name as the rows before left it.
        std::vector<std::string> node = row.node;
        node[0] = top;
        Select(node);
        EnterRow(row.key);
        const std::string before = Row(row.key);

        ModalAnswers answers;
        if (row.answer.empty()) {
            answers.Return();
        } else {
            answers.Click(row.answer);
        }
        Retype(row.typed);
        PressKey(Qt::Key_Return);
        ASSERT_TRUE(answers.WaitAllGiven());
        ASSERT_EQ(answers.seen.size(), 1u);
        // The store's refusal goes on with the rule the name breaks.
        EXPECT_EQ(answers.seen[0].rfind(std::string("ORN Designer 2.0: ") + row.box, 0), 0u)
            << answers.seen[0];
        EXPECT_EQ(Row(row.key), before);

        // The window goes on: the same cell takes a good value.
        if (node.size() == 1) node[0] = top = row.accepted;
        if (row.key == "Name" && node.size() == 3) node[2] = row.accepted;
        EnterRow(row.key);
        Retype(row.accepted);
        PressKey(Qt::Key_Return);
        Settle();
        EXPECT_EQ(Row(row.key), row.accepted);
        EXPECT_TRUE(answers.AllGiven());
        EXPECT_EQ(answers.seen.size(), 1u);
        ASSERT_NE(Node(node), nullptr);
    }
    EXPECT_NE(GetProject().FindModule("top5"), nullptr);
    EXPECT_EQ(GetProject().FindModule("top5")->functions[0].stackSize, 4096);
    EXPECT_EQ(qt.messages, std::vector<std::string>{});
}

TEST_F(TypedRefusal, LeavingTheRowWithTheMouseRefusesAndRestoresToo) {
    StartOnProject();
    RealDialogs real;
    const QtMessages qt;
    Select({"top"});
    EnterRow("Name");
    ModalAnswers answers;
    answers.Click("OK");
    Retype("a-b");
    // Another row of the grid, clicked.
    const int other = form->Properties().PropertyList->FindRow("Template Parameters");
    ASSERT_GE(other, 0);
    ClickAt(form->Properties().PropertyList->viewport(),
            form->Properties()
                .PropertyList->visualRect(form->Properties().PropertyList->model()->index(other, 1))
                .center());
    ASSERT_TRUE(answers.WaitAllGiven());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("ORN Designer 2.0: Not a valid name:\n\na-b\n\n", 0), 0u)
        << answers.seen[0];
    EXPECT_EQ(Row("Name"), "top");
    EXPECT_NE(GetProject().FindModule("top"), nullptr);
    Settle();
    EXPECT_EQ(qt.messages, std::vector<std::string>{});
}

// A module renamed to a name whose files are there already: one Return asks the overwrite
// question once, whatever the answer, and the answer holds.
TEST_F(TypedRefusal, OneReturnAsksTheOverwriteQuestionOnce) {
    StartOnProject();
    RealDialogs real;
    const struct {
        std::string answer;
        std::string typed;
        std::string name;  // the module's name afterwards
    } rows[] = {{"No", "taken1", "top"}, {"Yes", "taken2", "taken2"}};  // the rename comes last
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        folder.Write(row.typed + ".h", "// another module's header\n");
        Select({"top"});
        EnterRow("Name");
        ModalAnswers answers;
        answers.Click(row.answer);
        Retype(row.typed);
        PressKey(Qt::Key_Return);
        ASSERT_TRUE(answers.WaitAllGiven());
        // The grid takes the next key: a stale question would have come before it.
        ASSERT_NE(FocusCurrentCell(), nullptr);
        Settle();
        ASSERT_EQ(answers.seen.size(), 1u) << ::testing::PrintToString(answers.seen);
        EXPECT_NE(answers.seen[0].find("already exists. Do you want to overwrite it?"),
                  std::string::npos)
            << answers.seen[0];
        EXPECT_EQ(Row("Name"), row.name);
        EXPECT_NE(GetProject().FindModule(row.name), nullptr);
    }
}

}  // namespace
}  // namespace QN::testing
