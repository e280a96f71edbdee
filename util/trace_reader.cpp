#include "util/trace_reader.h"

#include "util/bin_stream.h"
#include "util/strings.h"

#include <stdexcept>

namespace QN::util {

namespace {

constexpr std::uint32_t kTraceVersion = 200;
constexpr std::uint32_t kTimeWidth = 4;
constexpr std::uint32_t kValueWidth = 8;

}  // namespace

std::map<std::string, TraceSamples> ReadTraceFile(const std::string& path) {
    BinReader in(path);
    if (!in.good()) throw std::runtime_error("cannot read the trace file " + path);
    std::map<std::string, TraceSamples> traces;
    // A count larger than the bytes left is a file cut short, like a read past its end.
    try {
        std::string tag;
        std::uint32_t timeWidth = 0, valueWidth = 0;
        in >> tag >> timeWidth >> valueWidth;
        if (!in.good() || in.version != kTraceVersion || tag != "QNTRACE" ||
            timeWidth != kTimeWidth || valueWidth != kValueWidth)
            throw std::runtime_error(path + " is not a trace file");
        // A trace takes at least its name's length and its sample count; a sample its two fields.
        const std::uint32_t count = in.ReadCount(8);
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            std::string name;
            in >> name;
            if (!in.good()) break;
            // The kernel writes each name once; a second one is a damaged file, and merging
            // or dropping either would show samples that were never recorded together.
            const auto [entry, added] = traces.try_emplace(name);
            if (!added)
                throw std::runtime_error(path + " is damaged: it holds the trace \"" +
                                         EscapeControls(name) + "\" twice");
            TraceSamples& trace = entry->second;
            const std::uint32_t samples = in.ReadCount(kTimeWidth + kValueWidth);
            trace.reserve(samples);
            for (std::uint32_t j = 0; j < samples && in.good(); ++j) {
                std::uint32_t time = 0;
                double value = 0;
                in >> time >> value;
                trace.emplace_back(time, value);
            }
        }
    } catch (const std::length_error&) {
        throw std::runtime_error(path + " ends within its traces");
    }
    if (!in.good()) throw std::runtime_error(path + " ends within its traces");
    return traces;
}

}  // namespace QN::util
