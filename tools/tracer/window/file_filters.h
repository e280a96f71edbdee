#pragma once

// The viewer's file dialog filters, in the class library's "description|patterns|..." form that
// the dialog seam takes.

namespace QN::tracer {

inline constexpr const char* kTraceFileFilter =
    "Trace files (*.trace;*.trc)|*.trace;*.trc|All files|*";
inline constexpr const char* kCsvFileFilter = "CSV files (*.csv)|*.csv";
inline constexpr const char* kVcdFileFilter = "VCD files (*.vcd)|*.vcd";
inline constexpr const char* kPictureFileFilter =
    "PNG pictures (*.png)|*.png|SVG pictures (*.svg)|*.svg|PDF (*.pdf)|*.pdf";

}  // namespace QN::tracer
