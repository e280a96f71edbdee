// The log file and the trace file when they cannot be written: the program goes on as before
// (the output is dropped), and one line on standard error names the file and the system's reason,
// once per file however often the kernel writes to it. Each case runs in a child process, since
// the trace file is written at exit and the log file is opened once per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "kernel/orn.h"
#include "target_paths.h"

namespace ORN {
namespace {

namespace fs = std::filesystem;

enum class KernelFile { Trace, Log, LogLargeWrite };

struct UnwritableCase {
    const char* name;
    KernelFile file;
    bool onFullDisk;  // /dev/full, else a file in a folder that does not exist
};

std::string PathFor(const UnwritableCase& row) {
    if (row.onFullDisk) return "/dev/full";
    return (fs::path(ORN_TEST_BINARY_DIR) / "no-such-folder" / "run.out").string();
}

// In the child: writes to the file more than once, then exits normally.
void WriteTwiceAndExit(const UnwritableCase& row) {
    const std::string path = PathFor(row);
    switch (row.file) {
        case KernelFile::Trace: {
            {
                TraceFile copy;  // a second writer of the same file, written first
                copy.SetFileName(path);
                copy.Add("m.x", SimTime(1), 1.0);
            }
            SetTraceFile(path);
            GetTraceFile().Add("m.x", SimTime(2), 2.0);
            break;
        }
        case KernelFile::Log:
            SetLog(path);
            Log() << "one";
            Log().flush();
            Log() << "two";
            SetLog(path);
            break;
        case KernelFile::LogLargeWrite:
            SetLog(path);
            Log() << std::string(1 << 20, 'x');
            Log() << "more";
            break;
    }
    std::exit(0);  // the log is flushed and the trace file written on the way out
}

void PrintTo(const UnwritableCase& row, std::ostream* out) { *out << row.name; }

class UnwritableFileTest : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableFileTest, IsSaidOnceOnStandardErrorAndTheProgramGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const UnwritableCase& row = GetParam();
    fs::remove_all(fs::path(ORN_TEST_BINARY_DIR) / "no-such-folder");
    const std::string kind = row.file == KernelFile::Trace ? "trace file" : "log file";
    const std::string reason =
        row.onFullDisk ? "No space left on device" : "No such file or directory";
    const std::string line =
        "orn: cannot write the " + kind + " \"" + PathFor(row) + "\": " + reason + "\n";
    const auto saidOnce = [line](const std::string& err) {
        std::size_t count = 0;
        for (std::size_t at = err.find("cannot write"); at != std::string::npos;
             at = err.find("cannot write", at + 1))
            ++count;
        return count == 1 && err.find(line) != std::string::npos;
    };
    EXPECT_EXIT(WriteTwiceAndExit(row), testing::ExitedWithCode(0), testing::Truly(saidOnce))
        << "expected once: " << line;
    EXPECT_FALSE(fs::exists(fs::path(ORN_TEST_BINARY_DIR) / "no-such-folder"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableFileTest,
    testing::Values(UnwritableCase{"TraceFileInAMissingFolder", KernelFile::Trace, false},
                    UnwritableCase{"TraceFileOnAFullDisk", KernelFile::Trace, true},
                    UnwritableCase{"LogFileInAMissingFolder", KernelFile::Log, false},
                    UnwritableCase{"LogFileOnAFullDisk", KernelFile::Log, true},
                    UnwritableCase{"LargeLogWriteOnAFullDisk", KernelFile::LogLargeWrite, true}),
    [](const testing::TestParamInfo<UnwritableCase>& row) { return row.param.name; });

// The log and the trace file on one path that cannot be written are two files the user misses:
// each is said, in a line of its own.
TEST(UnwritableFileTest, TheLogAndTheTraceFileOnOnePathAreEachSaid) {
    const std::string path =
        (fs::path(ORN_TEST_BINARY_DIR) / "no-such-folder" / "run.out").string();
    fs::remove_all(fs::path(ORN_TEST_BINARY_DIR) / "no-such-folder");
    const test::ChildOutcome outcome = test::RunInChild([&] {
        SetLog(path);
        SetTraceFile(path);
        Log() << "one";
        GetTraceFile().Add("m.x", SimTime(1), 1.0);
        std::exit(0);  // the log is flushed and the trace file written on the way out
    });
    ASSERT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    const std::string reason = "\": No such file or directory\n";
    for (const char* kind : {"log file", "trace file"}) {
        const std::string line =
            std::string("orn: cannot write the ") + kind + " \"" + path + reason;
        const std::size_t first = outcome.err.find(line);
        EXPECT_NE(first, std::string::npos) << kind << ":\n" << outcome.err;
        EXPECT_EQ(outcome.err.find(line, first + 1), std::string::npos) << outcome.err;
    }
}

}  // namespace
}  // namespace ORN
