#include "tools/tracer/core/export_pieces.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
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

// Tells how far the export is after piece i, and gives it up when the user did.
void Written(std::size_t i, std::size_t count, const ExportPieces& pieces, ExportWriter& out) {
    if (pieces.progress && !pieces.progress(i + 1, count)) out.Abandon();
}

}  // namespace

void WriteInPieces(std::size_t count, const std::function<bool(std::size_t)>& direct,
                   const std::function<void(std::size_t, ExportWriter&)>& make, ExportWriter& out,
                   const ExportPieces& pieces, unsigned threads) {
    const auto alone = [&] {
        for (std::size_t i = 0; i < count && !out.Failed(); ++i) {
            make(i, out);
            Written(i, count, pieces, out);
        }
    };
    if (threads <= 1 || count <= 1) return alone();
    // The threads take pieces in order, each into a slot of a ring; a piece is taken only once
    // its slot's piece before it has been written, so the ring bounds what is held. Two slots a
    // thread, so that a thread done early can go on while this one writes.
    const std::size_t ring = std::min(std::size_t{threads} * 2, count);
    std::vector<std::string> texts(ring);
    std::vector<char> made(ring, 0);
    std::mutex lock;
    std::condition_variable changed;
    std::size_t taken = 0, written = 0;
    bool stop = false;
    std::exception_ptr failure;
    const auto work = [&] {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return stop || taken == count || taken < written + ring; });
            if (stop || taken == count) return;
            const std::size_t i = taken++;
            hold.unlock();
            std::string& text = texts[i % ring];
            text.clear();
            std::exception_ptr thrown;
            try {
                if (!direct(i)) {
                    PieceWriter writer(text);
                    make(i, writer);
                    writer.Flush();
                }
            } catch (...) {
                thrown = std::current_exception();
            }
            hold.lock();
            if (thrown && !failure) failure = thrown;
            if (thrown) stop = true;
            made[i % ring] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    const auto finish = [&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& worker : workers) worker.join();
    };
    if (workers.empty()) return alone();
    try {
        for (std::size_t i = 0; i < count && !out.Failed(); ++i) {
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return made[i % ring] || failure; });
                if (failure) break;
            }
            if (direct(i)) make(i, out);
            else out.Put(texts[i % ring]);
            {
                const std::lock_guard<std::mutex> hold(lock);
                made[i % ring] = 0;
                ++written;
            }
            changed.notify_all();
            Written(i, count, pieces, out);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace QN::tracer
