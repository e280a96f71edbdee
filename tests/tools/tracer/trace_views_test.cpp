#include "tools/tracer/core/trace_views.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string_view>

namespace QN::tracer {
namespace {

TEST(TraceViewsTest, ATraceKeepsItsPlaceAndCheckWhileTheFileChanges) {
    struct Row {
        const char* what;
        std::vector<std::string> names;  // the file's, in its order
        TraceView view;
        TraceView arranged;
    };
    const Row rows[] = {
        {"same traces",
         {"a", "b", "c"},
         {{"c", true}, {"a", false}, {"b", true}},
         {{"c", true}, {"a", false}, {"b", true}}},
        {"one gone, one new",
         {"a", "b", "d"},
         {{"c", true}, {"b", true}, {"a", false}},
         {{"b", true}, {"a", false}, {"d", false}}},
        {"no view", {"a", "b"}, {}, {{"a", false}, {"b", false}}},
        {"a name twice in the view",
         {"a", "b"},
         {{"b", true}, {"b", false}},
         {{"b", true}, {"a", false}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ArrangeTraces(row.names, row.view), row.arranged) << row.what;
}

// A file rewritten with fewer traces for a while (a run's empty trace at its start, a run that
// traced less) and then whole again: the user's view comes back as it was, with the traces the
// file held between where the user put them in the meantime.
TEST(TraceViewsTest, AViewComesBackWholeAfterAFileThatLackedSomeOfItsTraces) {
    struct Row {
        const char* what;
        TraceView view;                    // the user's, on the file before
        std::vector<std::string> between;  // the file's traces meanwhile
        // What the user changed meanwhile: the row moved to the top and its check flipped.
        std::optional<std::size_t> changed;
        std::vector<std::string> after;  // the file's traces at the end
        TraceView arranged;
    };
    const TraceView view = {{"c", true}, {"a", false}, {"", true}, {"b", true}};
    const std::vector<std::string> all = {"", "a", "b", "c"};
    const Row rows[] = {
        {"none between", view, {}, std::nullopt, all, view},
        {"the same between", view, all, std::nullopt, all, view},
        {"one between", view, {"a"}, std::nullopt, all, view},
        {"one between, the first", view, {"c"}, std::nullopt, all, view},
        {"one between, ticked meanwhile",
         view,
         {"a"},
         0,
         all,
         {{"c", true}, {"a", true}, {"", true}, {"b", true}}},
        {"two between, the later moved up meanwhile",
         view,
         {"a", "b"},
         1,
         all,
         {{"c", true}, {"b", false}, {"a", false}, {"", true}}},
        {"a new one between and after",
         view,
         {"d"},
         std::nullopt,
         {"", "a", "b", "c", "d"},
         {{"c", true}, {"a", false}, {"", true}, {"b", true}, {"d", false}}},
        {"one gone for good",
         view,
         {},
         std::nullopt,
         {"a", "b", "c"},
         {{"c", true}, {"a", false}, {"b", true}}},
    };
    for (const Row& row : rows) {
        TraceView shown = ArrangeTraces(row.between, row.view);
        const std::vector<std::string_view> between(row.between.begin(), row.between.end());
        const AbsentTraces absent = AbsentFrom(row.view, between);
        if (row.changed) {
            auto moved = shown[*row.changed];
            moved.second = !moved.second;
            shown.erase(shown.begin() + static_cast<long>(*row.changed));
            shown.insert(shown.begin(), moved);
        }
        EXPECT_EQ(ArrangeTraces(row.after, WithAbsent(shown, absent)), row.arranged) << row.what;
    }
}

// Any bytes survive in names and paths; the newest file comes first, a file is held once, and
// the oldest go beyond the count kept.
TEST(TraceViewsTest, ViewsAreRememberedPerFileNewestFirst) {
    const TraceView odd = {
        {"tab\there", true}, {"line\nend 100%", false}, {"%09", true}, {"", true}};
    std::string value = RememberView("", "/f/one.trace", {{"x", true}}, 3);
    value = RememberView(value, "/f/two\t%.trace", odd, 3);
    value = RememberView(value, "/f/three.trace", {{"y", false}}, 3);
    EXPECT_EQ(FindView(value, "/f/two\t%.trace"), odd);
    EXPECT_EQ(FindView(value, "/f/one.trace"), (TraceView{{"x", true}}));
    EXPECT_EQ(FindView(value, "/f/none.trace"), std::nullopt);

    value = RememberView(value, "/f/one.trace", {{"x", false}}, 3);  // again: moved first
    EXPECT_EQ(value.substr(0, value.find('\t')), "/f/one.trace");
    EXPECT_EQ(FindView(value, "/f/one.trace"), (TraceView{{"x", false}}));
    value = RememberView(value, "/f/four.trace", {}, 3);
    EXPECT_EQ(FindView(value, "/f/two\t%.trace"), std::nullopt);  // the oldest went
    EXPECT_EQ(FindView(value, "/f/four.trace"), TraceView{});
}

// What is stored for a file stays small whatever it holds: a view of up to the bound comes back
// as it was, a longer one keeps its first traces and every check.
TEST(TraceViewsTest, AViewIsStoredNoLongerThanItsBound) {
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%06d", i);
        names.emplace_back(name);
    }
    const auto view = [&](const std::vector<std::size_t>& order, std::set<std::size_t> checked) {
        TraceView arranged;
        for (const std::size_t i : order) arranged.emplace_back(names[i], checked.count(i) > 0);
        return ArrangeTraces(names, arranged);
    };
    struct Row {
        const char* what;
        TraceView shown;
        std::size_t most;       // traces stored at most
        bool sameWhenReopened;  // the whole arrangement comes back
    };
    const Row rows[] = {
        {"the file's order, nothing checked", view({}, {}), kMostRememberedTraces, true},
        {"one checked near the top", view({}, {3}), kMostRememberedTraces, true},
        {"one moved to the top and checked", view({70000}, {70000}), kMostRememberedTraces, true},
        {"two swapped at the top", view({1, 0}, {}), kMostRememberedTraces, true},
        {"one checked far down", view({}, {99998}), kMostRememberedTraces, false},
        {"some checked far apart", view({}, {0, 1, 2, 50000, 99999}), kMostRememberedTraces, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string value = RememberView("", "/f/wide.trace", row.shown, 10);
        const auto stored = FindView(value, "/f/wide.trace");
        ASSERT_TRUE(stored.has_value());
        EXPECT_LE(stored->size(), row.most);
        EXPECT_LE(value.size(), kMostRememberedTraces * 10 + 20);
        const TraceView reopened = ArrangeTraces(names, *stored);
        if (row.sameWhenReopened) {
            EXPECT_EQ(reopened, row.shown);
        }
        // Every check comes back, wherever its trace stands.
        std::set<std::string> checks, back;
        for (const auto& [name, checked] : row.shown)
            if (checked) checks.insert(name);
        for (const auto& [name, checked] : reopened)
            if (checked) back.insert(name);
        EXPECT_EQ(back, checks);
    }
}

}  // namespace
}  // namespace QN::tracer
