#include "tools/tracer/core/trace_views.h"

#include <algorithm>
#include <set>
#include <sstream>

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

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string code = text.substr(i + 1, 2);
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

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == '\t') fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

std::string Line(const std::string& file, const TraceView& view) {
    std::string line = Escape(file);
    for (const auto& [name, checked] : view)
        line += '\t' + std::string(checked ? "+" : "-") + Escape(name);
    return line;
}

}  // namespace

TraceView ArrangeTraces(const std::vector<std::string>& names, const TraceView& view) {
    const std::set<std::string> present(names.begin(), names.end());
    TraceView arranged;
    std::set<std::string> placed;
    for (const auto& [name, checked] : view)
        if (present.count(name) && placed.insert(name).second) arranged.emplace_back(name, checked);
    for (const std::string& name : names)
        if (placed.insert(name).second) arranged.emplace_back(name, false);
    return arranged;
}

std::string RememberView(const std::string& value, const std::string& file, const TraceView& view,
                         std::size_t keep) {
    std::string result = Line(file, view) + '\n';
    std::size_t lines = 1;
    std::istringstream in(value);
    for (std::string line; lines < keep && std::getline(in, line);) {
        if (line.empty() || Unescape(Fields(line).front()) == file) continue;
        result += line + '\n';
        ++lines;
    }
    return result;
}

std::optional<TraceView> FindView(const std::string& value, const std::string& file) {
    std::istringstream in(value);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = Fields(line);
        if (line.empty() || Unescape(fields.front()) != file) continue;
        TraceView view;
        for (std::size_t i = 1; i < fields.size(); ++i)
            if (!fields[i].empty())
                view.emplace_back(Unescape(fields[i].substr(1)), fields[i][0] == '+');
        return view;
    }
    return std::nullopt;
}

}  // namespace QN::tracer
