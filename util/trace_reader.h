#pragma once

// Reading back the kernel's binary trace file: one named trace per traced port or net, each a
// list of (simulated time in ticks, value) samples. The designer, the example and the trace
// viewer read it through this one reader.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace QN::util {

// Memory for long columns of numbers, such as a trace's samples. A block of megabytes is mapped
// as huge pages where the kernel has them: filling it then costs a page fault per 2 MB rather than
// one per 4 KB, and on a virtual machine those faults were most of the time a large file took to
// open. Smaller blocks come from the usual heap.
void* AllocateColumn(std::size_t bytes);
void FreeColumn(void* memory, std::size_t bytes);

template <typename T>
struct ColumnAllocator {
    using value_type = T;
    ColumnAllocator() = default;
    template <typename U>
    ColumnAllocator(const ColumnAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateColumn(n * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t n) { FreeColumn(memory, n * sizeof(T)); }
    // A column grown by resize is left as it comes, not cleared: its owner fills it at once (a
    // file's records read into it), and clearing megabytes first would cost as much again.
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
    friend bool operator==(const ColumnAllocator&, const ColumnAllocator&) { return true; }
};

// resize(n) without a value leaves the new elements unset.
template <typename T>
using Column = std::vector<T, ColumnAllocator<T>>;

// A trace's samples in the order of the file, held as two columns of equal length: a sample takes
// its 12 bytes rather than the 16 of a padded pair, and a search by time reads the times alone.
// Seen from outside it is a sequence of (time, value) pairs, given out by value.
class TraceSamples {
public:
    using value_type = std::pair<std::uint32_t, double>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TraceSamples::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        const_iterator() = default;
        const_iterator(const TraceSamples* samples, std::size_t i) : samples_(samples), i_(i) {}

        value_type operator*() const { return (*samples_)[i_]; }
        value_type operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) { return Step(*this, 1); }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) { return Step(*this, -1); }
        const_iterator& operator+=(difference_type n) {
            i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.i_ == b.i_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.i_ <=> b.i_;
        }

    private:
        static const_iterator Step(const_iterator& it, difference_type n) {
            const const_iterator before = it;
            it += n;
            return before;
        }

        const TraceSamples* samples_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = const_iterator;

    TraceSamples() = default;
    TraceSamples(std::initializer_list<value_type> samples);
    // Sample i is (times[i], values[i]); std::invalid_argument when the lengths differ.
    TraceSamples(Column<std::uint32_t> times, Column<double> values);

    std::size_t size() const { return times_.size(); }
    bool empty() const { return times_.empty(); }
    value_type operator[](std::size_t i) const { return {times_[i], values_[i]}; }
    value_type front() const { return (*this)[0]; }
    value_type back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void reserve(std::size_t n);
    void emplace_back(std::uint32_t time, double value);
    void push_back(const value_type& sample) { emplace_back(sample.first, sample.second); }

    const Column<std::uint32_t>& times() const { return times_; }
    const Column<double>& values() const { return values_; }

    friend bool operator==(const TraceSamples&, const TraceSamples&) = default;

private:
    Column<std::uint32_t> times_;
    Column<double> values_;
};

// The samples of a trace are read from the file this many records at a time.
inline constexpr std::size_t kTraceRecordsPerRead = 4096;

// How far a read has come: done of count bytes of the file (a stream without a size counts what
// it has read so far). false from it gives the read up: ReadTraceFile throws TraceReadCancelled.
// It may be called from several of the reader's threads at once.
using TraceReadProgress = std::function<bool(std::uint64_t done, std::uint64_t count)>;

// A read given up by its progress function.
struct TraceReadCancelled : std::runtime_error {
    TraceReadCancelled() : std::runtime_error("the read was cancelled") {}
};

// The traces of the file by name. Throws std::runtime_error naming the file when it cannot be
// read, is not a trace file (too short for a header; tag, version or field widths differ), ends
// within its traces or goes on after its last one.
std::map<std::string, TraceSamples> ReadTraceFile(const std::string& path,
                                                  const TraceReadProgress& progress = {});

}  // namespace QN::util
