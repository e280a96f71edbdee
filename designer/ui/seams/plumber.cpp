#include "designer/ui/seams/plumber.h"

#include "platform/ui_hooks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace QN {

namespace {

// Appends bytes, showing each NUL as a visible mark rather than cutting the text there.
void AppendShowingNul(std::string& to, const char* bytes, std::size_t count) {
    const char* const end = bytes + count;
    while (bytes < end) {
        const char* nul = static_cast<const char*>(std::memchr(bytes, '\0', end - bytes));
        to.append(bytes, nul ? nul : end);
        if (!nul) break;
        to += TPlumber::kNulMark;
        bytes = nul + 1;
    }
}

}  // namespace

TPlumber::TPlumber(std::vector<std::string> command, std::string directory, std::string input,
                   std::string* output, int bufferSize)
    : command_(std::move(command)),
      directory_(std::move(directory)),
      input_(std::move(input)),
      output_(output),
      bufferSize_(std::max(bufferSize, 1)) {}

void TPlumber::SetEnvironment(util::Environment environment) {
    environment_ = std::move(environment);
}
void TPlumber::SetTimeout(int milliseconds) { timeout_ = std::max(milliseconds, 0); }
void TPlumber::SetStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }
void TPlumber::SetStep(std::function<void(long long)> step) { step_ = std::move(step); }
void TPlumber::SetEnding(std::function<void(const util::ChildRun&)> ending) {
    ending_ = std::move(ending);
}
void TPlumber::SetEndingWrites(std::function<void(long long, unsigned long long)> writes) {
    endingWrites_ = std::move(writes);
}
void TPlumber::SetChunkHandler(std::function<void(const std::string&)> handler) {
    chunkHandler_ = std::move(handler);
}

int TPlumber::Run() noexcept {
    run_ = {};
    try {
        // The caller's text is emptied only once the child has started: a child that could not
        // start leaves it as it was.
        bool emptied = false;
        util::RunWatch watch;
        watch.chunk = static_cast<std::size_t>(bufferSize_);
        watch.keepOutput = false;
        watch.output = [&](const char* data, std::size_t size) {
            if (output_ && !emptied) output_->clear();
            emptied = true;
            chunk_.clear();
            AppendShowingNul(chunk_, data, size);
            if (output_) *output_ += chunk_;
            if (chunkHandler_) chunkHandler_(chunk_);
        };
        watch.waiting = [this](std::chrono::milliseconds elapsed) {
            if (step_) step_(elapsed.count());
        };
        watch.ending = ending_;
        watch.endingWrites = [this](std::chrono::milliseconds sinceTerm,
                                    unsigned long long written) {
            if (endingWrites_) endingWrites_(sinceTerm.count(), written);
        };
        watch.stop = [this] {
            platform::ProcessMessages();
            return stop_ && stop_();
        };
        std::optional<std::chrono::milliseconds> timeout;
        if (timeout_ > 0) timeout = std::chrono::milliseconds(timeout_);
        run_ = util::RunToEnd(command_, directory_, environment_ ? &*environment_ : nullptr,
                              timeout, watch, input_);
        chunk_ = std::string();
        if (!run_.started) return -1;
        if (output_ && !emptied) output_->clear();
        if (run_.exitCode) return *run_.exitCode;
        return run_.termSignal ? 128 + *run_.termSignal : -1;
    } catch (...) {
        // Out of memory for the output, or a throwing hook: the caller learns only that the run
        // failed; the child's group was ended on the way out.
        return -1;
    }
}

}  // namespace QN
