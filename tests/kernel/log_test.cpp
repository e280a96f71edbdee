/*
 * Checks the global log stream. It starts as standard error. The first file path given to SetLog
 * is the only one opened, so later paths keep writing to that first file. A stream given to SetLog
 * takes over until a path is given again. A path that cannot be opened drops the output, and
 * LogException writes a text for whatever is being handled. Each test sets the log back to
 * standard error so the next test starts from the default.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "kernel/orn.h"
#include "support/temp_folder.h"
#include "target_paths.h"

namespace ORN {
namespace {

namespace fs = std::filesystem;
using QN::testing::ReadFileBytes;

class LogFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder named after it, emptied first, so the exists checks never see
    // files left by an earlier run.
    void SetUp() override {
        dir_ =
            fs::path(ORN_TEST_BINARY_DIR) /
            ("log_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path dir_;
};

TEST(LogTest, IsStandardErrorByDefault) { EXPECT_EQ(&std::cerr, &Log()); }

TEST_F(LogFileTest, TheFirstFileStaysTheLogFile) {
    const fs::path a = dir_ / "a.log", b = dir_ / "b.log", c = dir_ / "c.log";
    {
        std::ofstream old(a);
        old << "old content";
    }
    SetLog(a.string());
    Log() << "one";
    SetLog(b.string());
    Log() << "two";
    std::ostringstream other;
    SetLog(other);
    Log() << "three";
    SetLog(c.string());
    Log() << "four";
    Log().flush();
    // Four of the writes land in a, and its old content is gone. Three went only to the string
    // stream, and neither b nor c was ever created.
    EXPECT_EQ("onetwofour", ReadFileBytes(a));
    EXPECT_EQ("three", other.str());
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(c));
    SetLog(std::cerr);
}

TEST_F(LogFileTest, AFileThatCannotOpenSwallowsTheOutput) {
    SetLog((dir_ / "missing" / "x.log").string());
    Log() << "lost";
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    SetLog(std::cerr);
}

TEST(LogExceptionTest, DescribesTheExceptionBeingHandled) {
    std::ostringstream text;
    SetLog(text);
    const auto describe = [&](auto thrown) {
        text.str("");
        try {
            throw thrown;
        } catch (...) {
            LogException();
        }
        return text.str();
    };
    EXPECT_EQ("x", describe(std::runtime_error("x")));
    EXPECT_EQ("bad", describe(std::logic_error("bad")));
    EXPECT_EQ("s", describe(std::string("s")));
    EXPECT_EQ("7", describe(7));
    EXPECT_EQ("no additional information available", describe(2.5));
    EXPECT_EQ("no additional information available", describe("a C string"));
    SetLog(std::cerr);
}

}  // namespace
}  // namespace ORN
