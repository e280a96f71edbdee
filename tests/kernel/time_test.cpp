/*
 * Checks the kernel's time types: SimTime as an unsigned 32-bit tick count that wraps around, the
 * duration constants, SimDiff products that refuse any count the ticks cannot hold, and RealTime
 * as days since 1601 UTC with its texts. The product table builds each product inside a lambda, so
 * a row's out_of_range is thrown and caught inside the loop instead of while the table is being
 * built. The local-zone test changes TZ through a scoped environment and calls tzset again after
 * the scope ends, so the tests after it see their starting zone.
 */
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "kernel/orn.h"
#include "support/scoped_environment.h"

namespace ORN {
namespace {

TEST(SimTimeTest, WrapsModulo2To32AndComparesUnsigned) {
    // 4294967295 is the largest count: one tick more wraps to 0, and six more give 5 (2^32 + 5).
    // Comparison is unsigned, so this value stays greater than 1.
    SimTime t(4294967295u);
    t += Tick;
    EXPECT_EQ(0u, t.Get());
    t -= Tick;
    EXPECT_EQ(4294967295u, t.Get());
    EXPECT_EQ(5u, (SimTime(4294967295u) + Tick * 6).Get());
    EXPECT_TRUE(SimTime(4294967295u) > SimTime(1));
    EXPECT_TRUE(SimTime(3) <= SimTime(3));
    EXPECT_TRUE(SimTime(3) != SimTime(4));
}

TEST(SimTimeTest, PrintsTheBareCount) {
    std::ostringstream out;
    out << SimTime(1234);
    EXPECT_EQ("1234", out.str());
}

TEST(TimeConstantsTest, AreTheChainedQuotientsBitForBit) {
    EXPECT_EQ(1000000000u, GigaTick.Get());
    EXPECT_EQ(10u, (Tick * 10).Get());
    // Sec and Minute are fractions of a day held as doubles. 1.0 / 24 / 60 rounds differently from
    // 1.0 / 1440, so the pair of checks below pins the chained division bit for bit.
    EXPECT_EQ(1.0 / 86400, Sec.Get());
    EXPECT_NE(1.0 / 1440, Minute.Get());
    EXPECT_EQ(1.0 / 24 / 60, Minute.Get());
    EXPECT_EQ(1.0 / 86400000, MSec.Get());
    EXPECT_EQ(Sec.Get() * 10, (Sec * 10).Get());
}

// A duration times a number: exact while the tick count holds the product, refused with a text
// that names it beyond that, whether the product passes 32 bits or even 64 (where it would wrap
// back to a small count that fits).
struct ProductCase {
    const char* name;
    std::function<SimDiff()> product;
    unsigned long long ticks;  // the product; for a refused one, 0
    const char* named;         // for a refused one, what its text names
};

TEST(SimDiffTest, AProductTheTickCountCannotHoldIsRefused) {
    // Worked rows: KiloTick * 4294967 is 4294967000 and fits, but 4294968 makes 4294968000 and
    // does not. A double factor truncates, so 2.5 gives 2. GigaTick * 18446744074 passes 2^64 and
    // would wrap to 290448384, which fits in 32 bits, so a check on the wrapped product alone
    // would miss it.
    const ProductCase rows[] = {
        {"largest", [] { return Tick * 4294967295u; }, 4294967295u, nullptr},
        {"giga times four", [] { return GigaTick * 4; }, 4000000000u, nullptr},
        {"kilo up to the top", [] { return KiloTick * 4294967; }, 4294967000u, nullptr},
        {"a fraction", [] { return Tick * 2.5; }, 2u, nullptr},
        {"one past the largest", [] { return Tick * 4294967296ull; }, 0, "1 ticks * 4294967296"},
        {"tick times 2^32", [] { return Tick * (1ull << 32); }, 0, "1 ticks * 4294967296"},
        {"giga times five", [] { return GigaTick * 5; }, 0, "1000000000 ticks * 5"},
        {"kilo one past", [] { return KiloTick * 4294968; }, 0, "1000 ticks * 4294968"},
        {"past 64 bits", [] { return GigaTick * 18446744074ull; }, 0,
         "1000000000 ticks * 18446744074"},
        {"negative", [] { return Tick * -1; }, 0, "1 ticks * -1"},
        {"a double past the top", [] { return Tick * 4294967296.0; }, 0, "1 ticks * 4294967296"},
    };
    for (const ProductCase& row : rows) {
        if (!row.named) {
            EXPECT_EQ(row.product().Get(), row.ticks) << row.name;
            continue;
        }
        try {
            const SimDiff product = row.product();
            ADD_FAILURE() << row.name << ": taken as " << product.Get() << " ticks";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(row.named), std::string::npos)
                << row.name << ": " << e.what();
            // Each refusal text must name both the factors and the limit 4294967295.
            EXPECT_NE(std::string(e.what()).find("4294967295"), std::string::npos) << row.name;
        }
    }
}

// A delay refused where it is written never reaches the queue: nothing runs at the wrapped time.
TEST(SimDiffTest, ARefusedDelayIsNeverScheduled) {
    Simulator& sim = GetSimulator();
    struct Target : EventHandler {
        bool ran = false;
        void Run() { ran = true; }
    } target;
    // The product throws while the argument is evaluated, so Schedule is never entered. A wrapped
    // GigaTick * 5 would be 705032704 ticks, well inside the 4e9-tick run below, and would have
    // fired.
    EXPECT_THROW(target.Schedule(&Target::Run, GigaTick * 5), std::out_of_range);
    EXPECT_THROW(target.Schedule(&Target::Run, Tick * (1ull << 32)), std::out_of_range);
    sim.Run(GigaTick * 4);
    EXPECT_FALSE(target.ran);
}

TEST(RealTimeTest, CalendarPartsAreDaysSince1601Utc) {
    // Twelve hours is half a day, so noon on the second day is 1.5.
    EXPECT_EQ(0.0, RealTime(1601, 1, 1, 0, 0, 0, 0).Get());
    EXPECT_EQ(1.5, RealTime(1601, 1, 2, 12, 0, 0, 0).Get());
    // Unix epoch: 134774 days after 1601.
    EXPECT_EQ(134774.0, RealTime(1970, 1, 1, 0, 0, 0, 0).Get());
    // Parts that name no instant give day 0.
    EXPECT_EQ(0.0, RealTime(2011, 13, 1, 0, 0, 0, 0).Get());
    // 2011 is not a leap year, and 1600 is before the epoch, so both give day 0.
    EXPECT_EQ(0.0, RealTime(2011, 2, 29, 0, 0, 0, 0).Get());
    EXPECT_EQ(0.0, RealTime(1600, 12, 31, 0, 0, 0, 0).Get());
    // Parts are 16-bit: 65536 + 2011 is 2011.
    EXPECT_EQ(RealTime(2011, 1, 13, 0, 0, 0, 0).Get(),
              RealTime(65536 + 2011, 1, 13, 0, 0, 0, 0).Get());
}

TEST(RealTimeTest, UtcTextsUseEnglishNamesAndTwelveHourClock) {
    struct Row {
        RealTime time;
        const char* text;
    };
    const Row rows[] = {
        {RealTime(2011, 1, 13, 2, 59, 37, 0), "Thu, Jan 13 2011, 2:59:37 AM"},
        {RealTime(2011, 1, 13, 0, 0, 0, 0), "Thu, Jan 13 2011, 12:00:00 AM"},
        {RealTime(2011, 1, 13, 12, 5, 9, 999), "Thu, Jan 13 2011, 12:05:09 PM"},
        {RealTime(2024, 2, 29, 23, 59, 59, 0), "Thu, Feb 29 2024, 11:59:59 PM"},
        {RealTime(1601, 1, 1, 0, 0, 0, 0), "Mon, Jan 1 1601, 12:00:00 AM"},
        {RealTime(-1.0), ", "},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, row.time.DateTimeString(false));
    EXPECT_EQ("Thu, Jan 13 2011", RealTime(2011, 1, 13, 2, 59, 37, 0).DateString(false));
    EXPECT_EQ("2:59:37 AM", RealTime(2011, 1, 13, 2, 59, 37, 0).TimeString(false));
}

TEST(RealTimeTest, LocalTextsShowTheLocalZone) {
    {
        QN::testing::ScopedEnvironment environment;
        // EST5 puts the zone five hours behind UTC, so 02:59:37 on Jan 13 UTC is 9:59:37 PM on Jan
        // 12.
        environment.Set("TZ", "EST5");  // UTC-5, no daylight saving
        tzset();
        EXPECT_EQ("Wed, Jan 12 2011, 9:59:37 PM",
                  RealTime(2011, 1, 13, 2, 59, 37, 0).DateTimeString(true));
    }
    tzset();  // later tests of this process see the zone they started with
}

TEST(RealTimeTest, NowIsTheSystemClock) {
    // time() counts seconds since 1970. Dividing by 86400 and adding 134774 turns that into days
    // since 1601. The tolerance of 2.0 / 86400 is two seconds.
    const double before = static_cast<double>(std::time(nullptr)) / 86400 + 134774;
    const double now = RealTime::Now().Get();
    EXPECT_NEAR(before, now, 2.0 / 86400);
    EXPECT_NEAR(now, RealTime().Get(), 2.0 / 86400);
    const RealTime later = RealTime(now) + Sec * 10;
    EXPECT_DOUBLE_EQ(now + 10.0 / 86400, later.Get());
}

TEST(RealTimeTest, TimeOfDayHasNoDate) {
    const RealTime t(1, 30, 0, 0);
    // 1:30 is 1.5 / 24 of a day. The value stays within a day of that, so no calendar date is
    // added.
    EXPECT_GE(t.Get(), 1.5 / 24);
    EXPECT_LT(t.Get(), 1.0 + 1.5 / 24);
}

}  // namespace
}  // namespace ORN
