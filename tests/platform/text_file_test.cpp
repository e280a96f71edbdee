#include "platform/text_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using namespace QN::platform;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_ / name; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.Path()))
            names.push_back(entry.path().filename());
        return names;
    }

    QN::testing::TempFolder folder_;
};

TEST(LineEnds, EveryBreakReadsAsOneLineFeedAndWritesAsCrlf) {
    EXPECT_EQ(NormaliseLineEnds("a\r\nb\rc\nd\r\n\r\n"), "a\nb\nc\nd\n\n");
    EXPECT_EQ(NormaliseLineEnds("\r\r\n\n"), "\n\n\n");
    EXPECT_EQ(ToCrlf("a\nb\n\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(NormaliseLineEnds(ToCrlf("x\n\ty\n")), "x\n\ty\n");
}

TEST(LineEnds, SplitLinesTakesEveryBreakAndDropsTheByteOrderMark) {
    struct Row {
        std::string text;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\n\n", {"", ""}},
        {"\xEF\xBB\xBFx\r\n  y", {"x", "  y"}},
        {"\xC3\xA4\n", {"\xC3\xA4"}},
    };
    for (const Row& row : rows) EXPECT_EQ(SplitLines(row.text), row.lines) << row.text;
}

TEST_F(TextFileTest, AtomicWriteReplacesTheFileAndLeavesNothingBeside) {
    const std::string path = Path("Counter.h");
    ASSERT_TRUE(WriteTextFileAtomically(path, "one\ntwo\n"));
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("one\r\ntwo\r\n"));
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("new"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"Counter.h"});
    EXPECT_EQ(ReadTextLines(path), std::optional<std::vector<std::string>>({"new"}));
}

TEST_F(TextFileTest, RewriteKeepsTheFilesPermissions) {
    const std::string path = Path("m.cpp");
    ASSERT_TRUE(WriteFileAtomically(path, "a"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "b"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A copy takes the source's permissions, also over a target that had others, and a source that
// is missing or no file changes nothing.
TEST_F(TextFileTest, CopyReplacesWithTheSourcesBytesAndPermissions) {
    const std::string from = Path("tool");
    ASSERT_TRUE(WriteFileAtomically(from, std::string("#!/bin/sh\n\0bytes", 17)));
    ASSERT_EQ(::chmod(from.c_str(), 0750), 0);
    ASSERT_TRUE(WriteFileAtomically(Path("old"), "old"));
    ASSERT_EQ(::chmod(Path("old").c_str(), 0600), 0);
    for (const std::string target : {"new", "old"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(CopyFileAtomically(from, Path(target)));
        EXPECT_EQ(ReadFileBytes(Path(target)), ReadFileBytes(from));
        struct stat info {};
        ASSERT_EQ(::stat(Path(target).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0750u);
    }
    ASSERT_TRUE(WriteFileAtomically(Path("kept"), "kept"));
    EXPECT_FALSE(CopyFileAtomically(Path("nothing"), Path("kept")));
    EXPECT_FALSE(CopyFileAtomically(Path("."), Path("kept")));
    EXPECT_EQ(ReadFileBytes(Path("kept")), std::optional<std::string>("kept"));
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"kept", "new", "old", "tool"}));
}

TEST_F(TextFileTest, FailedWriteReportsAndLeavesTheTargetAsItWas) {
    EXPECT_FALSE(WriteFileAtomically(Path("missing/x.h"), "text"));
    EXPECT_FALSE(fs::exists(Path("missing")));

    // The target's name taken by a folder: the rename fails, and the temporary file goes away.
    fs::create_directories(Path("taken"));
    fs::create_directories(Path("taken/inner"));
    EXPECT_FALSE(WriteFileAtomically(Path("taken"), "text"));
    EXPECT_TRUE(fs::is_directory(Path("taken")));
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});

    EXPECT_FALSE(ReadFileBytes(Path("nothing.h")).has_value());
    EXPECT_FALSE(ReadTextLines(Path("nothing.h")).has_value());
}

}  // namespace
