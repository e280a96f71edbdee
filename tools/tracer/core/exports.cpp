#include "tools/tracer/core/exports.h"

#include "tools/tracer/core/number_text.h"
#include "util/parallel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <span>

namespace QN::tracer {

namespace {

// The traces walked together in time order: each step is one moment, with the samples each
// trace has at it (possibly none). Each trace's next time is kept side by side with the others',
// so that finding a moment's traces is one pass over a short array without a branch: most moments
// of a long run belong to one trace alone, and a heap's bookkeeping per sample costs more than
// that pass.
class TimeWalk {
public:
    // Later than any time a sample can have.
    static constexpr std::uint64_t kNone = std::uint64_t{1} << 32;

    // The moments before `end`, from each trace's sample first[k] on.
    TimeWalk(const std::vector<const Trace*>& traces, const std::vector<std::size_t>& first,
             std::uint64_t end)
        : next_(first),
          count_(traces.size(), 0),
          nextTime_(traces.size(), kNone),
          here_(traces.size() + 1),
          end_(end) {
        for (const Trace* trace : traces) {
            times_.push_back({trace->samples.times().data(), trace->samples.size()});
            values_.push_back(trace->samples.values().data());
        }
        for (std::size_t k = 0; k < traces.size(); ++k) NoteNextTime(k);
    }

    // Moves to the next moment; false after the last.
    bool Next() {
        for (const std::size_t k : Here()) {
            next_[k] += count_[k];
            count_[k] = 0;
            NoteNextTime(k);
        }
        // The earliest next time, and the traces that have it in their order: each trace is
        // written down after those with the earliest time so far, and stays only when it has it
        // too; an earlier one starts the list again.
        std::uint64_t t = kNone;
        std::size_t n = 0;
        for (std::size_t k = 0; k < nextTime_.size(); ++k) {
            const std::uint64_t time = nextTime_[k];
            n = time < t ? 0 : n;
            t = time < t ? time : t;
            here_[n] = k;
            n += time == t ? 1 : 0;
        }
        if (t == kNone) {
            hereCount_ = 0;
            return false;
        }
        hereCount_ = n;
        time_ = static_cast<std::uint32_t>(t);
        for (const std::size_t k : Here()) {
            const std::span<const std::uint32_t> times = times_[k];
            std::size_t count = 1;
            while (next_[k] + count < times.size() && times[next_[k] + count] == time_) ++count;
            count_[k] = count;
        }
        return true;
    }

    std::uint32_t Time() const { return time_; }
    // The traces with samples at this moment, in their given order.
    std::span<const std::size_t> Here() const { return {here_.data(), hereCount_}; }
    // The number of samples trace k has at this moment.
    std::size_t Count(std::size_t k) const { return count_[k]; }
    // Trace k's i-th sample at this moment (i < Count(k)).
    double Value(std::size_t k, std::size_t i) const { return values_[k][next_[k] + i]; }

private:
    // kNone once the trace has no samples left before the end.
    void NoteNextTime(std::size_t k) {
        const std::span<const std::uint32_t> times = times_[k];
        nextTime_[k] = next_[k] < times.size() && times[next_[k]] < end_ ? times[next_[k]] : kNone;
    }

    std::vector<std::span<const std::uint32_t>> times_;
    std::vector<const double*> values_;
    std::vector<std::size_t> next_;
    std::vector<std::size_t> count_;
    std::vector<std::uint64_t> nextTime_;
    std::vector<std::size_t> here_;  // the first hereCount_ are this moment's
    std::size_t hereCount_ = 0;
    std::uint64_t end_;
    std::uint32_t time_ = 0;
};

// The traces' moments cut into pieces of about `samples` samples each, a moment never cut: piece
// i holds the moments from Start(i) up to End(i).
class TimePieces {
public:
    TimePieces(const std::vector<const Trace*>& traces, std::size_t samples) : traces_(traces) {
        // Every step-th time of each trace is a place to cut; every traces-th of those, in time
        // order, cuts, which leaves about `samples` samples between two cuts.
        const std::size_t step =
            std::max<std::size_t>(1, samples / std::max<std::size_t>(1, traces.size()));
        std::vector<std::uint32_t> places;
        for (const Trace* trace : traces) {
            const auto& times = trace->samples.times();
            for (std::size_t i = step; i < times.size(); i += step) places.push_back(times[i]);
        }
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        bounds_.push_back(0);
        for (std::size_t j = traces.size() - 1; j < places.size(); j += traces.size())
            if (places[j] > bounds_.back()) bounds_.push_back(places[j]);
        bounds_.push_back(TimeWalk::kNone);
        // Where each trace enters each piece.
        for (const std::uint64_t bound : bounds_)
            for (const Trace* trace : traces) {
                const auto& times = trace->samples.times();
                starts_.push_back(static_cast<std::size_t>(
                    std::lower_bound(times.begin(), times.end(), bound) - times.begin()));
            }
        limit_ = 8 * samples;
    }

    std::size_t Count() const { return bounds_.size() - 1; }
    // Trace k's first sample in piece i (its sample count when it has none from there on).
    std::size_t First(std::size_t i, std::size_t k) const {
        return starts_[i * traces_.size() + k];
    }
    std::vector<std::size_t> Firsts(std::size_t i) const {
        return {starts_.begin() + static_cast<std::ptrdiff_t>(i * traces_.size()),
                starts_.begin() + static_cast<std::ptrdiff_t>((i + 1) * traces_.size())};
    }
    std::uint64_t End(std::size_t i) const { return bounds_[i + 1]; }
    // Far more samples than asked for, at moments too crowded to cut: not to be held whole.
    bool Crowded(std::size_t i) const {
        std::size_t samples = 0;
        for (std::size_t k = 0; k < traces_.size(); ++k) samples += First(i + 1, k) - First(i, k);
        return samples > limit_;
    }

private:
    const std::vector<const Trace*>& traces_;
    std::vector<std::uint64_t> bounds_;
    std::vector<std::size_t> starts_;
    std::size_t limit_ = 0;
};

// Beside the thread that writes the pieces out, which mostly waits for them.
unsigned Threads(const ExportPieces& pieces) {
    return pieces.threads > 0 ? pieces.threads : std::max(1u, util::AvailableThreads() - 1);
}

std::size_t SamplesPerPiece(const ExportPieces& pieces, std::size_t bytesPerSample) {
    return std::max<std::size_t>(1, pieces.bytes / bytesPerSample);
}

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

void WriteDump(const std::vector<const Trace*>& traces, ExportWriter& out,
               const ExportPieces& pieces) {
    // Each trace's samples in runs of at most a piece's samples; a trace's first run starts with
    // its line. A piece is a row of consecutive runs of about a piece's samples in all, so that a
    // file of many short traces is not cut into as many pieces: handing a piece over between
    // threads costs far more than writing a short trace.
    struct Run {
        const Trace* trace;
        std::size_t first;
        std::size_t last;
    };
    const std::size_t samples = SamplesPerPiece(pieces, 24);
    std::vector<Run> runs;
    std::vector<std::size_t> pieceStarts;
    std::size_t filled = samples;  // of the last piece, counting a trace's line as a sample
    for (const Trace* trace : traces) {
        const std::size_t size = trace->samples.size();
        std::size_t first = 0;
        do {
            const std::size_t last = std::min(size, first + samples);
            const std::size_t weight = last - first + (first == 0 ? 1 : 0);
            if (filled + weight > samples) {
                pieceStarts.push_back(runs.size());
                filled = 0;
            }
            filled += weight;
            runs.push_back({trace, first, last});
            first = last;
        } while (first < size);
    }
    pieceStarts.push_back(runs.size());
    WriteInPieces(
        pieceStarts.size() - 1, [](std::size_t) { return false; },
        [&](std::size_t i, ExportWriter& writer) {
            for (std::size_t r = pieceStarts[i]; r < pieceStarts[i + 1] && !writer.Failed(); ++r) {
                const Run& run = runs[r];
                if (run.first == 0) {
                    writer.Put(run.trace->name);
                    writer.Put(' ');
                    writer.PutNumber(std::uint64_t{run.trace->samples.size()});
                    writer.Put('\n');
                }
                const auto& times = run.trace->samples.times();
                const auto& values = run.trace->samples.values();
                for (std::size_t j = run.first; j < run.last && !writer.Failed(); ++j) {
                    writer.PutNumber(std::uint64_t{times[j]});
                    writer.Put(' ');
                    writer.PutNumber(values[j]);
                    writer.Put('\n');
                }
            }
        },
        out, pieces, Threads(pieces));
}

void WriteCsv(const std::vector<const Trace*>& traces, ExportWriter& out,
              const ExportPieces& pieces) {
    out.Put("time");
    for (const Trace* trace : traces) {
        out.Put(',');
        out.Put(CsvField(trace->name));
    }
    out.Put('\n');
    if (traces.empty()) return;
    const TimePieces cut(traces, SamplesPerPiece(pieces, 8 * (traces.size() + 1)));
    WriteInPieces(
        cut.Count(), [&](std::size_t i) { return cut.Crowded(i); },
        [&](std::size_t i, ExportWriter& writer) {
            // Each column's value from its latest moment on, as text: most cells of a row repeat
            // a value held since an earlier row, and copying its text costs far less than writing
            // the number. A piece starts with what the moments before it left.
            std::vector<NumberBytes> held(traces.size());
            for (std::size_t k = 0; k < traces.size(); ++k)
                if (const std::size_t first = cut.First(i, k); first > 0)
                    held[k].Set(traces[k]->samples.values()[first - 1]);
            TimeWalk walk(traces, cut.Firsts(i), cut.End(i));
            while (walk.Next() && !writer.Failed()) {
                std::size_t rows = 0;
                for (const std::size_t k : walk.Here()) rows = std::max(rows, walk.Count(k));
                for (std::size_t r = 0; r < rows; ++r) {
                    writer.PutNumber(std::uint64_t{walk.Time()});
                    for (std::size_t k = 0; k < traces.size(); ++k) {
                        writer.Put(',');
                        const std::size_t count = walk.Count(k);
                        if (count > r + 1) {
                            writer.PutNumber(walk.Value(k, r));
                            continue;
                        }
                        if (count == r + 1) held[k].Set(walk.Value(k, r));
                        writer.Put(held[k].Text());
                    }
                    writer.Put('\n');
                }
            }
        },
        out, pieces, Threads(pieces));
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
              ExportWriter& out, const ExportPieces& pieces) {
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
    if (traces.empty()) return;
    std::vector<std::string> codes(traces.size());
    for (std::size_t k = 0; k < traces.size(); ++k) codes[k] = ' ' + VcdCode(k) + '\n';
    const TimePieces cut(traces, SamplesPerPiece(pieces, 24));
    WriteInPieces(
        cut.Count(), [&](std::size_t i) { return cut.Crowded(i); },
        [&](std::size_t i, ExportWriter& writer) {
            TimeWalk walk(traces, cut.Firsts(i), cut.End(i));
            while (walk.Next() && !writer.Failed()) {
                writer.Put('#');
                writer.PutNumber(std::uint64_t{walk.Time()});
                writer.Put('\n');
                for (const std::size_t k : walk.Here()) {
                    writer.Put('r');
                    writer.PutNumber(walk.Value(k, walk.Count(k) - 1));
                    writer.Put(codes[k]);
                }
            }
        },
        out, pieces, Threads(pieces));
}

std::string VcdText(const std::vector<const Trace*>& traces, const std::string& timescale) {
    StringExportWriter out;
    WriteVcd(traces, timescale, out);
    return out.Text();
}

}  // namespace QN::tracer
