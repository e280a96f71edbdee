// Before a build: the ports that would reach the compiler without a data type, named.
#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "designer/ui/logic/build_run.h"

#include <gtest/gtest.h>

namespace QN::ui {
namespace {

TEST(PortDataTypeCheck, NamesEachPortWithoutADataTypeInModuleAndPortOrder) {
    Designer::Project project;
    Designer::Module& first = project.AddModule("module1");
    first.AddInPort(Designer::InPort("in1", "", {16, 16}));
    first.AddInPort(Designer::InPort("in2", "int", {16, 48}));
    first.AddOutPort(Designer::OutPort("out1", " \t", {160, 16}));
    first.AddGPort(Designer::GPort("g1", "", {160, 48}));
    Designer::Module& second = project.AddModule("module2");
    second.AddOutPort(Designer::OutPort("q", "", {160, 16}));
    second.AddOutPort(Designer::OutPort("r", "ORN::Signal< int >", {160, 48}));
    // A package's modules are built with their package, not here.
    Designer::Module& package = project.modules.emplace_back("pkg::lib");
    package.AddInPort(Designer::InPort("x", "", {16, 16}));

    EXPECT_EQ(PortsWithoutDataType(project), (std::vector<std::string>{
                                                 "module1: port in1 has no data type",
                                                 "module1: port out1 has no data type",
                                                 "module1: port g1 has no data type",
                                                 "module2: port q has no data type",
                                             }));
    project.modules.clear();
    EXPECT_TRUE(PortsWithoutDataType(project).empty());
}

// The line before a build for each element whose name cannot be a C++ name, with its module;
// a net drawn as several wires is named once.
TEST(PortDataTypeCheck, NamesEachElementThatIsNoCppName) {
    Designer::Project project;
    project.name = "demo";
    Designer::Module& m = project.AddModule("module1");
    m.AddInPort(Designer::InPort("2bad", "int", {16, 16}));
    m.AddOutPort(Designer::OutPort("out1", "int", {160, 16}));
    m.AddInstance(Designer::Instance("module1", "class", "", {320, 320}));
    m.wires.emplace_back("9net", Designer::IPolyline{{400, 400}, {480, 400}});
    m.wires.emplace_back("9net", Designer::IPolyline{{480, 400}, {480, 480}});
    m.AddHandler(Designer::EHandler("for", {600, 32}, {}, Designer::ActionType::Handler));
    m.AddFunction(Designer::Function("worker", {600, 96}, Designer::FunctionType::Fiber));
    const auto line = [](const std::string& kind, const std::string& name) {
        return "module1: " + Designer::NotACppNameText(kind, name);
    };
    EXPECT_EQ(NamesNotInCpp(project),
              (std::vector<std::string>{line("port", "2bad"), line("net", "9net"),
                                        line("instance", "class"), line("handler", "for")}));
}

}  // namespace
}  // namespace QN::ui
