// The texts the viewer writes for a small trace file, against golden files, and its VCD read back
// by gtkwave's own tools.

#include "tools/tracer/core/exports.h"

#include "support/temp_folder.h"
#include "trace_file_fixture.h"
#include "util/process.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace QN::tracer {
namespace {

using testing::ReadFileBytes;

std::vector<const Trace*> All(const TraceSet& set) {
    std::vector<const Trace*> all;
    for (const Trace& trace : set.traces) all.push_back(&trace);
    return all;
}

std::string Golden(const std::string& name) {
    return ReadFileBytes(std::string(ORN_TEST_DATA_DIR) + "/tracer/" + name);
}

TEST(Exports, SmallFileAsGolden) {
    const TraceSet set = MakeTraceSet(testing::SmallTraces());
    EXPECT_EQ(DumpText(All(set)), Golden("small.dump"));
    EXPECT_EQ(CsvText(All(set)), Golden("small.csv"));
    EXPECT_EQ(VcdText(All(set), "1 ns"), Golden("small.vcd"));
}

TEST(Exports, CsvOfChosenTracesQuotesNamesAndHoldsValues) {
    const TraceSet set = MakeTraceSet({{"a,b", {{1, 1}, {3, 3}}}, {"say \"x\"", {{2, 2}}}});
    const std::vector<const Trace*> chosen{&set.traces[1], &set.traces[0]};
    EXPECT_EQ(CsvText(chosen),
              "time,\"say \"\"x\"\"\",\"a,b\"\n"
              "1,,1\n"
              "2,2,1\n"
              "3,2,3\n");
    EXPECT_EQ(CsvText({}), "time\n");
}

TEST(Exports, VcdTimescales) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"1ns", "1 ns"}, {"10 us", "10 us"}, {"100ps", "100 ps"}, {"1s", "1 s"}, {"1 fs", "1 fs"},
        {"2ns", ""},     {"1", ""},          {"ns", ""},          {"1 ms ", ""}, {"1000ns", ""},
        {"-1ns", ""},    {"", ""},           {"1 ks", ""}};
    for (const auto& [text, unit] : rows) EXPECT_EQ(VcdTimescale(text), unit) << text;
    const TraceSet set = MakeTraceSet({{"m.v", {{4, 1}}}});
    EXPECT_NE(VcdText(All(set), "10 us").find("$timescale 10 us $end"), std::string::npos);
}

// Names that no VCD reader would take as they stand: blanks, a keyword's "$", control bytes.
TEST(Exports, VcdNamesAreSingleWords) {
    const TraceSet set = MakeTraceSet({{"$end.x y", {{1, 1}}},
                                       {"m.a\tb\nc", {{1, 2}}},
                                       {"m.", {{1, 3}}},
                                       {"m.ORN::eTick()", {}}});
    const std::string vcd = VcdText(All(set), "1 ns");
    for (const char* line : {"$scope module _$end $end", "$var real 64 ! x_y $end",
                             "$scope module m $end", "$var real 64 \" _ $end",
                             "$var real 64 # ORN::eTick() $end", "$var real 64 $ a_b_c $end"})
        EXPECT_NE(vcd.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << vcd;
}

// What a VCD says: each variable by its scope and name, with its changes in order.
using Changes = std::map<std::string, std::vector<std::pair<std::uint64_t, double>>>;

Changes ReadVcd(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> scopes;
    std::map<std::string, std::string> names;  // code -> scope.name
    Changes changes;
    std::uint64_t time = 0;
    std::string word;
    while (in >> word) {
        if (word == "$scope") {
            std::string kind, name;
            in >> kind >> name;
            scopes.push_back(name);
        } else if (word == "$upscope") {
            if (!scopes.empty()) scopes.pop_back();
        } else if (word == "$var") {
            std::string kind, size, code, name;
            in >> kind >> size >> code >> name;
            std::string full;
            for (const std::string& s : scopes) full += s + ".";
            names[code] = full + name;
            changes[full + name];
        } else if (word[0] == '#') {
            time = std::stoull(word.substr(1));
        } else if (word[0] == 'r') {
            std::string code;
            in >> code;
            changes[names[code]].emplace_back(time, std::stod(word.substr(1)));
        }
    }
    return changes;
}

TEST(Exports, VcdReadBackByGtkwave) {
    testing::TempFolder folder;
    testing::TraceTable table = testing::SmallTraces();
    table["module3.wide"] = {{0, 1.0 / 3}, {4000000000u, -2.5e-300}, {4294967295u, 123456789.125}};
    const TraceSet set = MakeTraceSet(table);
    const std::string vcd = folder.Write("in.vcd", VcdText(All(set), "1 us"));
    const auto fst =
        util::RunToEnd({"vcd2fst", vcd, folder / "out.fst"}, "", nullptr, std::chrono::seconds(60));
    ASSERT_EQ(fst.exitCode, 0) << fst.output;
    const auto back =
        util::RunToEnd({"fst2vcd", folder / "out.fst"}, "", nullptr, std::chrono::seconds(60));
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_NE(back.output.find("$timescale"), std::string::npos);
    EXPECT_NE(back.output.find("1us"), std::string::npos) << back.output.substr(0, 400);

    const Changes want = ReadVcd(VcdText(All(set), "1 us"));
    const Changes got = ReadVcd(back.output);
    ASSERT_EQ(want.size(), 5u);
    for (const auto& [name, changes] : want) {
        ASSERT_TRUE(got.count(name)) << name << "\n" << back.output;
        const auto& read = got.at(name);
        ASSERT_EQ(read.size(), changes.size()) << name;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(read[i].first, changes[i].first) << name << " " << i;
            EXPECT_NEAR(read[i].second, changes[i].second, std::abs(changes[i].second) * 1e-15)
                << name << " " << i;
        }
    }
}

}  // namespace
}  // namespace QN::tracer
