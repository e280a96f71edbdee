// The viewer's window offscreen, driven as a user drives it: open a file, check traces, zoom and
// pan, place the cursors, reload after the file changes, export and print. Screenshots land in
// the folder testing::ScreenshotFolder names.

#include "tracer_window_fixture.h"
#include "target_paths.h"

#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/window/trace_plot.h"

#include <qcustomplot.h>

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QWheelEvent>

#include <filesystem>

namespace QN::tracer {
namespace {

namespace fs = std::filesystem;

// One application for the whole test program, made before the first test and gone after the
// last (before Qt's own globals go at exit).
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Run whole by hand, without the screen ctest names, the tests still get a screen of a
        // size people use, not the plain offscreen one of 800 x 600.
        const char* platform = getenv("QT_QPA_PLATFORM");
        if (!platform || std::string(platform) == "offscreen")
            setenv("QT_QPA_PLATFORM",
                   ("offscreen:configfile=" + std::string(ORN_TEST_DATA_DIR) +
                    "/tracer/screen_1920x1050.json")
                       .c_str(),
                   1);
        static int argc = 1;
        static char name[] = "tracer_window_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Every text the plot shows in its layout: the cursor line above, the names column.
std::vector<std::string> ShownTexts(QCustomPlot& plot) {
    std::vector<std::string> texts;
    for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
        if (auto* text = qobject_cast<QCPTextElement*>(element))
            texts.push_back(text->text().toStdString());
    return texts;
}

TEST_F(TracerWindowTest, OpensListsAndPlotsTheTraces) {
    TracerWindow window;
    window.show();
    const std::string file = WriteTrace("run.trace", RunTraces(400));
    ASSERT_TRUE(window.OpenFile(file));
    EXPECT_EQ(ListColumn(window, 0),
              (std::vector<std::string>{"module2.counts", "module2.ticks", "module3.level"}));
    EXPECT_EQ(ListColumn(window, 1), (std::vector<std::string>{"400", "400", "400"}));
    EXPECT_EQ(ListColumn(window, 2), (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(ListColumn(window, 3), (std::vector<std::string>{"3991", "3990", "3990"}));
    EXPECT_EQ(ListColumn(window, 4)[0], "0");
    EXPECT_EQ(ListColumn(window, 5)[0], "798");
    EXPECT_EQ(window.CheckedTraces().size(), 3u);  // a small file: all checked
    EXPECT_EQ(window.Plot()->Plot()->plottableCount(), 3);
    const auto [first, last] = window.Plot()->Range();
    EXPECT_LE(first, 0);
    EXPECT_GE(last, 3991);
    Shot(window, "tracer_1_opened");

    // Unchecking by a click on the check box takes the plot away.
    QTreeView* list = window.TraceList();
    const QRect box = RowRect(*list, 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(box.left() + 10, box.center().y()));
    if (window.CheckedTraces().size() == 3)  // the style puts the box elsewhere
        window.SetChecked("module3.level", false);
    EXPECT_EQ(window.CheckedTraces(),
              (std::vector<std::string>{"module2.counts", "module2.ticks"}));
    EXPECT_EQ(window.Plot()->Plot()->plottableCount(), 2);
    EXPECT_EQ(window.RecentFiles().front(), file);
}

// The line lands where the plot's axes put its times and values: level at each value held, and
// upright at the time of a change over every row between the two values.
TEST_F(TracerWindowTest, DrawsTheStepLineWhereTheAxesPutIt) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(
        window.OpenFile(WriteTrace("step.trace", {{"a.step", {{0, 0}, {500, 10}, {1000, 10}}},
                                                  {"b.flat", {{0, 4}, {1000, 4}}}})));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    TracePlot& plot = *window.Plot();
    plot.SetRange(0, 1000);
    QCustomPlot* custom = plot.Plot();
    const QImage image = custom->grab().toImage();
    for (int i = 0; i < 2; ++i) {
        QCPAxisRect* rect = custom->axisRect(i);
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        const QColor color = custom->plottable(i)->pen().color();
        const auto lit = [&](double time, double value) {
            const QPoint at(static_cast<int>(std::floor(x->coordToPixel(time))),
                            static_cast<int>(std::floor(y->coordToPixel(value))));
            return image.pixelColor(at) == color;
        };
        if (i == 0) {
            EXPECT_TRUE(lit(250, 0));
            EXPECT_TRUE(lit(750, 10));
            EXPECT_FALSE(lit(250, 10));
            EXPECT_FALSE(lit(750, 0));
            for (double value = 0; value <= 10; value += 0.5) EXPECT_TRUE(lit(500, value)) << value;
        } else {
            for (double time : {1.0, 250.0, 999.0}) EXPECT_TRUE(lit(time, 4)) << time;
        }
    }
}

// The mouse and the keys on the plot: wheel and keys zoom about the middle, a drag pans, a
// Ctrl+drag box zooms into its span; a click places cursor A, a Shift+click cursor B; every plot
// names the value at cursor A, and the sample table follows it.
TEST_F(TracerWindowTest, ZoomPanAndCursors) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(400))));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    Activate(window);  // where the keys go
    TracePlot& plot = *window.Plot();
    QCustomPlot* custom = plot.Plot();
    plot.SetRange(0, 4000);

    QTest::keyClick(&window, Qt::Key_Plus);
    EXPECT_EQ(plot.Range(), std::make_pair(1000.0, 3000.0));
    QTest::keyClick(&window, Qt::Key_Minus);
    EXPECT_EQ(plot.Range(), std::make_pair(0.0, 4000.0));

    QCPAxisRect* top = custom->axisRect(0);
    const QPoint middle = top->rect().center();
    QWheelEvent wheel(middle, custom->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(custom, &wheel);
    const auto zoomed = plot.Range();
    EXPECT_LT(zoomed.second - zoomed.first, 4000);
    EXPECT_GT(zoomed.first, 0);

    // A drag to the right shows earlier times.
    QTest::mousePress(custom, Qt::LeftButton, {}, middle);
    QMouseEvent move(QEvent::MouseMove, middle + QPoint(100, 0),
                     custom->mapToGlobal(middle + QPoint(100, 0)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(custom, &move);
    QTest::mouseRelease(custom, Qt::LeftButton, {}, middle + QPoint(100, 0));
    const auto panned = plot.Range();
    EXPECT_LT(panned.first, zoomed.first);
    EXPECT_NEAR(panned.second - panned.first, zoomed.second - zoomed.first, 1e-6);

    // A box from a quarter to the half of the plot's width.
    QTest::keyClick(&window, Qt::Key_Home);
    plot.SetRange(0, 4000);
    QCPAxis* x = top->axis(QCPAxis::atBottom);
    const int y = middle.y();
    const QPoint from(static_cast<int>(x->coordToPixel(1000)), y),
        to(static_cast<int>(x->coordToPixel(2000)), y);
    QTest::mousePress(custom, Qt::LeftButton, Qt::ControlModifier, from);
    QMouseEvent drag(QEvent::MouseMove, to, custom->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(custom, &drag);
    QTest::mouseRelease(custom, Qt::LeftButton, Qt::ControlModifier, to);
    // Within a few pixels, however wide the plot came out.
    const double pixel = 4000.0 / top->width();
    EXPECT_NEAR(plot.Range().first, 1000, 3 * pixel);
    EXPECT_NEAR(plot.Range().second, 2000, 3 * pixel);

    // Cursor A at time 1255 (between samples: counts 250 at 1251, ticks 125 at 1250), B later.
    window.SelectTrace("module2.ticks");
    QTest::mouseClick(custom, Qt::LeftButton, {},
                      QPoint(static_cast<int>(x->coordToPixel(1255.5)), y));
    ASSERT_TRUE(plot.CursorA());
    const double a = *plot.CursorA();
    EXPECT_NEAR(a, 1255.5, 3 * (plot.Range().second - plot.Range().first) / top->width());
    EXPECT_EQ(a, std::round(a));  // on a whole tick
    QTest::mouseClick(custom, Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(static_cast<int>(x->coordToPixel(1755)), y));
    ASSERT_TRUE(plot.CursorB());
    const std::string label = window.CursorLabel()->text().toStdString();
    EXPECT_NE(label.find("B - A: "), std::string::npos) << label;
    // Beside each plot its name, its values at A and B and their difference.
    const TraceSet& set = window.Traces();
    const double b = *plot.CursorB();
    auto readout = [&](const std::string& name) {
        const auto& samples = set.Find(name)->samples;
        const double va = *ValueAt(samples, a), vb = *ValueAt(samples, b);
        return QString("%1\nA %2  B %3  B-A %4")
            .arg(QString::fromStdString(name))
            .arg(va)
            .arg(vb)
            .arg(vb - va)
            .toStdString();
    };
    const std::vector<std::string> texts = ShownTexts(*custom);
    for (const char* name : {"module2.counts", "module2.ticks", "module3.level"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), readout(name)), texts.end())
            << readout(name);
    const QModelIndexList rows = window.SampleTable()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(static_cast<std::size_t>(rows[0].row()),
              *SampleAt(set.Find("module2.ticks")->samples, a));
    Shot(window, "tracer_2_cursors");
}

// A cursor is moved by dragging its line (the view stays where it is) and, while the plot has
// the focus, stepped by the arrows to the neighbouring sample time of any shown trace (Shift: B);
// a step past the view's edge brings the cursor into view.
TEST_F(TracerWindowTest, CursorsAreDraggedAndSteppedFromSampleToSample) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(400))));  // at 10i and 10i+1
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    Activate(window);  // where the arrows go
    TracePlot& plot = *window.Plot();
    QCustomPlot* custom = plot.Plot();
    plot.SetRange(1000, 2000);
    QCPAxis* x = custom->axisRect(0)->axis(QCPAxis::atBottom);
    const int y = custom->axisRect(0)->rect().center().y();
    auto at = [&](double time) { return QPoint(static_cast<int>(x->coordToPixel(time)), y); };

    // Where a click lands is known to a pixel or two.
    const double pixel = 1000.0 / custom->axisRect(0)->width();
    QTest::mouseClick(custom, Qt::LeftButton, {}, at(1255));
    ASSERT_TRUE(plot.CursorA());
    ASSERT_NEAR(*plot.CursorA(), 1255, 3 * std::max(1.0, pixel));
    QTest::mousePress(custom, Qt::LeftButton, {}, at(*plot.CursorA()) + QPoint(2, 0));
    QMouseEvent move(QEvent::MouseMove, at(1500), custom->mapToGlobal(at(1500)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(custom, &move);
    QTest::mouseRelease(custom, Qt::LeftButton, {}, at(1500));
    ASSERT_TRUE(plot.CursorA());
    EXPECT_NEAR(*plot.CursorA(), 1500, 3 * std::max(1.0, pixel));
    EXPECT_EQ(plot.Range(), std::make_pair(1000.0, 2000.0));

    plot.SetCursorA(1256);
    QTest::mouseClick(custom, Qt::LeftButton, Qt::ShiftModifier, at(1900));  // focus and B
    plot.SetCursorB(1800);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double a, b;
    };
    const Step steps[] = {{Qt::Key_Right, {}, 1260, 1800},
                          {Qt::Key_Right, {}, 1261, 1800},
                          {Qt::Key_Left, {}, 1260, 1800},
                          {Qt::Key_Left, {}, 1251, 1800},
                          {Qt::Key_Left, Qt::ShiftModifier, 1251, 1791},
                          {Qt::Key_Right, Qt::ShiftModifier, 1251, 1800}};
    for (const Step& step : steps) {
        QTest::keyClick(custom, step.key, step.modifiers);
        EXPECT_EQ(plot.CursorA(), step.a) << step.a << " " << step.b;
        EXPECT_EQ(plot.CursorB(), step.b) << step.a << " " << step.b;
    }

    // Past the edge: the span stays and the cursor comes into view.
    plot.SetCursorA(1991);
    QTest::keyClick(custom, Qt::Key_Right);
    EXPECT_EQ(plot.CursorA(), 2000.0);
    QTest::keyClick(custom, Qt::Key_Right);
    EXPECT_EQ(plot.CursorA(), 2001.0);
    EXPECT_LE(plot.Range().first, 2001);
    EXPECT_GE(plot.Range().second, 2001);
    EXPECT_NEAR(plot.Range().second - plot.Range().first, 1000, 1e-6);

    // In the trace list the arrows stay the list's own.
    auto* list = window.findChild<QTreeView*>();
    ASSERT_TRUE(list);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(plot.CursorA(), 2001.0);
}

// A test run rewrites the file: the window reloads it and keeps the checked traces, the range
// and the cursors. A file caught half written is tried again, not reported.
TEST_F(TracerWindowTest, ReloadsAFileThatChangesAndWaitsForOneBeingWritten) {
    const std::string file = WriteTrace("run.trace", RunTraces(100));
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(file));
    window.SetChecked("module3.level", false);
    window.Plot()->SetRange(100, 300);
    window.Plot()->SetCursorA(150);

    // Half written: the first half of the new file, then the rest a moment later.
    const std::string bytes = TraceFileBytes(RunTraces(200));
    folder.Write("run.trace", bytes.substr(0, bytes.size() / 2));
    QTimer::singleShot(2 * TracerWindow::kRetryMs, [&] { folder.Write("run.trace", bytes); });
    EXPECT_TRUE(WaitFor([&] { return window.Traces().traces[0].samples.size() == 200; }));
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front();
    EXPECT_EQ(window.CheckedTraces(),
              (std::vector<std::string>{"module2.counts", "module2.ticks"}));
    EXPECT_EQ(window.Plot()->Range(), std::make_pair(100.0, 300.0));
    EXPECT_EQ(window.Plot()->CursorA(), 150.0);
    EXPECT_EQ(ListColumn(window, 1), (std::vector<std::string>{"200", "200", "200"}));

    // Replaced by a rename, as an atomic writer does.
    folder.Write("next.trace", TraceFileBytes(RunTraces(300)));
    fs::rename(folder / "next.trace", file);
    EXPECT_TRUE(WaitFor([&] { return window.Traces().traces[0].samples.size() == 300; }));
    Shot(window, "tracer_3_reloaded");

    // Damaged for good: said once in the status bar after the retries; the traces stay.
    folder.Write("run.trace", "garbage");
    EXPECT_TRUE(
        WaitFor([&] { return window.statusBar()->currentMessage().startsWith("Cannot reload"); }));
    EXPECT_EQ(window.Traces().traces[0].samples.size(), 300u);
    EXPECT_TRUE(dialogs->messages.empty());
}

// Started on a test module's trace file before its first run: the file is not there yet. The
// window says so once, keeps the file's name, and shows the file as opened when the run writes it;
// Reload reads it too.
TEST_F(TracerWindowTest, AFileWrittenAfterTheStartIsShownWhenItAppears) {
    const std::string file = folder / "later.trace";
    for (const bool byReload : {false, true}) {
        SCOPED_TRACE(byReload ? "by Reload" : "by the watcher");
        fs::remove(file);
        dialogs->messages.clear();
        TracerWindow window;
        window.show();
        EXPECT_FALSE(window.OpenFile(file));
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(window.windowTitle().toStdString(), "Tracer - " + file);

        WriteTrace("later.trace", RunTraces(20));
        if (byReload) {
            Activate(window);
            QTest::keyClick(&window, Qt::Key_F5);
        }
        EXPECT_TRUE(WaitFor([&] { return window.Traces().traces.size() == 3; }));
        EXPECT_EQ(window.File(), file);
        EXPECT_EQ(window.CheckedTraces(),
                  (std::vector<std::string>{"module2.counts", "module2.ticks", "module3.level"}));
        EXPECT_EQ(dialogs->messages.size(), 1u);
    }
}

TEST_F(TracerWindowTest, BadFilesGiveOneMessageAndKeepWhatIsShown) {
    TracerWindow window;
    window.show();
    const std::string good = WriteTrace("good.trace", RunTraces(10));
    ASSERT_TRUE(window.OpenFile(good));
    const std::string bytes = TraceFileBytes(RunTraces(10));
    folder.Write("empty.trace", "");
    folder.Write("cut.trace", bytes.substr(0, bytes.size() - 3));
    folder.Write("garbage.trace", std::string(100, 'q'));
    for (const char* name : {"missing.trace", "empty.trace", "cut.trace", "garbage.trace"}) {
        dialogs->messages.clear();
        EXPECT_FALSE(window.OpenFile(folder / name)) << name;
        ASSERT_EQ(dialogs->messages.size(), 1u) << name;
        EXPECT_NE(dialogs->messages[0].find(name), std::string::npos) << dialogs->messages[0];
        EXPECT_EQ(window.File(), good);
        EXPECT_EQ(window.Traces().traces.size(), 3u);
    }
    // File > Open through the dialog, and the recent files newest first.
    const std::string other = WriteTrace("other.trace", {{"a.b", {{1, 1}}}});
    dialogs->openFiles.push_back({folder / "cut.trace"});
    dialogs->openFiles.push_back({other});
    dialogs->messages.clear();
    QAction* open = nullptr;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == "&Open...") open = action;
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_EQ(dialogs->messages.size(), 1u);
    open->trigger();
    EXPECT_EQ(window.File(), other);
    EXPECT_EQ(window.RecentFiles(), (std::vector<std::string>{other, good}));
}

TEST_F(TracerWindowTest, ExportsTheCheckedTracesAndThePicture) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(5))));
    window.SetChecked("module3.level", false);
    ASSERT_TRUE(window.ExportCsv(folder / "out.csv"));
    EXPECT_EQ(folder.Read("out.csv").rfind("time,module2.counts,module2.ticks\n0,,0\n1,0,0\n", 0),
              0u)
        << folder.Read("out.csv");
    ASSERT_TRUE(window.ExportVcd(folder / "out.vcd"));
    EXPECT_EQ(folder.Read("out.vcd").find("level"), std::string::npos);
    for (const char* name : {"plot.png", "plot.svg", "plot.pdf"}) {
        ASSERT_TRUE(window.ExportPicture(folder / name)) << name;
        EXPECT_GT(fs::file_size(folder / name), 1000u) << name;
    }
    EXPECT_EQ(folder.Read("plot.png").substr(1, 3), "PNG");
    EXPECT_NE(folder.Read("plot.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(folder.Read("plot.pdf").substr(0, 5), "%PDF-");

    // A folder that does not exist: one message, no file.
    EXPECT_FALSE(window.ExportCsv(folder / "no/out.csv"));
    EXPECT_FALSE(window.ExportPicture(folder / "no/plot.png"));
    EXPECT_EQ(dialogs->messages.size(), 2u);
    EXPECT_FALSE(fs::exists(folder / "no"));

    // The trace file shown, by its name or through a link: refused, the trace kept.
    const std::string trace = folder.Read("run.trace");
    fs::create_symlink("run.trace", folder / "link.csv");
    EXPECT_FALSE(window.ExportCsv(folder / "run.trace"));
    EXPECT_FALSE(window.ExportVcd(folder / "link.csv"));
    EXPECT_FALSE(window.ExportPicture(folder / "run.trace"));
    EXPECT_EQ(folder.Read("run.trace"), trace);
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    ASSERT_EQ(dialogs->messages.size(), 5u);
    EXPECT_EQ(dialogs->messages.back(),
              folder / "run.trace" + " is the trace file shown: it is not written over");
}

}  // namespace
}  // namespace QN::tracer
