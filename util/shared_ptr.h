#pragma once

#include <cstdint>
#include <utility>

namespace QN::util {

// A reference-counted handle: copies share one pointee, and the Deleter runs when the last copy
// goes. Release gives the pointee up for every copy at once (the shared pointer becomes null; the
// count is kept, so the shared record still goes with the last copy). The count is a plain
// integer: handles belong to one thread.
template <typename T, typename Deleter>
class SharedPtr {
public:
    SharedPtr() = default;
    // Takes ownership of raw.
    explicit SharedPtr(T* raw) : imp_(new SharedImp{raw, 1}) {}
    SharedPtr(const SharedPtr& other) : imp_(other.imp_) {
        if (imp_) ++imp_->count;
    }
    // Copy and swap, so assigning a handle to itself or to a copy keeps the count right.
    SharedPtr& operator=(const SharedPtr& other) {
        SharedPtr copy(other);
        std::swap(imp_, copy.imp_);
        return *this;
    }
    ~SharedPtr() {
        if (imp_) Drop(imp_);
    }

    // Null when the handle is empty or released.
    T* Get() const { return imp_ ? imp_->raw : nullptr; }

    // The caller becomes the owner; every copy now holds null. Null for an empty handle.
    T* Release() {
        if (!imp_) return nullptr;
        return std::exchange(imp_->raw, nullptr);
    }

private:
    struct SharedImp {
        T* raw;  // owned
        std::int32_t count;
    };
    SharedImp* imp_ = nullptr;  // owned jointly by every copy

    // Out of line: inlined into callers, g++ 12 cannot see that a live copy keeps the count above
    // zero and warns of a use after free that cannot happen.
    [[gnu::noinline]] static void Drop(SharedImp* imp) {
        if (imp->count-- == 1) {
            Deleter()(imp->raw);  // may be null after a release
            delete imp;
        }
    }
};

}  // namespace QN::util
