#include "tools/tracer/core/exports.h"

#include "tools/tracer/core/number_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

namespace QN::tracer {

namespace {

// The traces walked together in time order: each step is one moment, with the samples each
// trace has at it (possibly none). Each trace's next time is kept side by side with the others',
// so that finding a moment's traces is one pass over a short array: most moments of a long run
// belong to one trace alone, and a heap's bookkeeping per sample costs more than that pass.
class TimeWalk {
public:
    explicit TimeWalk(const std::vector<const Trace*>& traces)
        : traces_(traces),
          next_(traces.size(), 0),
          count_(traces.size(), 0),
          nextTime_(traces.size(), kNone) {
        for (std::size_t k = 0; k < traces.size(); ++k) NoteNextTime(k);
    }

    // Moves to the next moment; false after the last.
    bool Next() {
        for (const std::size_t k : here_) {
            next_[k] += count_[k];
            count_[k] = 0;
            NoteNextTime(k);
        }
        here_.clear();
        std::uint64_t t = kNone;
        for (const std::uint64_t time : nextTime_) t = std::min(t, time);
        if (t == kNone) return false;
        time_ = static_cast<std::uint32_t>(t);
        for (std::size_t k = 0; k < nextTime_.size(); ++k) {
            if (nextTime_[k] != t) continue;
            const auto& times = traces_[k]->samples.times();
            std::size_t n = 1;
            while (next_[k] + n < times.size() && times[next_[k] + n] == time_) ++n;
            count_[k] = n;
            here_.push_back(k);
        }
        return true;
    }

    std::uint32_t Time() const { return time_; }
    // The traces with samples at this moment, in their given order.
    const std::vector<std::size_t>& Here() const { return here_; }
    // The number of samples trace k has at this moment.
    std::size_t Count(std::size_t k) const { return count_[k]; }
    // Trace k's i-th sample at this moment (i < Count(k)).
    double Value(std::size_t k, std::size_t i) const {
        return traces_[k]->samples.values()[next_[k] + i];
    }

private:
    // Later than any time a sample can have: the trace has no samples left.
    static constexpr std::uint64_t kNone = std::uint64_t{1} << 32;

    void NoteNextTime(std::size_t k) {
        const auto& times = traces_[k]->samples.times();
        nextTime_[k] = next_[k] < times.size() ? times[next_[k]] : kNone;
    }

    const std::vector<const Trace*>& traces_;
    std::vector<std::size_t> next_;
    std::vector<std::size_t> count_;
    std::vector<std::uint64_t> nextTime_;
    std::vector<std::size_t> here_;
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

// A number's text, kept to be written again.
class NumberBytes {
public:
    void Set(double value) {
        length_ = static_cast<std::size_t>(NumberChars(bytes_.data(), value) - bytes_.data());
    }
    std::string_view Text() const { return {bytes_.data(), length_}; }

private:
    std::array<char, ExportWriter::kNumberBytes> bytes_{};
    std::size_t length_ = 0;
};

struct VcdScope {
    std::string name;
    std::vector<std::pair<std::size_t, std::string>> variables;  // trace index, declared name
};

// Scopes in the order of their first trace; traces keep their order within a scope. Distinct
// traces can come to one name in one scope ("z" and "traces.z"; "a b.c d" and "a_b.c_d"), which a
// reader would take as one variable: each name is declared once, the first trace keeping it and
// the others taking the first free "_2", "_3", ... after it, so the names depend on the traces
// alone.
std::vector<VcdScope> VcdScopes(const std::vector<const Trace*>& traces) {
    std::vector<VcdScope> scopes;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const std::string& name = traces[k]->name;
        const auto point = name.find('.');
        const std::string scope =
            VcdName(point == std::string::npos ? "traces" : name.substr(0, point));
        auto found = std::find_if(scopes.begin(), scopes.end(),
                                  [&](const VcdScope& entry) { return entry.name == scope; });
        if (found == scopes.end()) found = scopes.insert(scopes.end(), {scope, {}});
        found->variables.emplace_back(
            k, VcdName(point == std::string::npos ? name : name.substr(point + 1)));
    }
    for (VcdScope& scope : scopes) {
        std::set<std::string> taken;
        std::vector<std::string*> again;
        for (auto& [k, variable] : scope.variables)
            if (!taken.insert(variable).second) again.push_back(&variable);
        for (std::string* variable : again) {
            std::string unique;
            for (int n = 2; unique.empty() || taken.count(unique) > 0; ++n)
                unique = *variable + '_' + std::to_string(n);
            taken.insert(unique);
            *variable = std::move(unique);
        }
    }
    return scopes;
}

}  // namespace

void WriteDump(const std::vector<const Trace*>& traces, ExportWriter& out) {
    for (const Trace* trace : traces) {
        out.Put(trace->name);
        out.Put(' ');
        out.PutNumber(std::uint64_t{trace->samples.size()});
        out.Put('\n');
        const auto& times = trace->samples.times();
        const auto& values = trace->samples.values();
        for (std::size_t i = 0; i < times.size() && !out.Failed(); ++i) {
            out.PutNumber(std::uint64_t{times[i]});
            out.Put(' ');
            out.PutNumber(values[i]);
            out.Put('\n');
        }
    }
}

void WriteCsv(const std::vector<const Trace*>& traces, ExportWriter& out) {
    out.Put("time");
    for (const Trace* trace : traces) {
        out.Put(',');
        out.Put(CsvField(trace->name));
    }
    out.Put('\n');
    // Each column's value from its latest moment on, as text: most cells of a row repeat a value
    // held since an earlier row, and copying its text costs far less than writing the number.
    std::vector<NumberBytes> held(traces.size());
    TimeWalk walk(traces);
    while (walk.Next() && !out.Failed()) {
        std::size_t rows = 0;
        for (const std::size_t k : walk.Here()) rows = std::max(rows, walk.Count(k));
        for (std::size_t r = 0; r < rows; ++r) {
            out.PutNumber(std::uint64_t{walk.Time()});
            for (std::size_t k = 0; k < traces.size(); ++k) {
                out.Put(',');
                const std::size_t count = walk.Count(k);
                if (count > r + 1) {
                    out.PutNumber(walk.Value(k, r));
                    continue;
                }
                if (count == r + 1) held[k].Set(walk.Value(k, r));
                out.Put(held[k].Text());
            }
            out.Put('\n');
        }
    }
}

std::string DumpText(const std::vector<const Trace*>& traces) {
    StringExportWriter out;
    WriteDump(traces, out);
    return out.Text();
}

std::string CsvText(const std::vector<const Trace*>& traces) {
    StringExportWriter out;
    WriteCsv(traces, out);
    return out.Text();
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

void WriteVcd(const std::vector<const Trace*>& traces, const std::string& timescale,
              ExportWriter& out) {
    out.Put("$version tracer $end\n$timescale ");
    out.Put(timescale);
    out.Put(" $end\n");
    for (const VcdScope& scope : VcdScopes(traces)) {
        out.Put("$scope module ");
        out.Put(scope.name);
        out.Put(" $end\n");
        for (const auto& [k, variable] : scope.variables) {
            out.Put("$var real 64 ");
            out.Put(VcdCode(k));
            out.Put(' ');
            out.Put(variable);
            out.Put(" $end\n");
        }
        out.Put("$upscope $end\n");
    }
    out.Put("$enddefinitions $end\n");
    std::vector<std::string> codes(traces.size());
    for (std::size_t k = 0; k < traces.size(); ++k) codes[k] = ' ' + VcdCode(k) + '\n';
    TimeWalk walk(traces);
    while (walk.Next() && !out.Failed()) {
        out.Put('#');
        out.PutNumber(std::uint64_t{walk.Time()});
        out.Put('\n');
        for (const std::size_t k : walk.Here()) {
            out.Put('r');
            out.PutNumber(walk.Value(k, walk.Count(k) - 1));
            out.Put(codes[k]);
        }
    }
}

std::string VcdText(const std::vector<const Trace*>& traces, const std::string& timescale) {
    StringExportWriter out;
    WriteVcd(traces, timescale, out);
    return out.Text();
}

}  // namespace QN::tracer
