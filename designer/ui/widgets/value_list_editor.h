#pragma once

#include "designer/ui/logic/property_page.h"

#include <QPointer>
#include <QTableWidget>

#include <map>
#include <string>
#include <vector>

// The property grid: rows of a key and a value, the key column fixed, the value always open for
// editing in the current row. Each row may carry item properties (edit style, pick list,
// read-only, edit mask in the class library's notation). Rows are numbered from 0.
//
// Signals, as the property edits rely on them:
// - StringsChange: after every change of a value: each typed character, a pick from the list,
//   a row added by InsertRow, SetValues; not while ShowPage fills a page.
// - Validate(col, row, key, value): when the editor of a row whose text the user changed closes
//   (the user leaves the row, the grid loses the focus, or Enter). RestoreCurrentRow from a
//   handler puts back the text the row had when its editor opened.
// - KeyPress(key): every character typed into the value editor, before the editor sees it; a
//   handler that sets *key to 0 swallows it. Enter comes as 13 once its key event is over, so
//   that a box the handler shows cannot pull the editor away under the key; swallowed, the
//   editor stays open. A connected handler validates the row on Enter: the grid then does not
//   validate that text again.
// - EditButtonClick: the ellipsis button of the current row.
//
// A handler of these signals may open a box or a dialog while an editor is still handling the
// key, the click or the closing pick list that raised the signal; the box takes the focus, the
// grid closes that editor, and the box's event loop would delete it under the event. So an
// editor the grid lets go of while one of its signals is being handled is only hidden, cut off
// from the grid, and deleted once the outermost of those signals has returned: the event that
// raised it is then over before the editor goes.
class ValueListEditor : public QTableWidget {
    Q_OBJECT

public:
    using EditStyle = QN::ui::EditStyle;
    struct ItemProp {
        EditStyle editStyle = EditStyle::Simple;
        std::vector<std::string> pickList;
        bool readOnly = false;
        std::string editMask;
    };

    explicit ValueListEditor(QWidget* parent = nullptr);

    // Removes every row and every item property.
    void ClearRows();
    // Appends a row (StringsChange once) and returns its number.
    int InsertRow(const std::string& key, const std::string& value);
    // Fills the grid from a page: ClearRows, then each row with its item properties.
    void ShowPage(const QN::ui::PropertyPage& page);

    int RowCount() const { return rowCount(); }
    std::string Key(int row) const;
    std::string Value(int row) const;
    // The first row of that key, or -1.
    int FindRow(const std::string& key) const;
    // The value of the row of that key; "" when there is none.
    std::string Values(const std::string& key) const;
    // Sets the value of the row of that key (appending a row when there is none).
    void SetValues(const std::string& key, const std::string& value);

    // The item properties of a row by its key; null for a key with no row.
    ItemProp* ItemProps(const std::string& key);
    const ItemProp* ItemProps(const std::string& key) const;
    // Changes a row's properties; an open editor of that row is rebuilt.
    void SetItemProps(const std::string& key, const ItemProp& props);

    // The current row, -1 when there is none.
    int Row() const { return currentRow(); }
    void SetRow(int row);
    // Puts back the current row's text from when its editor opened.
    void RestoreCurrentRow();

signals:
    void StringsChange();
    void Validate(int col, int row, const std::string& key, const std::string& value);
    void KeyPress(char* key);
    void EditButtonClick();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ValueListDelegate;
    friend class ValueListKeyFilter;
    // Counts the signals being handled; editors let go of meanwhile are deleted at the end.
    class HandlerScope;
    // Emits one of the signals above inside a HandlerScope.
    template <typename Emit>
    void Handle(Emit&& emitSignal);
    // Called by the delegate for every editor the item view lets go of.
    void ReleaseEditor(QWidget* editor);

    // From the delegate's editors.
    void EditorOpened(int row);
    void EditorTextChanged(int row, const QString& text);
    void OpenCurrentEditor();
    // Return, Enter, Tab, Backtab or Escape in an editor, after its key event: commits and
    // closes as the item view would, skipping what a box meanwhile closed.
    void EditorEndKey(const QPointer<QWidget>& editor, int key);
    void ValidateIfChanged();
    // Stops the column's delegate from watching the open editors, before their rows go.
    void LetGoOfEditors();

    std::map<std::string, ItemProp> props_;
    int editRow_ = -1;
    QString editOldText_;
    bool editModified_ = false;
    bool filling_ = false;
    int handling_ = 0;
    std::vector<QPointer<QWidget>> released_;
};
