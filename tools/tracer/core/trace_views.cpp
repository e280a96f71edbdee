#include "tools/tracer/core/trace_views.h"

#include <algorithm>
#include <string_view>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace QN::tracer {

namespace {

// Names and paths are bytes of any kind: the tab between fields and the line's end are escaped.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '%') out += "%25";
        else if (c == '\t') out += "%09";
        else if (c == '\n') out += "%0A";
        else if (c == '\r') out += "%0D";
        else out += c;
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string_view code = text.substr(i + 1, 2);
            const char c = code == "25"   ? '%'
                           : code == "09" ? '\t'
                           : code == "0A" ? '\n'
                           : code == "0D" ? '\r'
                                          : '\0';
            if (c != '\0') {
                out += c;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string Line(const std::string& file, const TraceView& view) {
    std::string line = Escape(file);
    for (const auto& [name, checked] : view) {
        line += '\t';
        line += checked ? '+' : '-';
        line += Escape(name);
    }
    return line;
}

// The view as stored: at most kMostRememberedTraces of its traces.
TraceView StoredView(const TraceView& view) {
    const std::size_t end = view.size();
    if (end <= kMostRememberedTraces) return view;
    // The list's start as it stands, then the checks that are still room for: a trace checked
    // far down comes back checked, though higher up.
    std::size_t checked = 0;
    for (std::size_t i = 0; i < end; ++i) checked += view[i].second ? 1 : 0;
    TraceView stored;
    stored.reserve(kMostRememberedTraces);
    std::size_t i = 0;
    for (; i < end && stored.size() + checked < kMostRememberedTraces; ++i) {
        stored.push_back(view[i]);
        checked -= view[i].second ? 1 : 0;
    }
    for (; i < end && stored.size() < kMostRememberedTraces; ++i)
        if (view[i].second) stored.push_back(view[i]);
    return stored;
}

}  // namespace

TraceView ArrangeTraces(const std::vector<std::string>& names, const TraceView& view) {
    const std::vector<std::string_view> places(names.begin(), names.end());
    TraceView arranged;
    arranged.reserve(names.size());
    for (const auto& [at, checked] : ArrangeOrder(places, view))
        arranged.emplace_back(names[at], checked);
    return arranged;
}

std::vector<std::pair<std::size_t, bool>> ArrangeOrder(const std::vector<std::string_view>& names,
                                                       const TraceView& view) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The view's names are looked up, not the file's: a view remembered holds at most
    // kMostRememberedTraces, while the file may hold a million traces, each looked at once.
    // A name the view holds twice counts once, at its first place.
    std::unordered_map<std::string_view, std::size_t> inView;
    inView.reserve(view.size());
    for (std::size_t i = 0; i < view.size(); ++i) inView.try_emplace(view[i].first, i);
    std::vector<std::size_t> at(view.size(), kNone);  // where names holds view entry i's name
    std::vector<bool> viewed(view.empty() ? 0 : names.size(), false);
    for (std::size_t n = 0; n < names.size() && !view.empty(); ++n) {
        const auto found = inView.find(names[n]);
        if (found == inView.end()) continue;
        viewed[n] = true;
        if (at[found->second] == kNone) at[found->second] = n;
    }
    std::vector<std::pair<std::size_t, bool>> arranged;
    arranged.reserve(names.size());
    for (std::size_t i = 0; i < view.size(); ++i)
        if (at[i] != kNone) arranged.emplace_back(at[i], view[i].second);
    for (std::size_t n = 0; n < names.size(); ++n)
        if (view.empty() || !viewed[n]) arranged.emplace_back(n, false);
    return arranged;
}

AbsentTraces AbsentFrom(const TraceView& view, const std::vector<std::string_view>& names) {
    AbsentTraces absent;
    if (view.empty()) return absent;
    const std::unordered_set<std::string_view> held(names.begin(), names.end());
    std::optional<std::string> after;
    for (const auto& [name, checked] : view) {
        if (held.count(name)) after = name;
        else absent.push_back({after, name, checked});
    }
    return absent;
}

TraceView WithAbsent(const TraceView& view, const AbsentTraces& absent) {
    if (absent.empty()) return view;
    std::unordered_map<std::string_view, std::vector<const AbsentTrace*>> following;
    for (const auto& [name, checked] : view) following.try_emplace(name);
    TraceView whole;
    whole.reserve(view.size() + absent.size());
    std::vector<const AbsentTrace*> last;  // those whose trace the view no longer holds
    for (const AbsentTrace& trace : absent) {
        if (!trace.after) whole.emplace_back(trace.name, trace.checked);
        else if (const auto at = following.find(*trace.after); at != following.end())
            at->second.push_back(&trace);
        else last.push_back(&trace);
    }
    for (const auto& [name, checked] : view) {
        whole.emplace_back(name, checked);
        // A name the view holds twice takes them after its first place.
        for (const AbsentTrace* trace : std::exchange(following[name], {}))
            whole.emplace_back(trace->name, trace->checked);
    }
    for (const AbsentTrace* trace : last) whole.emplace_back(trace->name, trace->checked);
    return whole;
}

std::string RememberView(const std::string& value, const std::string& file, const TraceView& view,
                         std::size_t keep) {
    std::string result = Line(file, StoredView(view)) + '\n';
    std::size_t lines = 1;
    std::istringstream in(value);
    for (std::string line; lines < keep && std::getline(in, line);) {
        if (line.empty() || Unescape(std::string_view(line).substr(0, line.find('\t'))) == file)
            continue;
        result += line + '\n';
        ++lines;
    }
    return result;
}

std::optional<TraceView> FindView(const std::string& value, const std::string& file) {
    std::istringstream in(value);
    for (std::string line; std::getline(in, line);) {
        // Another file's line is passed over by its first field alone: a line may name a hundred
        // thousand traces.
        const std::string_view text = line;
        std::size_t tab = text.find('\t');
        if (Unescape(text.substr(0, tab)) != file) continue;
        TraceView view;
        while (tab != std::string_view::npos) {
            const std::size_t next = text.find('\t', tab + 1);
            const std::string_view field = text.substr(
                tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1);
            if (!field.empty()) view.emplace_back(Unescape(field.substr(1)), field[0] == '+');
            tab = next;
        }
        return view;
    }
    return std::nullopt;
}

}  // namespace QN::tracer
