#pragma once

// An export's text made in pieces by several threads at once and written in the pieces' order, so
// that a long export takes the time of its slowest share rather than of all of it. Pieces are made
// a wave at a time into buffers that the wave after next reuses, while the wave before is written:
// memory holds two waves' text, not the export's.

#include "tools/tracer/core/export_writer.h"

#include <cstddef>
#include <functional>

namespace QN::tracer {

// How an export is cut: about `bytes` of text per piece, made by up to `threads` threads (0: as
// many as the process may run on). The text is the same however it is cut.
// progress, when given, is told after each piece is written how many of how many are; false
// from it gives the export up (ExportWriter::Abandon).
struct ExportPieces {
    std::size_t bytes = std::size_t{256} << 10;
    unsigned threads = 0;
    std::function<bool(std::size_t written, std::size_t count)> progress;
};

// Writes pieces 0 to count - 1 to out in order: make(i, writer) writes piece i. A piece for which
// direct(i) holds is made straight into out when its turn comes, by this thread (one too long to
// hold). Stops once out has failed, or once pieces.progress gave it up.
void WriteInPieces(std::size_t count, const std::function<bool(std::size_t)>& direct,
                   const std::function<void(std::size_t, ExportWriter&)>& make, ExportWriter& out,
                   const ExportPieces& pieces, unsigned threads);

}  // namespace QN::tracer
