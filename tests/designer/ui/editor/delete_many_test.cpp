// Deleting a selection of many elements is one change with one settle of the nets; what it leaves
// must be exactly what removing the elements one at a time, each removal settled, left: the same
// names, joins, connector types, pins, triggers and bounds. Undo gives back the module byte for
// byte.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/editor/module_image.h"
#include "designer/ui/editor/selection_edit.h"
#include "fake_host.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;

// Every element of the fixture by a label that stays put while the settle renames nets.
using Labels = std::map<std::string, ShapeRef>;

// A row of the tables: the labels of the elements selected.
struct Selected {
    const char* what;
    std::vector<std::string> picked;
};

// The nets as a line a wire and a line an instance, so that a difference reads in the failure.
std::string Nets(const Module& m) {
    std::string text;
    for (const Wire& w : m.wires) {
        text += w.name + " " + std::to_string(static_cast<int>(w.type)) + " " + w.dataType + " " +
                w.initialValue + " " + std::to_string(w.junctions.size()) + "\n";
    }
    for (const Instance& u : m.instances) {
        text += u.name + ":";
        for (const auto& [pin, net] : u.portMap) text += " " + pin + "=" + net;
        text += "\n";
    }
    for (const EHandler& h : m.handlers) {
        text += h.name + ":";
        for (const std::string& t : h.triggers) text += " " + t;
        text += "\n";
    }
    return text;
}

// Cells of 224 x 64 as the editor's benchmark wires them: a row of six instances of "sub", each
// y driving the next a, the first a on in1, the last y on out1, every b hanging on the clock line
// from clk. Below, a net of overlapping joins on g1: t2 starts on the middle of t1 and ends on t3,
// t5 closes a loop from t1's end to t3's end, t4 crosses t1 with no point on it; x1 stands alone
// above t1. Beside them, y1 and y2 join in2 to out2: a net on two ports.
class DeleteManyTest : public EditorTest {
protected:
    Labels labels;
    EditHistory history;

    void SetUp() override {
        EditorTest::SetUp();
        labels.clear();
        history = EditHistory();
        host.history = &history;
        Module& sub = GetProject().AddModule("sub");
        sub.AddInPort(InPort("a", "int", {16, 16}));
        sub.AddInPort(InPort("b", "int", {16, 48}));
        sub.AddOutPort(OutPort("y", "int", {200, 16}));
        sub.UpdateSymbolSize();
        Build(M());
    }

    template <typename Element>
    void Add(const std::string& label, ShapeKind kind, std::vector<Element>& elements,
             Element element) {
        labels[label] = ShapeRef{kind, elements.size()};
        elements.push_back(std::move(element));
    }
    void AddWire(const std::string& label, const IPolyline& points) {
        Add(label, ShapeKind::Wire, M().wires, Wire("w" + label, points));
    }

    void Build(Module& m) {
        constexpr int kCount = 6;
        Add("in1", ShapeKind::InPort, m.inPorts, InPort("in1", "int", {16, 64}));
        Add("clk", ShapeKind::InPort, m.inPorts, InPort("clk", "bool", {16, 128}));
        Add("in2", ShapeKind::InPort, m.inPorts, InPort("in2", "long", {600, 520}));
        Add("out1", ShapeKind::OutPort, m.outPorts,
            OutPort("out1", "int", {kCount * 224 + 48, 64}));
        Add("out2", ShapeKind::OutPort, m.outPorts, OutPort("out2", "long", {700, 600}));
        Add("g1", ShapeKind::GPort, m.gPorts, GPort("g1", "int", {100, 300}));
        AddWire("a0", {{16, 64}, {48, 64}});
        AddWire("clock", {{16, 128}, {kCount * 224, 128}});
        for (int i = 0; i < kCount; ++i) {
            const int cx = i * 224;
            const std::string n = std::to_string(i);
            Add("u" + n, ShapeKind::Instance, m.instances,
                Instance("sub", "u" + n, "", {cx + 48, 32}));
            AddWire("q" + n, {{cx + 176, 64}, {cx + 224 + 48, 64}});
            AddWire("b" + n, {{cx + 48, 80}, {cx + 32, 80}, {cx + 32, 128}});
        }
        AddWire("t1", {{100, 300}, {400, 300}});
        AddWire("t2", {{250, 300}, {250, 450}});
        AddWire("t3", {{250, 450}, {400, 450}});
        AddWire("t4", {{300, 250}, {300, 350}});
        AddWire("t5", {{400, 300}, {400, 450}});
        AddWire("x1", {{320, 200}, {320, 268}});  // its copy's end lies on t1
        AddWire("y1", {{600, 520}, {700, 520}});
        AddWire("y2", {{700, 520}, {700, 600}});
        m.UpdateBounds();
        m.SettleNets();
        const std::string q2 = m.wires[labels["q2"].index].name;
        const std::string t4 = m.wires[labels["t4"].index].name;
        Add("h1", ShapeKind::Handler, m.handlers,
            EHandler("h1", {600, 500}, {"in1", "clk", "g1", "in2", "out1", "out2", q2, t4},
                     ActionType::Handler));
        Add("f1", ShapeKind::Function, m.functions, Function("f1", {700, 500}, false));
        Add("note", ShapeKind::Text, m.texts, Text("note", {800, 500}, TextType::Annotation));
        m.sourceUserCode = "// in1 clk g1 in2 out1 " + q2 + " " + t4 + "\n";
    }

    // The edit just made left what expected holds, and one undo gives back original byte for
    // byte.
    void ExpectLeftAndUndone(const Module& expected, const ModuleImage& original) {
        EXPECT_EQ(Nets(M()), Nets(expected));
        EXPECT_EQ(CaptureModule(M()), CaptureModule(expected));
        EXPECT_EQ(M().bounds, expected.bounds);
        ASSERT_TRUE(UndoModuleChange(history, M()));
        EXPECT_EQ(CaptureModule(M()), original);
        EXPECT_EQ(history.UndoCount("m"), 0u);
    }

    std::vector<std::string> Everything() const {
        std::vector<std::string> all;
        for (const auto& [label, ref] : labels) all.push_back(label);
        return all;
    }
    std::vector<Shape*> Pick(Module& m, const std::vector<std::string>& picked) {
        std::vector<Shape*> shapes;
        for (const std::string& label : picked) shapes.push_back(ShapeAt(m, labels.at(label)));
        return shapes;
    }
};

TEST_F(DeleteManyTest, ModuleFixtureIsWiredAsDrawn) {
    const Module& m = M();
    for (const Instance& u : m.instances) EXPECT_EQ(u.portMap.size(), 3u) << u.name;
    EXPECT_EQ(m.wires[labels["a0"].index].name, "in1");
    EXPECT_EQ(m.wires[labels["q5"].index].name, "out1");
    EXPECT_EQ(m.wires[labels["b3"].index].name, "clk");
    const std::string joined = m.wires[labels["t1"].index].name;
    for (const char* t : {"t2", "t3", "t5"}) EXPECT_EQ(m.wires[labels[t].index].name, joined) << t;
    EXPECT_NE(m.wires[labels["t4"].index].name, joined);
    EXPECT_EQ(joined, "g1");
    EXPECT_EQ(m.wires[labels["y1"].index].name, "out2");
    EXPECT_EQ(m.wires[labels["y2"].index].name, "out2");
}

TEST_F(DeleteManyTest, DeletingASelectionLeavesWhatRemovingOneAtATimeLeft) {
    const std::vector<std::string> everything = Everything();
    const std::vector<Selected> cases = {
        {"instances wired to each other and to the rest", {"u1", "u2", "u3"}},
        {"instances with a wire between them", {"u1", "q1", "u2"}},
        {"every instance", {"u0", "u1", "u2", "u3", "u4", "u5"}},
        {"ports of nets that stay", {"in1", "clk", "out1"}},
        {"the port of a net of overlapping joins", {"g1"}},
        {"a port of a net on two ports", {"out2"}},
        {"both ports of a net on two ports", {"in2", "out2"}},
        {"a wire of a net on two ports, and one elsewhere", {"y2", "q3"}},
        {"a net on two ports cut off one of them", {"y2", "y1", "in2"}},
        {"wires alone, one splitting the clock net", {"q2", "b3", "clock"}},
        {"the middle of a three-way join", {"t2"}},
        {"a loop of overlapping joins", {"t1", "t5", "t3"}},
        {"a wire reaching a port, with a wire of the same net", {"t3", "t1"}},
        {"a port with the wires on it", {"clk", "clock", "b0", "b5"}},
        {"mixed kinds", {"note", "in1", "u2", "q4", "h1", "f1", "t3", "g1"}},
        {"elements listed twice, out of order", {"u3", "q1", "u3", "in1", "q1", "u1"}},
        {"everything", everything},
    };
    for (const Selected& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const ModuleImage original = CaptureModule(M());
        Module expected = M();
        RemoveShapesSettlingEach(expected, Pick(expected, c.picked));

        editor.Selection = Pick(M(), c.picked);
        editor.DeleteSelection();
        ExpectLeftAndUndone(expected, original);
    }
}

// Copies join the nets they land on; only what they reach is settled, and it must be what a
// settle of the whole module gives.
TEST_F(DeleteManyTest, CopyingASelectionLeavesWhatAWholeSettleLeaves) {
    const std::vector<std::string> everything = Everything();
    const std::vector<Selected> cases = {
        {"instances wired to each other and to the rest", {"u1", "u2", "u3"}},
        {"instances with their wires and the clock line", {"u1", "u2", "q1", "b1", "b2", "clock"}},
        {"a wire whose copy lands on a net of a port", {"x1"}},
        {"a net on two ports", {"in2", "y1", "y2", "out2"}},
        {"ports with the wires on them", {"in1", "a0", "clk", "g1"}},
        {"mixed kinds", {"note", "h1", "f1", "g1", "t1", "u4", "q4"}},
        {"everything", everything},
    };
    for (const Selected& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const ModuleImage original = CaptureModule(M());
        Module expected = M();
        std::vector<Shape*> copied = Pick(expected, c.picked);
        CopyShapes(expected, copied, IPoint(32, 32));
        expected.SettleNets();

        editor.Selection = Pick(M(), c.picked);
        editor.CopySelection();
        ExpectLeftAndUndone(expected, original);
    }
}

// A rubber band over three instances picks them with their wires and the clock line's piece; the
// band's selection, deleted, leaves the same as the elements removed one at a time.
TEST_F(DeleteManyTest, DeletingARubberBandsSelectionLeavesWhatRemovingOneAtATimeLeft) {
    for (const IRect band : {IRect(200, 0, 900, 140), IRect(0, 0, 2000, 600)}) {
        SetUp();
        const ModuleImage original = CaptureModule(M());
        Module expected = M();
        RemoveShapesSettlingEach(expected, expected.GetShapesInRect(band));
        editor.Selection = M().GetShapesInRect(band);
        ASSERT_GT(editor.Selection.size(), 3u);
        editor.DeleteSelection();
        ExpectLeftAndUndone(expected, original);
    }
}

}  // namespace
}  // namespace QN::Editor::testing
