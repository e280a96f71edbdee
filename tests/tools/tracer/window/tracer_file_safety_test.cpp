// What the window's exports and Print may write, driven through the keys a user presses: never
// the trace file shown, whatever the name typed; never a FIFO, socket or device, whose open or
// writes could stop the window for good (each refused with its kind); a file replaced only once
// its new content is complete. A failure is told in a box with the warning sign.

#include "tracer_window_fixture.h"

#include "designer/ui/widgets/qt_services.h"
#include "platform/atomic_file.h"
#include "tools/tracer/window/trace_plot.h"

#include <QMenuBar>
#include <QMessageBox>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace QN::tracer {
namespace {

namespace fs = std::filesystem;

class FileSafetyTest : public TracerWindowTest {
protected:
    // Ctrl+P, with the window active as it is when the user presses it (a box just closed may
    // have left no window active offscreen).
    void PressPrint(TracerWindow& window) {
        Activate(window);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    }

    // The run's trace shown in the window, the window active.
    void ShowRun(TracerWindow& window) {
        window.show();
        ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(50))));
        Activate(window);
    }
};

// Ctrl+P on the PDF-file entry with the trace's own path typed, by its name or another: refused,
// the trace kept. Into a file that exists: the PDF replaces it whole, with no temporary file left;
// cancelled at the file's choice, the file stays as it was.
TEST_F(FileSafetyTest, PrintNeverWritesOverTheTraceAndReplacesItsFileWhole) {
    TracerWindow window;
    ShowRun(window);
    const std::string trace = folder.Read("run.trace");
    fs::create_symlink("run.trace", folder / "link.pdf");
    fs::create_hard_link(folder / "run.trace", folder / "hard.pdf");
    for (const std::string name : {"run.trace", "link.pdf", "hard.pdf", "./run.trace"}) {
        SCOPED_TRACE(name);
        dialogs->messages.clear();
        dialogs->saveFiles = {folder / name};
        PressPrint(window);
        EXPECT_EQ(folder.Read("run.trace"), trace);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0],
                  folder / name + " is the trace file shown: it is not written over");
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link.pdf"));

    folder.Write("page.pdf", "old");
    dialogs->messages.clear();
    dialogs->saveFiles = {folder / "page.pdf"};
    PressPrint(window);
    EXPECT_EQ(dialogs->messages, std::vector<std::string>{});
    const std::string printed = folder.Read("page.pdf");
    EXPECT_EQ(printed.substr(0, 5), "%PDF-");
    EXPECT_NE(printed.find("%%EOF"), std::string::npos);
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});

    dialogs->saveFiles = {};  // the file's choice cancelled
    PressPrint(window);
    EXPECT_EQ(folder.Read("page.pdf"), printed);
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
}

// Export CSV, VCD and Picture from the File menu and Print: a FIFO (with a reader, so that a
// window that wrote into it would not hang this test) and a device are refused with their kind,
// and nothing reaches them.
TEST_F(FileSafetyTest, ExportsAndPrintRefuseFifosAndDevicesWithTheirKind) {
    TracerWindow window;
    ShowRun(window);
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    const int reader = open((folder / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fs::create_symlink("/dev/null", folder / "null.png");
    struct Row {
        const char* what;
        std::string target;
        std::string kind;
    };
    const Row rows[] = {
        {"csv", "fifo", "a FIFO"},
        {"vcd", "fifo", "a FIFO"},
        {"picture", "null.png", "a character device"},
        {"print", "null.png", "a character device"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        dialogs->messages.clear();
        dialogs->saveFiles = {folder / row.target};
        const std::string what = row.what;
        if (what == "csv") PickFromFileMenu(window, Qt::Key_C);
        else if (what == "vcd") PickFromFileMenu(window, Qt::Key_V);
        else if (what == "picture") PickFromFileMenu(window, Qt::Key_I);
        else PressPrint(window);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].rfind(folder / row.target + " is " + row.kind + ":", 0), 0u)
            << dialogs->messages[0];
        char byte = 0;
        EXPECT_LE(read(reader, &byte, 1), 0);
    }
    close(reader);
    EXPECT_EQ(fs::symlink_status(folder / "fifo").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(folder / "null.png"));
}

// A writer killed before its rename leaves its temporary file beside the target; the window's
// next export to that target removes it, and keeps those a writer still holds (its lock on the
// file), whatever process number their names carry.
TEST_F(FileSafetyTest, AnExportRemovesWhatAKilledWriterLeftBesideItsTarget) {
    TracerWindow window;
    ShowRun(window);
    const std::string killed = ".out.csv.~orn-999999912.0.0";
    const std::string running = ".out.csv.~orn-999999913.0.0";
    folder.Write(killed, "half");
    folder.Write(running, "under way");
    const int held = open((folder / running).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    dialogs->saveFiles = {folder / "out.csv"};
    PickFromFileMenu(window, Qt::Key_C);
    close(held);
    EXPECT_EQ(folder.Read("out.csv").rfind("time,", 0), 0u);
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{running});
}

// The real boxes: a refusal shows the warning sign under the viewer's name.
TEST_F(FileSafetyTest, AFailureIsToldWithTheWarningSign) {
    TracerWindow window;
    ShowRun(window);
    ui::UiServices fakes = ui::InstallServices(ui::QtServices());
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return QTimer::singleShot(10, answer);
        icon = box->icon();
        title = box->windowTitle();
        box->accept();
    };
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(window.ExportCsv(folder / "run.trace"));
    ui::InstallServices(std::move(fakes));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(title, "Tracer");
}

}  // namespace
}  // namespace QN::tracer
