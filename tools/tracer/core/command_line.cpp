#include "tools/tracer/core/command_line.h"

#include "platform/atomic_file.h"
#include "tools/tracer/core/exports.h"
#include "tools/tracer/core/trace_set.h"

#include <exception>
#include <ostream>

namespace QN::tracer {

namespace {

constexpr const char* kUsage =
    "usage: tracer [FILE] | --dump FILE | --csv OUT FILE | --vcd OUT FILE [--timescale UNIT]";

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
            if (i + 1 == arguments.size()) return Fail(err, 2, "--timescale needs a unit");
            timescale = VcdTimescale(arguments[++i]);
            if (timescale.empty())
                return Fail(err, 2, "not a timescale: " + arguments[i] + " (e.g. 1ns, 10us)");
            timescaleGiven = true;
        } else {
            rest.push_back(arguments[i]);
        }
    }
    if (rest.empty()) return {WindowRequest{}, 0};
    const std::string& command = rest[0];
    if (command == "--help" || command == "-h") {
        out << kUsage << '\n';
        return {std::nullopt, 0};
    }
    if (command.rfind("--", 0) != 0) {
        if (rest.size() != 1 || timescaleGiven) return Fail(err, 2, kUsage);
        return {WindowRequest{command}, 0};
    }
    const bool dump = command == "--dump";
    const bool csv = command == "--csv";
    const bool vcd = command == "--vcd";
    if (!(dump || csv || vcd) || rest.size() != (dump ? 2u : 3u) || (timescaleGiven && !vcd))
        return Fail(err, 2, kUsage);
    const std::string& file = rest.back();
    TraceSet set;
    try {
        set = LoadTraceSet(file);
    } catch (const std::exception& e) {
        return Fail(err, 1, e.what());
    }
    if (dump) {
        out << DumpText(AllTraces(set));
        out.flush();
        if (!out) return Fail(err, 1, "cannot write the dump");
        return {std::nullopt, 0};
    }
    const std::string& target = rest[1];
    const std::string text = csv ? CsvText(AllTraces(set))
                                 : VcdText(AllTraces(set), timescaleGiven ? timescale : "1 ns");
    if (!platform::WriteFileAtomically(target, text)) return Fail(err, 1, "cannot write " + target);
    return {std::nullopt, 0};
}

}  // namespace QN::tracer
