/*
 * Writes one line per trace from util::ReadTraceFile, giving its name and sample count; any
 * std::exception is written between asterisks and the call returns false.
 */
#include "examples/trace_summary.h"

#include "util/trace_reader.h"

#include <exception>

namespace QN::Examples {

namespace {

constexpr std::size_t kShownSamples = 12;

}  // namespace

bool PrintTraceSummary(const std::string& path, std::ostream& out) {
    try {
        for (const auto& [name, samples] : util::ReadTraceFile(path)) {
            out << name << ": " << samples.size() << " samples";
            // At most kShownSamples pairs are printed, so 15 samples show 12 and then ", ...",
            // while exactly 12 end without it.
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
