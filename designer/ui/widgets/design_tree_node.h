#pragma once

#include <QString>
#include <QTreeWidgetItem>

// A node of the design tree. Its text and its image index (column 0, Qt::UserRole) are kept in the
// node itself and its icon is drawn from that index unless one is set, instead of values stored
// per role: a large project's tree has tens of thousands of nodes, and every stored value costs
// allocations and memory while the tree is built.
class DesignTreeNode : public QTreeWidgetItem {
public:
    DesignTreeNode(const QString& text, int image);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    QTreeWidgetItem* clone() const override;

private:
    QString text_;
    int image_;
};
