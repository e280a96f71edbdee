// Soaks the kernel: 64 threads post work for a given number of seconds, to the worker pool, to
// the simulated-time and real-time queues, and through asynchronous event handlers, while the
// simulator steps (on this thread, or on its own with --async). Then the posting stops, the
// simulator runs until nothing is left, and every posted job must have run exactly once. The
// drain's budget grows with what was posted, and the drain tells a slow drain (jobs still
// running out when the budget ends) from lost jobs (none ran for a long while): a backlog that
// a sanitizer's slowness leaves is not a fault, a job that never runs is.
// Finally the threads post again while the simulator closes: what they post then may run or be
// dropped, but never twice and never after Close has returned.
//
//   orn_soak [seconds] [--async]        (default 10 seconds; exit status 0 when all held)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "kernel/orn.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPosters = 64;

enum Kind { kPool, kSimTime, kZeroDelay, kRealTime, kAsyncHandler, kKinds };
const char* const kKindNames[kKinds] = {"worker pool", "simulated time", "zero delay", "real time",
                                        "asynchronous handler"};

std::atomic<long> gRuns{0};         // every run of every job
std::atomic<long> gOutstanding{0};  // jobs posted and not run yet: counted as they complete

struct Job : ORN::EventHandler {
    explicit Job(Kind posted) : kind(posted) {}
    const Kind kind;
    std::atomic<int> runs{0};
    void Run() {
        if (runs.fetch_add(1) == 0) gOutstanding.fetch_sub(1);
        gRuns.fetch_add(1);
    }
    ORN::ActionFunction Action() {
        return ORN::ActionFunction(this, static_cast<ORN::ActionFunction::Member>(&Job::Run));
    }
};

// One posting thread: its jobs (stable addresses) and its own event, whose asynchronous handler
// is the job that the thread names before each firing.
class Poster : public ORN::EventHandler {
public:
    explicit Poster(unsigned seed) : seed_(seed) {
        event_.BindAsync(
            ORN::ActionFunction(this, static_cast<ORN::ActionFunction::Member>(&Poster::Fired)));
    }

    void Post() {
        const Kind kind = static_cast<Kind>(Next() % kKinds);
        jobs_.emplace_back(kind);
        Job& job = jobs_.back();
        gOutstanding.fetch_add(1);
        ORN::Simulator& sim = ORN::GetSimulator();
        ++posted_[kind];
        switch (kind) {
            case kPool: sim.Enqueue(job.Action()); break;
            case kSimTime: sim.Schedule(job.Action(), ORN::SimDiff(1 + Next() % 50)); break;
            case kZeroDelay: sim.Schedule(job.Action(), ORN::SimDiff(0)); break;
            case kRealTime: sim.Schedule(job.Action(), ORN::MSec * (1 + Next() % 20)); break;
            case kAsyncHandler: {
                std::lock_guard guard(firedMutex_);
                toFire_.push_back(&job);
            }
                event_();
                break;
            case kKinds: break;
        }
    }

    // Only while this poster's thread does not post (a pass over every job, so once at the end):
    // jobs that ran more than once (a firing with no job waiting counts as one), and jobs that
    // have not run, by kind.
    void Count(long& twice, long (&missing)[kKinds]) const {
        twice += strayFirings_.load();
        for (const Job& job : jobs_) {
            const int runs = job.runs.load();
            twice += runs > 1;
            missing[job.kind] += runs == 0;
        }
    }
    const long* Posted() const { return posted_; }
    std::size_t Size() const { return jobs_.size(); }

private:
    // The asynchronous handler: runs the oldest job that was fired and not yet run.
    void Fired() {
        Job* job = nullptr;
        {
            std::lock_guard guard(firedMutex_);
            if (toFire_.empty()) {
                strayFirings_++;
                return;
            }
            job = toFire_.front();
            toFire_.pop_front();
        }
        job->Run();
    }
    unsigned Next() {
        seed_ = seed_ * 1103515245u + 12345u;
        return seed_ >> 8;
    }

    unsigned seed_;
    std::deque<Job> jobs_;
    ORN::Event event_;
    std::mutex firedMutex_;
    std::deque<Job*> toFire_;
    std::atomic<long> strayFirings_{0};
    long posted_[kKinds] = {};
};

// Runs `post` on every poster's thread until `stop` is set.
std::vector<std::thread> StartPosting(std::vector<std::unique_ptr<Poster>>& posters,
                                      std::atomic<bool>& stop) {
    std::vector<std::thread> threads;
    for (auto& poster : posters)
        threads.emplace_back([&stop, p = poster.get()] {
            while (!stop.load()) {
                p->Post();
                std::this_thread::sleep_for(200us);
            }
        });
    return threads;
}

void Join(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) thread.join();
    threads.clear();
}

// A drain ends when every job has run, when no job has run for kStall (lost jobs: nothing that
// is still queued waits that long, since every job is due within 50 ticks or 20 ms), or when its
// budget, a base plus a time per posted job, is spent while jobs still run (a slow drain).
constexpr auto kStall = 30s;
constexpr auto kBaseBudget = 60s;
// Per posted job: the backlog left when the posting stops is a fraction of what was posted (a
// fifth in a 600 s soak under ThreadSanitizer at load 30, which drained at 17,600 jobs/s).
constexpr auto kBudgetPerJob = 50us;

struct Drain {
    long atStart = 0;
    long left = 0;
    bool stalled = false;
    Clock::duration took{};
    Clock::duration budget{};
};

Drain DrainAll(ORN::Simulator& sim, bool async, long posted) {
    Drain drain;
    drain.atStart = gOutstanding.load();
    drain.budget = kBaseBudget + posted * kBudgetPerJob;
    const auto start = Clock::now();
    long seen = drain.atStart;
    auto lastProgress = start;
    for (;;) {
        const long left = gOutstanding.load();
        const auto now = Clock::now();
        if (left != seen) {
            seen = left;
            lastProgress = now;
        }
        drain.left = left;
        drain.took = now - start;
        if (left <= 0) break;
        if (now - lastProgress >= kStall) {
            drain.stalled = true;
            break;
        }
        if (drain.took >= drain.budget) break;
        if (async) std::this_thread::sleep_for(10ms);
        else sim.Step();
    }
    return drain;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    bool async = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--async") == 0) async = true;
        else seconds = std::atof(argv[i]);
    }
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: orn_soak [seconds] [--async]\n");
        return 2;
    }

    ORN::Simulator& sim = ORN::GetSimulator();
    std::vector<std::unique_ptr<Poster>> posters;
    for (int i = 0; i < kPosters; ++i) posters.push_back(std::make_unique<Poster>(1234u + i));

    // Posting while the simulator steps.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads = StartPosting(posters, stop);
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    if (async) {
        sim.RunAsync(1024 * 1024);
        std::this_thread::sleep_until(end);
    } else {
        while (Clock::now() < end) sim.Step();
    }
    stop = true;
    Join(threads);

    // Everything posted runs: wait until each job has run (the run thread keeps stepping). The
    // jobs count themselves down as they run, so the wait looks at one number; the pass over
    // every job comes once, at the end.
    long posted = 0;
    long byKind[kKinds] = {};
    for (auto& poster : posters) {
        posted += static_cast<long>(poster->Size());
        for (int k = 0; k < kKinds; ++k) byKind[k] += poster->Posted()[k];
    }
    const Drain drain = DrainAll(sim, async, posted);
    long twice = 0;
    long missing[kKinds] = {};
    for (auto& poster : posters) poster->Count(twice, missing);
    std::printf("%.1f s, %d posting threads%s: %ld jobs posted\n", seconds, kPosters,
                async ? ", asynchronous run" : "", posted);
    for (int k = 0; k < kKinds; ++k)
        std::printf("  %-22s %ld posted, %ld never ran\n", kKindNames[k], byKind[k], missing[k]);
    const double drainSeconds = std::chrono::duration<double>(drain.took).count();
    const long drained = drain.atStart - drain.left;
    std::printf("drain: %ld of %ld outstanding jobs ran in %.1f s (%.0f jobs/s, budget %.0f s)\n",
                drained, drain.atStart, drainSeconds,
                drainSeconds > 0 ? drained / drainSeconds : 0.0,
                std::chrono::duration<double>(drain.budget).count());
    long neverRan = 0;
    for (long m : missing) neverRan += m;
    if (drain.left > 0 && drain.stalled)
        std::printf("LOST: %ld jobs left and none ran in the last %.0f s\n", drain.left,
                    std::chrono::duration<double>(kStall).count());
    else if (drain.left > 0)
        std::printf("SLOW: %ld jobs left, still running out when the budget ended\n", drain.left);
    std::printf("ran more than once: %ld, never ran: %ld\n", twice, neverRan);
    bool ok = twice == 0 && neverRan == 0;

    // Posting while the simulator closes (under --async, Close also stops the run thread).
    stop = false;
    threads = StartPosting(posters, stop);
    std::this_thread::sleep_for(50ms);
    sim.Close();
    const long runsAtClose = gRuns.load();
    std::this_thread::sleep_for(50ms);
    stop = true;
    Join(threads);
    const long runsLater = gRuns.load();
    long closingTwice = 0, notRun = 0;
    long notRunByKind[kKinds] = {};
    for (auto& poster : posters) poster->Count(closingTwice, notRunByKind);
    for (long n : notRunByKind) notRun += n;
    std::printf(
        "while closing: ran more than once: %ld, runs after Close returned: %ld, "
        "dropped: %ld\n",
        closingTwice, runsLater - runsAtClose, notRun);
    ok = ok && closingTwice == 0 && runsLater == runsAtClose;
    std::printf("%s\n", ok ? "OK" : "FAILED");
    return ok ? 0 : 1;
}
