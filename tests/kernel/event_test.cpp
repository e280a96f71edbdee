/*
 * Tests of the kernel's events and of the module's name: the order in which a firing runs
 * permanent, pool and one-shot actions, how an action's exception is reported to the log, and how
 * copying, moving and unbinding treat each kind of binding. The tests drive the process's one
 * simulator with Step and Run, compare the order of runs through a Recorder's trail string, and
 * read reports through CapturedLog. Open lifts protected counters and unbinders into public view
 * so the tests can check what an event still holds.
 */
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using test::CapturedLog;
using test::Recorder;

// Opens the protected members of an event for the tests.
template <class E>
struct Open : E {
    using E::ActionCount;
    using E::AsyncCount;
    using E::TempCount;
    using E::Unbind;
    using E::UnbindAsync;
    using E::UnbindTemp;
};

// Counts the runs of its action on the worker pool.
struct PoolCounter : EventHandler {
    void Count() { ++runs; }
    ActionFunction Action() { return test::Act(this, &PoolCounter::Count); }
    // Atomic because Count runs on a pool worker while the test thread reads the count.
    std::atomic<int> runs{0};
};

TEST(EventTest, FiresPermanentThenPoolThenOneShotActions) {
    GetSimulator().Step();  // the start updates, so that the next steps wait for the pool
    GetSimulator().Step();
    Recorder r;
    PoolCounter pool;
    Event e;
    e.Bind(r.Action(&Recorder::A));
    e.Bind(r.Action(&Recorder::B));
    e.BindTemp(r.Action(&Recorder::C));
    e.BindAsync(pool.Action());
    // The permanent A and B run first, then the one-shot C; the pool action does not run inside
    // this call.
    e();
    EXPECT_EQ("ABC", r.trail);
    // This step waits for the pool, so the pool action has run once by the next line.
    GetSimulator().Step();
    EXPECT_EQ(1, pool.runs);
    // C was dropped after the first firing, so this firing adds only "AB", and the pool runs a
    // second time.
    e();
    GetSimulator().Step();
    EXPECT_EQ("ABCAB", r.trail);
    EXPECT_EQ(2, pool.runs);
}

TEST(EventTest, AnEventBuiltFromAnActionHoldsItAsPermanent) {
    Recorder r;
    Event e(r.Action(&Recorder::A));
    e();
    e();
    EXPECT_EQ("AA", r.trail);
}

struct SelfRebinder : Module {
    void Once() {
        ++runs;
        // The expected total of 2 over two firings shows that a one-shot binding made during a
        // firing waits for the next firing.
        e->BindTemp(test::Act(this, &SelfRebinder::Once));
    }
    EventBase* e = nullptr;
    int runs = 0;
};

TEST(EventTest, AOneShotActionThatRebindsItselfRunsOncePerFiring) {
    SelfRebinder s;
    Event e;
    s.e = &e;
    e.BindTemp(test::Act(&s, &SelfRebinder::Once));
    e();
    e();
    EXPECT_EQ(2, s.runs);
}

TEST(EventTest, AThrowingActionIsReportedAndTheNextRuns) {
    CapturedLog log;
    Recorder r("m");
    Event e;
    e.Bind(r.Action(&Recorder::Throw));
    e.Bind(r.Action(&Recorder::A));
    e.BindTemp(r.Action(&Recorder::Throw));
    e.BindTemp(r.Action(&Recorder::B));
    e();
    // Each throwing action leaves "!" in the trail, and the action after it still runs, whether
    // permanent or one-shot.
    EXPECT_EQ("!A!B", r.trail);
    const std::string text = log.Text();
    const std::string head = "\nException in module: m\nException at time: 0(sim), ";
    ASSERT_EQ(0u, text.find(head));
    EXPECT_EQ(2u, [&] {
        size_t n = 0;
        // Searching again from at + 1 moves past the match just counted, so each report head is
        // counted once; the expected two are one per throw.
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
            ++n;
        return n;
    }());
}

// Throws from inside an event that a timed event fires, so that the report carries its tick.
struct TimedThrower : Module {
    explicit TimedThrower(const std::string& name) : Module(name) {
        e.Bind(test::Act(this, &TimedThrower::Throw));
    }
    void Fire() { e(); }
    void Throw() { throw 7; }
    Event e;
};

TEST(EventTest, ReportCarriesModuleNameTickAndLocalTime) {
    struct Row {
        const char* name;
        const char* expectedStart;
    };
    const Row rows[] = {
        {"top.m", "\nException in module: top.m\nException at time: 42(sim), "},
        {"", "\nException in module: \nException at time: 42(sim), "},
    };
    // Runs the start-up steps first, as the first test does, so that Run reaches the action
    // scheduled at 42.
    GetSimulator().Step();
    GetSimulator().Step();
    for (const Row& row : rows) {
        CapturedLog log;
        TimedThrower t(row.name);
        // SimTime(42) is an absolute time, so the report's tick reads 42(sim).
        t.Schedule(&TimedThrower::Fire, SimTime(42));
        GetSimulator().Run();
        const std::string text = log.Text();
        // The unnamed row shows that a Module keeps its module line even with an empty name,
        // unlike the plain handler below.
        EXPECT_EQ(0u, text.find(row.expectedStart)) << text;
        // Then the local date and time text, a line end and the exception's own description,
        // which ends its line.
        const std::string date = RealTime::Now().DateString(true);
        EXPECT_NE(std::string::npos, text.find(date)) << text;
        // throw 7 gives the description "7", which ends the log on a line of its own.
        EXPECT_EQ("\n7\n", text.substr(text.size() - 3));
    }
}

TEST(EventTest, PlainHandlerReportHasNoModuleLine) {
    struct Plain : EventHandler {
        void Throw() { throw std::string("text"); }
    } p;
    CapturedLog log;
    Event e(test::Act(&p, &Plain::Throw));
    e();
    // A plain EventHandler's report begins directly with the time line, and the thrown string is
    // its description.
    EXPECT_EQ(0u, log.Text().find("\nException at time: 0(sim), "));
    EXPECT_EQ("\ntext\n", log.Text().substr(log.Text().size() - 6));
}

// Copies are member by member, the one-shot actions included: a copy fires its own and leaves
// the original's queued; an assignment replaces the target's, also with none.
TEST(EventTest, CopiesCarryTheirOwnOneShotActions) {
    Recorder r;
    Event original;
    original.Bind(r.Action(&Recorder::A));
    original.BindTemp(r.Action(&Recorder::B));
    Event copy(original);
    copy();
    EXPECT_EQ("AB", r.trail);
    original();
    EXPECT_EQ("ABAB", r.trail);

    Event withOneShot;
    withOneShot.BindTemp(r.Action(&Recorder::C));
    Event plain;
    plain.Bind(r.Action(&Recorder::D));
    withOneShot = plain;  // its one-shot action goes
    plain = copy;         // gets copy's permanent action only: copy's one-shot one has run
    Event fresh;
    Event source;
    source.BindTemp(r.Action(&Recorder::C));
    fresh = source;
    r.trail.clear();
    withOneShot();
    plain();
    fresh();
    fresh();
    // Traced: withOneShot fires only D, plain fires only A, and fresh fires C on its first firing
    // and nothing on its second.
    EXPECT_EQ("DAC", r.trail);
}

// The first one-shot actions of an event bound from several threads at once: none is lost.
TEST(EventTest, FirstOneShotActionsFromSeveralThreadsAreAllKept) {
    struct Counter : EventHandler {
        void Count() { ++runs; }
        std::atomic<int> runs{0};
    } counter;
    constexpr int kThreads = 8;
    // The race is repeated over 50 rounds so that overlapping first bindings are likely to happen
    // at least once.
    for (int round = 0; round < 50; ++round) {
        Event e;
        std::atomic<int> ready{0};
        std::vector<std::thread> binders;
        for (int t = 0; t < kThreads; ++t)
            binders.emplace_back([&] {
                ++ready;
                while (ready.load() < kThreads) std::this_thread::yield();
                e.BindTemp(test::Act(&counter, &Counter::Count));
            });
        for (std::thread& binder : binders) binder.join();
        counter.runs = 0;
        e();
        EXPECT_EQ(kThreads, counter.runs.load()) << "round " << round;
    }
}

TEST(EventTest, MoveReversesPermanentAndAsyncButKeepsOneShotOrder) {
    Recorder r;
    Open<Event> from, to;
    to.Bind(r.Action(&Recorder::D));
    from.Bind(r.Action(&Recorder::A));
    from.Bind(r.Action(&Recorder::B));
    from.Bind(r.Action(&Recorder::C));
    from.BindTemp(r.Action(&Recorder::A));
    from.BindTemp(r.Action(&Recorder::B));
    from.BindAsync(r.Action(&Recorder::A));
    from.BindAsync(r.Action(&Recorder::B));
    to.Move(from);
    EXPECT_TRUE(from.Empty());
    EXPECT_EQ(2u, to.AsyncCount());
    // With the async actions reversed, the first unbind returns the action bound as A, and the
    // second the one bound as B.
    EXPECT_EQ(r.Action(&Recorder::A).GetMember(), to.UnbindAsync().GetMember());
    EXPECT_EQ(r.Action(&Recorder::B).GetMember(), to.UnbindAsync().GetMember());
    to();
    // D stays first, the moved permanent actions follow in reverse (C, B, A), then the one-shot
    // actions in the order they were bound (A, B).
    EXPECT_EQ("DCBAAB", r.trail);
}

TEST(EventTest, UnbindTakesLastPermanentAndFirstOneShot) {
    Recorder r;
    Open<Event> e;
    e.Bind(r.Action(&Recorder::A));
    e.Bind(r.Action(&Recorder::B));
    e.BindTemp(r.Action(&Recorder::C));
    e.BindTemp(r.Action(&Recorder::D));
    // Each unbind hands back the action it removes, called at once here: B for the permanent list,
    // C for the one-shot one; A and D stay.
    e.Unbind()();
    e.UnbindTemp()();
    EXPECT_EQ("BC", r.trail);
    EXPECT_EQ(1u, e.ActionCount());
    EXPECT_EQ(1u, e.TempCount());

    Open<Event> none;
    for (auto unbind :
         {&Open<Event>::Unbind, &Open<Event>::UnbindTemp, &Open<Event>::UnbindAsync}) {
        try {
            (none.*unbind)();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::out_of_range& error) {
            // Each of the three unbinders throws the same out_of_range text on an empty event.
            EXPECT_STREQ("ActionContainer<0>", error.what());
        }
    }
}

TEST(EmptyEventTest, DropsBindingsAndRefusesToUnbind) {
    Recorder r;
    Open<EmptyEvent> e;
    e.Bind(r.Action(&Recorder::A));
    e.BindTemp(r.Action(&Recorder::A));
    e.BindAsync(r.Action(&Recorder::A));
    // Every binding was dropped, so the event reports empty and firing it runs nothing.
    EXPECT_TRUE(e.Empty());
    e();
    EXPECT_EQ("", r.trail);
    struct Row {
        ActionFunction (Open<EmptyEvent>::*unbind)();
        const char* text;
    };
    const Row rows[] = {
        {&Open<EmptyEvent>::Unbind, "EmptyEvent::Unbind"},
        {&Open<EmptyEvent>::UnbindTemp, "EmptyEvent::UnbindTemp"},
        {&Open<EmptyEvent>::UnbindAsync, "EmptyEvent::UnbindAsync"},
    };
    for (const Row& row : rows) {
        try {
            (e.*row.unbind)();
            ADD_FAILURE() << row.text;
        } catch (const std::logic_error& error) {
            // Unlike Event, each unbinder throws a logic_error that names itself.
            EXPECT_STREQ(row.text, error.what());
        }
    }
    // Moving into an EmptyEvent drops the bindings; moving out of one moves nothing.
    Event full(r.Action(&Recorder::A));
    e.Move(full);
    EXPECT_TRUE(full.Empty());
    full.Move(NullEvent);
    EXPECT_TRUE(full.Empty());
}

TEST(ModuleTest, KeepsItsName) {
    // A default module's name is empty, and a copy keeps the name of its source.
    EXPECT_EQ("", Module().GetName());
    EXPECT_EQ("top.child", Module("top.child").GetName());
    Module copy = Module("a");
    EXPECT_EQ("a", copy.GetName());
}

}  // namespace
}  // namespace ORN
