// The reader against files that the kernel itself writes.
#include "util/trace_reader.h"

#include "kernel/orn.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using QN::util::ReadTraceFile;
using QN::util::TraceSamples;

namespace {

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
    };
    // Stream header (8 bytes), then the tag's length (4) and "QNTRACE" (7), the time width (4) and
    // the value width (4).
    const Row damaged[] = {
        {"another version", 4, 100},
        {"another tag", 12, 'X'},
        {"a time width of 8", 19, 8},
        {"a value width of 4", 23, 4},
        {"a trace count beyond the file", 30, 0x7f},
    };
    for (const Row& row : damaged) {
        std::string bytes = good;
        bytes[row.offset] = row.value;
        EXPECT_THROW(ReadTraceFile(folder_.Write("damaged.trc", bytes)), std::runtime_error)
            << row.what;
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
    const auto u32 = [](std::uint32_t v) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
        return bytes;
    };
    const auto trace = [&](const std::string& name, std::uint32_t time) {
        std::string bytes =
            u32(static_cast<std::uint32_t>(name.size())) + name + u32(1) + u32(time);
        return bytes + std::string(8, '\0');  // the value 0.0
    };
    const std::string head = u32(0xFACE2010u) + u32(200) + u32(7) + "QNTRACE" + u32(4) + u32(8);
    const std::string name("top.a\0b", 7);
    const std::string path = folder_.Write(
        "twice.trc", head + u32(3) + trace(name, 1) + trace("top.c", 2) + trace(name, 3));
    try {
        ReadTraceFile(path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + " is damaged: it holds the trace \"top.a\\x00b\" twice");
    }
    // The same traces, each once, read as usual.
    const std::string once =
        folder_.Write("once.trc", head + u32(2) + trace(name, 1) + trace("top.c", 2));
    EXPECT_EQ(ReadTraceFile(once).size(), 2u);
}
