#pragma once

// A small project for the property-edit tests: module "top" holds an instance of "sub", every kind
// of element and user code naming them; "sub" is never opened in a window.

#include <string>

#include "designer/project/orn_project.h"
#include "designer/ui/logic/property_edit_targets.h"
#include "support/temp_folder.h"

namespace QN::ui::testing {

struct PropertyFixture {
    QN::testing::TempFolder folder;
    Designer::Project project;

    PropertyFixture() {
        using namespace Designer;
        project.name = "demo";
        project.directory = folder.Path() + "/";
        Module& sub = project.AddModule("sub");
        sub.AddInPort(InPort("clk", "bool", IPoint(16, 32)));
        sub.AddOutPort(OutPort("q", "int", IPoint(160, 32)));
        sub.sourceUserCode = "// sub uses top and demo.h\n";
        Module& top = project.AddModule("top");
        top.AddInPort(InPort("in1", "int", IPoint(32, 32)));
        top.AddInPort(InPort("in2", "int", IPoint(32, 64)));
        top.AddOutPort(OutPort("out1", "int", IPoint(320, 32)));
        top.AddGPort(GPort("g1", "int", IPoint(320, 96)));
        top.AddInstance(Instance("sub", "sub1", "", IPoint(128, 128)));
        top.wires.emplace_back("net1", IPolyline{IPoint(400, 400), IPoint(480, 400)});
        top.wires.emplace_back("net1", IPolyline{IPoint(480, 400), IPoint(480, 480)});
        top.wires.emplace_back("net2", IPolyline{IPoint(400, 560), IPoint(480, 560)});
        top.AddHandler(EHandler("onTick", IPoint(600, 32), {"in1"}, ActionType::Handler));
        top.AddFunction(Function("worker", IPoint(600, 96), FunctionType::Fiber));
        top.AddText(Text("hello", IPoint(600, 160), TextType::Comment));
        top.headerUserCode = "// top header: sub1 worker\n";
        top.sourceUserCode = "// demo demo.h demo_x demo2 demo::y sub1 worker onTick\n";
    }

    Designer::Module& Top() { return *project.FindModule("top"); }
    Designer::Module& Sub() { return *project.FindModule("sub"); }

    // An element node of top: its folder's position and the module as grandparent.
    static TreeSelection Element(std::size_t index) {
        TreeSelection node;
        node.selected = true;
        node.index = index;
        node.grandparent = "top";
        return node;
    }
    static TreeSelection ModuleNode(const std::string& name) {
        TreeSelection node;
        node.selected = true;
        node.text = name;
        return node;
    }
};

}  // namespace QN::ui::testing
