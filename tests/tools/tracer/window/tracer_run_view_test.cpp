// A test run rewrites the trace shown: the kernel leaves an empty trace at the run's start and the
// whole one at its end, and a run that takes a while has the window show the empty one between.
// The user's view (the order and checks of the traces, the one selected, the range and the
// cursors) comes back with the whole trace, whatever the file held in between.

#include "tracer_window_fixture.h"
#include "target_paths.h"

#include "tools/tracer/window/trace_plot.h"

#include <QProcess>

#include <functional>

namespace QN::tracer {
namespace {

class RunViewTest : public TracerWindowTest {
protected:
    // The user's arrangement: ticks moved above counts, the level unchecked, ticks selected, a
    // span and both cursors.
    static void Arrange(TracerWindow& window) {
        window.SetChecked("module3.level", false);
        window.MoveTrace(1, 0);
        window.SelectTrace("module2.ticks");
        window.Plot()->SetRange(100, 300);
        window.Plot()->SetCursorA(150);
        window.Plot()->SetCursorB(250);
    }
    static void ExpectArranged(TracerWindow& window) {
        EXPECT_EQ(window.View(), (TraceView{{"module2.ticks", true},
                                            {"module2.counts", true},
                                            {"module3.level", false}}));
        EXPECT_EQ(CurrentName(*window.TraceList()), "module2.ticks");
        EXPECT_EQ(window.Plot()->Range(), std::make_pair(100.0, 300.0));
        EXPECT_EQ(window.Plot()->CursorA(), 150.0);
        EXPECT_EQ(window.Plot()->CursorB(), 250.0);
    }
};

// What a rewrite leaves in the file until the whole trace comes: started, then ended with the
// whole trace of 200 samples.
struct Between {
    const char* what;
    std::size_t traces;  // the file's traces meanwhile
    std::function<void()> start, finish;
};

TEST_F(RunViewTest, TheViewComesBackWithTheWholeTraceWhateverTheFileHeldBetween) {
    // Each case a file of its own: the view is remembered per file.
    std::string name, file;
    QProcess run;
    const Between cases[] = {
        {"the kernel's empty trace of a run under way", 0,
         [&] {
             run.start(ORN_TRACED_RUN_PROGRAM, {QString::fromStdString(file), "200"});
             ASSERT_TRUE(run.waitForStarted(-1)) << run.errorString().toStdString();
         },
         [&] {
             run.write("go\n");
             ASSERT_TRUE(WaitFor([&] { return run.state() == QProcess::NotRunning; }));
             EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
             EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
         }},
        {"one trace of the three", 1,
         [&] {
             WriteTrace(name, {{"module3.level", {{0, 1}, {5000, 2}}}});
         },
         [&] { WriteTrace(name, RunTraces(200)); }},
    };
    for (const Between& between : cases) {
        SCOPED_TRACE(between.what);
        name = "run" + std::to_string(&between - cases) + ".trace";
        file = WriteTrace(name, RunTraces(100));
        TracerWindow window;
        window.show();
        ASSERT_TRUE(window.OpenFile(file));
        Arrange(window);

        between.start();
        ASSERT_TRUE(WaitFor([&] { return window.Traces().traces.size() == between.traces; }));
        between.finish();
        ASSERT_TRUE(WaitFor([&] {
            return window.Traces().traces.size() == 3 &&
                   window.Traces().traces[0].samples.size() == 200;
        }));
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front();
        ExpectArranged(window);

        // Open Recent brings the same view back in the next window.
        window.close();
        TracerWindow next;
        ASSERT_TRUE(next.OpenFile(file));
        EXPECT_EQ(next.View(), window.View());
    }
}

}  // namespace
}  // namespace QN::tracer
