#pragma once

#include <gtest/gtest.h>

#include "designer/project/orn_project.h"

namespace QN::Designer {

// The project is a program-wide single object; every test starts and leaves it fresh.
class FreshProjectTest : public ::testing::Test {
protected:
    void SetUp() override { GetProject() = Project(); }
    void TearDown() override { GetProject() = Project(); }
};

}  // namespace QN::Designer
