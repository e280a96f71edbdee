// Large trace files in the window: an open under a progress box whose Cancel (a click or Escape)
// leaves the window as it was, and a list of a million traces that End, Space and Up handle as
// they handle a short one.

#include "tracer_window_fixture.h"

#include "util/bin_stream.h"

#include <qcustomplot.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace QN::tracer {
namespace {

// The name of trace i of ManyTraces: in the file's order as i is.
std::string ManyName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%07d", i);
    return name;
}

// A file of count traces, all empty but the last, which has three samples; written as the kernel
// writes it without a table of a million entries first.
std::string ManyTraces(int count) {
    util::BinWriter out(200);
    out << std::string("QNTRACE") << std::uint32_t{4} << std::uint32_t{8};
    out.WriteCount(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        out << ManyName(i);
        const bool last = i == count - 1;
        out.WriteCount(last ? 3 : 0);
        if (last)
            for (std::uint32_t t : {10u, 20u, 30u}) out << t << static_cast<double>(t);
    }
    return out.Bytes();
}

class OpenTest : public TracerWindowTest {
protected:
    ~OpenTest() override { TracerWindow::openProgressed = nullptr; }

    std::string Status(TracerWindow& window) {
        return window.statusBar()->currentMessage().toStdString();
    }

    // Holds the next open's read at its first word of progress until its box is in sight and
    // answered by answer (a click, a key, or nothing), so that the read is under way, whatever
    // the machine's speed, when the user meets the box. Whether the box was seen.
    void AnswerTheBox(std::function<void(QProgressDialog&)> answer) {
        answered_.store(false);
        sawBox_ = false;
        TracerWindow::openProgressed = [this](std::uint64_t) {
            while (!answered_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        ask_ = [this, answer] {
            QProgressDialog* box = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "openProgress" && widget->isVisible())
                    box = static_cast<QProgressDialog*>(widget);
            // Answered once the user can see it: a click reaches a box only once it is drawn.
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return QTimer::singleShot(5, ask_);
            sawBox_ = true;
            answer(*box);
            answered_.store(true);
        };
        QTimer::singleShot(0, ask_);
    }
    bool SawBox() const { return sawBox_; }

    static void ClickCancel(QProgressDialog& box) {
        auto* button = box.findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(box.wasCanceled());
    }
    static void PressEscape(QProgressDialog& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.wasCanceled());
    }

private:
    std::atomic<bool> answered_{false};
    bool sawBox_ = false;
    std::function<void()> ask_;
};

// File > Open of a large file while another is shown: its progress box comes up while the file is
// read, and Cancel (a click, or Escape) keeps the file shown as it was, its traces, checks and
// title, with a note that the open was cancelled. Not cancelled, the file opens.
TEST_F(OpenTest, ALongOpenShowsItsProgressAndCancelKeepsTheFileShown) {
    TracerWindow window;
    window.show();
    const std::string first = WriteTrace("first.trace", RunTraces(50));
    ASSERT_TRUE(window.OpenFile(first));
    window.SetChecked("module2.ticks", false);
    const TraceView before = window.View();
    const std::string large = folder.Write("large.trace", ManyTraces(50000));

    using Answer = void (*)(QProgressDialog&);
    for (const Answer cancel : {&OpenTest::ClickCancel, &OpenTest::PressEscape}) {
        SCOPED_TRACE(cancel == &OpenTest::ClickCancel ? "click" : "escape");
        AnswerTheBox(cancel);
        dialogs->openFiles = {{large}};
        PickFromFileMenu(window, Qt::Key_O);
        ASSERT_TRUE(WaitFor([&] { return Status(window).rfind("Open cancelled", 0) == 0; }))
            << Status(window);
        EXPECT_TRUE(SawBox());
        EXPECT_EQ(Status(window), "Open cancelled: " + large + " was not opened");
        EXPECT_EQ(window.File(), first);
        EXPECT_EQ(window.windowTitle().toStdString(), "Tracer - " + first);
        EXPECT_EQ(window.View(), before);
        EXPECT_EQ(ListColumn(window, 1), (std::vector<std::string>{"50", "50", "50"}));
        EXPECT_EQ(window.Plot()->Plot()->plottableCount(), 2);
        EXPECT_EQ(dialogs->messages, std::vector<std::string>{});
        EXPECT_EQ(window.RecentFiles().front(), first);
    }

    // The box as the user meets it, over the window still showing the first file.
    AnswerTheBox([this, &window](QProgressDialog& box) {
        Shot(window, "tracer_open_progress_window");
        Shot(box, "tracer_open_progress_box");
    });
    dialogs->openFiles = {{large}};
    PickFromFileMenu(window, Qt::Key_O);
    ASSERT_TRUE(WaitFor([&] { return window.File() == large; }));
    EXPECT_TRUE(SawBox());
    EXPECT_EQ(window.TraceList()->model()->rowCount(), 50000);
    EXPECT_EQ(ListColumn(window, 0).back(), ManyName(49999));
}

// The window started on a file whose read takes long: the read's box takes the keys from the
// window, which has just come up, and hands them back once the file is read.
TEST_F(OpenTest, AWindowStartedOnALongReadHasTheKeysOnceTheFileIsRead) {
    TracerWindow window;
    window.show();
    AnswerTheBox(
        [](QProgressDialog& box) { ASSERT_TRUE(QTest::qWaitForWindowActive(&box, kHangGuardMs)); });
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(400))));
    EXPECT_TRUE(SawBox());
    ASSERT_TRUE(WaitFor([&] { return window.isActiveWindow(); }));
    window.Plot()->SetRange(0, 4000);
    QTest::keyClick(&window, Qt::Key_Plus);
    EXPECT_EQ(window.Plot()->Range(), std::make_pair(1000.0, 3000.0));
}

// The file the window was started on, cancelled: the window stays empty, with the note.
TEST_F(OpenTest, AnOpenCancelledAtTheStartLeavesTheWindowEmpty) {
    TracerWindow window;
    window.show();
    const std::string large = folder.Write("large.trace", ManyTraces(50000));
    AnswerTheBox(&OpenTest::PressEscape);
    EXPECT_FALSE(window.OpenFile(large));
    EXPECT_TRUE(SawBox());
    EXPECT_EQ(Status(window), "Open cancelled: " + large + " was not opened");
    EXPECT_EQ(window.File(), "");
    EXPECT_EQ(window.windowTitle().toStdString(), "Tracer");
    EXPECT_EQ(window.TraceList()->model()->rowCount(), 0);
    EXPECT_EQ(window.Plot()->Plot()->plottableCount(), 0);
    EXPECT_EQ(window.RecentFiles(), std::vector<std::string>{});
    EXPECT_EQ(dialogs->messages, std::vector<std::string>{});
}

// The file shown rewritten as a large one: the reload the watcher starts comes under the same box,
// and its Cancel keeps the traces read before; the next change is read again.
TEST_F(OpenTest, AReloadCancelledKeepsTheTracesReadBefore) {
    TracerWindow window;
    window.show();
    const std::string file = WriteTrace("run.trace", RunTraces(50));
    ASSERT_TRUE(window.OpenFile(file));
    const TraceView before = window.View();
    AnswerTheBox(&OpenTest::ClickCancel);
    folder.Write("run.trace", ManyTraces(50000));
    ASSERT_TRUE(WaitFor([&] { return Status(window).rfind("Reload cancelled", 0) == 0; }))
        << Status(window);
    EXPECT_TRUE(SawBox());
    EXPECT_EQ(Status(window), "Reload cancelled: the traces read before are shown");
    EXPECT_EQ(window.View(), before);
    EXPECT_EQ(ListColumn(window, 1), (std::vector<std::string>{"50", "50", "50"}));
    EXPECT_EQ(dialogs->messages, std::vector<std::string>{});

    folder.Write("run.trace", TraceFileBytes(RunTraces(60)));
    EXPECT_TRUE(WaitFor([&] { return ListColumn(window, 1).front() == "60"; }));
    EXPECT_EQ(window.View(), before);
}

// A test run replaces the trace shown with a new file (a new inode at the same name); its reload is
// cancelled. Export CSV, VCD and Picture from the File menu onto the trace's name are refused, as
// the command line refuses to export onto its input: the new trace, though not read, is never
// written over, nor is anything left beside it.
TEST_F(OpenTest, AReplacedTraceWhoseReloadWasCancelledIsNeverExportedOver) {
    TracerWindow window;
    window.show();
    const std::string file = WriteTrace("run.trace", RunTraces(50));
    ASSERT_TRUE(window.OpenFile(file));
    AnswerTheBox(&OpenTest::ClickCancel);
    const std::string replacement = folder.Write("run.trace.new", ManyTraces(50000));
    ASSERT_EQ(std::rename(replacement.c_str(), file.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return Status(window).rfind("Reload cancelled", 0) == 0; }))
        << Status(window);
    const std::string newTrace = folder.Read("run.trace");
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_V, Qt::Key_I}) {
        SCOPED_TRACE(key);
        dialogs->messages.clear();
        dialogs->saveFiles = {file};
        PickFromFileMenu(window, key);
        EXPECT_EQ(
            dialogs->messages,
            std::vector<std::string>{file + " is the trace file shown: it is not written over"});
        EXPECT_EQ(folder.Read("run.trace"), newTrace);
    }
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
}

// A million traces in the list: End goes to the last, shows it and lists its samples; Space ticks
// it and plots it; Up goes on from there.
TEST_F(OpenTest, EndInAListOfAMillionTracesSelectsAndShowsTheLastTrace) {
    constexpr int kCount = 1000000;
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(folder.Write("million.trace", ManyTraces(kCount))));
    QTreeView& list = *window.TraceList();
    ASSERT_EQ(list.model()->rowCount(), kCount);
    Activate(window);
    list.setFocus(Qt::OtherFocusReason);

    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(CurrentName(list), ManyName(kCount - 1));
    EXPECT_TRUE(list.viewport()->rect().contains(RowRect(list, kCount - 1).center()));
    EXPECT_EQ(window.SampleTable()->model()->rowCount(), 3);

    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(window.CheckedTraces(), std::vector<std::string>{ManyName(kCount - 1)});
    EXPECT_EQ(window.Plot()->Plot()->plottableCount(), 1);

    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(CurrentName(list), ManyName(kCount - 2));
    EXPECT_EQ(window.SampleTable()->model()->rowCount(), 0);
}

}  // namespace
}  // namespace QN::tracer
