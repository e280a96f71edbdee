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
};

}  // namespace QN::Designer::testing
