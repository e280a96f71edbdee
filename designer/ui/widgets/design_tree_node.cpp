#include "designer/ui/widgets/design_tree_node.h"

#include "designer/ui/widgets/designer_icons.h"

DesignTreeNode::DesignTreeNode(const QString& text, int image)
    : QTreeWidgetItem(UserType), image_(image) {
    setText(0, text);
}

QVariant DesignTreeNode::data(int column, int role) const {
    if (column == 0 && role == Qt::UserRole) return image_;
    QVariant value = QTreeWidgetItem::data(column, role);
    if (column == 0 && role == Qt::DecorationRole && !value.isValid())
        return QVariant::fromValue(ElectricalImage(image_));
    return value;
}

void DesignTreeNode::setData(int column, int role, const QVariant& value) {
    if (column != 0 || role != Qt::UserRole) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    const int image = value.toInt();
    if (image == image_) return;
    image_ = image;
    emitDataChanged();
}

// The copy keeps the image; its children are copied by the base, as DesignTreeNode or not.
QTreeWidgetItem* DesignTreeNode::clone() const {
    auto* copy = new DesignTreeNode(QString(), image_);
    *static_cast<QTreeWidgetItem*>(copy) = *this;
    for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
    return copy;
}
