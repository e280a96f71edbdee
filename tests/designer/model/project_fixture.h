#pragma once

// Instances find their module through the one project, so tests that draw or connect instances
// start and end with an empty project.

#include <gtest/gtest.h>

#include "designer/project/orn_project.h"

namespace QN::Designer::testing {

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override { GetProject() = Project(); }
    void TearDown() override { GetProject() = Project(); }

    // A module of the project; the reference holds until the project's module list changes.
    static Module& ProjectModule(const std::string& name) { return GetProject().AddModule(name); }

    // The instance-symbol example: inputs in0 and in1, output out0, and generic ports g200 and
    // g201 on either side of the centre x 200; its symbol is 129 by 97.
    static Module& SymbolExampleModule(const std::string& name) {
        Module& m = ProjectModule(name);
        m.AddInPort(InPort("in0", "int", {100, 50}));
        m.AddInPort(InPort("in1", "int", {100, 80}));
        m.AddOutPort(OutPort("out0", "int", {300, 50}));
        m.AddGPort(GPort("g200", "int", {200, 60}));
        m.AddGPort(GPort("g201", "int", {201, 60}));
        return m;
    }
};

}  // namespace QN::Designer::testing
