// Before a build: the ports that would reach the compiler without a data type, named.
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

}  // namespace
}  // namespace QN::ui
