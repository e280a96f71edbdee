/*
 * Parses the tracer's arguments in two passes. The first pass pulls out --timescale and its unit
 * wherever they appear. The second reads the remaining words as a window request, help, or an
 * export command. An export loads the trace set and has WriteExport write a dump, CSV or VCD of
 * every trace to OUT. Each failure goes through Fail as one prefixed line and an exit code.
 */
#include "tools/tracer/core/command_line.h"

#include "tools/tracer/core/export_target.h"
#include "tools/tracer/core/exports.h"
#include "tools/tracer/core/trace_set.h"

#include <exception>
#include <ostream>

namespace QN::tracer {

namespace {

constexpr const char* kUsage =
    "usage: tracer [FILE] | --dump [OUT] FILE | --csv OUT FILE | --vcd OUT FILE [--timescale UNIT]"
    " (OUT - is the standard output)";

// No window is returned, so the caller exits with code.
CommandResult Fail(std::ostream& err, int code, const std::string& message) {
    err << "tracer: " << OneLine(message) << '\n';
    return {std::nullopt, code};
}

std::vector<const Trace*> AllTraces(const TraceSet& set) {
    std::vector<const Trace*> all;
    for (const Trace& trace : set.traces) all.push_back(&trace);
    return all;
}

}  // namespace

// Only bytes below 32 and 127 are replaced; the unsigned cast keeps bytes of 128 and above, such
// as UTF-8, and the length is unchanged.
std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return line;
}

CommandResult RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                             std::ostream& err) {
    std::vector<std::string> rest;
    std::string timescale;
    bool timescaleGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--timescale") {
            // A second --timescale replaces the first.
            if (i + 1 == arguments.size()) return Fail(err, 2, "--timescale needs a unit");
            timescale = VcdTimescale(arguments[++i]);
            if (timescale.empty())
                return Fail(err, 2, "not a timescale: " + arguments[i] + " (e.g. 1ns, 10us)");
            timescaleGiven = true;
        } else {
            rest.push_back(arguments[i]);
        }
    }
    // No words at all opens an empty window.
    if (rest.empty()) return {WindowRequest{}, 0};
    const std::string& command = rest[0];
    if (command == "--help" || command == "-h") {
        out << kUsage << '\n';
        return {std::nullopt, 0};
    }
    // A single word without a leading "--" is the file to open.
    if (command.rfind("--", 0) != 0) {
        if (rest.size() != 1 || timescaleGiven) return Fail(err, 2, kUsage);
        return {WindowRequest{command}, 0};
    }
    const bool dump = command == "--dump";
    const bool csv = command == "--csv";
    const bool vcd = command == "--vcd";
    const bool outGiven = rest.size() == 3;
    // Any command takes three words; only --dump may take two, writing to standard output.
    // --timescale goes only with --vcd, so "--csv trace" fails with the usage text.
    if (!(dump || csv || vcd) || (!outGiven && !(dump && rest.size() == 2)) ||
        (timescaleGiven && !vcd))
        return Fail(err, 2, kUsage);
    const std::string& file = rest.back();
    // A repeated or misplaced option would otherwise name the file written or read.
    for (std::size_t i = 1; i < rest.size(); ++i)
        if (rest[i].size() > 1 && rest[i][0] == '-')
            return Fail(err, 2, "an option where a file is expected: " + rest[i]);
    TraceSet set;
    try {
        set = LoadTraceSet(file, TraceUse::kExport);
    } catch (const std::exception& e) {
        return Fail(err, 1, e.what());
    }
    // "-" means the standard output.
    const std::string target = outGiven ? rest[1] : "-";
    const std::vector<const Trace*> all = AllTraces(set);
    const std::string unit = timescaleGiven ? timescale : "1 ns";
    const std::string failure = WriteExport(target, file, out, [&](ExportWriter& writer) {
        if (dump) WriteDump(all, writer);
        else if (csv) WriteCsv(all, writer);
        else WriteVcd(all, unit, writer);
    });
    // An empty string from WriteExport means the export succeeded.
    if (!failure.empty()) return Fail(err, 1, failure);
    return {std::nullopt, 0};
}

}  // namespace QN::tracer
