// The window's exports and Print as a user meets them: a long export under a progress box whose
// Cancel leaves the file as it was; the command line's rules for what may be written (a file its
// owner made read-only, the trace shown wherever it was moved, a full disk); a printer gone since
// it was chosen; and the notes that say what a file could not be or what an export came from.

#include "tracer_window_fixture.h"

#include "designer/ui/widgets/print_session.h"
#include "platform/atomic_file.h"
#include "support/other_user.h"
#include "support/small_disk.h"
#include "tools/tracer/core/export_target.h"
#include "tools/tracer/core/exports.h"
#include "tools/tracer/window/trace_plot.h"
#include "util/process.h"

#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace QN::tracer {
namespace {

namespace fs = std::filesystem;

class ExportTest : public TracerWindowTest {
protected:
    std::string Status(TracerWindow& window) {
        return window.statusBar()->currentMessage().toStdString();
    }
};

// Four traces of 200,000 samples each: their CSV is tens of megabytes, long in the writing.
TraceTable LongRun() {
    TraceTable table;
    for (int i = 0; i < 200000; ++i) {
        const auto t = static_cast<std::uint32_t>(i * 4);
        table["m.a"].emplace_back(t, i);
        table["m.b"].emplace_back(t + 1, i * 0.5);
        table["m.c"].emplace_back(t + 2, -i);
        table["m.d"].emplace_back(t + 3, i % 17);
    }
    return table;
}

// Export CSV of a long run from the File menu: the progress box comes up while the window goes on
// handling events, and its Cancel (a click) leaves the old file whole with no temporary file
// beside it. Not cancelled, the file is the command line's CSV.
TEST_F(ExportTest, ALongExportShowsItsProgressAndCancelLeavesTheFile) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("long.trace", LongRun())));
    const std::string target = folder.Write("out.csv", "old");
    bool sawBox = false;
    bool cancel = true;
    // The export waits after its first piece until the box has been answered, so that it is
    // under way, whatever the machine's speed, when the user sees the box and clicks.
    std::atomic<bool> answered{false};
    TracerWindow::exportPieceWritten = [&answered](std::size_t) {
        while (!answered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    std::function<void()> answer = [&] {
        auto* box = window.findChild<QProgressDialog*>("exportProgress");
        if (!box || !box->isVisible()) return QTimer::singleShot(5, answer);
        sawBox = true;
        if (cancel) {
            auto* button = box->findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        answered.store(true);
    };
    QTimer::singleShot(0, answer);
    dialogs->saveFiles = {target};
    PickFromFileMenu(window, Qt::Key_C);
    EXPECT_TRUE(WaitFor([&] { return !window.findChild<QProgressDialog*>("exportProgress"); }));
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(folder.Read("out.csv"), "old");
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
    EXPECT_EQ(Status(window), "Export cancelled: " + target + " is as it was");
    EXPECT_EQ(dialogs->messages, std::vector<std::string>{});

    cancel = false;
    sawBox = false;
    answered.store(false);
    QTimer::singleShot(0, answer);
    dialogs->saveFiles = {target};
    PickFromFileMenu(window, Qt::Key_C);
    EXPECT_TRUE(WaitFor([&] { return !window.findChild<QProgressDialog*>("exportProgress"); }));
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(Status(window), "Exported " + target);
    std::vector<const Trace*> all;
    for (const Trace& trace : window.Traces().traces) all.push_back(&trace);
    EXPECT_TRUE(folder.Read("out.csv") == CsvText(all));
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
    TracerWindow::exportPieceWritten = nullptr;
}

// The window of the signal test below, in a process of its own: this program started again on
// this case, with the trace to show and the file to export to in ORN_EXPORT_CHILD ("trace\ntarget").
// It exports until the signal ends it, with the handlers the window's program installs at its
// start. (A fork of the test's own process would hold Qt's threads as gone, and its painting
// could wait for them for ever.)
TEST_F(ExportTest, ChildExportsUntilASignalEndsIt) {
    const char* job = std::getenv("ORN_EXPORT_CHILD");
    if (job == nullptr) GTEST_SKIP() << "started by ASignalDuringAnExportTakesItsTemporaryFileAway";
    const std::string text = job;
    const std::size_t cut = text.find('\n');
    ASSERT_NE(cut, std::string::npos) << text;
    RemoveUnfinishedExportOnSignals();
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(text.substr(0, cut)));
    window.ExportCsv(text.substr(cut + 1));
}

// TERM, HUP or INT to the window while its export writes: the temporary file goes with the
// process, which ends by that signal, and the old file stays.
TEST_F(ExportTest, ASignalDuringAnExportTakesItsTemporaryFileAway) {
    const std::string trace = WriteTrace("long.trace", LongRun());
    const std::string target = folder.Write("big.csv", "old");
    // The child's own temporary folders, which its end by a signal leaves, go with this test's.
    const std::string childTemp = folder / "child";
    ASSERT_EQ(mkdir(childTemp.c_str(), 0700), 0);
    util::Environment environment = util::CurrentEnvironment();
    environment["ORN_EXPORT_CHILD"] = trace + "\n" + target;
    environment["TMPDIR"] = childTemp;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        util::Process child = util::StartProcess(
            {self, "--gtest_filter=ExportTest.ChildExportsUntilASignalEndsIt"}, "", &environment);
        ASSERT_TRUE(child.Started());
        // The signal comes as soon as the export's temporary file is there, while the export
        // may still be noting it for the signal's handler.
        while (TemporaryFiles(folder.Path()).empty() && !child.HasEnded())
            std::this_thread::yield();
        ASSERT_EQ(TemporaryFiles(folder.Path()).size(), 1u)
            << "the export ended before its temporary file was seen";
        ASSERT_EQ(kill(child.Id(), signal), 0);
        ASSERT_TRUE(child.WaitFor(-1));
        EXPECT_EQ(child.TermSignal(), std::optional<int>(signal));
        EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
        EXPECT_EQ(folder.Read("big.csv"), "old");
    }
}

// The file checks of this thread, and of the threads it starts, made as another user's: root's
// own pass over permissions is dropped with them.
class FileAccessAs {
public:
    explicit FileAccessAs(const testing::OtherUser& user) {
        setfsgid(user.gid);
        setfsuid(user.uid);
    }
    ~FileAccessAs() {
        setfsuid(0);
        setfsgid(0);
    }
    FileAccessAs(const FileAccessAs&) = delete;
    FileAccessAs& operator=(const FileAccessAs&) = delete;
};

// As a user who owns a file of mode 444 in a folder open to all: Export CSV, VCD, Picture and
// Print to PDF say "Permission denied", as the command line and cp do, and the file stays.
TEST_F(ExportTest, AFileItsOwnerMadeReadOnlyIsRefusedAsTheCommandLineRefusesIt) {
    const testing::OtherUser user = testing::FindOtherUser();
    if (!user.why.empty()) GTEST_SKIP() << user.why;
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(20))));
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    std::vector<std::string> targets;
    for (const char* name : {"ro.csv", "ro.vcd", "ro.png", "ro.pdf"}) {
        targets.push_back(folder.Write(name, "kept"));
        ASSERT_EQ(chown(targets.back().c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(chmod(targets.back().c_str(), 0444), 0);
    }
    {
        std::optional<FileAccessAs> as;
        if (!user.inPlace) as.emplace(user);
        window.ExportCsv(targets[0]);
        window.ExportVcd(targets[1]);
        window.ExportPicture(targets[2]);
        dialogs->saveFiles = {targets[3]};
        window.Print();
    }
    std::vector<std::string> refused;
    for (const std::string& target : targets)
        refused.push_back("Failed to write " + target + ": Permission denied");
    EXPECT_EQ(dialogs->messages, refused);
    for (const std::string& target : targets)
        EXPECT_EQ(testing::ReadFileBytes(target), "kept") << target;
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
}

// The trace shown is known by the file read, wherever it goes: moved to another name, an export
// onto that name is refused. A new file at its old name is the one the window reads next, refused
// as well, as the command line refuses its input.
TEST_F(ExportTest, TheTraceShownIsKnownWhereverItWasMoved) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("t2.trc", RunTraces(20))));
    const std::string trace = folder.Read("t2.trc");
    fs::rename(folder / "t2.trc", folder / "t2_old.trc");
    folder.Write("t2.trc", "another file");
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_V, Qt::Key_I}) {
        SCOPED_TRACE(key);
        dialogs->messages.clear();
        dialogs->saveFiles = {folder / "t2_old.trc"};
        PickFromFileMenu(window, key);
        EXPECT_EQ(dialogs->messages,
                  std::vector<std::string>{folder / "t2_old.trc" +
                                           " is the trace file shown: it is not written over"});
        EXPECT_EQ(folder.Read("t2_old.trc"), trace);
    }
    dialogs->messages.clear();
    EXPECT_FALSE(window.ExportCsv(folder / "t2.trc"));
    const std::string refusal =
        folder / "t2.trc" + " is the trace file shown: it is not written over";
    EXPECT_EQ(dialogs->messages, std::vector<std::string>{refusal});
    EXPECT_EQ(folder.Read("t2.trc"), "another file");
}

// A file that is not one says what it is; an export after a reload that failed says that it
// came from the traces read before, which the file no longer holds.
TEST_F(ExportTest, TheNotesSayWhatAFileIsAndWhatAnExportCameFrom) {
    TracerWindow window;
    window.show();
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder / "dir.trace");
    struct Row {
        std::string path;
        std::string kind;
    };
    const Row rows[] = {
        {folder / "fifo", "a FIFO"},
        {folder / "dir.trace", "a folder"},
        {"/dev/null", "a character device"},
    };
    for (const Row& row : rows) {
        dialogs->messages.clear();
        EXPECT_FALSE(window.OpenFile(row.path));
        EXPECT_EQ(dialogs->messages,
                  std::vector<std::string>{row.path + " is " + row.kind + ", not a regular file"});
    }

    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(20))));
    folder.Write("run.trace", "damaged");
    window.Reload();
    ASSERT_EQ(Status(window).rfind("Cannot reload: ", 0), 0u) << Status(window);
    const std::string why = Status(window).substr(15);
    ASSERT_TRUE(window.ExportCsv(folder / "out.csv"));
    EXPECT_EQ(Status(window), "Exported " + folder / "out.csv" +
                                  " from the traces read before (cannot reload: " + why + ")");
    // Once read again, an export is plainly one of the file.
    folder.Write("run.trace", TraceFileBytes(RunTraces(5)));
    window.Reload();
    ASSERT_TRUE(window.ExportCsv(folder / "out.csv"));
    EXPECT_EQ(Status(window), "Exported " + folder / "out.csv");
}

// Print to a PDF file on a full disk: the reason told, the old PDF whole, no temporary file and
// no "Printed". A FIFO as the PDF file is refused at once.
TEST_F(ExportTest, PrintToAFullDiskFailsWithTheReasonAndKeepsTheOldFile) {
    testing::SmallDisk disk("256k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(50))));
    const std::string pdf = disk.Folder() / "page.pdf";
    { std::ofstream(pdf) << "old pdf"; }
    disk.Fill("filler");
    dialogs->saveFiles = {pdf};
    EXPECT_FALSE(window.Print());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], "Failed to write " + pdf + ": No space left on device");
    std::ifstream in(pdf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old pdf");
    EXPECT_EQ(TemporaryFiles(disk.Folder().Path()), std::vector<std::string>{});
    EXPECT_EQ(Status(window).find("Printed"), std::string::npos);

    ASSERT_EQ(mkfifo((folder / "fifo.pdf").c_str(), 0600), 0);
    dialogs->messages.clear();
    dialogs->saveFiles = {folder / "fifo.pdf"};
    EXPECT_FALSE(window.Print());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].rfind(folder / "fifo.pdf" + " is a FIFO:", 0), 0u);
}

// A printer chosen and gone before the page began: nothing printed anywhere, and the user told.
TEST_F(ExportTest, APrinterGoneSinceItWasChosenPrintsNothing) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(20))));
    printers->names = {"Office"};
    dialogs->afterModal = [this] { printers->names.clear(); };
    EXPECT_FALSE(window.Print());
    EXPECT_EQ(dialogs->messages, std::vector<std::string>{
                                     "The printer Office is not available: nothing was printed."});
    EXPECT_FALSE(fs::exists(folder / "printed.pdf"));
    EXPECT_EQ(Status(window).find("Printed"), std::string::npos);
    ui::SetCurrentPrinter(ui::kPdfPrinter);
}

}  // namespace
}  // namespace QN::tracer
