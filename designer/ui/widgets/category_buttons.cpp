/*
 * Makes a tree in which only child items count as buttons. Hover and selection are reported as
 * null over a category. A drag is checked against the dragged item's own category before the base
 * class may move it.
 */
#include "designer/ui/widgets/category_buttons.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>

CategoryButtons::CategoryButtons(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setMouseTracking(true);
    setRootIsDecorated(true);
    setIndentation(12);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // Categories are the top-level items, so an item with no parent is reported as null rather
        // than as a button.
        emit SelectedItemChange(current && current->parent() ? current : nullptr);
    });
}

void CategoryButtons::mouseMoveEvent(QMouseEvent* event) {
    // The base class runs first so that its own hover and drag handling stays as it was.
    QTreeWidget::mouseMoveEvent(event);
    emit PaletteMouseMove(event->position().toPoint().y());
    QTreeWidgetItem* under = itemAt(event->position().toPoint());
    QTreeWidgetItem* button = under && under->parent() ? under : nullptr;
    // HotButton is emitted only when the button under the mouse changes, not on every move inside
    // the same one.
    if (button != hot_) {
        hot_ = button;
        emit HotButton(button);
    }
}

void CategoryButtons::leaveEvent(QEvent* event) {
    QTreeWidget::leaveEvent(event);
    // Leaving the widget clears the hot button, so listeners learn that the mouse is off the last
    // button.
    if (hot_) {
        hot_ = nullptr;
        emit HotButton(nullptr);
    }
}

// Only between the buttons of the dragged button's own category, and never into a button.
bool CategoryButtons::AcceptsDrop(QDropEvent* event) const {
    const QTreeWidgetItem* dragged = currentItem();
    if (!dragged || !dragged->parent()) return false;
    const QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (!target) return false;
    const QTreeWidgetItem* category = target->parent() ? target->parent() : target;
    if (category != dragged->parent()) return false;
    // A drop above or below a button is accepted. A drop onto the category item itself is
    // accepted. A drop onto a button is refused.
    return dropIndicatorPosition() != QAbstractItemView::OnItem || !target->parent();
}

void CategoryButtons::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event);
    // Ignoring after the base class has handled the move replaces its acceptance, so the cursor
    // shows the drop as refused.
    if (!AcceptsDrop(event)) event->ignore();
}

void CategoryButtons::dropEvent(QDropEvent* event) {
    // Without the base dropEvent the tree is left as it was.
    if (!AcceptsDrop(event)) {
        event->ignore();
        return;
    }
    QTreeWidget::dropEvent(event);
}
