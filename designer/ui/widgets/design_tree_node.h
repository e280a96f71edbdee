#pragma once

#include <QTreeWidgetItem>

// A node of the design tree. Its image index (column 0, Qt::UserRole) is kept in the node itself
// and its icon drawn from that index unless one is set, instead of two values stored per node: a
// large project's tree has tens of thousands of nodes, and every stored value costs allocations
// while the tree is built.
class DesignTreeNode : public QTreeWidgetItem {
public:
    DesignTreeNode(const QString& text, int image);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    QTreeWidgetItem* clone() const override;

private:
    int image_;
};
