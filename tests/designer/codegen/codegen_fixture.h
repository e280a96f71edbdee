#pragma once

#include "designer/codegen/code_pieces.h"
#include "designer/model/module_class.h"
#include "designer/project/orn_project.h"
#include "platform/text_file.h"
#include "util/identity.h"
#include "util/strings.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace QN::Designer::testing {

// A fresh project "demo" and the generation day of the worked examples (24 October 2010).
class CodegenTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetProject() = Project();
        GetProject().name = "demo";
        code::FixGenerationDay(std::chrono::year{2010} / std::chrono::October / 24);
    }
    void TearDown() override {
        code::FixGenerationDay(std::nullopt);
        GetProject() = Project();
    }

    // The module of the worked examples: ports clk and count, the signal w1, two handlers and a
    // fiber.
    static Module& Counter(bool inlineFunctions) {
        Module& m = GetProject().AddModule("Counter");
        m.inlineFunctions = inlineFunctions;
        m.inPorts.push_back(InPort("clk", "bool", {0, 32}));
        OutPort count("count", "int", {128, 32});
        count.defaultValue = "0";
        m.outPorts.push_back(count);
        Wire w1("w1", {{10, 10}, {50, 10}});
        w1.type = WireType::Signal;
        w1.dataType = "int";
        w1.initialValue = "5";
        m.wires.push_back(w1);
        m.handlers.push_back(EHandler("OnClk", {}, {"clk"}, ActionType::Handler));
        m.handlers.push_back(EHandler("LogCount", {}, {"count"}, ActionType::Log));
        m.functions.push_back(Function("Worker", {}, FunctionType::Fiber));
        return m;
    }

    static std::string Header(const Module& m) {
        std::ostringstream os;
        m.WriteHeader(os);
        return os.str();
    }
    static std::string Source(const Module& m) {
        std::ostringstream os;
        m.WriteSource(os);
        return os.str();
    }

    // A golden file as the generated text in memory: line feeds only, and this program's version
    // in the banner in place of the one the file was written with.
    static std::string Golden(const std::string& name) {
        std::optional<std::string> bytes =
            platform::ReadFileBytes(std::string(ORN_TEST_DATA_DIR) + "/codegen/" + name);
        EXPECT_TRUE(bytes.has_value()) << name;
        std::string text = platform::NormaliseLineEnds(bytes.value_or(""));
        util::ReplaceAll(text, "(1.0.0.0)", "(" + util::ExeVersionText() + ")", false);
        return text;
    }
};

}  // namespace QN::Designer::testing
