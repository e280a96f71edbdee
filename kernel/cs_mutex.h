#pragma once
// A short-hold lock that spins before it blocks, for the worker pool's stack of pending actions.
// Not recursive.

#include <mutex>

namespace ORN {

class CsMutex {
public:
    explicit CsMutex(unsigned spinCount) : spinCount_(spinCount) {}
    CsMutex(const CsMutex&) = delete;
    CsMutex& operator=(const CsMutex&) = delete;

    void Lock() {
        for (unsigned i = 0; i < spinCount_; ++i)
            if (mutex_.try_lock()) return;
        mutex_.lock();
    }
    void Unlock() { mutex_.unlock(); }

private:
    std::mutex mutex_;
    unsigned spinCount_;
};

class CsLock {
public:
    explicit CsLock(CsMutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~CsLock() { mutex_.Unlock(); }
    CsLock(const CsLock&) = delete;
    CsLock& operator=(const CsLock&) = delete;

private:
    CsMutex& mutex_;
};

}  // namespace ORN
