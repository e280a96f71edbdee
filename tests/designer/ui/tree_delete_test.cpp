/*
 * Checks that deleting a node from the designer's tree removes exactly the matching part of a
 * project. Each row of the table starts from a fresh sample project, hands DeleteTreeNode a node
 * description, and compares both the kind of deletion it reports and what module m1 holds
 * afterwards. Module m2 must survive every row. IsDeletableImage is checked separately for a few
 * node images.
 */
#include "designer/project/orn_project.h"
#include "designer/ui/logic/tree_delete.h"
#include "designer/ui/logic/tree_nodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QN::ui {
namespace {

using namespace QN::Designer;

// Every element name of a module, kind by kind, so that a row shows what went.
std::string Contents(const Module& m) {
    std::string text;
    // Entries are joined by single blanks with none in front, so a row's expected text can be
    // written out literally.
    auto add = [&text](const char* kind, const std::string& name) {
        text += std::string(text.empty() ? "" : " ") + kind + ":" + name;
    };
    for (const auto& p : m.inPorts) add("in", p.name);
    for (const auto& p : m.outPorts) add("out", p.name);
    for (const auto& p : m.gPorts) add("g", p.name);
    // Wires have no name, so each is listed by its point count; the sample's wires (2 and 3
    // points) can then be told apart.
    for (const auto& w : m.wires) add("wire", std::to_string(w.points.size()));
    for (const auto& i : m.instances) add("inst", i.name);
    for (const auto& h : m.handlers) add("h", h.name);
    for (const auto& f : m.functions) add("f", f.name);
    // A text is listed by its first line, or as empty when it has no lines.
    for (const auto& t : m.texts) add("text", t.lines.empty() ? "" : t.lines[0]);
    return text;
}

// Module m1 gets one element of each kind, plus two wires and two texts, so that deletion by
// position can be seen. Module m2 is there so every row can check that only m1 was touched.
Project Sample() {
    Project project;
    Module& m = project.AddModule("m1");
    m.AddInPort(InPort("in1", "int", IPoint(16, 16)));
    m.AddOutPort(OutPort("out1", "int", IPoint(300, 16)));
    m.AddGPort(GPort("g1", "int", IPoint(16, 300)));
    m.AddWire(IPolyline{{IPoint(16, 16), IPoint(64, 16)}});
    m.AddWire(IPolyline{{IPoint(16, 100), IPoint(64, 100), IPoint(64, 160)}});
    m.AddInstance(Instance("m2", "i1", "", IPoint(200, 200)));
    m.AddHandler(EHandler("h1", IPoint(300, 200), {}, ActionType::Handler));
    m.AddFunction(Function("fib", IPoint(200, 400), FunctionType::Fiber));
    m.AddText(Text("first", IPoint(400, 400), TextType::Annotation));
    m.AddText(Text("second", IPoint(400, 480), TextType::Annotation));
    project.AddModule("m2");
    return project;
}

TEST(TreeDeleteTest, EachNodeKindRemovesItsPartOfTheModel) {
    // The contents of the untouched sample; rows that remove nothing expect this.
    const std::string all =
        "in:in1 out:out1 g:g1 wire:2 wire:3 inst:i1 h:h1 f:fib text:first text:second";
    struct Row {
        std::string name;
        TreeNodeToDelete node;
        TreeDeletion expected;
        std::string contents;  // of m1 after; "gone" when it went
    };
    // In element rows the fourth field names the module and the last one is the position. A
    // position past the end, as with the third wire here, or a name that matches nothing still
    // reports Element but changes nothing. A missing or unknown module reports Nothing.
    const std::vector<Row> rows{
        {"module",
         {NodeImage::Module, "m1", "project1", "Designer", 0},
         TreeDeletion::Module,
         "gone"},
        {"test module",
         {NodeImage::TestModule, "m1", "project1", "Designer", 0},
         TreeDeletion::Module,
         "gone"},
        {"ports folder",
         {NodeImage::FolderClosed, "Ports", "m1", "project1", 0},
         TreeDeletion::FolderContents,
         "wire:2 wire:3 inst:i1 h:h1 f:fib text:first text:second"},
        {"functions folder",
         {NodeImage::FolderOpen, "Functions", "m1", "project1", 2},
         TreeDeletion::FolderContents,
         "in:in1 out:out1 g:g1 wire:2 wire:3 inst:i1 text:first text:second"},
        {"texts folder",
         {NodeImage::FolderOpen, "Texts", "m1", "project1", 3},
         TreeDeletion::FolderContents,
         "in:in1 out:out1 g:g1 wire:2 wire:3 inst:i1 h:h1 f:fib"},
        {"folder of no module",
         {NodeImage::FolderOpen, "Ports", "m9", "project1", 0},
         TreeDeletion::Nothing,
         all},
        {"in port",
         {NodeImage::InPort, "in1", "Ports", "m1", 0},
         TreeDeletion::Element,
         "out:out1 g:g1 wire:2 wire:3 inst:i1 h:h1 f:fib text:first text:second"},
        {"generic port",
         {NodeImage::GPort, "g1", "Ports", "m1", 2},
         TreeDeletion::Element,
         "in:in1 out:out1 wire:2 wire:3 inst:i1 h:h1 f:fib text:first text:second"},
        // Wires and texts by place: their texts need not be unique.
        {"second wire",
         {NodeImage::Wire, "w1", "Wires", "m1", 1},
         TreeDeletion::Element,
         "in:in1 out:out1 g:g1 wire:2 inst:i1 h:h1 f:fib text:first text:second"},
        {"wire past the end",
         {NodeImage::Wire, "w1", "Wires", "m1", 2},
         TreeDeletion::Element,
         all},
        {"second text",
         {NodeImage::Text, "first", "Texts", "m1", 1},
         TreeDeletion::Element,
         "in:in1 out:out1 g:g1 wire:2 wire:3 inst:i1 h:h1 f:fib text:first"},
        {"instance",
         {NodeImage::Instance, "i1", "Instances", "m1", 0},
         TreeDeletion::Element,
         "in:in1 out:out1 g:g1 wire:2 wire:3 h:h1 f:fib text:first text:second"},
        {"handler",
         {NodeImage::Handler, "h1", "Functions", "m1", 0},
         TreeDeletion::Element,
         "in:in1 out:out1 g:g1 wire:2 wire:3 inst:i1 f:fib text:first text:second"},
        {"fiber",
         {NodeImage::Fiber, "fib", "Functions", "m1", 1},
         TreeDeletion::Element,
         "in:in1 out:out1 g:g1 wire:2 wire:3 inst:i1 h:h1 text:first text:second"},
        {"element of no name",
         {NodeImage::Handler, "nope", "Functions", "m1", 0},
         TreeDeletion::Element,
         all},
        {"element without a module node",
         {NodeImage::InPort, "in1", "Ports", std::nullopt, 0},
         TreeDeletion::Nothing,
         all},
        {"element of no module",
         {NodeImage::InPort, "in1", "Ports", "m9", 0},
         TreeDeletion::Nothing,
         all},
    };
    for (const Row& row : rows) {
        // Every row gets its own project, so deletions in one row cannot change what the next row
        // sees.
        Project project = Sample();
        EXPECT_EQ(DeleteTreeNode(project, row.node), row.expected) << row.name;
        const Module* m1 = project.FindModule("m1");
        // A null m1 means the module itself was deleted, which the rows write as "gone".
        EXPECT_EQ(m1 ? Contents(*m1) : "gone", row.contents) << row.name;
        EXPECT_NE(project.FindModule("m2"), nullptr) << row.name;
    }
    // The root and the project nodes cannot be deleted, while a module, a folder and a wire can.
    for (NodeImage image : {NodeImage::Root, NodeImage::Project})
        EXPECT_FALSE(IsDeletableImage(image));
    for (NodeImage image : {NodeImage::Module, NodeImage::FolderOpen, NodeImage::Wire})
        EXPECT_TRUE(IsDeletableImage(image));
}

}  // namespace
}  // namespace QN::ui
