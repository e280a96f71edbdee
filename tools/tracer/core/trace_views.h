#pragma once

// How the user arranged a file's traces (their order in the list and which are plotted), kept
// across a reload and remembered per file for the next open, as one settings value: a line per
// file, newest first.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QN::tracer {

// The traces in list order, each with whether it is plotted.
using TraceView = std::vector<std::pair<std::string, bool>>;

// The file's traces arranged as view had them: the names view knows in its order with its
// checks, then the others in the file's order, unchecked. names are the file's, each once.
TraceView ArrangeTraces(const std::vector<std::string>& names, const TraceView& view);

// The same as places in names, each with its check: what a list over the file's traces keeps
// without a copy of every name.
std::vector<std::pair<std::size_t, bool>> ArrangeOrder(const std::vector<std::string_view>& names,
                                                       const TraceView& view);

// A trace of the user's view that the file now shown lacks, and the trace of the file it followed
// in that view (none: it came first). A run that rewrites the file leaves an empty trace there at
// its start: the view is kept through it and comes back whole with the file that holds the traces
// again.
struct AbsentTrace {
    std::optional<std::string> after;
    std::string name;
    bool checked;
};
using AbsentTraces = std::vector<AbsentTrace>;

// The traces of view that names lack, each with the last trace before it that names hold.
AbsentTraces AbsentFrom(const TraceView& view, const std::vector<std::string_view>& names);

// view with the absent traces back in it: each after the trace it followed, or first; at the end
// where view no longer holds that trace.
TraceView WithAbsent(const TraceView& view, const AbsentTraces& absent);

// At most this many traces of a file's view are stored, whatever the file holds: the setting is
// rewritten whenever a box is ticked.
inline constexpr std::size_t kMostRememberedTraces = 1000;

// The value with file's view put first, other files' views kept up to keep lines in all. Of a
// view longer than kMostRememberedTraces the list's start is kept and then its checked traces,
// that many in all: ArrangeTraces puts the others after them in the file's order.
std::string RememberView(const std::string& value, const std::string& file, const TraceView& view,
                         std::size_t keep);

// The view the value holds for file; none when it holds none.
std::optional<TraceView> FindView(const std::string& value, const std::string& file);

}  // namespace QN::tracer
