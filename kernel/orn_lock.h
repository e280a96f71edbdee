#pragma once
// Locks for queues that several threads touch, and for model code.
//
// Mutex is recursive on purpose: ownership belongs to the OS thread, and the fibers of a model
// all run on the simulator thread, so a fiber that suspends while holding a Mutex must not block
// the main fiber or another fiber that takes the same Mutex. The kernel itself never nests locks,
// never holds two at once and never runs an action while holding one.

#include <mutex>

#include "orn_export.h"

namespace ORN {

class ORN_API Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    // Each Mutex keeps its own lock: assignment changes nothing, so that no lock is ever shared
    // by two owners (and so freed twice).
    Mutex& operator=(const Mutex&) { return *this; }

    // Waits until the calling thread owns the mutex; an owner enters again (one Unlock per Lock).
    void Lock() { mutex_.lock(); }
    // True when the caller now owns the mutex, also when it already did; false at once when
    // another thread owns it.
    bool TryLock() { return mutex_.try_lock(); }
    void Unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a Mutex for its scope.
class ORN_API Lock {
public:
    explicit Lock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~Lock() { mutex_.Unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    friend class UnLock;
    Mutex& mutex_;
};

// Releases the mutex of a Lock for its scope and takes it back at the end, also when an
// exception leaves the scope. It frees the mutex for other threads only when that Lock is the
// caller's single level of ownership.
class ORN_API UnLock {
public:
    explicit UnLock(Lock& lock) : lock_(lock) { lock_.mutex_.Unlock(); }
    ~UnLock() { lock_.mutex_.Lock(); }
    UnLock(const UnLock&) = delete;
    UnLock& operator=(const UnLock&) = delete;

private:
    Lock& lock_;
};

}  // namespace ORN
