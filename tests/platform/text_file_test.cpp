#include "platform/text_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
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

// What stands at a written path stays what it is: a symbolic link stays a link (relative links
// read from their own folder) and its target takes the bytes; a device or a FIFO, where a tool's
// output may go into one, is written into.
// Devices come as links to the system's own or, where the test may make them, as device nodes of
// its own: a broken writer must not replace the machine's /dev/null.
TEST_F(TextFileTest, AWriteLandsWhereThePathLeads) {
    fs::create_directories(Path("real"));
    ASSERT_TRUE(WriteFileAtomically(Path("real/file.h"), "old"));
    fs::create_symlink("real/file.h", Path("link.h"));
    fs::create_symlink(Path("link.h"), Path("chain.h"));
    fs::create_symlink("real/new.h", Path("dangling.h"));
    fs::create_symlink("/dev/null", Path("null"));
    fs::create_symlink("loop2", Path("loop1"));
    fs::create_symlink("loop1", Path("loop2"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const bool devices = ::mknod(Path("device").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;

    struct Row {
        std::string path;
        std::string lands;  // the file that holds the bytes afterwards; empty: none does
        fs::file_type stays;
    };
    const std::vector<Row> rows = {
        {"link.h", "real/file.h", fs::file_type::symlink},
        {"chain.h", "real/file.h", fs::file_type::symlink},
        {"dangling.h", "real/new.h", fs::file_type::symlink},
        {"null", "", fs::file_type::symlink},
        {"device", "", fs::file_type::character},
        {"fifo", "", fs::file_type::fifo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        if (row.path == "device" && !devices) continue;  // not allowed to make device nodes
        // The FIFO's reader is there before the write, so the write neither waits nor is lost.
        const int reader =
            row.path == "fifo" ? ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        EXPECT_TRUE(WriteFileAtomically(Path(row.path), "new " + row.path, WriteInto::AlsoStreams))
            << WriteFailureText(row.path);
        EXPECT_EQ(fs::symlink_status(Path(row.path)).type(), row.stays);
        if (!row.lands.empty()) {
            EXPECT_EQ(ReadFileBytes(Path(row.lands)),
                      std::optional<std::string>("new " + row.path));
        }
        if (reader >= 0) {
            char bytes[64] = {};
            const ssize_t got = ::read(reader, bytes, sizeof bytes);
            ::close(reader);
            EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0), "new fifo");
        }
    }
    EXPECT_EQ(fs::read_symlink(Path("link.h")), "real/file.h");

    // A loop of links and a device that takes no bytes fail, and change nothing.
    fs::create_symlink("/dev/full", Path("full"));
    for (const std::string path : {"loop1", "full"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteFileAtomically(Path(path), "text", WriteInto::AlsoStreams));
        EXPECT_TRUE(fs::is_symlink(Path(path)));
    }
    for (const std::string& name : Entries()) EXPECT_FALSE(IsTemporaryFileName(name)) << name;
    for (const auto& entry : fs::directory_iterator(Path("real")))
        EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string()));
}

}  // namespace
