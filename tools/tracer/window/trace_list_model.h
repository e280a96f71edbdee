#pragma once

// The file's traces as the list shows them: a row per trace in the user's order, with its check,
// sample count, first and last time and lowest and highest value. The texts are made only for the
// rows a view asks for, so that a file of a million traces costs a row of two words each.

#include "tools/tracer/core/trace_set.h"
#include "tools/tracer/core/trace_views.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace QN::tracer {

class TraceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kName, kCount, kFirst, kLast, kLow, kHigh, kColumns };

    using QAbstractTableModel::QAbstractTableModel;

    // The traces of set arranged as view had them (ArrangeTraces). The set must outlive its use
    // here (until the next SetTraces).
    void SetTraces(const TraceSet& set, const TraceView& view);
    void Clear();

    // The traces in list order with their checks; past the first whole of them, only the checked
    // ones (all that RememberView keeps of a longer list, where a copy of every name would cost
    // each tick of a box).
    TraceView View(std::size_t whole = static_cast<std::size_t>(-1)) const;
    // The checked traces in list order.
    std::vector<const Trace*> Checked() const;
    const Trace* TraceAt(int row) const;
    // The row of the trace of that name; -1 when the list has none.
    int RowOf(const std::string& name) const;
    void SetChecked(int row, bool checked);
    // Moves the trace at row from to row to, the others closing up.
    void Move(int from, int to);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // A check was changed by the user or by SetChecked (not by SetTraces).
    void ChecksChanged();

private:
    struct Row {
        const Trace* trace;
        bool checked;
    };
    std::vector<Row> rows_;
};

}  // namespace QN::tracer
