#pragma once

// The texts the viewer writes: a dump for reading, CSV for spreadsheets and VCD for waveform
// viewers. Each takes the traces to write, in the order given, and streams its text through an
// ExportWriter (memory bounded by the traces and a wave of pieces, whatever the length of the
// text), made in pieces on several threads (ExportPieces); the *Text forms return it whole.

#include "tools/tracer/core/export_pieces.h"
#include "tools/tracer/core/export_writer.h"
#include "tools/tracer/core/trace_set.h"

#include <string>
#include <vector>

namespace QN::tracer {

// Each trace as a line of its name and sample count, then one line per sample: time and value.
void WriteDump(const std::vector<const Trace*>& traces, ExportWriter& out,
               const ExportPieces& pieces = {});
std::string DumpText(const std::vector<const Trace*>& traces);

// A header of "time" and the traces' names, then one row per moment at which any trace has a
// sample, in time order; each column holds the value that trace holds then, empty before its
// first sample. A trace with several samples at one time gets one row for each of them, so no
// sample is lost; the other columns repeat their value on those rows.
void WriteCsv(const std::vector<const Trace*>& traces, ExportWriter& out,
              const ExportPieces& pieces = {});
std::string CsvText(const std::vector<const Trace*>& traces);

// The VCD unit of one tick, such as "1 ns" or "10us": a number 1, 10 or 100 and a unit of s, ms,
// us, ns, ps or fs. Returns the unit in VCD's written form ("10 us"); empty when it is not one.
std::string VcdTimescale(const std::string& text);

// Each trace a real variable in a scope per module: a trace "module2.counts" is variable
// "counts" in scope "module2" (a name without a point goes into the scope "traces"); where two
// traces come to one name in a scope, the later ones take "_2", "_3", ... Where a trace has
// several samples at one time, its last one is written: a VCD variable has one value at a time.
// timescale is a VcdTimescale result.
void WriteVcd(const std::vector<const Trace*>& traces, const std::string& timescale,
              ExportWriter& out, const ExportPieces& pieces = {});
std::string VcdText(const std::vector<const Trace*>& traces, const std::string& timescale);

}  // namespace QN::tracer
