/*
 * Tests how the designer's project tree is built from the model. The first test checks that
 * element pictures and shape kinds map to each other from one table. It also checks that module,
 * folder, root and project pictures map to no kind. The fixture clears the shared project before
 * and after each test, so no test sees another's modules. The other tests build modules and
 * compare the flat list of depth, text and picture against what `TreeNodes` and `FolderNodes`
 * return.
 */
#include "designer/project/orn_project.h"
#include "designer/ui/logic/tree_nodes.h"

#include <gtest/gtest.h>

namespace QN::ui {
namespace {

using namespace QN::Designer;

// The tree's element pictures and the model's kinds are one table read both ways.
TEST(NodeImage, ElementPicturesAndKindsMapBothWays) {
    // `fiber` only separates the two `Function` rows: the same kind gives `Fiber` or `Thread`
    // depending on it.
    struct Row {
        ShapeKind kind;
        bool fiber;
        NodeImage image;
    };
    const Row rows[] = {
        {ShapeKind::InPort, false, NodeImage::InPort},
        {ShapeKind::OutPort, false, NodeImage::OutPort},
        {ShapeKind::GPort, false, NodeImage::GPort},
        {ShapeKind::Wire, false, NodeImage::Wire},
        {ShapeKind::Handler, false, NodeImage::Handler},
        {ShapeKind::Function, true, NodeImage::Fiber},
        {ShapeKind::Function, false, NodeImage::Thread},
        {ShapeKind::Text, false, NodeImage::Text},
        {ShapeKind::Instance, false, NodeImage::Instance},
    };
    // Each row is checked in both directions; both `Fiber` and `Thread` map back to `Function`, so
    // the reverse map loses the fiber flag.
    for (const Row& r : rows) {
        EXPECT_EQ(ElementImage(r.kind, r.fiber), r.image) << static_cast<int>(r.kind);
        EXPECT_EQ(ElementKind(r.image), r.kind) << static_cast<int>(r.image);
        EXPECT_TRUE(IsElementImage(r.image)) << static_cast<int>(r.image);
    }
    for (const NodeImage other :
         {NodeImage::Module, NodeImage::TestModule, NodeImage::Root, NodeImage::Project,
          NodeImage::FolderClosed, NodeImage::FolderOpen, static_cast<NodeImage>(9)}) {
        EXPECT_EQ(ElementKind(other), std::nullopt) << static_cast<int>(other);
        EXPECT_FALSE(IsElementImage(other)) << static_cast<int>(other);
    }
    EXPECT_EQ(ModuleImage(false), NodeImage::Module);
    EXPECT_EQ(ModuleImage(true), NodeImage::TestModule);
}

class TreeNodesTest : public ::testing::Test {
protected:
    // `GetProject` returns one project for the whole program, so it is reset on both sides of each
    // test.
    void SetUp() override { GetProject() = Project(); }
    void TearDown() override { GetProject() = Project(); }
};

TEST_F(TreeNodesTest, AnEmptyProjectHasRootAndProjectOnly) {
    GetProject().name = "demo";
    // An empty project gives exactly two nodes: the root at depth 0 and the project, under its
    // name, at depth 1.
    EXPECT_EQ(TreeNodes(GetProject()), (std::vector<TreeNode>{{0, "Designer", NodeImage::Root},
                                                              {1, "demo", NodeImage::Project}}));
}

TEST_F(TreeNodesTest, FoldersFollowTheModulesListsAndSkipPackages) {
    Module& m = GetProject().AddModule("m1");
    m.AddOutPort(OutPort("out1", "int", IPoint(64, 16)));
    m.AddInPort(InPort("in1", "int", IPoint(16, 16)));
    m.AddGPort(GPort("g1", "int", IPoint(16, 64)));
    m.AddFunction(Function("fib", IPoint(200, 200), FunctionType::Fiber));
    m.AddFunction(Function("thr", IPoint(200, 260), FunctionType::Thread));
    m.AddHandler(EHandler("h1", IPoint(300, 200), {}, ActionType::Handler));
    m.AddText(Text("note", IPoint(400, 400), TextType::Annotation));
    Text empty("x", IPoint(400, 480), TextType::Comment);
    empty.lines.clear();
    m.AddText(empty);
    GetProject().AddModule("t1").test = true;
    GetProject().modules.emplace_back("lib::m9");

    // Depth 2 is a module, 3 a folder, 4 an element. In ports come before out ports although added
    // later, and handlers come before functions. The text with no lines shows as "". "lib::m9",
    // pushed straight into `modules`, shows nowhere. No "Wires" folder appears because no wire was
    // added.
    const std::vector<TreeNode> expected{
        {0, "Designer", NodeImage::Root}, {1, "project1", NodeImage::Project},
        {2, "m1", NodeImage::Module},     {3, "Ports", NodeImage::FolderClosed},
        {4, "in1", NodeImage::InPort},    {4, "out1", NodeImage::OutPort},
        {4, "g1", NodeImage::GPort},      {3, "Functions", NodeImage::FolderClosed},
        {4, "h1", NodeImage::Handler},    {4, "fib", NodeImage::Fiber},
        {4, "thr", NodeImage::Thread},    {3, "Texts", NodeImage::FolderClosed},
        {4, "note", NodeImage::Text},     {4, "", NodeImage::Text},
        {2, "t1", NodeImage::TestModule},
    };
    EXPECT_EQ(TreeNodes(GetProject()), expected);
    // Adding modules moved them: look the module up again.
    const Module& m1 = *GetProject().FindModule("m1");
    // Without wires, that folder's node list is empty, as it is for a folder name the tree never
    // uses.
    EXPECT_FALSE(ModuleHasFolder(m1, "Wires"));
    EXPECT_TRUE(FolderNodes(m1, "Wires").empty());
    EXPECT_TRUE(FolderNodes(m1, "Other").empty());
}

// The second wire starts at (32,0), which lies on the first wire's segment from (0,0) to (64,0),
// so the two form one net.
TEST_F(TreeNodesTest, WiresOfOneNetShareTheirText) {
    Module& m = GetProject().AddModule("m1");
    m.AddWire(IPolyline{{IPoint(0, 0), IPoint(64, 0)}});
    m.AddWire(IPolyline{{IPoint(32, 0), IPoint(32, 64)}});
    const std::vector<TreeNode> wires = FolderNodes(m, "Wires");
    ASSERT_EQ(wires.size(), 2u);
    EXPECT_EQ(wires[0].text, wires[1].text);
}

}  // namespace
}  // namespace QN::ui
