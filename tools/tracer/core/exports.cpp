#include "tools/tracer/core/exports.h"

#include "tools/tracer/core/number_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>

namespace QN::tracer {

namespace {

// The traces walked together in time order: each step is one moment, with the samples each
// trace has at it (possibly none).
class TimeWalk {
public:
    explicit TimeWalk(const std::vector<const Trace*>& traces)
        : traces_(traces), next_(traces.size(), 0), count_(traces.size(), 0) {}

    // Moves to the next moment; false after the last.
    bool Next() {
        for (std::size_t k = 0; k < traces_.size(); ++k) next_[k] += count_[k];
        bool any = false;
        std::uint32_t t = std::numeric_limits<std::uint32_t>::max();
        for (std::size_t k = 0; k < traces_.size(); ++k) {
            const auto& s = traces_[k]->samples;
            if (next_[k] < s.size() && s[next_[k]].first <= t) {
                t = s[next_[k]].first;
                any = true;
            }
        }
        if (!any) return false;
        time_ = t;
        for (std::size_t k = 0; k < traces_.size(); ++k) {
            const auto& s = traces_[k]->samples;
            std::size_t n = 0;
            while (next_[k] + n < s.size() && s[next_[k] + n].first == t) ++n;
            count_[k] = n;
        }
        return true;
    }

    std::uint32_t Time() const { return time_; }
    // The number of samples trace k has at this moment.
    std::size_t Count(std::size_t k) const { return count_[k]; }
    // Trace k's i-th sample at this moment (i < Count(k)).
    double Value(std::size_t k, std::size_t i) const {
        return traces_[k]->samples[next_[k] + i].second;
    }
    // Whether trace k has had a sample before this moment, and the value it holds from then.
    bool Holds(std::size_t k) const { return next_[k] > 0; }
    double Held(std::size_t k) const { return traces_[k]->samples[next_[k] - 1].second; }

private:
    const std::vector<const Trace*>& traces_;
    std::vector<std::size_t> next_;
    std::vector<std::size_t> count_;
    std::uint32_t time_ = 0;
};

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// A VCD name is one word of printable characters, and "$" starts a keyword.
std::string VcdName(const std::string& text) {
    std::string name;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        name += u > 32 && u < 127 ? c : '_';
    }
    if (name.empty() || name[0] == '$') name = "_" + name;
    return name;
}

// The short codes that stand for the variables in value changes: "!", "\"", ..., "~", "!!", ...
std::string VcdCode(std::size_t index) {
    std::string code;
    do {
        code += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index-- > 0);
    return code;
}

}  // namespace

std::string DumpText(const std::vector<const Trace*>& traces) {
    std::string text;
    for (const Trace* trace : traces) {
        text += trace->name + ' ' + std::to_string(trace->samples.size()) + '\n';
        for (const auto& [time, value] : trace->samples)
            text += std::to_string(time) + ' ' + NumberText(value) + '\n';
    }
    return text;
}

std::string CsvText(const std::vector<const Trace*>& traces) {
    std::string text = "time";
    for (const Trace* trace : traces) text += ',' + CsvField(trace->name);
    text += '\n';
    TimeWalk walk(traces);
    while (walk.Next()) {
        std::size_t rows = 0;
        for (std::size_t k = 0; k < traces.size(); ++k) rows = std::max(rows, walk.Count(k));
        const std::string time = std::to_string(walk.Time());
        for (std::size_t r = 0; r < rows; ++r) {
            text += time;
            for (std::size_t k = 0; k < traces.size(); ++k) {
                text += ',';
                if (walk.Count(k) > 0)
                    text += NumberText(walk.Value(k, std::min(r, walk.Count(k) - 1)));
                else if (walk.Holds(k)) text += NumberText(walk.Held(k));
            }
            text += '\n';
        }
    }
    return text;
}

std::string VcdTimescale(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    const std::string number = text.substr(0, digits);
    std::size_t unit = digits;
    while (unit < text.size() && text[unit] == ' ') ++unit;
    const std::string name = text.substr(unit);
    static const std::array<const char*, 6> units{"s", "ms", "us", "ns", "ps", "fs"};
    if (number != "1" && number != "10" && number != "100") return "";
    if (std::find_if(units.begin(), units.end(), [&](const char* u) { return name == u; }) ==
        units.end())
        return "";
    return number + ' ' + name;
}

std::string VcdText(const std::vector<const Trace*>& traces, const std::string& timescale) {
    std::string text = "$version tracer $end\n$timescale " + timescale + " $end\n";
    // Scopes in the order of their first trace; traces keep their order within a scope.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> scopes;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const std::string& name = traces[k]->name;
        const auto point = name.find('.');
        const std::string scope =
            VcdName(point == std::string::npos ? "traces" : name.substr(0, point));
        auto found = std::find_if(scopes.begin(), scopes.end(),
                                  [&](const auto& entry) { return entry.first == scope; });
        if (found == scopes.end()) found = scopes.insert(scopes.end(), {scope, {}});
        found->second.push_back(k);
    }
    for (const auto& [scope, members] : scopes) {
        text += "$scope module " + scope + " $end\n";
        for (std::size_t k : members) {
            const std::string& name = traces[k]->name;
            const auto point = name.find('.');
            const std::string variable =
                VcdName(point == std::string::npos ? name : name.substr(point + 1));
            text += "$var real 64 " + VcdCode(k) + ' ' + variable + " $end\n";
        }
        text += "$upscope $end\n";
    }
    text += "$enddefinitions $end\n";
    TimeWalk walk(traces);
    while (walk.Next()) {
        text += '#' + std::to_string(walk.Time()) + '\n';
        for (std::size_t k = 0; k < traces.size(); ++k)
            if (walk.Count(k) > 0)
                text +=
                    'r' + NumberText(walk.Value(k, walk.Count(k) - 1)) + ' ' + VcdCode(k) + '\n';
    }
    return text;
}

}  // namespace QN::tracer
