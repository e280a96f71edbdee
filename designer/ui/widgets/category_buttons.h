#pragma once

#include <QTreeWidget>

// The module palette: top-level items are the categories (collapsible), their children the
// buttons. Buttons can be dragged to another place within their own category only, so a
// button's qualified name never changes by dragging.
//
// HotButton(button or null) follows the mouse over the buttons (null when it leaves them);
// SelectedItemChange(button or null) follows the selection; PaletteMouseMove(y) reports every
// mouse move over the palette in its own coordinates.
class CategoryButtons : public QTreeWidget {
    Q_OBJECT

public:
    explicit CategoryButtons(QWidget* parent = nullptr);

signals:
    void HotButton(QTreeWidgetItem* button);
    void SelectedItemChange(QTreeWidgetItem* button);
    void PaletteMouseMove(int y);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool AcceptsDrop(QDropEvent* event) const;
    QTreeWidgetItem* hot_ = nullptr;
};
