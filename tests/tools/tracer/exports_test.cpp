// The texts the viewer writes for a small trace file, against golden files, and its VCD read back
// by gtkwave's own tools.

#include "tools/tracer/core/exports.h"

#include "tools/tracer/core/export_target.h"

#include "support/temp_folder.h"
#include "trace_file_fixture.h"
#include "util/process.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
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

// Traces that come to one name in one scope stay distinct variables: the first keeps the name,
// each later one takes the first free "_2", "_3", ... after it.
TEST(Exports, VcdNamesAreUniqueWithinAScope) {
    struct Row {
        testing::TraceTable traces;         // by name, the order of the variables
        std::vector<std::string> declared;  // "scope name" of each variable in order
    };
    const std::vector<Row> rows = {
        {{{"z", {}}, {"traces.z", {}}}, {"traces z", "traces z_2"}},
        {{{"a b.c d", {}}, {"a_b.c_d", {}}}, {"a_b c_d", "a_b c_d_2"}},
        {{{"traces.z", {}}, {"traces.z_2", {}}, {"z", {}}},
         {"traces z", "traces z_2", "traces z_3"}},
        {{{"m.x", {}}, {"n.x", {}}, {"m.x y", {}}, {"m.x_y", {}}},
         {"m x", "m x_y", "m x_y_2", "n x"}},
    };
    for (const Row& row : rows) {
        const TraceSet set = MakeTraceSet(row.traces);
        std::istringstream vcd(VcdText(All(set), "1 ns"));
        std::vector<std::string> declared;
        std::string scope, line;
        while (std::getline(vcd, line)) {
            std::istringstream words(line);
            std::string keyword, kind, size, code, name;
            words >> keyword;
            if (keyword == "$scope") words >> kind >> scope;
            if (keyword == "$var") {
                words >> kind >> size >> code >> name;
                declared.push_back(scope + " " + name);
            }
        }
        EXPECT_EQ(declared, row.declared) << row.declared.front();
    }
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

// A long run, read back: the dump sample by sample, the VCD change by change, the CSV row by row
// against its rule. The run has a moment of 100,000 samples of one trace, traces of different
// rates, an empty one and time 4294967295, so that a walk that loses, repeats or reorders
// samples at a moment or at the run's end shows.
TEST(Exports, ALongRunReadsBackWhole) {
    testing::TraceTable table;
    util::TraceSamples& dense = table["m.dense"];
    util::TraceSamples& sparse = table["m.sparse"];
    util::TraceSamples& burst = table["n.burst"];
    table["n.none"];
    for (std::uint32_t i = 0; i < 300000; ++i) dense.emplace_back(i, i % 7 + 0.5);
    for (std::uint32_t i = 0; i < 1000; ++i) sparse.emplace_back(i * 397, -1.0 * i);
    for (std::uint32_t i = 0; i < 100000; ++i) burst.emplace_back(150000, i);
    burst.emplace_back(4294967295u, 1e300);
    const TraceSet set = MakeTraceSet(table);
    const std::vector<const Trace*> all = All(set);

    // The dump, read back sample by sample.
    std::istringstream dump(DumpText(all));
    for (const Trace* trace : all) {
        std::string name;
        std::size_t count = 0;
        dump >> name >> count;
        ASSERT_EQ(name, trace->name);
        ASSERT_EQ(count, trace->samples.size());
        for (const auto& [time, value] : trace->samples) {
            std::uint32_t t = 0;
            std::string v;
            dump >> t >> v;
            ASSERT_EQ(t, time) << name;
            ASSERT_EQ(std::stod(v), value) << name << " " << t;
        }
    }

    // The VCD: each trace's last value at each of its times.
    const Changes vcd = ReadVcd(VcdText(all, "1 ns"));
    for (const Trace* trace : all) {
        std::vector<std::pair<std::uint64_t, double>> want;
        for (const auto& [time, value] : trace->samples) {
            if (!want.empty() && want.back().first == time) want.back().second = value;
            else want.emplace_back(time, value);
        }
        const std::string name = trace->name;
        EXPECT_EQ(vcd.at(name.substr(0, 1) + "." + name.substr(2)), want) << name;
    }

    // The CSV, row by row against the rule: a row per moment and per extra sample of a trace
    // there, each column its value at that row or the one it holds.
    std::istringstream csv(CsvText(all));
    std::string line;
    std::getline(csv, line);
    std::vector<std::size_t> next(all.size(), 0);
    std::vector<std::string> held(all.size());
    std::size_t rows = 0;
    for (;;) {
        std::uint64_t t = std::uint64_t{1} << 32;
        for (std::size_t k = 0; k < all.size(); ++k)
            if (next[k] < all[k]->samples.size())
                t = std::min<std::uint64_t>(t, all[k]->samples[next[k]].first);
        if (t == std::uint64_t{1} << 32) break;
        std::vector<std::size_t> count(all.size(), 0);
        std::size_t moment = 0;
        for (std::size_t k = 0; k < all.size(); ++k) {
            while (next[k] + count[k] < all[k]->samples.size() &&
                   all[k]->samples[next[k] + count[k]].first == t)
                ++count[k];
            moment = std::max(moment, count[k]);
        }
        for (std::size_t r = 0; r < moment; ++r) {
            std::string want = std::to_string(t);
            for (std::size_t k = 0; k < all.size(); ++k) {
                if (count[k] > 0) {
                    char text[32];
                    const double value =
                        all[k]->samples[next[k] + std::min(r, count[k] - 1)].second;
                    held[k].assign(text, std::to_chars(text, text + sizeof text, value).ptr);
                }
                want += "," + held[k];
            }
            ASSERT_TRUE(std::getline(csv, line)) << rows;
            ASSERT_EQ(line, want) << rows;
            ++rows;
        }
        for (std::size_t k = 0; k < all.size(); ++k) next[k] += count[k];
    }
    EXPECT_FALSE(std::getline(csv, line)) << line;
}

// However an export is cut into pieces and however many threads make them, its text is the one
// a single piece gives: pieces that cut a trace's run, a moment crowded past any piece (written
// straight through), traces that start late or end early, no traces at all.
TEST(Exports, PiecesGiveTheTextOfOne) {
    testing::TraceTable table;
    util::TraceSamples& dense = table["m.dense"];
    util::TraceSamples& late = table["m.late"];
    util::TraceSamples& burst = table["n.burst"];
    table["n.none"];
    table["n.early"] = {{0, 1.5}, {3, 2.5}, {3, 3.5}};
    for (std::uint32_t i = 0; i < 20000; ++i) dense.emplace_back(i / 2, i % 7 + 0.25);
    for (std::uint32_t i = 0; i < 3000; ++i) late.emplace_back(5000 + i * 3, -1.0 * i);
    for (std::uint32_t i = 0; i < 5000; ++i) burst.emplace_back(7000, i);
    burst.emplace_back(4294967295u, 1e300);
    // Many short traces, which share pieces.
    for (std::uint32_t k = 0; k < 100; ++k) {
        util::TraceSamples& few = table["s.t" + std::to_string(1000 + k)];
        for (std::uint32_t i = 0; i < k % 4; ++i) few.emplace_back(k + i, k * 0.5);
    }
    const TraceSet set = MakeTraceSet(table);
    const std::vector<const Trace*> all = All(set);
    const std::vector<const Trace*> none;
    const ExportPieces whole{SIZE_MAX, 1, {}};
    const struct {
        ExportPieces pieces;
    } rows[] = {{{1, 4, {}}},     {{100, 3, {}}},  {{4096, 2, {}}},
                {{65536, 8, {}}}, {{4096, 1, {}}}, {{}}};
    for (const std::vector<const Trace*>* traces : {&all, &none}) {
        const auto texts = [&](const ExportPieces& pieces) {
            StringExportWriter dump, csv, vcd;
            WriteDump(*traces, dump, pieces);
            WriteCsv(*traces, csv, pieces);
            WriteVcd(*traces, "1 ns", vcd, pieces);
            return std::array<std::string, 3>{dump.Text(), csv.Text(), vcd.Text()};
        };
        const auto want = texts(whole);
        for (const auto& row : rows) {
            const auto got = texts(row.pieces);
            for (std::size_t form = 0; form < 3; ++form)
                EXPECT_TRUE(got[form] == want[form])
                    << "form " << form << ", " << row.pieces.bytes << " bytes, "
                    << row.pieces.threads << " threads, " << traces->size() << " traces";
        }
    }
}

// Progress is told piece by piece up to the last; an export given up stops there, written only
// in part, and one into a file leaves the file as it was with no temporary file beside it.
TEST(Exports, ProgressIsToldAndAnExportGivenUpLeavesTheFile) {
    testing::TraceTable table;
    for (std::uint32_t i = 0; i < 20000; ++i) {
        table["m.a"].emplace_back(i, i % 7);
        table["m.b"].emplace_back(i * 2 + 1, -0.5 * i);
    }
    const TraceSet set = MakeTraceSet(table);
    const std::vector<const Trace*> all = All(set);
    const std::string whole = CsvText(all);
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        std::vector<std::pair<std::size_t, std::size_t>> told;
        ExportPieces pieces{4096, threads, [&](std::size_t done, std::size_t count) {
                                told.emplace_back(done, count);
                                return true;
                            }};
        StringExportWriter all_of_it;
        WriteCsv(all, all_of_it, pieces);
        EXPECT_EQ(all_of_it.Text(), whole);
        ASSERT_GT(told.size(), 2u);
        for (std::size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], std::make_pair(i + 1, told.back().second));

        pieces.progress = [](std::size_t done, std::size_t) { return done < 2; };
        StringExportWriter given_up;
        WriteCsv(all, given_up, pieces);
        EXPECT_TRUE(given_up.Failed());
        EXPECT_LT(given_up.Text().size(), whole.size() / 2);
        EXPECT_EQ(whole.rfind(given_up.Text(), 0), 0u);

        testing::TempFolder folder;
        const std::string target = folder.Write("out.csv", "old");
        std::ostringstream none;
        EXPECT_NE(WriteExport(target, folder / "t.trace", none,
                              [&](ExportWriter& out) { WriteCsv(all, out, pieces); }),
                  "");
        EXPECT_EQ(folder.Read("out.csv"), "old");
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u);
    }
}

TEST(Exports, VcdReadBackByGtkwave) {
    testing::TempFolder folder;
    testing::TraceTable table = testing::SmallTraces();
    table["module3.wide"] = {{0, 1.0 / 3}, {4000000000u, -2.5e-300}, {4294967295u, 123456789.125}};
    // Names that come to one name in one scope, as distinct variables.
    table["z"] = {{1, 1}};
    table["traces.z"] = {{2, 2}};
    table["a b.c d"] = {{3, 3}};
    table["a_b.c_d"] = {{4, 4}};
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
    ASSERT_EQ(want.size(), 9u);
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
