/*
 * Tests the kernel's action types: ActionFunction's emptiness and calls, ActionContainer<1> as a
 * single slot, and ActionContainer<0> and ActionQueue as growing lists. Each test runs actions
 * from a Recorder, whose members each add a letter to its trail ("!" for Throw), then checks the
 * trail and the sizes. Errors are checked by exception type and by the what() text, which is the
 * container's type name. Execute catches an action that throws, reports it to the log that
 * CapturedLog collects, and goes on with the next action. Mutator and Requeuer have actions that
 * change their own container while it runs.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using test::CapturedLog;
using test::Recorder;

// Returns the what() text of an Exception thrown by call, or "nothing thrown" if call returns
// normally; an exception of any other type passes on to the test.
template <class Exception, class Call>
std::string WhatOf(Call call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

TEST(ActionFunctionTest, IsEmptyWhenTargetOrMemberIsMissing) {
    Recorder r;
    EXPECT_FALSE(ActionFunction());
    EXPECT_FALSE(ActionFunction(&r, nullptr));
    // A null target makes the function empty just as a null member does.
    EXPECT_FALSE(ActionFunction(nullptr, static_cast<ActionFunction::Member>(&Recorder::A)));
    ActionFunction a = r.Action(&Recorder::A);
    EXPECT_TRUE(a);
    a();
    EXPECT_EQ("A", r.trail);
    a.clear();
    EXPECT_FALSE(a);
}

TEST(ActionContainerOneTest, HoldsAtMostOneAction) {
    Recorder r;
    ActionContainer<1> empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(0u, empty.GetSize());
    empty.Execute();  // nothing to run
    // Indexing and Pop on the empty single slot both throw out_of_range.
    EXPECT_EQ("ActionContainer<1>", WhatOf<std::out_of_range>([&] { empty[0]; }));
    EXPECT_EQ("ActionContainer<1>", WhatOf<std::out_of_range>([&] { empty.Pop(); }));

    ActionContainer<1> one;
    one.Add(r.Action(&Recorder::A));
    // A second Add to the full slot throws length_error and keeps A, so the size stays 1.
    EXPECT_EQ("ActionContainer<1>",
              WhatOf<std::length_error>([&] { one.Add(r.Action(&Recorder::B)); }));
    EXPECT_EQ(1u, one.GetSize());
    EXPECT_EQ("ActionContainer<1>", WhatOf<std::out_of_range>([&] { one[1]; }));
    one.Execute();
    EXPECT_EQ("A", r.trail);
    // Pop hands back the held action, which is called here, and empties the slot.
    one.Pop()();
    EXPECT_EQ("AA", r.trail);
    EXPECT_TRUE(one.Empty());
    EXPECT_EQ(0u, one.GetSize());
}

TEST(ActionContainerManyTest, RunsInOrderAndPopsTheLast) {
    Recorder r;
    ActionContainer<0> c;
    c.Add(r.Action(&Recorder::A));
    c.Add(r.Action(&Recorder::B));
    c.Add(r.Action(&Recorder::C));
    c.Execute();
    EXPECT_EQ("ABC", r.trail);
    r.trail.clear();
    // Pop takes the last action added (C), leaving A and B, so index 2 is now out of range.
    c.Pop()();
    EXPECT_EQ("C", r.trail);
    EXPECT_EQ(2u, c.GetSize());
    EXPECT_THROW(c[2], std::out_of_range);
    c.Clear();
    EXPECT_EQ("ActionContainer<0>", WhatOf<std::out_of_range>([&] { c.Pop(); }));
}

TEST(ActionContainerManyTest, ThrowingActionIsReportedAndTheNextRuns) {
    CapturedLog log;
    Recorder r("r");
    ActionContainer<0> c;
    c.Add(r.Action(&Recorder::Throw));
    c.Add(r.Action(&Recorder::B));
    c.Execute();
    // "!" is Throw's mark; B still runs after the reported exception.
    EXPECT_EQ("!B", r.trail);
    EXPECT_NE(std::string::npos, log.Text().find("\nException in module: r\nException at time: "));
    EXPECT_NE(std::string::npos, log.Text().find("\nboom"));
    // The report ends its line: what the log gets next does not run on after it.
    Log() << "next";
    EXPECT_NE(std::string::npos, log.Text().find("boom\nnext")) << log.Text();
}

// Actions that change their own container while it runs.
struct Mutator : Module {
    using Module::Module;
    void AddB() {
        trail += 'a';
        c->Add(test::Act(this, &Mutator::B));
    }
    void B() { trail += 'b'; }
    void ClearAndThrow() {
        c->Clear();
        throw std::runtime_error("cleared");
    }
    ActionContainer<0>* c = nullptr;
    std::string trail;
};

TEST(ActionContainerManyTest, AnActionAddedDuringExecuteRunsInTheSamePass) {
    Mutator m;
    ActionContainer<0> c;
    m.c = &c;
    c.Add(test::Act(&m, &Mutator::AddB));
    c.Execute();
    // B, added by AddB during Execute, runs in the same pass, giving "ab" rather than "a".
    EXPECT_EQ("ab", m.trail);
}

TEST(ActionContainerManyTest, ExceptionIsReportedForTheActionThatThrew) {
    CapturedLog log;
    Mutator m("clearer");
    ActionContainer<0> c;
    m.c = &c;
    c.Add(test::Act(&m, &Mutator::ClearAndThrow));
    c.Execute();  // the container is empty when the report is made
    // The report still names the module that threw, although its action cleared the container
    // first.
    EXPECT_NE(std::string::npos, log.Text().find("module: clearer\n"));
    EXPECT_NE(std::string::npos, log.Text().find("\ncleared"));
}

// A one-shot action that queues itself again each time it runs.
struct Requeuer : Module {
    void Again() {
        ++runs;
        q->Add(test::Act(this, &Requeuer::Again));
    }
    ActionQueue* q = nullptr;
    int runs = 0;
};

TEST(ActionQueueTest, AnActionThatQueuesItselfRunsOncePerExecute) {
    Requeuer r;
    ActionQueue q;
    r.q = &q;
    q.Add(test::Act(&r, &Requeuer::Again));
    q.Execute();
    // Only the action present when Execute starts runs; the copy it queues waits for the next
    // Execute, so one action remains each time.
    EXPECT_EQ(1, r.runs);
    q.Execute();
    EXPECT_EQ(2, r.runs);
    EXPECT_EQ(1u, q.GetSize());
}

TEST(ActionQueueTest, PopsTheFrontAndMovesInOrder) {
    Recorder r;
    ActionQueue from, to;
    EXPECT_EQ("ActionContainer<0>", WhatOf<std::out_of_range>([&] { to.Pop(); }));
    from.Add(r.Action(&Recorder::A));
    from.Add(r.Action(&Recorder::B));
    to.Add(r.Action(&Recorder::C));
    // Move appends A and B after C and empties from, so the order is C, A, B.
    to.Move(from);
    EXPECT_TRUE(from.Empty());
    EXPECT_EQ(3u, to.GetSize());
    ActionQueue copy;
    // The copy keeps its own three actions, so it runs CAB again after to has been emptied.
    copy = to;
    to.Pop()();
    EXPECT_EQ("C", r.trail);
    to.Execute();
    EXPECT_EQ("CAB", r.trail);
    EXPECT_TRUE(to.Empty());
    copy.Execute();
    EXPECT_EQ("CABCAB", r.trail);
}

TEST(ActionQueueTest, ThrowingActionIsReportedAndTheQueueGoesOn) {
    CapturedLog log;
    Recorder r("q");
    ActionQueue q;
    q.Add(r.Action(&Recorder::Throw));
    q.Add(r.Action(&Recorder::A));
    q.Execute();
    EXPECT_EQ("!A", r.trail);
    // Execute empties the queue even though one of its actions threw.
    EXPECT_TRUE(q.Empty());
    EXPECT_NE(std::string::npos, log.Text().find("module: q\n"));
}

}  // namespace
}  // namespace ORN
