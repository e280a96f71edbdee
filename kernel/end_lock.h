// The locks of the files written at the process's end when std::terminate ends it. Internal to the
// kernel.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>

namespace ORN::imp {

// Takes `lock` for the writes at an end by std::terminate, which may have come from inside the
// work that the lock guards on this very thread (nothing unwound, so it is never given back):
// waiting for it then would hold the end for ever. While `writingElsewhere()` says another thread
// writes the file, it waits as long as that takes; otherwise the lock is only ever held for a
// moment, and once a second has passed it is taken to be held here for good: false, nothing is
// written.
template <class WritingElsewhere>
bool LockAtTheEnd(std::unique_lock<std::mutex>& lock, WritingElsewhere writingElsewhere) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!lock.try_lock()) {
        if (writingElsewhere()) {
            lock.lock();
            return true;
        }
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace ORN::imp
