/*
 * Keeps the text and image index of column 0 as plain members and answers the display, edit and
 * user roles from them. Every other role and column goes to QTreeWidgetItem's own storage. The
 * icon is drawn from the image index only when no decoration was set.
 */
#include "designer/ui/widgets/design_tree_node.h"

#include "designer/ui/widgets/designer_icons.h"

DesignTreeNode::DesignTreeNode(const QString& text, int image)
    : QTreeWidgetItem(UserType), text_(text), image_(image) {}

QVariant DesignTreeNode::data(int column, int role) const {
    if (column == 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole) return text_;
        if (role == Qt::UserRole) return image_;
    }
    QVariant value = QTreeWidgetItem::data(column, role);
    // A decoration set explicitly takes precedence over the picture for the image index.
    if (column == 0 && role == Qt::DecorationRole && !value.isValid())
        return QVariant::fromValue(ElectricalImage(image_));
    return value;
}

void DesignTreeNode::setData(int column, int role, const QVariant& value) {
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const QString text = value.toString();
        // Setting the same value returns before emitDataChanged, so the view gets no needless
        // change signal.
        if (text == text_) return;
        text_ = text;
    } else if (column == 0 && role == Qt::UserRole) {
        const int image = value.toInt();
        if (image == image_) return;
        image_ = image;
    } else {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    // Reached only after the text or the image changed.
    emitDataChanged();
}

// The copy keeps text and image; its children are copied as they copy themselves.
QTreeWidgetItem* DesignTreeNode::clone() const {
    auto* copy = new DesignTreeNode(text_, image_);
    *static_cast<QTreeWidgetItem*>(copy) = *this;
    for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
    return copy;
}
