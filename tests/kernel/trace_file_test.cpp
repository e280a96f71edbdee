/*
 * Checks TraceFile's binary layout by writing files into a fresh folder for each test and reading
 * them back byte for byte. Parse walks the whole layout: magic, version, tag text, the time and
 * value widths, the trace count, then each trace's name and its records, all little-endian. It
 * fails if any byte is left over. Each test reads the file only after its TraceFile has left
 * scope; the last test checks the process-wide trace file written at exit, after the simulator
 * closes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kernel/orn.h"
#include "target_paths.h"

namespace ORN {
namespace {

namespace fs = std::filesystem;

class TraceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the test and cleared first. Files left by an earlier run would
        // otherwise upset the file count checks.
        dir_ = fs::path(ORN_TEST_BINARY_DIR) /
               ("trace-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::vector<unsigned char> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that does not exist reads as no bytes.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

// Reads the layout back: header, tag, widths, then (name, records) per trace.
struct ParsedTrace {
    std::string name;
    std::vector<std::pair<std::uint32_t, double>> records;
};

std::vector<ParsedTrace> Parse(const std::vector<unsigned char>& b) {
    std::size_t at = 0;
    auto u32 = [&] {
        std::uint32_t v = 0;
        // b.at throws on a short file, so a cut layout fails the test instead of reading past the
        // end.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{b.at(at++)} << (8 * i);
        return v;
    };
    auto text = [&] {
        const std::uint32_t n = u32();
        // A text is a 32-bit length followed by that many bytes, with no terminator.
        std::string s(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        at += n;
        return s;
    };
    EXPECT_EQ(u32(), 0xFACE2010u);
    EXPECT_EQ(u32(), 200u);
    EXPECT_EQ(text(), "QNTRACE");
    // The widths 4 and 8 match the 32-bit time and the 8-byte double read for each record below.
    EXPECT_EQ(u32(), 4u);
    EXPECT_EQ(u32(), 8u);
    std::vector<ParsedTrace> traces(u32());
    for (ParsedTrace& t : traces) {
        t.name = text();
        t.records.resize(u32());
        for (auto& [time, value] : t.records) {
            time = u32();
            std::uint64_t bits = 0;
            // The double is assembled from its little-endian bytes and copied bitwise into the
            // value.
            for (int i = 0; i < 8; ++i) bits |= std::uint64_t{b.at(at++)} << (8 * i);
            std::memcpy(&value, &bits, sizeof value);
        }
    }
    EXPECT_EQ(at, b.size());
    return traces;
}

TEST_F(TraceFileTest, AnEmptyNamedFileIsTheBareHeader) {
    {
        TraceFile file;
        file.SetFileName(Path("empty.trace"));
    }
    // 31 bytes: magic 4, version 4, tag length 4, "QNTRACE" 7, two widths 4 each, and a trace
    // count of 0 in 4.
    const std::vector<unsigned char> expected = {
        0x10, 0x20, 0xCE, 0xFA, 200, 0, 0, 0, 7, 0, 0, 0, 'Q', 'N', 'T', 'R',
        'A',  'C',  'E',  4,    0,   0, 0, 8, 0, 0, 0, 0, 0,   0,   0};
    EXPECT_EQ(Bytes(Path("empty.trace")), expected);
}

TEST_F(TraceFileTest, OneSampleEndsInItsTimeAndLittleEndianDouble) {
    {
        TraceFile file;
        file.SetFileName(Path("a.trace"));
        file.Add("a", SimTime(3), 0.5);
    }
    const std::vector<unsigned char> bytes = Bytes(Path("a.trace"));
    // 52 = 31 header + 4 name length + 1 for "a" + 4 record count + 12 for the record.
    ASSERT_EQ(bytes.size(), 52u);
    const std::vector<unsigned char> tail(bytes.end() - 12, bytes.end());
    // Time 3 in four bytes, then 0.5 as an IEEE double (0x3FE0000000000000), whose little-endian
    // bytes end in E0 3F.
    EXPECT_EQ(tail, (std::vector<unsigned char>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
}

TEST_F(TraceFileTest, TracesInByteOrderOfNamesSamplesInOrderOfAddition) {
    {
        TraceFile file;
        file.SetFileName(Path("order.trace"));
        file.Add("b", SimTime(1), 1.0);
        file.Add("B", SimTime(7), 2.0);
        file.Add("a", SimTime(5), 3.0);
        file.Add("a", SimTime(5), 4.0);  // same time: both kept
        file.Add("a", SimTime(2), 5.0);  // earlier time: not sorted
    }
    const std::vector<ParsedTrace> traces = Parse(Bytes(Path("order.trace")));
    ASSERT_EQ(traces.size(), 3u);
    // Names sort by byte value: 'B' (0x42) comes before 'a' and 'b'. Records are neither sorted
    // nor deduplicated.
    EXPECT_EQ(traces[0].name, "B");
    EXPECT_EQ(traces[1].name, "a");
    EXPECT_EQ(traces[2].name, "b");
    using R = std::vector<std::pair<std::uint32_t, double>>;
    EXPECT_EQ(traces[1].records, (R{{5, 3.0}, {5, 4.0}, {2, 5.0}}));
}

TEST_F(TraceFileTest, OnlyTheLastNameGetsAFileAndNoNameGivesNone) {
    {
        TraceFile named;
        named.SetFileName(Path("first.trace"));
        named.SetFileName(Path("second.trace"));
        TraceFile unnamed;
        unnamed.Add("x", SimTime(1), 1.0);
        // A copy writes its own file.
        TraceFile copy = named;
        copy.SetFileName(Path("copy.trace"));
        copy.Add("c", SimTime(2), 2.0);
    }
    EXPECT_FALSE(fs::exists(Path("first.trace")));
    EXPECT_TRUE(fs::exists(Path("second.trace")));
    // Only the last name counts, and an empty trace still writes the bare 31-byte header. The
    // unnamed file writes nothing, and the copy writes to its own name, so two files result.
    EXPECT_EQ(Bytes(Path("second.trace")).size(), 31u);
    EXPECT_EQ(Parse(Bytes(Path("copy.trace"))).at(0).name, "c");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(TraceFileTest, KernelThreadsMayAddAtOnce) {
    {
        TraceFile file;
        file.SetFileName(Path("threads.trace"));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&file, t] {
                // Two threads feed each name with 1000 samples apiece, so each trace must hold
                // 2000 records with none lost. "even" sorts before "odd".
                for (unsigned i = 0; i < 1000; ++i)
                    file.Add(t % 2 ? "odd" : "even", SimTime(i), 1.0);
            });
        for (auto& thread : threads) thread.join();
    }
    const std::vector<ParsedTrace> traces = Parse(Bytes(Path("threads.trace")));
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].records.size(), 2000u);
    EXPECT_EQ(traces[1].records.size(), 2000u);
}

// At exit the simulator closes first (its kernel thread and workers stop while what they use
// still exists), then the trace file is written under the name set last.
struct UnloadModel : EventHandler {
    void Pass() { GetTraceFile().Add("m.pass", GetSimulator().CurrentSimTime(), 1.0); }
    void Pooled() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

TEST_F(TraceFileTest, TheProcessTraceFileIsWrittenAtExitAfterTheSimulatorCloses) {
    const std::string path = Path("exit.trace");
    EXPECT_EXIT(
        {
            SetTraceFile(Path("ignored.trace"));
            SetTraceFile(path);
            static UnloadModel model;  // outlives the simulator, as a module in main would
            auto act = [](void (UnloadModel::*m)()) {
                // The model is static, so these actions still point at a living object while the
                // simulator closes at exit.
                return ActionFunction(&model, static_cast<ActionFunction::Member>(m));
            };
            GetSimulator().MakeThread(act(&UnloadModel::Pass), 0);
            static Event pooled;
            pooled.BindAsync(act(&UnloadModel::Pooled));
            for (int i = 0; i < 20; ++i) {
                pooled();
                // Each step lets the thread add its sample while the pooled action sleeps on a
                // worker, so the close must stop both.
                GetSimulator().Step();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(fs::exists(path));
    // The first SetTraceFile name is replaced before anything is written, so no file appears under
    // it.
    EXPECT_FALSE(fs::exists(Path("ignored.trace")));
    const std::vector<ParsedTrace> traces = Parse(Bytes(path));
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].name, "m.pass");
}

TEST(TraceRecTest, EqualityComparesTimeAndValueAsDoubles) {
    EXPECT_TRUE(TraceRec(1, 2.0) == TraceRec(1, 2.0));
    EXPECT_TRUE(TraceRec(1, 2.0) != TraceRec(2, 2.0));
    // Times and values compare as doubles: 0.0 equals -0.0, and NaN equals nothing, not even
    // itself.
    EXPECT_TRUE(TraceRec(1, 0.0) == TraceRec(1, -0.0));
    const double nan = std::nan("");
    EXPECT_FALSE(TraceRec(1, nan) == TraceRec(1, nan));
    EXPECT_TRUE(TraceRec(1, nan) != TraceRec(1, nan));
}

}  // namespace
}  // namespace ORN
