// The reader against files that the kernel itself writes.
#include "util/trace_reader.h"

#include "kernel/orn.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

using QN::util::ReadTraceFile;
using QN::util::TraceSamples;

namespace {

void Put(std::string& bytes, std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string U32(std::uint32_t v) {
    std::string bytes;
    Put(bytes, v, 4);
    return bytes;
}

// A trace file's bytes up to its trace count.
std::string Head() { return U32(0xFACE2010u) + U32(200) + U32(7) + "QNTRACE" + U32(4) + U32(8); }

// A trace's name and sample count, then its records as the kernel lays them out.
std::string TraceBytes(const std::string& name, const TraceSamples& samples, std::uint32_t count) {
    std::string bytes = U32(static_cast<std::uint32_t>(name.size())) + name + U32(count);
    bytes.reserve(bytes.size() + samples.size() * 12);
    for (const auto& [time, value] : samples) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Put(bytes, time, 4);
        Put(bytes, bits, 8);
    }
    return bytes;
}

std::string TraceBytes(const std::string& name, const TraceSamples& samples) {
    return TraceBytes(name, samples, static_cast<std::uint32_t>(samples.size()));
}

// The traces of a file read from a pipe, which has no size to check its counts against; throws
// what the reader throws.
std::map<std::string, TraceSamples> ReadThroughPipe(
    const std::string& bytes, const QN::util::TraceReadProgress& progress = {}) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    std::thread writer([&] {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(fds[1]);
    });
    std::map<std::string, TraceSamples> traces;
    std::exception_ptr error;
    try {
        traces = ReadTraceFile("/dev/fd/" + std::to_string(fds[0]), progress);
    } catch (...) {
        error = std::current_exception();
    }
    close(fds[0]);  // a reader that stopped early must not leave the writer waiting
    writer.join();
    if (error) std::rethrow_exception(error);
    return traces;
}

// Lets this process map at most headroom bytes more than it has mapped now.
void LimitAddressSpace(std::size_t headroom) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + headroom);
    const rlimit both{limit, limit};
    setrlimit(RLIMIT_AS, &both);
}

class TraceReader : public ::testing::Test {
protected:
    QN::testing::TempFolder folder_;

    // Two traces of a few samples each, written by the kernel's trace file as it goes.
    std::string Written() const {
        const std::string path = folder_ / "run.trc";
        ORN::TraceFile file;
        file.SetFileName(path);
        file.Add("top.count", ORN::SimTime(0), 0.0);
        file.Add("top.count", ORN::SimTime(7), -2.5);
        file.Add("top.count", ORN::SimTime(7), 1e300);
        file.Add("top.clk", ORN::SimTime(4294967295u), 1.0);
        return path;
    }
};

}  // namespace

TEST_F(TraceReader, GivesBackEverySampleTheKernelWrote) {
    const auto traces = ReadTraceFile(Written());
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces.at("top.count"), (TraceSamples{{0, 0.0}, {7, -2.5}, {7, 1e300}}));
    EXPECT_EQ(traces.at("top.clk"), (TraceSamples{{4294967295u, 1.0}}));
}

TEST_F(TraceReader, AFileWithoutSamplesHoldsNoTraces) {
    const std::string path = folder_ / "empty.trc";
    {
        ORN::TraceFile file;
        file.SetFileName(path);
    }
    EXPECT_TRUE(ReadTraceFile(path).empty());
}

TEST_F(TraceReader, ThrowsForEveryFileThatIsNotAWholeTraceFile) {
    Written();
    const std::string good = folder_.Read("run.trc");
    ASSERT_GT(good.size(), 31u);
    struct Row {
        const char* what;
        std::size_t offset;  // the byte changed, after the 8-byte stream header
        char value;
        const char* says;  // the end of the message
    };
    // Stream header (8 bytes), then the tag's length (4) and "QNTRACE" (7), the time width (4) and
    // the value width (4). A file whose header does not match is not a trace file; one whose
    // header does, damaged further on, ends within its traces.
    const Row damaged[] = {
        {"another version", 4, 100, " is not a trace file"},
        {"a tag's length beyond the file", 11, 0x7f, " is not a trace file"},
        {"another tag", 12, 'X', " is not a trace file"},
        {"a time width of 8", 19, 8, " is not a trace file"},
        {"a value width of 4", 23, 4, " is not a trace file"},
        {"a trace count beyond the file", 30, 0x7f, " ends within its traces"},
    };
    const auto message = [](const std::string& path) {
        try {
            ReadTraceFile(path);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    for (const Row& row : damaged) {
        std::string bytes = good;
        bytes[row.offset] = row.value;
        const std::string path = folder_.Write("damaged.trc", bytes);
        EXPECT_EQ(message(path), path + row.says) << row.what;
    }
    // Files of other kinds, whatever their first bytes happen to read as.
    std::string random(4096, '\0');
    std::uint32_t seed = 38;
    for (char& c : random) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    const std::pair<const char*, std::string> others[] = {
        {"text.trc", "module2.counts 5\n0 0\n10 2\n"},
        {"random.trc", random},
        {"version-alone.trc", U32(200) + U32(0x7fffffff) + "QNTRACE"},
        {"magic-only.trc", good.substr(0, 8)},
        {"one-byte.trc", good.substr(0, 1)},
        {"three-bytes.trc", good.substr(0, 3)},
    };
    for (const auto& [name, bytes] : others) {
        const std::string path = folder_.Write(name, bytes);
        EXPECT_EQ(message(path), path + " is not a trace file") << name;
    }
    // Bytes after the last trace are a trace the count leaves out, or something written into the
    // file: never read as the whole.
    std::string countShort = good;
    --countShort[27];
    for (const auto& [name, bytes] :
         {std::pair<const char*, std::string>{"count-short.trc", countShort},
          {"trailing.trc", good + "x"},
          {"trailing-trace.trc", good + good.substr(31)}}) {
        const std::string path = folder_.Write(name, bytes);
        EXPECT_EQ(message(path), path + " is damaged: it goes on after its last trace") << name;
    }
    // Cut short anywhere, the file must never read as fewer traces or samples.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_THROW(ReadTraceFile(folder_.Write("short.trc", good.substr(0, size))),
                     std::runtime_error)
            << size;
    EXPECT_THROW(ReadTraceFile(folder_ / "missing.trc"), std::runtime_error);
}

// The kernel writes each trace name once. A file that holds one twice is damaged: merging the
// two, or keeping either alone, would show samples as one trace that never were.
TEST_F(TraceReader, ARepeatedTraceNameIsADamagedFile) {
    const auto trace = [&](const std::string& name, std::uint32_t time) {
        return TraceBytes(name, {{time, 0.0}});
    };
    const std::string name("top.a\0b", 7);
    const std::string path = folder_.Write(
        "twice.trc", Head() + U32(3) + trace(name, 1) + trace("top.c", 2) + trace(name, 3));
    try {
        ReadTraceFile(path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + " is damaged: it holds the trace \"top.a\\x00b\" twice");
    }
    // The same traces, each once, read as usual.
    const std::string once =
        folder_.Write("once.trc", Head() + U32(2) + trace(name, 1) + trace("top.c", 2));
    EXPECT_EQ(ReadTraceFile(once).size(), 2u);
}

// The records of a trace are read in blocks: traces that fill blocks exactly, end one record
// after or before an edge, hold none or megabytes of them come back whole, and a file cut anywhere near a block's
// edge, or whose count promises more records than it holds, is refused.
TEST_F(TraceReader, TracesOfManyBlocksAreReadWholeOrRefused) {
    const std::size_t block = QN::util::kTraceRecordsPerRead;
    const auto samples = [](std::size_t n) {
        TraceSamples made;
        for (std::size_t i = 0; i < n; ++i)
            made.emplace_back(static_cast<std::uint32_t>(i * 100003),
                              static_cast<double>(i) / 8 - 1e6);
        return made;
    };
    const std::pair<const char*, std::size_t> lengths[] = {
        {"one block", block},
        {"a record past a block", block + 1},
        {"a record short of two blocks", 2 * block - 1},
        {"three blocks", 3 * block},
        {"no record", 0},
        {"300,000 records", 300000},
        {"half a million records", 500000},
        // Past a million records in all, runs of records are read by several threads at once.
        {"1.1 million records", 1100000},
    };
    std::string bytes = Head() + U32(static_cast<std::uint32_t>(std::size(lengths)));
    for (const auto& [name, n] : lengths) bytes += TraceBytes(name, samples(n));
    const auto traces = ReadTraceFile(folder_.Write("blocks.trc", bytes));
    ASSERT_EQ(traces.size(), std::size(lengths));
    for (const auto& [name, n] : lengths) EXPECT_EQ(traces.at(name), samples(n)) << name;

    // One trace of three blocks and a record; its records start after the head, the count, the
    // name and the sample count.
    const std::string whole = Head() + U32(1) + TraceBytes("top.x", samples(3 * block + 1));
    const std::size_t records = whole.size() - (3 * block + 1) * 12;
    for (std::size_t edge = 1; edge <= 3; ++edge)
        for (const long shift : {-12L, -11L, -1L, 0L, 1L, 11L}) {
            const std::size_t size = records + edge * block * 12 + static_cast<std::size_t>(shift);
            EXPECT_THROW(ReadTraceFile(folder_.Write("cut.trc", whole.substr(0, size))),
                         std::runtime_error)
                << "block edge " << edge << " shifted by " << shift;
        }
    const std::pair<const char*, std::uint32_t> counts[] = {
        {"one record more than the file holds", 3 * block + 2},
        {"a block more than the file holds", 4 * block + 1},
        {"the largest count", 0xFFFFFFFFu},
    };
    for (const auto& [what, count] : counts)
        EXPECT_THROW(
            ReadTraceFile(folder_.Write(
                "count.trc", Head() + U32(1) + TraceBytes("top.x", samples(3 * block + 1), count))),
            std::runtime_error)
            << what;
}

// A pipe has no size, so the counts in what it carries are checked against nothing: the reader
// takes memory only for what arrives. A whole file reads as it does from disk; a count or a name
// length that promises gigabytes from a few hundred kilobytes is refused as a file that ends
// early, within an address space far smaller than the promise.
TEST_F(TraceReader, AStreamWithoutASizeTakesMemoryOnlyForWhatArrives) {
    const std::size_t block = QN::util::kTraceRecordsPerRead;
    TraceSamples samples;
    for (std::size_t i = 0; i < 3 * block + 1; ++i)
        samples.emplace_back(static_cast<std::uint32_t>(i), static_cast<double>(i) / 4);
    const std::string whole =
        Head() + U32(2) + TraceBytes("top.x", samples) + TraceBytes("top.y", {{1, 2.0}});
    const auto traces = ReadThroughPipe(whole);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces.at("top.x"), samples);
    EXPECT_EQ(traces, ReadTraceFile(folder_.Write("whole.trc", whole)));

    const std::pair<const char*, std::string> hostile[] = {
        {"the largest sample count", Head() + U32(1) + TraceBytes("top.x", samples, 0xFFFFFFFFu)},
        {"the largest name length", Head() + U32(1) + U32(0xFFFFFFFFu) + std::string(100000, 'n')},
    };
    for (const auto& [what, bytes] : hostile)
        EXPECT_EXIT(
            {
                std::signal(SIGPIPE, SIG_IGN);
                LimitAddressSpace(std::size_t{256} << 20);
                try {
                    ReadThroughPipe(bytes);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "ends within its traces")
            << what;
}

namespace {

// A read told to a progress function: how far it last said it came, of how much, and whether it
// ever went back or past its count. The reader's threads may tell it at once.
struct ProgressSeen {
    std::mutex mutex;
    std::uint64_t done = 0, count = 0, calls = 0;
    bool wrong = false;

    void Tell(std::uint64_t now, std::uint64_t of) {
        const std::lock_guard<std::mutex> lock(mutex);
        wrong = wrong || now > of || (count != 0 && of != count);
        done = std::max(done, now);
        count = of;
        ++calls;
    }
};

}  // namespace

// The progress of a read counts the file's bytes up to its size, in the names and in the records
// read in parallel; an answer of no, in either part, gives the read up with TraceReadCancelled.
TEST_F(TraceReader, ProgressCountsTheFileAndAnAnswerOfNoStopsTheRead) {
    // More records than one thread reads alone, so that they are read in parallel.
    TraceSamples many;
    for (std::uint32_t i = 0; i < 700000; ++i) many.emplace_back(i, i * 0.5);
    const std::string bytes = Head() + U32(3) + TraceBytes("a.empty", {}) +
                              TraceBytes("b.many", many) + TraceBytes("c.many", many);
    const std::string path = folder_.Write("many.trc", bytes);

    ProgressSeen whole;
    const auto traces = ReadTraceFile(path, [&](std::uint64_t done, std::uint64_t count) {
        whole.Tell(done, count);
        return true;
    });
    EXPECT_EQ(traces.at("c.many"), many);
    EXPECT_FALSE(whole.wrong);
    EXPECT_EQ(whole.count, bytes.size());
    EXPECT_EQ(whole.done, bytes.size());

    // No at the first word (among the names), and once the records are under way.
    for (const std::uint64_t stopFrom : {std::uint64_t{0}, std::uint64_t{bytes.size() / 2}}) {
        SCOPED_TRACE(stopFrom);
        ProgressSeen stopped;
        EXPECT_THROW(ReadTraceFile(path,
                                   [&](std::uint64_t done, std::uint64_t count) {
                                       stopped.Tell(done, count);
                                       return stopFrom != 0 && done < stopFrom;
                                   }),
                     QN::util::TraceReadCancelled);
        EXPECT_LT(stopped.done, bytes.size());
    }

    // A stream counts what it has read, having no size to count against.
    std::uint64_t streamed = 0;
    const auto read = ReadThroughPipe(bytes, [&](std::uint64_t done, std::uint64_t count) {
        EXPECT_EQ(count, done);
        streamed = std::max(streamed, done);
        return true;
    });
    EXPECT_EQ(read.at("b.many"), many);
    EXPECT_EQ(streamed, bytes.size());
}
