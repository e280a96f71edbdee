/*
 * Tests ValueListEditor through its in-place editors. The fixture shows a five-row page and then
 * counts StringsChange and EditButtonClick signals, recording each Validate signal as "row
 * key=value". Each test picks a row with SetRow, fetches that row's editor with Editor<T>(), and
 * drives it with QTest. The tests then check the stored values, the signal counts and the
 * validation record.
 */
#include "ui_fixture.h"

#include "designer/ui/widgets/value_list_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace QN::testing {
namespace {

using ui::EditStyle;

class ValueListEditorTest : public UiTest {
protected:
    ValueListEditorTest() {
        // With 300 pixels of height, all five rows have room to show.
        grid.resize(400, 300);
        ui::PropertyPage page{"Page", {}};
        page.rows.push_back({"Name", "abc", EditStyle::Simple, {}, false, ""});
        page.rows.push_back({"Digit", "1", EditStyle::Simple, {}, false, "0;0;"});
        page.rows.push_back({"Kind", "b", EditStyle::PickList, {"a", "b", "c"}, true, ""});
        page.rows.push_back({"List", "(Strings)", EditStyle::Ellipsis, {}, true, ""});
        // The true flag on Kind, List and Fixed goes with the non-editable combo and the read-only
        // line edit that MaskReadOnlyPickListAndEllipsis expects.
        page.rows.push_back({"Fixed", "7", EditStyle::Simple, {}, true, ""});
        grid.ShowPage(page);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QObject::connect(&grid, &ValueListEditor::StringsChange, [this] { ++changes; });
        QObject::connect(&grid, &ValueListEditor::Validate,
                         [this](int, int row, const std::string& key, const std::string& value) {
                             validated.push_back(std::to_string(row) + " " + key + "=" + value);
                         });
        QObject::connect(&grid, &ValueListEditor::EditButtonClick, [this] { ++buttons; });
    }

    template <class T>
    T* Editor() {
        // Editors of rows left before are deleted later; let that happen first.
        QApplication::processEvents();
        // Editors of earlier rows are removed by deleteLater, and only a DeferredDelete dispatch
        // removes them; without it, findChild could return a stale editor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Returns null when the current row has no editor of type T.
        return grid.viewport()->findChild<T*>();
    }

    ValueListEditor grid;
    int changes = 0;
    int buttons = 0;
    std::vector<std::string> validated;
};

TEST_F(ValueListEditorTest, RowsValuesAndItemProperties) {
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Values("Kind"), "b");
    EXPECT_EQ(grid.Values("Nothing"), "");
    EXPECT_EQ(grid.FindRow("List"), 3);
    ASSERT_NE(grid.ItemProps("Kind"), nullptr);
    EXPECT_EQ(grid.ItemProps("Kind")->pickList.size(), 3u);
    EXPECT_EQ(grid.ItemProps("Nothing"), nullptr);
    EXPECT_EQ(grid.ItemProps("Name")->editStyle, EditStyle::Simple);
    grid.SetValues("Name", "xyz");
    EXPECT_EQ(changes, 1);
    // Setting the value it already has emits no second StringsChange.
    grid.SetValues("Name", "xyz");
    EXPECT_EQ(changes, 1);
    grid.ClearRows();
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.ItemProps("Kind"), nullptr);
}

TEST_F(ValueListEditorTest, TypingChangesTheValueAndLeavingTheRowValidates) {
    grid.SetRow(0);
    auto* line = Editor<QLineEdit>();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "new");
    EXPECT_EQ(grid.Values("Name"), "new");
    // Three keystrokes give three changes: the "n" that replaces the selected "abc", then "e" and
    // "w".
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(validated.empty());
    grid.SetRow(4);
    EXPECT_EQ(validated, std::vector<std::string>{"0 Name=new"});
    // A row left unchanged is not validated.
    grid.SetRow(0);
    grid.SetRow(4);
    EXPECT_EQ(validated.size(), 1u);
}

TEST_F(ValueListEditorTest, ARefusedValueIsPutBack) {
    // This handler is connected after the fixture's, so the value is recorded before
    // RestoreCurrentRow puts back "abc".
    QObject::connect(&grid, &ValueListEditor::Validate, [this] { grid.RestoreCurrentRow(); });
    grid.SetRow(0);
    auto* line = Editor<QLineEdit>();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "bad");
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(validated, std::vector<std::string>{"0 Name=bad"});
    EXPECT_EQ(grid.Values("Name"), "abc");
}

TEST_F(ValueListEditorTest, KeyPressSeesEveryCharacterAndCanSwallowIt) {
    std::string seen;
    QObject::connect(&grid, &ValueListEditor::KeyPress, [&seen](char* key) {
        // Key 13 is the carriage return from Return and is recorded as '|'; setting 'x' to 0
        // swallows it, so typing "axb" stores "ab".
        seen += *key == 13 ? '|' : *key;
        if (*key == 'x') *key = 0;
    });
    grid.SetRow(0);
    auto* line = Editor<QLineEdit>();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "axb");
    QTest::keyClick(line, Qt::Key_Return);
    // Enter comes once its key event is over.
    EXPECT_EQ(seen, "axb");
    QApplication::processEvents();
    EXPECT_EQ(seen, "axb|");
    EXPECT_EQ(grid.Values("Name"), "ab");
}

TEST_F(ValueListEditorTest, MaskReadOnlyPickListAndEllipsis) {
    grid.SetRow(1);
    auto* digit = Editor<QLineEdit>();
    ASSERT_NE(digit, nullptr);
    digit->selectAll();
    QTest::keyClicks(digit, "42");
    // Under the row's mask "0;0;", typing "42" keeps only "4".
    EXPECT_EQ(grid.Values("Digit"), "4");

    grid.SetRow(4);
    auto* fixed = Editor<QLineEdit>();
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->isReadOnly());

    // A read-only pick list still picks.
    grid.SetRow(2);
    auto* combo = Editor<QComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    const int before = changes;
    combo->setCurrentIndex(2);
    // setCurrentIndex alone does not emit textActivated, so the test emits the signal that a
    // user's pick would send.
    emit combo->textActivated("c");
    EXPECT_EQ(grid.Values("Kind"), "c");
    EXPECT_EQ(changes, before + 1);

    grid.SetRow(3);
    auto* button = Editor<QToolButton>();
    ASSERT_NE(button, nullptr);
    // The ellipsis row's editor is a tool button; clicking it raises EditButtonClick once and
    // leaves row 3 current.
    button->click();
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(grid.Row(), 3);
}

}  // namespace
}  // namespace QN::testing
