/*
 * Tests for the editor's DeleteSelection and CopySelection on one module, and for the free
 * functions Locate and MoveShapeWithNets. Each test fills editor.Selection with pointers into the
 * module's own vectors. It then checks those vectors, what the selection holds afterwards, and the
 * host's recorded calls and modified flag. The recorded calls show both which host calls were made
 * and their order.
 */
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "designer/ui/editor/selection_edit.h"
#include "fake_host.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;

// Six input ports p0..p5, two wires, two texts and a handler triggered by p4.
class DeleteCopyTest : public EditorTest {
protected:
    // The ports stand 48 apart down the left side, from p0 at (32,32) to p5 at (32,272). The
    // handler's triggers name p4 and p1, so deleting those ports must also clear its trigger list.
    void SetUp() override {
        EditorTest::SetUp();
        for (int i = 0; i < 6; ++i)
            M().AddInPort(InPort("p" + std::to_string(i), "", {32, 32 + 48 * i}));
        M().AddWire({{200, 32}, {300, 32}});
        M().AddWire({{200, 96}, {300, 96}});
        M().AddText(Text("a", {400, 32}, TextType::Annotation));
        M().AddText(Text("b", {400, 96}, TextType::Annotation));
        M().AddHandler(EHandler("h", {500, 32}, {"p4", "p1"}, ActionType::Handler));
    }
    std::vector<std::string> PortNames() {
        std::vector<std::string> names;
        for (const InPort& p : M().inPorts) names.push_back(p.name);
        return names;
    }
};

TEST_F(DeleteCopyTest, DeletesExactlyTheSelectedShapesWhateverTheSelectionOrder) {
    // Deleting ports 1, 2, 4 and 5 leaves p0 and p3. This is tried in the given order, in the
    // reversed order and in six shuffles. The generator has a fixed seed of 7, so a failing order
    // repeats on every run.
    const std::vector<std::size_t> picked = {1, 2, 4, 5};
    std::vector<std::vector<std::size_t>> orders = {picked, {5, 4, 2, 1}};
    std::mt19937 random(7);
    for (int i = 0; i < 6; ++i) {
        orders.push_back(picked);
        std::shuffle(orders.back().begin(), orders.back().end(), random);
    }
    for (const auto& order : orders) {
        // SetUp rebuilds the module for each order. The host's calls and flag are reset by hand so
        // that each pass is compared on its own.
        SetUp();
        editor.Selection.clear();
        host.calls.clear();
        host.modified = false;
        for (std::size_t i : order) editor.Selection.push_back(&M().inPorts[i]);
        editor.Selection.push_back(&M().texts[0]);
        editor.Selection.push_back(&M().wires[1]);
        editor.DeleteSelection();
        EXPECT_EQ(PortNames(), (std::vector<std::string>{"p0", "p3"}));
        ASSERT_EQ(M().texts.size(), 1u);
        EXPECT_EQ(M().texts[0].lines[0], "b");
        ASSERT_EQ(M().wires.size(), 1u);
        EXPECT_EQ(M().wires[0].points[0], IPoint(200, 32));
        EXPECT_TRUE(M().handlers[0].triggers.empty());  // removed ports leave the triggers
        EXPECT_TRUE(editor.Selection.empty());
        EXPECT_TRUE(host.modified);
        // The confirm comes first, then one code regeneration, then one folder refresh for each
        // kind that lost a shape.
        EXPECT_EQ(host.calls,
                  (std::vector<std::string>{"Confirm Do you want to delete selected objects?",
                                            "RegenerateCode", "RefreshFolder Ports",
                                            "RefreshFolder Wires", "RefreshFolder Texts"}));
    }
}

TEST_F(DeleteCopyTest, AnsweringNoOrAnEmptySelectionChangesNothing) {
    // With an empty selection there is no host call at all, not even the question.
    editor.DeleteSelection();
    EXPECT_TRUE(host.calls.empty());
    editor.Selection = {&M().inPorts[0]};
    host.confirm = false;
    editor.DeleteSelection();
    EXPECT_EQ(M().inPorts.size(), 6u);
    EXPECT_EQ(editor.Selection.size(), 1u);
    EXPECT_FALSE(host.modified);
}

TEST_F(DeleteCopyTest, ShapesRemovedFromOutsideLeaveTheSelection) {
    // The selection holds p0 twice and holds the slot p5 had before it was removed from outside.
    // The result shows that p0 is deleted once and that the old slot removes nothing else.
    editor.Selection = {&M().inPorts[5], &M().inPorts[0], &M().inPorts[0]};
    M().Remove(&M().inPorts[5]);  // e.g. a property edit or a module command
    editor.DeleteSelection();
    EXPECT_EQ(PortNames(), (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
}

TEST_F(DeleteCopyTest, CopyingFiftyPortsKeepsEveryPointerValid) {
    Module& m = M();
    // 6 ports plus 44 more makes 50.
    for (int i = 0; i < 44; ++i) m.AddInPort(InPort("q" + std::to_string(i), "", {800, 16 * i}));
    m.inPorts.shrink_to_fit();  // no spare room: the copies must not move the originals
    editor.Selection.clear();
    for (InPort& p : m.inPorts) editor.Selection.push_back(&p);
    ASSERT_EQ(editor.Selection.size(), 50u);
    // The copies are appended at indexes 50 to 99. The selection then points at them, in the order
    // of their originals, and each copy sits 32 right and 32 down from its original.
    editor.CopySelection();

    ASSERT_EQ(m.inPorts.size(), 100u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < 50; ++i) {
        const auto* copy = dynamic_cast<InPort*>(editor.Selection[i]);
        ASSERT_EQ(copy, &m.inPorts[50 + i]) << i;
        EXPECT_EQ(copy->position, m.inPorts[i].position + IPoint(32, 32)) << i;
        names.insert(copy->name);
    }
    for (std::size_t i = 0; i < 50; ++i) names.insert(m.inPorts[i].name);
    EXPECT_EQ(names.size(), 100u);
    EXPECT_EQ(m.inPorts[50].name, "in1");
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RegenerateCode", "RefreshFolder Ports"}));
}

// The folders are refreshed in the fixed order Ports, Wires, Functions, Texts, Instances, not in
// the order of the selection.
TEST_F(DeleteCopyTest, CopyOfMixedKindsRefreshesTheirFoldersInTreeOrder) {
    GetProject().AddModule("sub");
    M().AddInstance(Instance("sub", "i1", "", {600, 300}));
    editor.Selection = {&M().instances[0], &M().texts[1], &M().handlers[0], &M().wires[0],
                        &M().inPorts[0]};
    editor.CopySelection();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"RegenerateCode", "RefreshFolder Ports",
                                        "RefreshFolder Wires", "RefreshFolder Functions",
                                        "RefreshFolder Texts", "RefreshFolder Instances"}));
    // The instance copy lands at (600,300) + (32,32) = (632,332). The port copy is appended after
    // the six ports, at index 6.
    EXPECT_EQ(M().instances[1].name, "i2");
    EXPECT_EQ(M().instances[1].position, IPoint(632, 332));
    EXPECT_EQ(M().wires[2].name, "w3");
    EXPECT_EQ(editor.Selection[0], &M().instances[1]);
    EXPECT_EQ(editor.Selection[4], &M().inPorts[6]);
}

TEST_F(DeleteCopyTest, LocateFindsOnlyElementsOfTheModule) {
    // Locate returns the shape's kind and its index in the module. It finds nothing for a loose
    // shape, for null, or for an element of another module, even when that element has the same
    // name.
    EXPECT_EQ(Locate(M(), &M().wires[1]), (ShapeRef{ShapeKind::Wire, 1}));
    EXPECT_EQ(Locate(M(), &M().texts[0]), (ShapeRef{ShapeKind::Text, 0}));
    InPort loose("x", "", {0, 0});
    EXPECT_FALSE(Locate(M(), &loose));
    EXPECT_FALSE(Locate(M(), nullptr));
    Module other("o");
    other.AddInPort(InPort("x", "", {0, 0}));
    EXPECT_FALSE(Locate(M(), &other.inPorts[0]));
}

TEST_F(DeleteCopyTest, MovingByPositionReconnectsTheNets) {
    // A port moved onto a wire's end joins its net, as it does at the end of a drag.
    M().AddWire({{96, 400}, {160, 400}});
    // The offset takes p0 from (32,32) to (96,400), which is the new wire's first end. The wire
    // then takes the port's name, p0.
    MoveShapeWithNets(M(), M().inPorts[0], IPoint(64, 368));
    EXPECT_EQ(M().inPorts[0].position, IPoint(96, 400));
    EXPECT_EQ(M().wires[2].name, "p0");
}

}  // namespace
}  // namespace QN::Editor::testing
