#include "designer/ui/widgets/value_list_editor.h"
#include "designer/ui/widgets/qt_text.h"

#include "designer/ui/seams/guarded.h"
#include "designer/ui/logic/dialog_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

using QN::ui::Q;

namespace {

// The keys that end an edit: the item view commits and closes the editor for them.
bool EndsEdit(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
           key == Qt::Key_Backtab || key == Qt::Key_Escape;
}

}  // namespace

// Offers every typed character to the grid's KeyPress before the editor sees it.
class ValueListKeyFilter : public QObject {
public:
    explicit ValueListKeyFilter(ValueListEditor* grid) : QObject(grid), grid_(grid) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Enter is reported once its own key event is over (see ValueListDelegate).
        if (EndsEdit(keyEvent->key())) return false;
        char key = 0;
        if (keyEvent->text().size() == 1 && keyEvent->text()[0].unicode() < 128)
            key = static_cast<char>(keyEvent->text()[0].unicode());
        if (key == 0) return false;
        grid_->Handle([&] { emit grid_->KeyPress(&key); });
        return key == 0;
    }

private:
    ValueListEditor* grid_;
};

// Makes the editor of a value cell from the row's item properties.
class ValueListDelegate : public QStyledItemDelegate {
public:
    explicit ValueListDelegate(ValueListEditor* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const int row = index.row();
        const ValueListEditor::ItemProp* props = grid_->ItemProps(grid_->Key(row));
        const ValueListEditor::ItemProp plain;
        const ValueListEditor::ItemProp& p = props ? *props : plain;
        auto* filter = new ValueListKeyFilter(grid_);
        QWidget* editor = nullptr;
        if (p.editStyle == QN::ui::EditStyle::PickList) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(!p.readOnly);
            for (const std::string& entry : p.pickList) combo->addItem(Q(entry));
            combo->setCurrentText(Q(grid_->Value(row)));
            QObject::connect(
                combo, &QComboBox::textActivated, grid_,
                [this, row](const QString& text) { grid_->EditorTextChanged(row, text); });
            if (combo->lineEdit()) {
                combo->lineEdit()->installEventFilter(filter);
                QObject::connect(
                    combo->lineEdit(), &QLineEdit::textEdited, grid_,
                    [this, row](const QString& text) { grid_->EditorTextChanged(row, text); });
            }
            editor = combo;
        } else {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            line->setReadOnly(p.readOnly);
            if (!p.editMask.empty()) line->setInputMask(Q(QN::ui::QtInputMask(p.editMask)));
            line->installEventFilter(filter);
            QObject::connect(line, &QLineEdit::textEdited, grid_, [this, row](const QString& text) {
                grid_->EditorTextChanged(row, text);
            });
            editor = line;
            if (p.editStyle == QN::ui::EditStyle::Ellipsis) {
                auto* box = new QWidget(parent);
                auto* layout = new QHBoxLayout(box);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(0);
                line->setParent(box);
                layout->addWidget(line);
                auto* button = new QToolButton(box);
                button->setObjectName("EllipsisButton");
                button->setText("...");
                button->setFixedWidth(22);
                layout->addWidget(button);
                box->setFocusProxy(line);
                QObject::connect(button, &QToolButton::clicked, grid_, [grid = grid_] {
                    grid->Handle([grid] { emit grid->EditButtonClick(); });
                });
                editor = box;
            }
        }
        filter->setParent(editor);
        grid_->EditorOpened(row);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentText(text);
        } else if (auto* line = editor->findChild<QLineEdit*>()) {
            if (line->text() != text) line->setText(text);
        } else if (auto* own = qobject_cast<QLineEdit*>(editor)) {
            if (own->text() != text) own->setText(text);
        }
    }

    // Values go into the grid as they are typed; nothing is left to write at the end.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void destroyEditor(QWidget* editor, const QModelIndex&) const override {
        grid_->ReleaseEditor(editor);
    }

    // A key that ends the edit is handled after its own key event is over. Handled inside it,
    // the validation's box (a refusal, a question) takes the focus, the item view closes and
    // deletes the editor in the box's event loop, and the key event then goes on to the deleted
    // editor.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* editor = qobject_cast<QWidget*>(object);
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (editor != nullptr && EndsEdit(key)) {
                QTimer::singleShot(0, grid_,
                                   [grid = grid_, editor = QPointer<QWidget>(editor), key] {
                                       grid->EditorEndKey(editor, key);
                                   });
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ValueListEditor* grid_;
};

class ValueListEditor::HandlerScope {
public:
    explicit HandlerScope(ValueListEditor& grid) : grid_(&grid) { ++grid.handling_; }
    ~HandlerScope() {
        if (!grid_ || --grid_->handling_ > 0) return;
        std::vector<QPointer<QWidget>> released;
        released.swap(grid_->released_);
        // From the event loop that runs the outermost handler: the event under way ends first.
        for (const QPointer<QWidget>& editor : released)
            if (editor) editor->deleteLater();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    // The grid itself may go while a handler runs (the window closes).
    QPointer<ValueListEditor> grid_;
};

template <typename Emit>
void ValueListEditor::Handle(Emit&& emitSignal) {
    const HandlerScope scope(*this);
    QN::ui::Guard([&] { emitSignal(); });
}

void ValueListEditor::ReleaseEditor(QWidget* editor) {
    if (editor == nullptr) return;
    if (handling_ == 0) {
        editor->deleteLater();
        return;
    }
    // Whatever it still emits belongs to a row that may hold another value by now.
    editor->disconnect(this);
    for (QObject* part : editor->findChildren<QObject*>()) part->disconnect(this);
    editor->hide();
    released_.emplace_back(editor);
}

ValueListEditor::ValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent) {
    setHorizontalHeaderLabels({"Key", "Value"});
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    // Wide enough for the longest keys ("Number of Generic Ports", "Default Working Directory").
    setColumnWidth(0, 180);
    setColumnWidth(1, 170);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setAlternatingRowColors(false);
    setItemDelegateForColumn(1, new ValueListDelegate(this));
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow) ValidateIfChanged();
                OpenCurrentEditor();
            });
}

void ValueListEditor::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    // A box that took the focus closed the editor; the current row's value is open again as
    // soon as the grid has the focus back.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && state() != QAbstractItemView::EditingState && currentRow() >= 0)
            OpenCurrentEditor();
    });
}

void ValueListEditor::ClearRows() {
    filling_ = true;
    editRow_ = -1;
    editModified_ = false;
    LetGoOfEditors();
    setRowCount(0);
    props_.clear();
    filling_ = false;
}

int ValueListEditor::InsertRow(const std::string& key, const std::string& value) {
    const int row = rowCount();
    {
        const QSignalBlocker blocker(this);
        insertRow(row);
        auto* keyItem = new QTableWidgetItem(Q(key));
        keyItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        keyItem->setBackground(palette().window());
        setItem(row, 0, keyItem);
        setItem(row, 1, new QTableWidgetItem(Q(value)));
    }
    emit StringsChange();
    return row;
}

void ValueListEditor::ShowPage(const QN::ui::PropertyPage& page) {
    // Filling a page is no edit: only a user's change raises StringsChange.
    const QSignalBlocker blocker(this);
    ClearRows();
    for (const QN::ui::PropertyRow& row : page.rows) {
        InsertRow(row.key, row.value);
        if (row.style != EditStyle::Simple || row.readOnly || !row.editMask.empty() ||
            !row.pickList.empty()) {
            props_[row.key] = ItemProp{row.style, row.pickList, row.readOnly, row.editMask};
        }
    }
}

std::string ValueListEditor::Key(int row) const {
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->text().toStdString() : std::string();
}

std::string ValueListEditor::Value(int row) const {
    const QTableWidgetItem* it = item(row, 1);
    return it ? it->text().toStdString() : std::string();
}

int ValueListEditor::FindRow(const std::string& key) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (Key(row) == key) return row;
    }
    return -1;
}

std::string ValueListEditor::Values(const std::string& key) const {
    const int row = FindRow(key);
    return row < 0 ? std::string() : Value(row);
}

void ValueListEditor::SetValues(const std::string& key, const std::string& value) {
    const int row = FindRow(key);
    if (row < 0) {
        InsertRow(key, value);
        return;
    }
    if (Value(row) == value) return;
    {
        const QSignalBlocker blocker(this);
        item(row, 1)->setText(Q(value));
    }
    if (row == editRow_) {
        if (QWidget* editor = indexWidget(model()->index(row, 1)))
            itemDelegateForColumn(1)->setEditorData(editor, model()->index(row, 1));
    }
    emit StringsChange();
}

ValueListEditor::ItemProp* ValueListEditor::ItemProps(const std::string& key) {
    if (FindRow(key) < 0) return nullptr;
    return &props_[key];
}

const ValueListEditor::ItemProp* ValueListEditor::ItemProps(const std::string& key) const {
    if (FindRow(key) < 0) return nullptr;
    const auto it = props_.find(key);
    static const ItemProp plain;
    return it == props_.end() ? &plain : &it->second;
}

void ValueListEditor::SetItemProps(const std::string& key, const ItemProp& props) {
    const int row = FindRow(key);
    if (row < 0) return;
    props_[key] = props;
    if (row == currentRow()) {
        // Rebuild the open editor with the new style once the current event is done.
        QTimer::singleShot(0, this, [this] { OpenCurrentEditor(); });
    }
}

void ValueListEditor::SetRow(int row) {
    if (row >= 0 && row < rowCount()) setCurrentCell(row, 1);
}

void ValueListEditor::RestoreCurrentRow() {
    // The row being edited: a row is validated as the cursor leaves it for another.
    const int row = editRow_;
    if (row < 0 || row >= rowCount()) return;
    editModified_ = false;
    SetValues(Key(row), editOldText_.toStdString());
}

void ValueListEditor::EditorOpened(int row) {
    editRow_ = row;
    editOldText_ = item(row, 1) ? item(row, 1)->text() : QString();
    editModified_ = false;
}

void ValueListEditor::EditorTextChanged(int row, const QString& text) {
    QTableWidgetItem* it = item(row, 1);
    if (!it || it->text() == text) return;
    {
        const QSignalBlocker blocker(this);
        it->setText(text);
    }
    editModified_ = true;
    Handle([this] { emit StringsChange(); });
}

void ValueListEditor::OpenCurrentEditor() {
    if (filling_) return;
    const int row = currentRow();
    if (row < 0) return;
    const QModelIndex index = model()->index(row, 1);
    if (state() == QAbstractItemView::EditingState && currentIndex() == index) {
        if (QWidget* open = indexWidget(index)) closeEditor(open, QAbstractItemDelegate::NoHint);
    }
    setCurrentIndex(index);
    edit(index);
}

void ValueListEditor::ValidateIfChanged() {
    if (!editModified_ || editRow_ < 0 || editRow_ >= rowCount()) return;
    editModified_ = false;
    const int row = editRow_;
    Handle([&] { emit Validate(1, row, Key(row), Value(row)); });
}

void ValueListEditor::EditorEndKey(const QPointer<QWidget>& editor, int key) {
    // Each step may show a box, whose taking the focus closes the editor.
    const auto open = [this, &editor] {
        return editor && currentRow() >= 0 &&
               indexWidget(model()->index(currentRow(), 1)) == editor.data();
    };
    using Hint = QAbstractItemDelegate::EndEditHint;
    // The current row's value stays open for editing.
    const auto reopen = [this] {
        if (hasFocus() && state() != QAbstractItemView::EditingState) OpenCurrentEditor();
    };
    if (key == Qt::Key_Escape) {
        if (open()) closeEditor(editor, Hint::RevertModelCache);
        reopen();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A handler of Enter validates the row with this text itself: the grid's own validation
        // of the same text (as the editor commits, or as a box the handler shows takes the
        // focus) would ask its question a second time. Without one, the grid validates.
        if (isSignalConnected(QMetaMethod::fromSignal(&ValueListEditor::KeyPress)))
            editModified_ = false;
        char enter = 13;
        Handle([&] { emit KeyPress(&enter); });
        if (enter == 0) return;
    }
    if (open()) commitData(editor);
    const Hint hint = key == Qt::Key_Tab       ? Hint::EditNextItem
                      : key == Qt::Key_Backtab ? Hint::EditPreviousItem
                                               : Hint::SubmitModelCache;
    if (open()) closeEditor(editor, hint);
    if (hint == Hint::SubmitModelCache) reopen();
}

void ValueListEditor::commitData(QWidget* editor) {
    QTableWidget::commitData(editor);
    ValidateIfChanged();
}

void ValueListEditor::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    ValidateIfChanged();
    QTableWidget::closeEditor(editor, hint);
}

// Rows removed with their editor open (a page filled anew, as after a refused rename puts the
// page back): the item view takes each editor off its list and hides it, and the hidden editor
// loses the focus. The column's delegate, which the view leaves filtering the editor's events,
// would take that for the user leaving the cell and commit and close an editor the view no
// longer knows (Qt warns of both). It lets go of the editors before the rows go.
void ValueListEditor::LetGoOfEditors() {
    QAbstractItemDelegate* delegate = itemDelegateForColumn(1);
    for (int row = 0; row < rowCount(); ++row)
        if (QWidget* editor = indexWidget(model()->index(row, 1)))
            editor->removeEventFilter(delegate);
}
