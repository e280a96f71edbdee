/*
 * Shows the traces of a TraceSet as a table model, holding per row only a pointer into the set's
 * traces and a check flag, in the order that ArrangeOrder gives for a view. The cell texts (sample
 * count, first and last time, lowest and highest value) are computed from Summarize on each data
 * call, not stored. A check changed through setData or SetChecked emits dataChanged for the name
 * cell and then ChecksChanged. Move, SetTraces and Clear keep the attached views in step through
 * the model's move and reset notifications.
 */
#include "tools/tracer/window/trace_list_model.h"

#include <algorithm>
#include <string_view>

namespace QN::tracer {

void TraceListModel::SetTraces(const TraceSet& set, const TraceView& view) {
    beginResetModel();
    rows_.clear();
    // Each entry gives an index into set.traces and that trace's check, so the rows point into the
    // set's own traces.
    const auto order = ArrangeOrder(set.Names(), view);
    rows_.reserve(order.size());
    for (const auto& [at, checked] : order) rows_.push_back({&set.traces[at], checked});
    endResetModel();
}

void TraceListModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

TraceView TraceListModel::View(std::size_t whole) const {
    TraceView view;
    // Only the first whole rows are sure to be kept, so a small whole reserves little even for a
    // long list.
    view.reserve(std::min(whole, rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (i < whole || rows_[i].checked)
            view.emplace_back(rows_[i].trace->name, rows_[i].checked);
    return view;
}

std::vector<const Trace*> TraceListModel::Checked() const {
    std::vector<const Trace*> traces;
    for (const Row& row : rows_)
        if (row.checked) traces.push_back(row.trace);
    return traces;
}

const Trace* TraceListModel::TraceAt(int row) const {
    // An out-of-range or negative row gives nullptr, which the other methods use as their check
    // that a row exists.
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[row].trace : nullptr;
}

int TraceListModel::RowOf(const std::string& name) const {
    const auto at = std::find_if(rows_.begin(), rows_.end(),
                                 [&](const Row& row) { return row.trace->name == name; });
    return at == rows_.end() ? -1 : static_cast<int>(at - rows_.begin());
}

void TraceListModel::SetChecked(int row, bool checked) {
    // An unchanged check returns early, so no signal is emitted for it.
    if (!TraceAt(row) || rows_[row].checked == checked) return;
    rows_[row].checked = checked;
    const QModelIndex at = index(row, kName);
    emit dataChanged(at, at, {Qt::CheckStateRole});
    emit ChecksChanged();
}

void TraceListModel::Move(int from, int to) {
    const int count = rowCount();
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return;
    // The model's move names the row the trace goes before, counted before it is taken out.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    const Row moved = rows_[from];
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, moved);
    endMoveRows();
}

int TraceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TraceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TraceListModel::data(const QModelIndex& index, int role) const {
    const Trace* trace = TraceAt(index.row());
    if (!trace || index.column() < 0 || index.column() >= kColumns) return {};
    if (role == Qt::CheckStateRole && index.column() == kName)
        return rows_[index.row()].checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && index.column() != kName)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (index.column() == kName) return QString::fromStdString(trace->name);
    // An empty trace has no times and no values; a trace without a finite value no values.
    const TraceSummary summary = Summarize(*trace);
    switch (index.column()) {
        case kCount: return QString::number(summary.count);
        case kFirst: return summary.count > 0 ? QString::number(summary.firstTime) : QVariant();
        case kLast: return summary.count > 0 ? QString::number(summary.lastTime) : QVariant();
        case kLow:
            return summary.values.Valid() ? QString::number(summary.values.low, 'g', 6)
                                          : QVariant();
        // The column was bounds-checked above, so only kHigh reaches here.
        default:
            return summary.values.Valid() ? QString::number(summary.values.high, 'g', 6)
                                          : QVariant();
    }
}

bool TraceListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != kName || !TraceAt(index.row()))
        return false;
    // Returns true even when the check was already set, since SetChecked then does nothing.
    SetChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags TraceListModel::flags(const QModelIndex& index) const {
    if (!TraceAt(index.row())) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == kName ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant TraceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The titles follow the order of the Column enum.
    static const char* const titles[kColumns] = {"Trace", "Samples", "First", "Last", "Min", "Max"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns)
        return {};
    return QString(titles[section]);
}

}  // namespace QN::tracer
