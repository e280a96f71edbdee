#include "util/trace_reader.h"

#include "util/bin_stream.h"
#include "util/strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include <sys/mman.h>

namespace QN::util {

namespace {

constexpr std::uint32_t kTraceVersion = 200;
constexpr std::uint32_t kTimeWidth = 4;
constexpr std::uint32_t kValueWidth = 8;
constexpr std::size_t kRecordWidth = kTimeWidth + kValueWidth;

// The `count` records of a trace, a block at a time. Where the file has a size, the count has been
// checked against the bytes left in it, and the columns take their whole length at once and no
// more memory than the file's own bytes. A stream without a size (a pipe) checks the count against
// nothing: there the columns grow only as records arrive. A file that ends within the records
// leaves the stream failed.
TraceSamples ReadRecords(BinReader& in, std::size_t count) {
    Column<std::uint32_t> times;
    Column<double> values;
    const std::size_t expected = in.SizeKnown() ? count : std::min(count, kTraceRecordsPerRead);
    times.reserve(expected);
    values.reserve(expected);
    std::array<char, kTraceRecordsPerRead * kRecordWidth> block;
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(count - done, kTraceRecordsPerRead);
        if (!in.ReadRaw(block.data(), n * kRecordWidth)) return {};
        times.resize(done + n);
        values.resize(done + n);
        std::uint32_t* const time = times.data() + done;
        double* const value = values.data() + done;
        for (std::size_t i = 0; i < n; ++i) {
            const char* record = block.data() + i * kRecordWidth;
            time[i] = BinReader::LittleEndianAt<std::uint32_t>(record);
            value[i] = std::bit_cast<double>(
                BinReader::LittleEndianAt<std::uint64_t>(record + kTimeWidth));
        }
        done += n;
    }
    return {std::move(times), std::move(values)};
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
// Below this the heap serves, as it maps no huge pages for such blocks anyway.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

// Whole huge pages when that wastes at most an eighth of the block; otherwise whole pages, of
// which the kernel still makes huge ones where the mapping covers them.
std::size_t MappedLength(std::size_t bytes) {
    const std::size_t huge = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (huge - bytes <= bytes / 8) return huge;
    return (bytes + kPage - 1) / kPage * kPage;
}

}  // namespace

void* AllocateColumn(std::size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    // Mapped with room to spare, then trimmed to start on a huge page's edge.
    const std::size_t length = MappedLength(bytes);
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    if (start + kHugePage > aligned)
        munmap(reinterpret_cast<void*>(aligned + length), start + kHugePage - aligned);
    auto* memory = reinterpret_cast<void*>(aligned);
    madvise(memory, length, MADV_HUGEPAGE);  // a kernel without them maps small pages
    return memory;
}

void FreeColumn(void* memory, std::size_t bytes) {
    if (bytes < kMappedFrom) ::operator delete(memory);
    else munmap(memory, MappedLength(bytes));
}

TraceSamples::TraceSamples(std::initializer_list<value_type> samples) {
    reserve(samples.size());
    for (const value_type& sample : samples) push_back(sample);
}

TraceSamples::TraceSamples(Column<std::uint32_t> times, Column<double> values)
    : times_(std::move(times)), values_(std::move(values)) {
    if (times_.size() != values_.size())
        throw std::invalid_argument("trace samples: as many times as values are needed");
}

void TraceSamples::reserve(std::size_t n) {
    times_.reserve(n);
    values_.reserve(n);
}

void TraceSamples::emplace_back(std::uint32_t time, double value) {
    times_.push_back(time);
    values_.push_back(value);
}

std::map<std::string, TraceSamples> ReadTraceFile(const std::string& path) {
    BinReader in(path);
    if (!in.good()) throw std::runtime_error("cannot read the trace file " + path);
    std::map<std::string, TraceSamples> traces;
    // Any file's first bytes read as some header, and a tag's length read from a text or a random
    // file is mostly larger than the file: until the whole header matches, the file is not a
    // trace file, not one cut short.
    const std::runtime_error notATraceFile(path + " is not a trace file");
    std::string tag;
    std::uint32_t timeWidth = 0, valueWidth = 0;
    if (in.version != kTraceVersion) throw notATraceFile;
    try {
        in >> tag >> timeWidth >> valueWidth;
    } catch (const std::length_error&) {
        throw notATraceFile;
    }
    if (!in.good() || tag != "QNTRACE" || timeWidth != kTimeWidth || valueWidth != kValueWidth)
        throw notATraceFile;
    // A count larger than the bytes left is a file cut short, like a read past its end.
    try {
        // A trace takes at least its name's length and its sample count.
        const std::uint32_t count = in.ReadCount(8);
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            std::string name;
            in >> name;
            if (!in.good()) break;
            // The kernel writes each name once; a second one is a damaged file, and merging
            // or dropping either would show samples that were never recorded together.
            const auto [entry, added] = traces.try_emplace(name);
            if (!added)
                throw std::runtime_error(path + " is damaged: it holds the trace \"" +
                                         EscapeControls(name) + "\" twice");
            entry->second = ReadRecords(in, in.ReadCount(kRecordWidth));
        }
    } catch (const std::length_error&) {
        throw std::runtime_error(path + " ends within its traces");
    }
    if (!in.good()) throw std::runtime_error(path + " ends within its traces");
    return traces;
}

}  // namespace QN::util
