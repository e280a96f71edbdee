/*
 * Lists one trace's samples as a two-column Qt table, reading each cell from the trace only when a
 * view asks. SetTrace swaps the trace inside a model reset, so attached views drop their old rows.
 */
#include "tools/tracer/window/sample_table_model.h"

#include "tools/tracer/core/number_text.h"

#include <algorithm>
#include <climits>

namespace QN::tracer {

void SampleTableModel::SetTrace(const Trace* trace) {
    beginResetModel();
    trace_ = trace;
    endResetModel();
}

int SampleTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !trace_) return 0;
    // Qt counts rows in int, so samples past INT_MAX are not listed.
    return static_cast<int>(std::min<std::size_t>(trace_->samples.size(), INT_MAX));
}

int SampleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant SampleTableModel::data(const QModelIndex& index, int role) const {
    if (!trace_ || !index.isValid() || role != Qt::DisplayRole) return {};
    const auto& sample = trace_->samples[static_cast<std::size_t>(index.row())];
    if (index.column() == 0) return QVariant::fromValue(sample.first);
    return QString::fromStdString(NumberText(sample.second));
}

QVariant SampleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers number the samples from 1, not from 0.
    if (orientation == Qt::Vertical) return section + 1;
    return section == 0 ? QString("Time") : QString("Value");
}

}  // namespace QN::tracer
