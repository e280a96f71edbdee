// Before a build: an instance's pin-map entry that the generated files cannot write as drawn (a
// port its module does not have, a net its own module does not hold, a pin a wire reaches that
// the map leaves open) is named, and the generated connection stops the compiler there instead
// of leaving the pin silently open.
#include "designer/project/instance_references.h"
#include "designer/project/module_interface.h"
#include "designer/project/orn_project.h"

#include <gtest/gtest.h>

namespace QN::ui {
namespace {

using Designer::IPoint;
using Designer::IPolyline;

class UnresolvedPinsCheck : public ::testing::Test {
protected:
    // Counter (input tick, output count, input spare) shown in TestDemo as counter, whose tick
    // and count pins each end a wire; spare is left open.
    void SetUp() override {
        Designer::Project& project = Designer::GetProject();
        project = Designer::Project();
        Designer::Module& counter = project.AddModule("Counter");
        counter.AddInPort(Designer::InPort("tick", "int", {16, 32}));
        counter.AddInPort(Designer::InPort("spare", "int", {16, 64}));
        counter.AddOutPort(Designer::OutPort("count", "int", {160, 32}));
        Designer::Module& demo = project.AddModule("TestDemo");
        demo.AddInstance(Designer::Instance("Counter", "counter", "", {128, 128}));
        demo.AddWire(IPolyline{IPoint(64, 160), IPoint(128, 160)});
        demo.AddWire(IPolyline{IPoint(256, 160), IPoint(352, 160)});
        demo.RenameNet("w1", "ticks");
        demo.RenameNet("w2", "counts");
        ASSERT_EQ(Demo().instances[0].portMap,
                  (std::map<std::string, std::string>{{"tick", "ticks"}, {"count", "counts"}}));
    }
    void TearDown() override { Designer::GetProject() = Designer::Project(); }

    // Build's list of what cannot be written as drawn.
    static std::vector<std::string> Listed() {
        std::vector<std::string> lines;
        for (const auto& reference : Designer::UnresolvedInstancesAndPins(Designer::GetProject()))
            lines.push_back(Designer::UnresolvedText(reference));
        return lines;
    }

    static Designer::Module& Demo() { return *Designer::GetProject().FindModule("TestDemo"); }
    static Designer::Module& Counter() { return *Designer::GetProject().FindModule("Counter"); }
};

TEST_F(UnresolvedPinsCheck, NamesEachEntryAndTheConnectionStopsTheCompiler) {
    // As a map kept from before its module changed holds them.
    Counter().RenamePort("tick", "tin");
    Demo().instances[0].portMap["spare"] = "gone";
    const std::vector<std::string> lines = {
        "TestDemo: instance counter maps spare to gone, which TestDemo does not have",
        "TestDemo: instance counter maps tick, which Counter does not have",
        // The pin its wire reaches, under the port's new name, which the old map leaves open.
        "TestDemo: instance counter maps tin to no net, while the drawing connects it to ticks",
    };
    EXPECT_EQ(Listed(), lines);
    // The port it does not have stops the compiler before the connection; the net it does not
    // hold is written by its name, which the compiler refuses by that name.
    const std::string header = Demo().HeaderText();
    const std::size_t at = header.find("\n#error \"" + lines[1] + "\"\n");
    ASSERT_NE(at, std::string::npos) << header;
    EXPECT_EQ(header.find("#error \"" + lines[0]), std::string::npos);
    EXPECT_NE(header.find("\n#error \"" + lines[2] + "\"\n", at), std::string::npos) << header;
    EXPECT_NE(header.find("counter ( _, gone, counts );", at), std::string::npos) << header;

    // Taken again from the drawing, every entry resolves; the pin left open stays "_".
    EXPECT_TRUE(Designer::TakePinsFromDrawing(Demo()));
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Demo().HeaderText().find("#error"), std::string::npos);
    EXPECT_NE(Demo().HeaderText().find("counter ( ticks, _, counts );"), std::string::npos);
    EXPECT_FALSE(Designer::TakePinsFromDrawing(Demo()));
}

// The interface changes FollowInterface answers for: each leaves the pins as the drawing shows.
TEST_F(UnresolvedPinsCheck, FollowInterfaceTakesThePinsFromTheDrawing) {
    const Designer::ModuleInterface before = Designer::InterfaceOf(Counter());
    Counter().RenamePort("count", "total");
    EXPECT_NE(Designer::InterfaceOf(Counter()), before);
    EXPECT_EQ(Designer::FollowInterface(Designer::GetProject(), "Counter"),
              std::vector<std::string>{"TestDemo"});
    EXPECT_EQ(Demo().instances[0].portMap,
              (std::map<std::string, std::string>{{"tick", "ticks"}, {"total", "counts"}}));
    // A module no instance shows is followed by none.
    EXPECT_TRUE(Designer::FollowInterface(Designer::GetProject(), "TestDemo").empty());
}

}  // namespace
}  // namespace QN::ui
