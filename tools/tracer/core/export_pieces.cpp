#include "tools/tracer/core/export_pieces.h"

#include "util/parallel.h"

#include <sched.h>

#include <algorithm>
#include <string>
#include <vector>

namespace QN::tracer {

namespace {

constexpr std::size_t kPieceBufferBytes = std::size_t{64} << 10;

// A piece's text, appended to a buffer kept from wave to wave.
class PieceWriter : public ExportWriter {
public:
    explicit PieceWriter(std::string& text) : ExportWriter(kPieceBufferBytes), text_(text) {}

private:
    bool Drain(std::string_view bytes) override {
        text_.append(bytes);
        return true;
    }
    std::string& text_;
};

}  // namespace

unsigned AvailableThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

void WriteInPieces(std::size_t count, const std::function<bool(std::size_t)>& direct,
                   const std::function<void(std::size_t, ExportWriter&)>& make, ExportWriter& out,
                   unsigned threads) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count && !out.Failed(); ++i) make(i, out);
        return;
    }
    // Two pieces a thread, so that a thread done early takes another of the wave.
    const std::size_t wave = std::size_t{threads} * 2;
    std::vector<std::string> texts(std::min(wave, count));
    for (std::size_t first = 0; first < count && !out.Failed(); first += wave) {
        const std::size_t n = std::min(wave, count - first);
        util::ForEachInParallel(
            n,
            [&](std::size_t j) {
                texts[j].clear();
                if (direct(first + j)) return;
                PieceWriter writer(texts[j]);
                make(first + j, writer);
                writer.Flush();
            },
            threads, 1);
        for (std::size_t j = 0; j < n && !out.Failed(); ++j) {
            if (direct(first + j)) make(first + j, out);
            else out.Put(texts[j]);
        }
    }
}

}  // namespace QN::tracer
