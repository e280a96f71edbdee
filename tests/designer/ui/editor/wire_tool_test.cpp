/*
 * Drives the editor's wire tool through scripted clicks and endings. It checks what the tool
 * commits to the module, what it still collects, the selection and the modified flag. The Script
 * test replays each WireScript row of the parameterized suite. The plain tests cover when Escape
 * is passed on or consumed, the host calls a commit makes, and a commit while the host names the
 * module "gone".
 */
#include <gtest/gtest.h>

#include "fake_host.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;

// How a script ends after its clicks: key 27 (Escape), a right button press, or nothing at all.
enum class End { Escape, RightClick, None };

// One left click; in the rows a Ctrl click finishes the wire when its point is new.
struct Click2 {
    int x;
    int y;
    bool ctrl = false;
};

struct WireScript {
    const char* what;
    std::vector<Click2> clicks;
    End end;
    std::vector<IPolyline> wires;  // committed, in order
    IPolyline pending;             // still collected afterwards
};

// gtest prints a failing parameter through PrintTo, so a failure names the row by its description
// rather than by its bytes.
void PrintTo(const WireScript& s, std::ostream* out) { *out << s.what; }

class WireToolTest : public EditorTest, public ::testing::WithParamInterface<WireScript> {};

TEST_P(WireToolTest, Script) {
    const WireScript& s = GetParam();
    editor.SelectTool(MouseState::InsertWire);
    for (const Click2& c : s.clicks) Click(c.x, c.y, c.ctrl);
    if (s.end == End::Escape) editor.HandleKey(27);
    // The right press lands at 500,500, away from every point the rows click.
    if (s.end == End::RightClick) editor.MouseDown(MouseButton::Right, false, 500, 500);

    // Asserted so the loop below never indexes past the committed wires when the count is off.
    ASSERT_EQ(M().wires.size(), s.wires.size());
    for (std::size_t i = 0; i < s.wires.size(); ++i) {
        ASSERT_EQ(M().wires[i].points.size(), s.wires[i].size()) << i;
        for (std::size_t j = 0; j < s.wires[i].size(); ++j)
            EXPECT_EQ(M().wires[i].points[j], s.wires[i][j]) << "wire " << i << " point " << j;
    }
    // Only expected, so the loop below bounds itself by the smaller size to stay in range after a
    // size mismatch.
    EXPECT_EQ(editor.WirePoints.size(), s.pending.size());
    for (std::size_t j = 0; j < std::min(s.pending.size(), editor.WirePoints.size()); ++j)
        EXPECT_EQ(editor.WirePoints[j], s.pending[j]);
    EXPECT_EQ(editor.MouseState, MouseState::InsertWire);  // the tool stays after every commit
    // Modified only when something committed: "Escape with one point discards it" leaves neither a
    // wire nor the mark.
    EXPECT_EQ(host.modified, !s.wires.empty());
    if (!s.wires.empty()) {
        // After commits only the last wire is selected; in "two wires in a row" that is the one
        // from 16,96 to 64,96.
        ASSERT_EQ(editor.Selection.size(), 1u);
        EXPECT_EQ(editor.Selection[0], &M().wires.back());
    } else {
        EXPECT_TRUE(editor.Selection.empty());
    }
}

// First row traced: clicks 16,16 then 64,48 commit 16,16, 64,16, 64,48, so the horizontal run
// comes first and the corner takes the second click's x and the first's y. The unsnapped row shows
// clicks landing on the 16 grid: 18,13 on 16,16 and 70,41 on 64,48. Rows are named Row0, Row1 and
// so on by index.
INSTANTIATE_TEST_SUITE_P(
    Scripts, WireToolTest,
    ::testing::Values(
        WireScript{"corner then Escape",
                   {{16, 16}, {64, 48}},
                   End::Escape,
                   {{{16, 16}, {64, 16}, {64, 48}}},
                   {}},
        WireScript{"straight below repeats the last point as corner",
                   {{16, 16}, {64, 48}, {64, 96}},
                   End::Escape,
                   {{{16, 16}, {64, 16}, {64, 48}, {64, 48}, {64, 96}}},
                   {}},
        WireScript{"unsnapped clicks",
                   {{18, 13}, {70, 41}},
                   End::RightClick,
                   {{{16, 16}, {64, 16}, {64, 48}}},
                   {}},
        WireScript{
            "same grid point twice is added once", {{16, 16}, {17, 15}}, End::None, {}, {{16, 16}}},
        WireScript{"Ctrl click on the last point commits nothing",
                   {{16, 16}, {16, 16, true}},
                   End::None,
                   {},
                   {{16, 16}}},
        WireScript{"Ctrl click with a new point commits",
                   {{16, 16}, {64, 16, true}},
                   End::None,
                   {{{16, 16}, {64, 16}}},
                   {}},
        WireScript{"Escape with one point discards it", {{16, 16}}, End::Escape, {}, {}},
        WireScript{"two wires in a row",
                   {{16, 16}, {64, 16, true}, {16, 96}, {64, 96, true}},
                   End::None,
                   {{{16, 16}, {64, 16}}, {{16, 96}, {64, 96}}},
                   {}}),
    [](const auto& row) { return "Row" + std::to_string(row.index); });

// With no points collected, HandleKey returns false so the key goes on to the window.
TEST_F(EditorTest, EscapeWithoutPointsIsPassedOnAndKeepsTheWireTool) {
    editor.SelectTool(MouseState::InsertWire);
    EXPECT_FALSE(editor.HandleKey(27));
    EXPECT_EQ(editor.MouseState, MouseState::InsertWire);
}

// The press empties the collected points, so the release finds nothing and exactly one wire
// results.
TEST_F(EditorTest, PressAndReleaseOfEscapeCommitOnceAndPassTheRelease) {
    editor.SelectTool(MouseState::InsertWire);
    Click(16, 16);
    Click(64, 16);
    EXPECT_TRUE(editor.HandleKey(27));   // press: commits
    EXPECT_FALSE(editor.HandleKey(27));  // release: nothing collected any more
    EXPECT_EQ(M().wires.size(), 1u);
}

// The host sees exactly these two calls in this order, and the first wire is named w1.
TEST_F(EditorTest, WireCommitReportsTheWiresFolderAndSelectsTheWire) {
    editor.SelectTool(MouseState::InsertWire);
    Click(16, 16);
    Click(64, 16, true);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RefreshFolder Wires", "ShowSelection"}));
    EXPECT_EQ(M().wires[0].name, "w1");
}

// With the host naming the module "gone", Escape still counts as handled and empties the points,
// but the host gets no call.
TEST_F(EditorTest, NoModuleCommitStillEmptiesThePoints) {
    host.moduleName = "gone";
    editor.SelectTool(MouseState::InsertWire);
    Click(16, 16);
    Click(64, 16);
    EXPECT_TRUE(editor.HandleKey(27));
    EXPECT_TRUE(editor.WirePoints.empty());
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace QN::Editor::testing
