// What the instances refer to: an instance whose module is gone is named by the list Build shows
// and by its generated code, never left out silently; and no module may hold itself, directly
// or through others, whether by a placement, a rename or an open.
#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace QN::Designer {
namespace {

using Kind = UnresolvedReference::Kind;

class InstanceReferences : public ::testing::Test {
protected:
    // Counter (input tick, output count) shown in TestDemo as counter, its pins on the nets
    // ticks and counts; the package module lib::Probe shown there as probe.
    void SetUp() override {
        Project& project = GetProject();
        project = Project();
        Module& counter = project.AddModule("Counter");
        counter.AddInPort(InPort("tick", "int", {16, 32}));
        counter.AddOutPort(OutPort("count", "int", {160, 32}));
        project.modules.emplace_back("lib::Probe");
        Module& demo = project.AddModule("TestDemo");
        demo.AddInstance(Instance("Counter", "counter", "", {128, 128}));
        demo.AddInstance(Instance("lib::Probe", "probe", "", {400, 400}));
        demo.AddWire(IPolyline{IPoint(64, 160), IPoint(128, 160)});
        demo.AddWire(IPolyline{IPoint(256, 160), IPoint(352, 160)});
        demo.RenameNet("w1", "ticks");
        demo.RenameNet("w2", "counts");
        ASSERT_EQ(Demo().instances[0].portMap,
                  (std::map<std::string, std::string>{{"tick", "ticks"}, {"count", "counts"}}));
    }
    void TearDown() override { GetProject() = Project(); }

    static Module& Demo() { return *GetProject().FindModule("TestDemo"); }
};

TEST_F(InstanceReferences, EveryUnresolvedInstanceAndPinIsNamed) {
    struct Row {
        const char* what;
        std::function<void(Project&)> change;
        std::set<std::string> gone;
        std::vector<UnresolvedReference> found;
    };
    const UnresolvedReference counterGone{
        Kind::Module, "TestDemo", "counter", "Counter",
        "instance counter shows Counter, which the project does not have"};
    const UnresolvedReference probeGone{
        Kind::Module, "TestDemo", "probe", "lib::Probe",
        "instance probe shows lib::Probe, which the project does not have"};
    const std::vector<Row> rows = {
        {"all resolved", [](Project&) {}, {}, {}},
        {"the module deleted", [](Project& p) { p.RemoveModule("Counter"); }, {}, {counterGone}},
        {"the module about to go", [](Project&) {}, {"Counter"}, {counterGone}},
        {"a package's module gone on re-import",
         [](Project& p) { p.RemoveModule("lib::Probe"); },
         {},
         {probeGone}},
        {"a port the module lacks",
         [](Project& p) { p.FindModule("Counter")->outPorts[0].name = "total"; },
         {},
         {{Kind::Port, "TestDemo", "counter", "Counter",
           "instance counter maps count, which Counter does not have"},
          {Kind::Drawn, "TestDemo", "counter", "Counter",
           "instance counter maps total to no net, while the drawing connects it to counts"}}},
        {"a net the holder lacks",
         [](Project&) { Demo().instances[0].portMap["tick"] = "gone"; },
         {},
         {{Kind::Net, "TestDemo", "counter", "Counter",
           "instance counter maps tick to gone, which TestDemo does not have"}}},
        {"the module listed but unread",
         [](Project& p) {
             p.RemoveModule("Counter");
             p.unreadModules.push_back({"Counter", "", "Counter.ornmod", "gone"});
         },
         {},
         {{Kind::Module, "TestDemo", "counter", "Counter",
           "instance counter shows Counter (unread), which the project lists but could not "
           "read"}}},
        {"pins left open under the wires that reach them",
         [](Project&) { Demo().instances[0].portMap.clear(); },
         {},
         {{Kind::Drawn, "TestDemo", "counter", "Counter",
           "instance counter maps tick to no net, while the drawing connects it to ticks"},
          {Kind::Drawn, "TestDemo", "counter", "Counter",
           "instance counter maps count to no net, while the drawing connects it to counts"}}},
        {"a pin on another net than the drawing's",
         [](Project&) { Demo().instances[0].portMap["count"] = "ticks"; },
         {},
         {{Kind::Drawn, "TestDemo", "counter", "Counter",
           "instance counter maps count to ticks, while the drawing connects it to counts"}}},
        {"a template module given no arguments",
         [](Project& p) { p.FindModule("Counter")->templateParameters = "typename,T"; },
         {},
         {{Kind::Arguments, "TestDemo", "counter", "Counter",
           "instance counter gives Counter no template arguments"}}},
        {"a template module given arguments",
         [](Project& p) {
             p.FindModule("Counter")->templateParameters = "typename,T";
             Demo().instances[0].templateArgs = "int";
         },
         {},
         {}},
        {"a package module holds none",
         [](Project& p) {
             p.FindModule("lib::Probe")->instances.emplace_back("Nowhere", "n", "", IPoint(0, 0));
         },
         {},
         {}},
    };
    const Project start = GetProject();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GetProject() = start;
        row.change(GetProject());
        EXPECT_EQ(UnresolvedInstancesAndPins(GetProject(), row.gone), row.found);
    }
}

// The generated header of a module left holding an instance whose module went stops the
// compiler where the member would stand, naming it, instead of leaving the member and its
// connection out without a word; the list Build shows has the same line.
TEST_F(InstanceReferences, TheGeneratedCodeNamesAMissingModule) {
    const std::string before = Demo().HeaderText();
    ASSERT_NE(before.find("Counter\t\tcounter;"), std::string::npos) << before;
    ASSERT_NE(before.find("counter ( ticks, counts );"), std::string::npos) << before;
    GetProject().RemoveModule("Counter");
    const std::vector<UnresolvedReference> found = UnresolvedInstancesAndPins(GetProject());
    ASSERT_EQ(found.size(), 1u);
    const std::string line = UnresolvedText(found[0]);
    EXPECT_EQ(line, "TestDemo: instance counter shows Counter, which the project does not have");
    const std::string header = Demo().HeaderText();
    EXPECT_NE(header.find("\n#error \"" + line + "\""), std::string::npos) << header;
}

// What Build lists stops the compiler at the place in the generated code where it went astray:
// an instance without its template arguments at its member, a pin the drawing connects at the
// connection.
TEST_F(InstanceReferences, TheGeneratedCodeNamesWhatItCannotWriteAsDrawn) {
    struct Row {
        const char* what;
        std::function<void()> change;
        std::string before;  // the line the error stands above
    };
    const std::vector<Row> rows = {
        {"no template arguments",
         [] { GetProject().FindModule("Counter")->templateParameters = "typename,T"; },
         "\n\tCounter<  >\t\tcounter;"},
        {"a pin left open", [] { Demo().instances[0].portMap.erase("count"); },
         "counter ( ticks, _ );"},
    };
    const Project start = GetProject();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GetProject() = start;
        row.change();
        const std::vector<UnresolvedReference> found = UnresolvedInstancesAndPins(GetProject());
        ASSERT_EQ(found.size(), 1u);
        const std::string header = Demo().HeaderText();
        const std::size_t error = header.find("\n#error \"" + UnresolvedText(found[0]) + "\"");
        ASSERT_NE(error, std::string::npos) << header;
        const std::size_t line = header.find(row.before, error);
        ASSERT_NE(line, std::string::npos) << header;
        EXPECT_EQ(header.substr(error, line - error).find(';'), std::string::npos) << header;
    }
}

TEST_F(InstanceReferences, EachLoopOfTheProjectIsNamedOnce) {
    Project& project = GetProject();
    project.AddModule("A").AddInstance(Instance("B", "b", "", {0, 0}));
    project.AddModule("B").AddInstance(Instance("A", "a", "", {0, 0}));
    project.AddModule("C").AddInstance(Instance("C", "c", "", {0, 0}));
    project.AddModule("D").AddInstance(Instance("A", "a", "", {0, 0}));
    const std::string lead = "A module cannot hold itself, directly or through another: ";
    EXPECT_EQ(InstanceLoops(project),
              (std::vector<std::string>{lead + "A holds B, B holds A", lead + "C holds C"}));
    project.RemoveModule("C");
    project.FindModule("B")->instances.clear();
    EXPECT_EQ(InstanceLoops(project), std::vector<std::string>{});
}

TEST_F(InstanceReferences, ModulesHoldingNamesEachHolderOnce) {
    GetProject().AddModule("Other").AddInstance(Instance("Counter", "c1", "", {0, 0}));
    Demo().AddInstance(Instance("Counter", "second", "", {600, 600}));
    EXPECT_EQ(ModulesHolding(GetProject(), "Counter"),
              (std::vector<std::string>{"TestDemo", "Other"}));
    EXPECT_EQ(ModulesHolding(GetProject(), "TestDemo"), std::vector<std::string>{});
}

// A chain A holds B holds C: each placement that would close a loop is refused with the loop;
// one that closes none passes.
TEST_F(InstanceReferences, PlacementsThatCloseALoopAreRefused) {
    Project& project = GetProject();
    project.AddModule("A").AddInstance(Instance("B", "b", "", {0, 0}));
    project.AddModule("B").AddInstance(Instance("C", "c", "", {0, 0}));
    project.AddModule("C");
    const std::string lead = "A module cannot hold itself, directly or through another: ";
    struct Row {
        const char* holder;
        const char* held;
        std::string refusal;
    };
    const std::vector<Row> rows = {
        {"A", "A", lead + "A holds A"},
        {"B", "A", lead + "B holds A, A holds B"},
        {"C", "A", lead + "C holds A, A holds B, B holds C"},
        {"C", "C", lead + "C holds C"},
        {"A", "C", ""},
        {"C", "Counter", ""},
        {"C", "Nowhere", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.holder) + " takes " + row.held);
        EXPECT_EQ(InstanceLoopRefusal(project, row.holder, row.held), row.refusal);
    }
    EXPECT_EQ(LoopRefusal(project, "A"), "");
}

// An instance of a name no module bears resolves once a module takes that name: a rename that
// would make that module hold itself is refused, changing nothing.
TEST_F(InstanceReferences, ARenameThatClosesALoopIsRefused) {
    Project& project = GetProject();
    project.AddModule("A").AddInstance(Instance("X", "x", "", {0, 0}));
    project.AddModule("B").AddInstance(Instance("A", "a", "", {0, 0}));
    const std::string refusal =
        "A module cannot hold itself, directly or through another: X holds A, A holds X";
    EXPECT_EQ(RenameLoopRefusal(project, "B", "X"), refusal);
    try {
        project.RenameModule("B", "X");
        ADD_FAILURE() << "renamed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), refusal);
    }
    EXPECT_NE(project.FindModule("B"), nullptr);
    EXPECT_EQ(project.FindModule("X"), nullptr);
    EXPECT_EQ(project.FindModule("A")->instances[0].moduleName, "X");
    EXPECT_TRUE(project.RenameModule("B", "Y"));
    EXPECT_EQ(RenameLoopRefusal(project, "Counter", "X"), "");
}

}  // namespace
}  // namespace QN::Designer
