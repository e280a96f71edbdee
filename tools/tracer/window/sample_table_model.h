#pragma once

// The samples of one trace as a table of time and value, read straight from the trace: a view
// asks only for the rows it shows, so half a million samples cost nothing to list.

#include "tools/tracer/core/trace_set.h"

#include <QAbstractTableModel>

namespace QN::tracer {

class SampleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The trace to list (null: none); it must outlive its use here (until the next SetTrace).
    void SetTrace(const Trace* trace);
    const Trace* CurrentTrace() const { return trace_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Trace* trace_ = nullptr;
};

}  // namespace QN::tracer
