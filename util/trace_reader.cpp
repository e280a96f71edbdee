#include "util/trace_reader.h"

#include "util/bin_stream.h"
#include "platform/file_read.h"
#include "util/parallel.h"
#include "util/strings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QN::util {

namespace {

constexpr std::uint32_t kTraceVersion = 200;
constexpr std::uint32_t kTimeWidth = 4;
constexpr std::uint32_t kValueWidth = 8;
constexpr std::size_t kRecordWidth = kTimeWidth + kValueWidth;

// n records of the file's layout into the columns' elements.
void DecodeRecords(const char* records, std::size_t n, std::uint32_t* times, double* values) {
    for (std::size_t i = 0; i < n; ++i) {
        const char* record = records + i * kRecordWidth;
        times[i] = BinReader::LittleEndianAt<std::uint32_t>(record);
        values[i] =
            std::bit_cast<double>(BinReader::LittleEndianAt<std::uint64_t>(record + kTimeWidth));
    }
}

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
        DecodeRecords(block.data(), n, times.data() + done, values.data() + done);
        done += n;
    }
    return {std::move(times), std::move(values)};
}

// A trace of a regular file whose records are read once every name and count is known: its
// columns, sized, and where its records start.
struct PendingTrace {
    std::map<std::string, TraceSamples>::iterator entry;
    Column<std::uint32_t> times;
    Column<double> values;
    std::uint64_t offset = 0;
};

// The read's progress as the caller is told it: the bytes of names and counts read, then those of
// the records, which are read after all of them.
struct Progress {
    const TraceReadProgress& tell;
    std::uint64_t size = 0;     // the file's, or none for a stream
    std::uint64_t headers = 0;  // of the bytes before, between and after the records

    bool Tell(std::uint64_t recordsRead) const {
        const std::uint64_t done = headers + recordsRead;
        return !tell || tell(done, std::max(size, done));
    }
};

// A part of a trace's records, read as one piece of work.
struct RecordRun {
    PendingTrace* trace;
    std::size_t first;
    std::size_t count;
};

// Runs this long (in records) spread a file's reading over the threads evenly, and each is long
// enough that starting it costs little beside it.
constexpr std::size_t kRecordsPerRun = std::size_t{1} << 16;
// Below this many records in all one thread reads them: threads would cost more than they save.
constexpr std::size_t kParallelFrom = std::size_t{1} << 20;

bool ReadAt(int fd, char* bytes, std::size_t n, std::uint64_t offset) {
    while (n > 0) {
        const ssize_t got = pread(fd, bytes, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The records of every pending trace, read from fd in runs spread over threads: copying a large
// file's records into fresh memory (each page cleared by the system first) costs most of its
// opening, and the pages of different runs are independent. false when the file ended within them
// (it was cut short since its counts were read).
bool ReadPendingRecords(int fd, std::vector<PendingTrace>& pending, const Progress& progress) {
    std::vector<RecordRun> runs;
    std::size_t total = 0;
    for (PendingTrace& trace : pending) {
        const std::size_t count = trace.times.size();
        for (std::size_t first = 0; first < count; first += kRecordsPerRun)
            runs.push_back({&trace, first, std::min(kRecordsPerRun, count - first)});
        total += count;
    }
    std::atomic<bool> cut{false}, cancelled{false};
    std::atomic<std::uint64_t> read{0};
    ForEachInParallel(
        runs.size(),
        [&](std::size_t r) {
            const RecordRun& run = runs[r];
            std::array<char, kTraceRecordsPerRead * kRecordWidth> block;
            for (std::size_t done = 0; done < run.count && !cut && !cancelled;) {
                const std::size_t n = std::min(run.count - done, kTraceRecordsPerRead);
                const std::size_t at = run.first + done;
                if (!ReadAt(fd, block.data(), n * kRecordWidth,
                            run.trace->offset + at * kRecordWidth)) {
                    cut = true;
                    return;
                }
                DecodeRecords(block.data(), n, run.trace->times.data() + at,
                              run.trace->values.data() + at);
                done += n;
                if (!progress.Tell(read += n * kRecordWidth)) cancelled = true;
            }
        },
        total < kParallelFrom ? 1 : AvailableThreads(), 1);
    if (cancelled) throw TraceReadCancelled();
    return !cut;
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

namespace {

// The traces of the file open as input; messages name it path. With fd (the same file, regular),
// the records are read once the names and counts are known, in parallel; otherwise one after
// another as the stream gives them.
std::map<std::string, TraceSamples> ReadTraces(const std::string& path, platform::FileInput& input,
                                               int fd, const TraceReadProgress& tell) {
    if (!input.IsOpen())
        throw std::runtime_error("cannot read the trace file " + path + ": " +
                                 platform::ReadFailureReason());
    BinReader in(input);
    // Any file's first bytes read as some header, and a tag's length read from a text or a random
    // file is mostly larger than the file: until the whole header matches, the file is not a
    // trace file, not one cut short. A file too short for the stream's header is one of those:
    // only a file that cannot be opened cannot be read.
    const std::runtime_error notATraceFile(path + " is not a trace file");
    const std::runtime_error cutShort(path + " ends within its traces");
    if (!in.good()) throw notATraceFile;
    std::map<std::string, TraceSamples> traces;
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
    std::vector<PendingTrace> pending;
    Progress progress{tell, input.Size().value_or(0)};
    std::uint64_t skipped = 0;  // the records' bytes passed over, to be read after the names
    // A count larger than the bytes left is a file cut short, like a read past its end.
    try {
        // A trace takes at least its name's length and its sample count.
        const std::uint32_t count = in.ReadCount(8);
        // The count is the header's last field: a file that ends before it is no trace file.
        if (!in.good()) throw notATraceFile;
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            std::string name;
            in >> name;
            if (!in.good()) break;
            // The kernel writes each name once; a second one is a damaged file, and merging
            // or dropping either would show samples that were never recorded together.
            // The kernel writes the names in ascending order, so each is tried at the end first.
            const std::size_t before = traces.size();
            const auto entry = traces.try_emplace(traces.end(), std::move(name));
            if (traces.size() == before)
                throw std::runtime_error(path + " is damaged: it holds the trace \"" +
                                         EscapeControls(entry->first) + "\" twice");
            const std::uint32_t records = in.ReadCount(kRecordWidth);
            if (fd < 0) {
                entry->second = ReadRecords(in, records);
            } else {
                PendingTrace& trace = pending.emplace_back();
                trace.entry = entry;
                trace.offset = in.Position();
                trace.times.resize(records);
                trace.values.resize(records);
                in.Skip(std::uint64_t{records} * kRecordWidth);
                skipped += std::uint64_t{records} * kRecordWidth;
            }
            progress.headers = in.Position() - skipped;
            if (!progress.Tell(0)) throw TraceReadCancelled();
        }
    } catch (const std::length_error&) {
        throw cutShort;
    }
    if (!in.good()) throw cutShort;
    if (!pending.empty() && !ReadPendingRecords(fd, pending, progress)) throw cutShort;
    // The kernel writes nothing after its last trace: more bytes are a trace the count leaves out
    // or a file written into, and showing the rest as the whole would hide that.
    char after = 0;
    if (in.ReadRaw(&after, 1))
        throw std::runtime_error(path + " is damaged: it goes on after its last trace");
    for (PendingTrace& trace : pending)
        trace.entry->second = TraceSamples(std::move(trace.times), std::move(trace.values));
    return traces;
}

}  // namespace

std::map<std::string, TraceSamples> ReadTraceFile(const std::string& path,
                                                  const TraceReadProgress& progress) {
    // A FIFO is read as a stream, waiting for its writer; a regular file's records are read
    // through the same open file as its names and counts, so that a file put in the path's place
    // meanwhile cannot mix with it.
    platform::FileInput input(path, platform::StreamSources::AlsoStreams);
    return ReadTraces(path, input, input.Size() ? input.Descriptor() : -1, progress);
}

}  // namespace QN::util
