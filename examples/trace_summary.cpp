#include "examples/trace_summary.h"

#include "util/bin_stream.h"

#include <stdexcept>

namespace QN::Examples {

namespace {

constexpr std::uint32_t kTraceVersion = 200;
constexpr std::size_t kShownSamples = 12;

}  // namespace

std::map<std::string, TraceSamples> ReadTraceFile(const std::string& path) {
    util::BinReader in(path);
    if (!in.good()) throw std::runtime_error("cannot read the trace file " + path);
    std::string tag;
    std::uint32_t timeWidth = 0, valueWidth = 0, count = 0;
    in >> tag >> timeWidth >> valueWidth >> count;
    if (!in.good() || in.version != kTraceVersion || tag != "QNTRACE" || timeWidth != 4 || valueWidth != 8) {
        throw std::runtime_error(path + " is not a trace file");
    }
    std::map<std::string, TraceSamples> traces;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::uint32_t samples = 0;
        in >> name >> samples;
        TraceSamples& trace = traces[name];
        for (std::uint32_t j = 0; j < samples && in.good(); ++j) {
            std::uint32_t time = 0;
            double value = 0;
            in >> time >> value;
            trace.emplace_back(time, value);
        }
        if (!in.good()) throw std::runtime_error(path + " ends within its traces");
    }
    return traces;
}

bool PrintTraceSummary(const std::string& path, std::ostream& out) {
    try {
        for (const auto& [name, samples] : ReadTraceFile(path)) {
            out << name << ": " << samples.size() << " samples";
            for (std::size_t i = 0; i < samples.size() && i < kShownSamples; ++i) {
                out << (i == 0 ? "  " : ", ") << samples[i].first << ":" << samples[i].second;
            }
            out << (samples.size() > kShownSamples ? ", ...\n" : "\n");
        }
        return true;
    } catch (const std::exception& e) {
        out << "*** " << e.what() << " ***\n";
        return false;
    }
}

}  // namespace QN::Examples
