// The output dialog: its set-up table, the target boxes and the time-out, the protocol's states
// (Escape is Cancel and closing does nothing while work runs), and its output area.

#include "designer/ui/forms/memo_form.h"

#include "ui_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {

using Target = QN::Designer::BuildTarget;

// A control's state: -1 means "not looked at".
struct State {
    // Each field is -1, 0 or 1; Expect compares only the fields that are 0 or more, with 1 meaning
    // the widget's property must be true.
    int shown = -1;
    int enabled = -1;
    int checked = -1;
};

// Each test gets one fresh parentless TMemoForm: Control finds its children by object name, Expect
// checks a table of named controls against it, and TickAll puts the eight check boxes in a known
// state before a Setup call.
class MemoFormTest : public QN::testing::UiTest {
protected:
    TMemoForm form{nullptr};

    // A name with no child fails the test here, yet null comes back so that Expect can skip that
    // row and go on.
    QWidget* Control(const std::string& name) {
        auto* widget = form.findChild<QWidget*>(QString::fromStdString(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The setup text goes into each failure message, so a failing row tells which Setup call it
    // came from.
    void Expect(const std::map<std::string, State>& states, const std::string& setup) {
        for (const auto& [name, state] : states) {
            QWidget* widget = Control(name);
            if (!widget) continue;
            if (state.shown >= 0) {
                // isHidden is used rather than isVisible because the form is never shown in these
                // checks, and isVisible would then be false for every child.
                EXPECT_EQ(!widget->isHidden(), state.shown == 1) << setup << ": " << name;
            }
            if (state.enabled >= 0) {
                EXPECT_EQ(widget->isEnabled(), state.enabled == 1) << setup << ": " << name;
            }
            if (state.checked >= 0) {
                // The cast does not test the type, so only rows that name a QCheckBox may set
                // checked.
                EXPECT_EQ(static_cast<QCheckBox*>(widget)->isChecked(), state.checked == 1)
                    << setup << ": " << name;
            }
        }
    }

    // Every box is enabled and ticked, so a box that a Setup call leaves alone reads as 1 and one
    // it clears reads as 0.
    void TickAll() {
        for (const char* name : {"DebugBox", "DebugDllBox", "DebugBplBox", "ReleaseBox",
                                 "ReleaseDllBox", "ReleaseBplBox", "ShowProcBox", "RebuildBox"}) {
            auto* box = form.findChild<QCheckBox*>(name);
            box->setEnabled(true);
            box->setChecked(true);
        }
    }
};

}  // namespace

// A row such as ReleaseBplBox {-1, 0, 1} after SetupBuild means the box was disabled but keeps the
// tick that TickAll gave it.
TEST_F(MemoFormTest, SetupsLeaveTheControlsAsTheirCommandsNeed) {
    // Every box ticked and enabled first, so that "not touched" shows.
    TickAll();
    form.SetupBuild();
    Expect({{"Label1", {0, -1, -1}},
            {"TimeoutEdit", {0, -1, -1}},
            {"ShowProcBox", {0, -1, -1}},
            {"RebuildBox", {1, 1, 1}},
            {"TargetsGroupBox", {-1, 1, -1}},
            {"DebugBox", {-1, 0, 0}},
            {"DebugDllBox", {-1, 1, 1}},
            {"DebugBplBox", {-1, 0, 0}},
            {"ReleaseBox", {-1, 0, 0}},
            {"ReleaseDllBox", {-1, 0, 0}},
            {"ReleaseBplBox", {-1, 0, 1}},
            {"OkBtn", {-1, 1, -1}},
            {"CancelBtn", {-1, 1, -1}}},
           "build");
    EXPECT_EQ(form.OkBtn->text(), "Start");

    TickAll();
    form.SetupExport();
    Expect({{"Label1", {0, -1, -1}},
            {"TimeoutEdit", {0, -1, -1}},
            {"ShowProcBox", {0, -1, -1}},
            {"RebuildBox", {0, -1, -1}},
            {"DebugBox", {-1, 0, 0}},
            {"DebugDllBox", {-1, 1, 1}},
            {"DebugBplBox", {-1, 1, 0}},
            {"ReleaseBox", {-1, 0, 0}},
            {"ReleaseDllBox", {-1, 0, 0}},
            {"ReleaseBplBox", {-1, 0, 1}},
            {"OkBtn", {-1, 1, -1}}},
           "export");

    TickAll();
    // Every target ends disabled and unticked, and with no target ticked Start (OkBtn) is disabled
    // too.
    form.SetupRun();
    Expect({{"Label1", {1, 1, -1}},
            {"TimeoutEdit", {1, 1, -1}},
            {"ShowProcBox", {1, 0, 0}},
            {"RebuildBox", {0, -1, -1}},
            {"TargetsGroupBox", {-1, 1, -1}},
            {"DebugBox", {-1, 0, 0}},
            {"DebugDllBox", {-1, 0, 0}},
            {"DebugBplBox", {-1, 0, 0}},
            {"ReleaseBox", {-1, 0, 0}},
            {"ReleaseDllBox", {-1, 0, 0}},
            {"ReleaseBplBox", {-1, 0, 0}},
            {"OkBtn", {-1, 0, -1}},
            {"CancelBtn", {-1, 1, -1}}},
           "run");

    // Lock leaves only Cancel enabled; shown stays -1 because locking does not change what is
    // shown.
    form.LockOptions();
    Expect({{"Label1", {-1, 0, -1}},
            {"TimeoutEdit", {-1, 0, -1}},
            {"ShowProcBox", {-1, 0, -1}},
            {"RebuildBox", {-1, 0, -1}},
            {"TargetsGroupBox", {-1, 0, -1}},
            {"OkBtn", {-1, 0, -1}},
            {"CancelBtn", {-1, 1, -1}}},
           "lock");
    // The time-out text stays as the user left it.
    form.TimeoutEdit->setText("7");
    // A second SetupRun after the user typed must keep "7" rather than reset the time-out.
    form.SetupRun();
    EXPECT_EQ(form.TimeoutText(), "7");
}

TEST_F(MemoFormTest, TargetsAndTimeOutDecideStart) {
    form.SetupRun();
    // SetupRun left DebugDll disabled; it must be enabled before a click can reach it.
    form.EnableTarget(Target::DebugDll, true);
    form.show();
    // The clicks tick, untick, then tick again, so Start and ShowProcBox follow the tick, and the
    // time-out rows below start with one target ticked.
    QTest::mouseClick(form.DebugDllBox, Qt::LeftButton);
    EXPECT_TRUE(form.OkBtn->isEnabled());
    EXPECT_TRUE(form.ShowProcBox->isEnabled());
    QTest::mouseClick(form.DebugDllBox, Qt::LeftButton);
    EXPECT_FALSE(form.OkBtn->isEnabled());
    EXPECT_FALSE(form.ShowProcBox->isEnabled());
    QTest::mouseClick(form.DebugDllBox, Qt::LeftButton);

    struct Row {
        const char* text;
        bool valid;
    };
    for (const Row& row :
         {Row{"0", false}, Row{"-3", false}, Row{"abc", false}, Row{"5", true}, Row{"$A", true}}) {
        form.TimeoutEdit->setText(row.text);
        EXPECT_EQ(form.OkBtn->isEnabled(), row.valid) << row.text;
        EXPECT_EQ(form.ShowProcBox->isEnabled(), row.valid) << row.text;
        // The text colour marks the time-out as well: black when it is valid, red when it is not.
        EXPECT_EQ(form.TimeoutEdit->palette().color(QPalette::Text),
                  row.valid ? QColor(Qt::black) : QColor(Qt::red))
            << row.text;
    }
    // Ticking a target while the time-out is invalid does not enable Start.
    form.TimeoutEdit->setText("abc");
    form.EnableTarget(Target::DebugBpl, true);
    QTest::mouseClick(form.DebugBplBox, Qt::LeftButton);
    EXPECT_FALSE(form.OkBtn->isEnabled());
    // Cancel stays usable, so the dialog can always be closed.
    EXPECT_TRUE(form.CancelBtn->isEnabled());
}

TEST_F(MemoFormTest, WorkCannotLoseItsDialog) {
    form.BeginCommand("Click Start to build targets. Click Cancel to cancel operation.",
                      "Build Targets");
    EXPECT_EQ(form.windowTitle(), "Build Targets");
    // The message sits between two rules of 82 dashes each.
    EXPECT_EQ(form.Lines(), (std::vector<std::string>{
                                std::string(82, '-'),
                                "Click Start to build targets. Click Cancel to cancel operation.",
                                std::string(82, '-')}));
    form.SetupBuild();
    // Start is clicked before the work begins, so Cancelled must stay false.
    form.OkBtnClick(form.OkBtn);
    EXPECT_FALSE(form.Cancelled);

    form.ShowWorking();
    ASSERT_TRUE(form.isVisible());
    // The other windows get no input while the work runs; this one does.
    EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(form.OkBtn->isEnabled());
    // Escape and the Cancel button both cancel; neither closes the dialog, nor does a close.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.Cancelled);
    EXPECT_TRUE(form.isVisible());
    // close() returns false because the close is refused while the work runs.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    // The flag is reset so the next check sees what the Cancel button does on its own, apart from
    // Escape.
    form.Cancelled = false;
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    EXPECT_TRUE(form.Cancelled);
    EXPECT_TRUE(form.isVisible());

    // Ending the command hides the dialog, turns Start into an enabled Close, and disables Cancel.
    form.EndCommand();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.OkBtn->text(), "Close");
    EXPECT_TRUE(form.OkBtn->isEnabled());
    EXPECT_FALSE(form.CancelBtn->isEnabled());
    // Closing clears the flag again.
    form.show();
    // Cancelled is still true from the Cancel click, so this checks that Close clears it.
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_FALSE(form.Cancelled);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MemoFormTest, OutputAreaLines) {
    form.Clear();
    EXPECT_TRUE(form.Lines().empty());
    form.ReplaceLastLine("Running: 0.5 sec");
    form.AppendText("");
    form.AppendText("a\r\nb\n");
    form.AppendLine("");
    // Whatever line the appends left last is overwritten, so "Run time" ends the list, and the \r
    // of "a\r\n" never shows in "a".
    form.ReplaceLastLine("Run time: 1 sec");
    EXPECT_EQ(form.Lines(),
              (std::vector<std::string>{"Running: 0.5 sec", "", "a", "b", "Run time: 1 sec"}));
    EXPECT_TRUE(form.Memo1->isReadOnly());
}

// Output going in above the progress line in one step; once the area is full, each new line
// drops the oldest.
TEST_F(MemoFormTest, OutputAreaKeepsItsLastLines) {
    form.Clear();
    // On an empty area the batch goes in first and the progress text becomes the last line.
    form.ReplaceLastLineWith({"early"}, "Running: 0.5 sec");
    EXPECT_EQ(form.Lines(), (std::vector<std::string>{"early", "Running: 0.5 sec"}));
    form.ReplaceLastLineWith({"a", "b"}, "Running: 1 sec");
    // An empty batch changes nothing, not even the progress text, as the next check shows.
    form.ReplaceLastLineWith({}, "ignored");
    EXPECT_EQ(form.Lines(), (std::vector<std::string>{"early", "a", "b", "Running: 1 sec"}));

    std::vector<std::string> many;
    for (std::size_t i = 0; i < QN::ui::kOutputAreaLines; ++i)
        many.push_back("line " + std::to_string(i));
    form.ReplaceLastLineWith(many, "Running: 1.5 sec");
    form.AppendLine("Run time: 2 sec");
    const std::vector<std::string> lines = form.Lines();
    ASSERT_EQ(lines.size(), QN::ui::kOutputAreaLines);
    EXPECT_EQ(lines.front(), "line 2");
    EXPECT_EQ(lines[lines.size() - 3], "line " + std::to_string(QN::ui::kOutputAreaLines - 1));
    EXPECT_EQ(lines[lines.size() - 2], "Running: 1.5 sec");
    EXPECT_EQ(lines.back(), "Run time: 2 sec");
}
