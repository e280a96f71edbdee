#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "designer/model/module_class.h"
#include "designer/project/module_file.h"
#include "geometry_printers.h"
#include "platform/recording_canvas.h"
#include "project_fixture.h"
#include "support/temp_folder.h"

namespace QN::Designer {
namespace {

constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;
constexpr int kCanvasLimit = 1 << 30;

// A module file may place an element anywhere in the 32-bit range. Each row puts every kind of
// element at (v, v): the port rectangle ends at the edge of the range instead of wrapping, the
// symbol centre is the true middle of the port rectangles, and drawing and extents complete.
// The sanitizer build turns any overflow on the way into a failure.
struct Row {
    int v;
    int low;     // left and top of a port's rectangle
    int high;    // right and bottom
    int centre;  // the symbol centre: middle of the one port rectangle, truncated towards zero
};

const Row kRows[] = {
    {kMin, kMin, kMin + 5, kMin + 3},
    {kMin + 1, kMin, kMin + 6, kMin + 3},
    {-0x40000000, -0x40000005, -0x3FFFFFFB, -0x40000000},
    {0, -5, 5, 0},
    {0x40000000, 0x3FFFFFFB, 0x40000005, 0x40000000},
    {kMax - 1, kMax - 6, kMax, kMax - 3},
    {kMax, kMax - 5, kMax, kMax - 3},
};

class ExtremeCoordinates : public testing::ProjectFixture {
protected:
    // M holds the three ports at (v, v); Outer an instance of M, two wires, a handler, a function
    // and a text there. Both go through their module files, as a user's project would.
    void LoadModulesAt(int v) {
        const IPoint at(v, v);
        Module m("M");
        m.inPorts.push_back(InPort("i", "int", at));
        m.outPorts.push_back(OutPort("o", "int", at));
        m.gPorts.push_back(GPort("g", "int", at));
        Module outer("Outer");
        outer.instances.push_back(Instance("M", "m1", "", at));
        outer.wires.push_back(Wire("across", IPolyline{IPoint(kMin, v), IPoint(kMax, v)}));
        outer.wires.push_back(Wire("toAxis", IPolyline{at, IPoint(0, v)}));
        outer.handlers.push_back(EHandler("h", at, {"i"}, ActionType::Handler));
        outer.functions.push_back(Function("f", at, FunctionType::Fiber));
        outer.texts.push_back(Text("note", at, TextType::Comment));
        WriteModuleFile(folder / "M.ornmod", m);
        WriteModuleFile(folder / "Outer.ornmod", outer);
        GetProject() = Project();
        ASSERT_NE(GetProject().LoadModule(folder / "M.ornmod"), nullptr);
        ASSERT_NE(GetProject().LoadModule(folder / "Outer.ornmod"), nullptr);
    }

    QN::testing::TempFolder folder;
};

TEST_F(ExtremeCoordinates, EveryPositionLoadsDrawsAndComputesItsExtents) {
    for (const Row& row : kRows) {
        SCOPED_TRACE("v = " + std::to_string(row.v));
        LoadModulesAt(row.v);
        Module& m = *GetProject().FindModule("M");
        Module& outer = *GetProject().FindModule("Outer");

        EXPECT_EQ(m.inPorts[0].GetRect(), IRect(row.low, row.low, row.high, row.high));
        EXPECT_EQ(m.bounds, IRect(row.low, row.low, row.high, row.high));
        EXPECT_EQ(m.symbolCentreX, row.centre);
        EXPECT_EQ(m.symbolSize, IPoint(129, 81));  // the generic port on one side, never lost
        EXPECT_EQ(outer.wires[0].labelPosition, IPoint(0, row.v));
        EXPECT_EQ(outer.wires[1].labelPosition, IPoint(row.v / 2, row.v));
        const IPoint far(static_cast<int>(std::min<long long>(kMax, row.v + 129LL)),
                         static_cast<int>(std::min<long long>(kMax, row.v + 81LL)));
        EXPECT_EQ(outer.instances[0].GetRect(), IRect(IPoint(row.v, row.v), far));

        // The editor's view, a mirrored one, and a printing view whose offset is the bounds'
        // corner grown by 4, as printing computes it.
        const IPoint printCorner = outer.bounds.topLeft - IPoint(4, 4);
        for (const ViewTransform& view :
             {ViewTransform(1.0, &IdentityMatrix), ViewTransform(1.0, &Rotate180Matrix),
              ViewTransform(0.5, printCorner, &MirrorXMatrix)}) {
            RecordingCanvas canvas;
            m.Draw(&canvas, view);
            outer.Draw(&canvas, view);
        }
        RecordingCanvas canvas;
        outer.Draw(&canvas, ViewTransform(1.0, &IdentityMatrix));
        // Within the canvas's range a drawn element's rectangle starts at its position; beyond it,
        // at the edge of that range.
        const int shown = std::clamp(row.v, -kCanvasLimit, kCanvasLimit);
        EXPECT_EQ(outer.handlers[0].hitRect.topLeft, IPoint(shown, shown));
        EXPECT_EQ(outer.texts[0].hitRect.topLeft, IPoint(shown - 2, shown - 2));
        EXPECT_TRUE(outer.handlers[0].HitTest(IPoint(shown, shown)));
    }
}

TEST(Midpoint, IsTheTruncatedMiddleOfAnyTwoInts) {
    struct Case {
        int a, b, middle;
    } cases[] = {
        {0x40000000, 0x40000000, 0x40000000},
        {kMax, kMax, kMax},
        {kMin, kMin, kMin},
        {kMin, kMax, 0},  // -1 / 2 truncates towards zero
        {-10, -7, -8},
        {-7, 0, -3},
        {7, 0, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(util::Midpoint(c.a, c.b), c.middle) << c.a << ", " << c.b;
    EXPECT_EQ(IPoint(kMax, kMin) + IPoint(1, -1), IPoint(kMax, kMin));
    EXPECT_EQ(MirrorXMatrix * IPoint(kMin, kMin), IPoint(kMax, kMin));
}

}  // namespace
}  // namespace QN::Designer
