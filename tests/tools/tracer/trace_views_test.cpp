#include "tools/tracer/core/trace_views.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace QN::tracer
