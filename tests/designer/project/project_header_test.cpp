#include "designer/project/project_header.h"

#include <gtest/gtest.h>

#include "designer/model/orn_designer_common.h"
#include "store_fixture.h"
#include "util/identity.h"

namespace QN::Designer {
namespace {

using ProjectHeaderTest = StoreTest;

// The expected banner: a rule of "// " and 50 dashes, the tool line with ExeVersionText, then the
// project name with its uuid in braces.
std::string Banner(const Project& p) {
    const std::string rule = "// " + std::string(50, '-');
    return rule + "\n// ORN Designer 2.0 Vorsel (" + util::ExeVersionText() +
           ")\n// Project: " + p.name + " {" + p.uuid + "}\n" + rule + "\n";
}

// util::Clock, a package module, and TestCounter, a test module, are left out; Counter and Adder
// stay in the order listed. The guard suffix is 40475 % 10000 = 475.
TEST_F(ProjectHeaderTest, IncludesOwnLibraryModulesOnlyInListOrder) {
    P().name = "demo";
    P().uuid = kUuid;
    P().modules.emplace_back("Counter");
    P().modules.emplace_back("TestCounter").test = true;
    P().modules.emplace_back("util::Clock");
    P().modules.emplace_back("Adder");
    EXPECT_EQ(ProjectHeaderText(P(), 40475),
              Banner(P()) +
                  "\n#ifndef DEMO_H475\n#define DEMO_H475\n\n#include \"orn.h\"\n"
                  "#include \"Counter.h\"\n#include \"Adder.h\"\n"
                  "#pragma comment(lib, \"demo.lib\")\n\n#endif\n");
}

// 40007 % 10000 = 7 gives H7 with no zero padding, and 50000 gives H0. Upper-casing keeps the dash
// and the space as they are.
TEST_F(ProjectHeaderTest, GuardTakesTheUpperCasedNameAndTheDayModulo10000) {
    struct Row {
        std::string name;
        long day;
        std::string guard;
    };
    const Row rows[] = {
        {"demo", 40475, "DEMO_H475"},
        {"demo", 40007, "DEMO_H7"},
        {"demo", 50000, "DEMO_H0"},
        {"my-proj x", 40476, "MY-PROJ X_H476"},
    };
    for (const Row& row : rows) {
        P().name = row.name;
        const std::string text = ProjectHeaderText(P(), row.day);
        EXPECT_NE(text.find("\n#ifndef " + row.guard + "\n#define " + row.guard + "\n"),
                  std::string::npos)
            << text;
    }
    P().name = "demo";
    EXPECT_NE(ProjectHeaderText(P(), 40475).find("\n#include \"orn.h\"\n#pragma comment"),
              std::string::npos);
}

// Hour 23 checks that a time late in the day still counts as that day. Day 0 is 30 December 1899,
// and 1 January 1970 is day 25569.
TEST_F(ProjectHeaderTest, DaysCountFromTheEndOf1899) {
    auto day = [](int year, int month, int mday) {
        std::tm date{};
        date.tm_year = year - 1900;
        date.tm_mon = month - 1;
        date.tm_mday = mday;
        date.tm_hour = 23;
        return DayNumber(date);
    };
    EXPECT_EQ(day(1899, 12, 30), 0);
    EXPECT_EQ(day(1970, 1, 1), 25569);
    EXPECT_EQ(day(2010, 10, 24), 40475);
    EXPECT_EQ(day(2026, 12, 14), 46370);
}

// The text holds blank lines (after the banner, after the define), so a "\n\n" would be left had
// any line feed gone without its return.
TEST_F(ProjectHeaderTest, WritesTheFileWithCrlfAndReportsAFailure) {
    P().name = "demo";
    P().directory = Dir();
    P().WriteHeader();
    const std::string written = folder.Read("demo.h");
    // Only the first ten characters, "// -------", are compared, before any line end the CRLF
    // conversion would change.
    EXPECT_EQ(written.rfind(Banner(P()).substr(0, 10), 0), 0u);
    EXPECT_NE(written.find("\r\n#endif\r\n"), std::string::npos);
    EXPECT_EQ(written.find("\n\n"), std::string::npos);  // every line feed has its return

    P().directory = Dir() + "missing/";
    EXPECT_EQ(FailureOf([&] { P().WriteHeader(); }),
              "Failed to write " + Dir() + "missing/demo.h: No such file or directory");
}

}  // namespace
}  // namespace QN::Designer
