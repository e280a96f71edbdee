// The headless command line: what each form writes and returns, and what bad input gives. The
// program itself runs the bad files, so a crash or a hang shows as one.

#include "tools/tracer/core/command_line.h"

#include "platform/atomic_file.h"
#include "support/process_state.h"
#include "support/temp_folder.h"
#include "trace_file_fixture.h"
#include "util/process.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>

namespace QN::tracer {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

struct Outcome {
    CommandResult result;
    std::string out;
    std::string err;
};

Outcome RunIn(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    Outcome run{RunCommandLine(arguments, out, err), "", ""};
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string Golden(const std::string& name) {
    return ReadFileBytes(std::string(ORN_TEST_DATA_DIR) + "/tracer/" + name);
}

TEST(CommandLine, HeadlessFormsWriteTheirFiles) {
    testing::TempFolder folder;
    const std::string file =
        folder.Write("small.trace", testing::TraceFileBytes(testing::SmallTraces()));

    Outcome dump = RunIn({"--dump", file});
    EXPECT_EQ(dump.result.exitCode, 0) << dump.err;
    EXPECT_FALSE(dump.result.window);
    EXPECT_EQ(dump.out, Golden("small.dump"));

    EXPECT_EQ(RunIn({"--csv", folder / "out.csv", file}).result.exitCode, 0);
    EXPECT_EQ(folder.Read("out.csv"), Golden("small.csv"));
    EXPECT_EQ(RunIn({"--vcd", folder / "out.vcd", file}).result.exitCode, 0);
    EXPECT_EQ(folder.Read("out.vcd"), Golden("small.vcd"));
    // The unit may come before or after the files.
    EXPECT_EQ(RunIn({"--timescale", "10us", "--vcd", folder / "a.vcd", file}).result.exitCode, 0);
    EXPECT_EQ(RunIn({"--vcd", folder / "b.vcd", file, "--timescale", "10us"}).result.exitCode, 0);
    EXPECT_NE(folder.Read("a.vcd").find("$timescale 10 us $end"), std::string::npos);
    EXPECT_EQ(folder.Read("a.vcd"), folder.Read("b.vcd"));
}

TEST(CommandLine, WindowFormsAndWrongCommandLines) {
    EXPECT_EQ(RunIn({}).result.window->file, "");
    EXPECT_EQ(RunIn({"run.trace"}).result.window->file, "run.trace");
    EXPECT_EQ(RunIn({"--help"}).result.exitCode, 0);

    const std::vector<std::vector<std::string>> wrong = {
        {"--dump"},
        {"--dump", "out.txt", "a", "b"},
        {"--csv", "out.csv"},
        {"--vcd", "out.vcd", "a", "b"},
        {"--vcd", "out.vcd", "a", "--timescale"},
        {"--vcd", "out.vcd", "a", "--timescale", "3 weeks"},
        {"--csv", "out.csv", "a", "--timescale", "1ns"},
        {"--frobnicate", "a"},
        {"a", "b"},
        // An option where a file belongs is refused, not taken for the file's name.
        {"--csv", "--csv", "a"},
        {"--dump", "--vcd", "a"},
        {"--csv", "out.csv", "--dump"},
        {"--vcd", "-x", "a"},
    };
    for (const auto& arguments : wrong) {
        const Outcome run = RunIn(arguments);
        EXPECT_EQ(run.result.exitCode, 2) << arguments[0];
        EXPECT_FALSE(run.result.window) << arguments[0];
        EXPECT_EQ(run.err.rfind("tracer: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(RunIn({"--csv", "--csv", "a"})
                  .err.rfind("tracer: an option where a file is "
                             "expected: --csv",
                             0),
              0u);
    EXPECT_FALSE(fs::exists("--csv"));
}

#ifdef ORN_TRACER_PROGRAM
// Each bad file through the real program: exit code 1, one line on the error stream, nothing on
// the output, no crash and no hang, and no export file left behind.
TEST(CommandLine, BadFilesGiveOneLineAndExitOne) {
    testing::TempFolder folder;
    const std::string good = testing::TraceFileBytes(testing::SmallTraces());
    std::string hostile = good.substr(0, 27) + std::string("\xff\xff\xff\x7f", 4);
    std::string huge = testing::TraceFileBytes({{"a", {{1, 1}}}});
    huge.replace(huge.size() - 16, 4, std::string("\xff\xff\xff\xff", 4));
    std::string wrongWidth = good;
    wrongWidth[19] = 8;
    folder.Write("empty.trace", "");
    folder.Write("garbage.trace", std::string(500, 'x'));
    folder.Write("cut.trace", good.substr(0, good.size() - 5));
    folder.Write("header.trace", good.substr(0, 10));
    folder.Write("hostile.trace", hostile);
    folder.Write("huge.trace", huge);
    folder.Write("width.trace", wrongWidth);
    fs::create_directories(folder / "folder.trace");
    ASSERT_EQ(mkfifo((folder / "pipe.trace").c_str(), 0600), 0);
    folder.Write("line\nbreak.trace", "");

    folder.Write("text.trace", "module2.counts 5\n0 0\n10 2\n");
    // Bytes the file's traces do not account for: a count one short hides the last trace.
    std::string countShort = good;
    --countShort[27];
    folder.Write("count-short.trace", countShort);
    folder.Write("trailing.trace", good + "junk");
    folder.Write("one-byte.trace", good.substr(0, 1));
    folder.Write("eight-bytes.trace", good.substr(0, 8));
    // Cut within the header's last field, the count of traces.
    for (const std::size_t size : {27, 28, 29, 30})
        folder.Write("head-" + std::to_string(size) + ".trace", good.substr(0, size));
    // What the line says where it matters which: a file of another kind (or too short to tell) is
    // not a trace file; a trace file damaged within is one cut short, or one that goes on.
    const std::map<std::string, std::string> says = {
        {"garbage.trace", " is not a trace file\n"},
        {"text.trace", " is not a trace file\n"},
        {"width.trace", " is not a trace file\n"},
        {"cut.trace", " ends within its traces\n"},
        {"hostile.trace", " ends within its traces\n"},
        {"one-byte.trace", " is not a trace file\n"},
        {"eight-bytes.trace", " is not a trace file\n"},
        {"header.trace", " is not a trace file\n"},
        {"head-27.trace", " is not a trace file\n"},
        {"head-28.trace", " is not a trace file\n"},
        {"head-29.trace", " is not a trace file\n"},
        {"head-30.trace", " is not a trace file\n"},
        {"count-short.trace", " is damaged: it goes on after its last trace\n"},
        {"trailing.trace", " is damaged: it goes on after its last trace\n"},
    };
    for (const char* name :
         {"missing.trace",     "empty.trace",    "garbage.trace",  "text.trace",
          "cut.trace",         "header.trace",   "hostile.trace",  "huge.trace",
          "width.trace",       "folder.trace",   "pipe.trace",     "line\nbreak.trace",
          "count-short.trace", "trailing.trace", "one-byte.trace", "eight-bytes.trace",
          "head-27.trace",     "head-28.trace",  "head-29.trace",  "head-30.trace"}) {
        for (const std::vector<std::string>& form : {std::vector<std::string>{"--dump"},
                                                     {"--csv", folder / "out.csv"},
                                                     {"--vcd", folder / "out.vcd"}}) {
            std::vector<std::string> arguments{ORN_TRACER_PROGRAM};
            arguments.insert(arguments.end(), form.begin(), form.end());
            arguments.push_back(folder / name);
            const util::ChildRun run =
                util::RunToEnd(arguments, "", nullptr, std::chrono::seconds(30));
            EXPECT_EQ(run.exitCode, 1) << name << " " << form[0] << ": " << run.output;
            EXPECT_EQ(run.output.rfind("tracer: ", 0), 0u) << name << ": " << run.output;
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1)
                << name << ": " << run.output;
            if (says.count(name) > 0) {
                EXPECT_EQ(run.output, "tracer: " + folder / name + says.at(name));
            }
        }
    }
    EXPECT_FALSE(fs::exists(folder / "out.csv"));
    EXPECT_FALSE(fs::exists(folder / "out.vcd"));
    // A file that cannot be read says why.
    const util::ChildRun missing =
        util::RunToEnd({ORN_TRACER_PROGRAM, "--dump", folder / "missing.trace"}, "", nullptr,
                       std::chrono::seconds(30));
    EXPECT_EQ(missing.output,
              "tracer: cannot read " + folder / "missing.trace" + ": No such file or directory\n");
}

// The window forms become the window program, in the same process and with the arguments as
// given; without a display the command says so in one line instead. The window program is not
// waited for: once the process runs it, it is ended.
TEST(CommandLine, TheWindowFormsBecomeTheWindowProgram) {
    testing::TempFolder folder;
    const std::string file =
        folder.Write("small.trace", testing::TraceFileBytes(testing::SmallTraces()));
    util::Environment headless = util::CurrentEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) headless.erase(name);
    const util::ChildRun refused =
        util::RunToEnd({ORN_TRACER_PROGRAM, file}, "", &headless, std::chrono::seconds(60));
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_EQ(refused.output,
              "tracer: no display to show the window on (--dump, --csv and --vcd need none)\n");

    const std::string window =
        fs::canonical(fs::path(ORN_TRACER_PROGRAM).parent_path() / "tracer-window").string();
    util::Environment offscreen = headless;
    offscreen["QT_QPA_PLATFORM"] = "offscreen";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{ORN_TRACER_PROGRAM, file}, {ORN_TRACER_PROGRAM}}) {
        util::Process child = util::StartProcess(arguments, "", &offscreen);
        ASSERT_TRUE(child.Started());
        const std::string proc = "/proc/" + std::to_string(child.Id());
        std::string running, line;
        bool ended = false;
        // Until the process runs the window program with its arguments in place (just after the
        // switch its argument list can still read empty) or ends; the cap only keeps a broken
        // start from hanging the suite.
        for (int tries = 0; tries < 6000 && (running != window || line.empty()); ++tries) {
            if ((ended = child.WaitFor(20))) break;
            std::error_code error;
            running = fs::read_symlink(proc + "/exe", error).string();
            line = QN::testing::ReadProcFile(proc + "/cmdline");
        }
        child.Kill();
        EXPECT_FALSE(ended) << "the window program ended on its own";
        EXPECT_EQ(running, window) << arguments.size();
        std::string expected = window + '\0';
        for (std::size_t i = 1; i < arguments.size(); ++i) expected += arguments[i] + '\0';
        EXPECT_EQ(line, expected);
    }
}

#endif

// Each export lands where its path leads: a file is replaced whole, a symbolic link is written
// through to its target (which need not exist yet) and stays a link, a device or a FIFO is
// written into and stays what it is, "-" is the standard output. Devices come as a link to the
// system's own or, where the test may make one, as a node of its own: a broken export must not
// replace the machine's /dev/null.
TEST(CommandLine, AnExportLandsWhereItsPathLeads) {
    testing::TempFolder folder;
    const std::string file =
        folder.Write("small.trace", testing::TraceFileBytes(testing::SmallTraces()));
    folder.Write("real/old.out", "old");
    fs::create_symlink("real/old.out", folder / "link.out");
    fs::create_symlink(folder / "real/new.out", folder / "dangling.out");
    fs::create_symlink("/dev/null", folder / "null");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    const bool devices = mknod((folder / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct Row {
        std::string out;    // below the folder; "-" as it stands
        std::string lands;  // the file that holds the export afterwards, if any
        fs::file_type stays;
    };
    const std::vector<Row> rows = {
        {"plain.out", "plain.out", fs::file_type::regular},
        {"link.out", "real/old.out", fs::file_type::symlink},
        {"dangling.out", "real/new.out", fs::file_type::symlink},
        {"null", "", fs::file_type::symlink},
        {"device", "", fs::file_type::character},
        {"fifo", "", fs::file_type::fifo},
        {"-", "", fs::file_type::not_found},
    };
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"--dump", "small.dump"}, {"--csv", "small.csv"}, {"--vcd", "small.vcd"}};
    for (const auto& [form, golden] : forms) {
        for (const Row& row : rows) {
            SCOPED_TRACE(form + " " + row.out);
            if (row.out == "device" && !devices) continue;  // not allowed to make device nodes
            const std::string out = row.out == "-" ? "-" : folder / row.out;
            // The FIFO's reader is there before the export, so the export neither waits nor is
            // lost (the small file fits in the pipe).
            const int reader =
                row.out == "fifo" ? open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            const Outcome run = RunIn({form, out, file});
            EXPECT_EQ(run.result.exitCode, 0) << run.err;
            EXPECT_EQ(fs::symlink_status(folder / row.out).type(), row.stays);
            if (!row.lands.empty()) {
                EXPECT_EQ(folder.Read(row.lands), Golden(golden));
            }
            EXPECT_EQ(run.out, row.out == "-" ? Golden(golden) : "");
            if (reader >= 0) {
                std::string got;
                char bytes[4096];
                for (ssize_t n; (n = read(reader, bytes, sizeof bytes)) > 0;)
                    got.append(bytes, static_cast<std::size_t>(n));
                close(reader);
                EXPECT_EQ(got, Golden(golden));
            }
        }
    }
    EXPECT_EQ(fs::read_symlink(folder / "link.out"), "real/old.out");
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
        EXPECT_FALSE(platform::IsTemporaryFileName(entry.path().filename().string()))
            << entry.path();

    // A device that takes nothing: the export fails in one line, and the link stays.
    fs::create_symlink("/dev/full", folder / "full");
    const Outcome full = RunIn({"--csv", folder / "full", file});
    EXPECT_EQ(full.result.exitCode, 1);
    EXPECT_EQ(full.err,
              "tracer: Failed to write " + folder / "full" + ": No space left on device\n");
    EXPECT_TRUE(fs::is_symlink(folder / "full"));
}

// An export that cannot be written says so, and what was there stays, with no partial file.
TEST(CommandLine, AnExportThatCannotBeWrittenLeavesNothing) {
    testing::TempFolder folder;
    const std::string file =
        folder.Write("small.trace", testing::TraceFileBytes(testing::SmallTraces()));
    const Outcome missing = RunIn({"--csv", folder / "no/such/folder/out.csv", file});
    EXPECT_EQ(missing.result.exitCode, 1);
    EXPECT_EQ(missing.err, "tracer: Failed to write " + folder / "no/such/folder/out.csv" +
                               ": No such file or directory\n");

    folder.Write("locked/out.vcd", "old");
    chmod((folder / "locked").c_str(), 0500);
    const Outcome locked = RunIn({"--vcd", folder / "locked/out.vcd", file});
    chmod((folder / "locked").c_str(), 0700);
    if (geteuid() != 0) {  // root writes anywhere
        EXPECT_EQ(locked.result.exitCode, 1);
        EXPECT_EQ(folder.Read("locked/out.vcd"), "old");
        for (const auto& entry : fs::directory_iterator(folder / "locked"))
            EXPECT_FALSE(platform::IsTemporaryFileName(entry.path().filename().string()));
    }
}

}  // namespace
}  // namespace QN::tracer
