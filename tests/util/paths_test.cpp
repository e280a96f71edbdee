/*
 * Tests the path helpers, both as string functions and against a real temporary folder. Most
 * string functions are checked with tables of rows; each row is printed when it fails, and the
 * rows cover slash and backslash forms, drive letters and double-backslash network roots. The
 * Listing fixture builds a small tree with hidden entries, a file link and a folder link that
 * loops back to the root, and it counts message pumps through the platform hook, putting the
 * previous hook back in TearDown. Copying is checked for the count returned, for replacement, for
 * kept mode bits and times, and for leaving nothing behind on a full disk.
 */
#include "util/paths.h"

#include "platform/ui_hooks.h"
#include "support/scoped_current_folder.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace QN::util;
using Names = std::vector<std::string>;

TEST(GetLastWriteTime, IsFileTimeSince1601OrAllOnes) {
    QN::testing::TempFolder dir;
    const std::string file = dir.Write("a.h", "x");
    // 2010-10-24 12:00:00.5 UTC.
    const timespec times[2] = {{1287921600, 500000000}, {1287921600, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // The result is in 100 ns ticks: (1287921600 + 11644473600) seconds times 10,000,000, plus
    // 5,000,000 ticks for the 500,000,000 ns.
    EXPECT_EQ(GetLastWriteTime(file), (1287921600ull + 11644473600ull) * 10000000ull + 5000000ull);
    EXPECT_NE(GetLastWriteTime(dir.Path()), kNoFileTime);  // a folder has a time too
    EXPECT_EQ(GetLastWriteTime(dir / "missing.h"), kNoFileTime);
    EXPECT_EQ(GetLastWriteTime(""), kNoFileTime);
    // kNoFileTime is all ones as an unsigned value, which reads as -1 once it is cast to signed.
    EXPECT_EQ(static_cast<std::int64_t>(GetLastWriteTime(dir / "missing.h")), -1);
}

TEST(IsAbsolutePath, RootsDrivesAndNetworkPaths) {
    struct Row {
        std::string path;
        bool absolute;
    };
    // A leading slash, a drive letter with a colon (even with no separator after it) and two
    // leading backslashes count as absolute; a single leading backslash does not.
    const Row rows[] = {
        {"/x", true},   {"/", true},    {"C:x", true}, {"C:\\x", true}, {"\\\\host\\s", true},
        {"\\x", false}, {"x/y", false}, {"", false},   {"C", false},    {"..\\x", false},
    };
    for (const auto& row : rows) EXPECT_EQ(IsAbsolutePath(row.path), row.absolute) << row.path;
}

// A file named on a command line is the file where the command was given, whatever folder the
// program later works in: relative names are taken from the current folder, and the result reads
// as the file's place.
TEST(AbsoluteHostPath, TakesRelativePathsFromTheCurrentFolder) {
    QN::testing::TempFolder dir;
    std::filesystem::create_directories(dir / "c1/demo");
    const QN::testing::ScopedCurrentFolder here(dir / "c1");
    ASSERT_TRUE(here.entered);
    // c1 is read back from the system rather than built from dir, so the expected paths have the
    // same spelling that AbsoluteHostPath starts from.
    const std::string c1 = std::filesystem::current_path().string();
    struct Row {
        std::string path, expected;
    };
    // The results are normalised: '.' and repeated separators go away, '..' climbs one folder but
    // never above the root, and blanks are kept.
    const Row rows[] = {
        {"demo/demo.orn", c1 + "/demo/demo.orn"},
        {"demo.orn", c1 + "/demo.orn"},
        {"./demo//demo.orn", c1 + "/demo/demo.orn"},
        {"../c1/demo/./demo.orn", c1 + "/demo/demo.orn"},
        {"/p/q/../demo.orn", "/p/demo.orn"},
        {"/demo.orn", "/demo.orn"},
        {"/../demo.orn", "/demo.orn"},
        {"with blank/a b.orn", c1 + "/with blank/a b.orn"},
    };
    for (const auto& row : rows) EXPECT_EQ(AbsoluteHostPath(row.path), row.expected) << row.path;
}

TEST(CombinePath, KeepsAbsolutePathsAndJoinsRelativeOnesOnce) {
    struct Row {
        std::string path, base, expected;
    };
    // A relative path is joined with one '/' unless the base already ends in a separator. Any
    // absolute form is returned unchanged. An empty base gives a leading '/', and an empty path
    // gives the base with a final separator.
    const Row rows[] = {
        {"trace.bin", "/proj", "/proj/trace.bin"},
        {"trace.bin", "/proj/", "/proj/trace.bin"},
        {"out/t.bin", "/proj", "/proj/out/t.bin"},
        {"/out/t.bin", "/proj", "/out/t.bin"},
        {"D:\\out\\t.bin", "C:\\proj", "D:\\out\\t.bin"},
        {"\\\\host\\share\\t.bin", "/proj", "\\\\host\\share\\t.bin"},
        {"trace.bin", "C:\\proj\\", "C:\\proj\\trace.bin"},
        {"\\x", "C:\\p\\", "C:\\p\\\\x"},  // no separator is ever removed
        {"\\x", "/p", "/p\\x"},
        {"x", "", "/x"},
        {"", "/p", "/p/"},
        {"", "/p/", "/p/"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CombinePath(row.path, row.base), row.expected) << row.path << " + " << row.base;
}

TEST(RelativePath, DropsSharedFoldersAndClimbsOutOfTheRest) {
    struct Case {
        const char* base;
        const char* target;
        const char* expected;
    };
    // Slash paths compare with case ('P' against 'p' climbs out), while a drive letter in the
    // other case still matches. Results use '/', and a base without a final separator is still
    // taken as a folder. Another drive or host, an empty base or a relative target gives the
    // target unchanged.
    const Case cases[] = {
        {"/work/p/", "/work/p/a.trace", "a.trace"},
        {"/work/p/", "/work/p/out/a.trace", "out/a.trace"},
        {"/work/p/", "/work/q/a.trace", "../q/a.trace"},
        {"/work/p", "/a.trace", "../../a.trace"},
        {"/work/P/", "/work/p/a.trace", "../p/a.trace"},
        {"C:\\work\\p\\", "C:\\work\\p\\a.trace", "a.trace"},
        {"C:\\work\\p\\", "c:\\work\\q\\a.trace", "../q/a.trace"},
        {"C:\\work\\p\\", "D:\\a.trace", "D:\\a.trace"},
        {"/work/p/", "D:\\a.trace", "D:\\a.trace"},
        {"\\\\host\\share\\p\\", "\\\\host\\share\\p\\x\\a.log", "x/a.log"},
        {"\\\\host\\share\\p\\", "\\\\other\\share\\a.log", "\\\\other\\share\\a.log"},
        {"", "/work/p/a.trace", "/work/p/a.trace"},
        {"/work/p/", "a.trace", "a.trace"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativePath(c.base, c.target), c.expected) << c.base << " + " << c.target;
}

TEST(WithFinalSeparator, AddsASlashUnlessOneEndsTheFolder) {
    EXPECT_EQ(WithFinalSeparator("/a"), "/a/");
    EXPECT_EQ(WithFinalSeparator("/a/"), "/a/");
    EXPECT_EQ(WithFinalSeparator("C:\\a\\"), "C:\\a\\");
}

TEST(WithoutFinalSeparator, DropsOneSeparatorButKeepsARoot) {
    struct Row {
        std::string path, expected;
    };
    const Row rows[] = {
        {"/a/b/", "/a/b"}, {"C:\\a\\", "C:\\a"}, {"/a//", "/a/"}, {"/", "/"},
        {"\\", "\\"},      {"a", "a"},           {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WithoutFinalSeparator(row.path), row.expected) << row.path;
}

TEST(ChangeExtension, UsesTheLastDotOfTheFileNameOnly) {
    struct Row {
        std::string path, extension, expected;
    };
    // A leading dot counts as the extension dot, so '.hidden' becomes '.h'. An empty extension
    // keeps the dot.
    const Row rows[] = {
        {"/p/model.ornmod", "h", "/p/model.h"},
        {"/p/model.test.h", "cpp", "/p/model.test.cpp"},
        {"/a.b/file", "h", "/a.b/file.h"},  // the dot of a folder name does not count
        {"C:\\a.b\\file", "h", "C:\\a.b\\file.h"},
        {"model", "h", "model.h"},
        {"model.h", "", "model."},
        {".hidden", "h", ".h"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ChangeExtension(row.path, row.extension), row.expected) << row.path;
}

TEST(ExtensionOf, IsTheFileNameFromItsLastDot) {
    struct Row {
        std::string path, expected;
    };
    // The result includes the dot, so a name that ends in a dot gives '.' and a dot inside a
    // folder name gives nothing.
    const Row rows[] = {
        {"/p/X.orn", ".orn"},      {"/p/X.orn.bak", ".bak"}, {"/p.orn/readme", ""},
        {"C:\\p.x\\y", ""},        {"a.b.orn", ".orn"},      {"orn", ""},
        {"/p/.hidden", ".hidden"}, {"/p/x.", "."},
    };
    for (const auto& row : rows) EXPECT_EQ(ExtensionOf(row.path), row.expected) << row.path;
}

// Only paths that look absolute are rewritten; the rest are kept as typed.
TEST(RelativeWhenAbsolute, RewritesOnlyWhatLooksAbsolute) {
    struct Row {
        std::string base, path, expected;
    };
    // Unlike IsAbsolutePath, this function treats a single leading backslash as absolute and
    // rewrites it, while '/' alone is kept as typed.
    const Row rows[] = {
        {"/work/p/", "/work/p/out/t.trace", "out/t.trace"},
        {"/work/p/", "out/t.trace", "out/t.trace"},
        {"/work/p/", "..\\t.trace", "..\\t.trace"},
        {"/work/p/", "/", "/"},
        {"/work/p/", "\\work\\q\\t.log", "../q/t.log"},
        {"C:\\p\\", "C:\\p\\t.log", "t.log"},
        {"/work/p/", "C:\\p\\t.log", "C:\\p\\t.log"},  // another root
        {"/work/p/", "t", "t"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RelativeWhenAbsolute(row.base, row.path), row.expected) << row.path;
}

TEST(BaseName, IsTheFileNameUpToItsFirstDot) {
    struct Row {
        std::string path, expected;
    };
    // A drive colon ends the folder part just as a separator does. A name that starts with a dot,
    // or a path that ends in a separator, gives an empty base name.
    const Row rows[] = {
        {"/x/model.test.h", "model"},
        {"C:\\x\\model.test.h", "model"},
        {"C:model.h", "model"},
        {"model", "model"},
        {"/x/.hidden", ""},
        {"/x/", ""},
        {"a.b/c", "c"},
    };
    for (const auto& row : rows) EXPECT_EQ(BaseName(row.path), row.expected) << row.path;
}

TEST(FileName, IsWhatFollowsTheLastSeparator) {
    struct Row {
        std::string path, expected;
    };
    const Row rows[] = {
        {"/x/model.test.h", "model.test.h"},
        {"C:\\x\\lib.lib", "lib.lib"},
        {"C:lib.lib", "lib.lib"},
        {"lib.lib", "lib.lib"},
        {"/x/", ""},
        {"a/b.c/d", "d"},
    };
    for (const auto& row : rows) EXPECT_EQ(FileName(row.path), row.expected) << row.path;
}

TEST(MatchesMask, WildcardsWithoutRegardToCase) {
    struct Row {
        std::string name, mask;
        bool matches;
    };
    // '*.*' matches names without any dot, and 'model.*' matches 'model' itself. The last two rows
    // use bytes outside ASCII: a mask with an ASCII extension in another case still matches, while
    // two different byte sequences do not.
    const Row rows[] = {
        {"a.h", "*.h", true},
        {"A.H", "*.h", true},
        {"a.hpp", "*.h", false},
        {"a.h", "*.*", true},
        {"Makefile", "*.*", true},
        {"a.h", "?.h", true},
        {"ab.h", "?.h", false},
        {"a.b.c", "*.c", true},
        {"abc", "a*c*", true},
        {"abd", "a*c", false},
        {"x", "*", true},
        {"model", "model.*", true},
        {"\xC3\xA4.h", "*.H", true},
        {"\xC3\xA4", "\xC3\x84", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MatchesMask(row.name, row.mask), row.matches) << row.name << " ~ " << row.mask;
}

namespace {

// dir: a.h, b.hpp, .hidden.h, link.h -> a.h, A/ (x.h, C/ (y.h)), B/ (z.cpp), .git/, loop -> dir
class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("a.h", "a");
        dir.Write("b.hpp", "b");
        dir.Write(".hidden.h", "h");
        dir.Write("A/x.h", "x");
        dir.Write("A/C/y.h", "y");
        dir.Write("B/z.cpp", "z");
        std::filesystem::create_directory(dir / ".git");
        std::filesystem::create_symlink(dir / "a.h", dir / "link.h");
        std::filesystem::create_directory_symlink(dir.Path(), dir / "A/loop");
        // The hook counts every message pump during listing, so a test can check how often the
        // listing lets the interface run.
        previous = QN::platform::SetProcessMessagesHandler([this] { ++pumps; });
    }
    void TearDown() override { QN::platform::SetProcessMessagesHandler(previous); }

    // Expected lists are given relative to dir and made whole here, so they compare with the full
    // paths the listing returns.
    Names Full(const Names& relative) {
        Names full;
        for (const auto& name : relative) full.push_back(dir / name);
        return full;
    }

    QN::testing::TempFolder dir;
    int pumps = 0;
    QN::platform::ProcessMessagesHandler previous;
};

}  // namespace

TEST_F(Listing, DirectoriesLevelByLevelWithoutFollowingLinks) {
    // The result is sorted by bytes, so '.git' comes before 'A'. The recursive call finishes one
    // level before going to the next, so A/C comes after B.
    EXPECT_EQ(ListDirectories(dir.Path(), "*", false), Full({".git", "A", "B"}));
    EXPECT_EQ(ListDirectories(dir.Path() + "/", "*", true), Full({".git", "A", "B", "A/C"}));
    EXPECT_EQ(pumps, 4);  // once before each folder descended into
    // Only matching folders are descended into.
    EXPECT_EQ(ListDirectories(dir.Path(), "a", true), Full({"A"}));
    EXPECT_TRUE(ListDirectories(dir / "missing", "*", true).empty());
}

TEST_F(Listing, FilesOfAFolderBeforeThoseOfEachSubfolder) {
    // Hidden files and the file link are listed as files; the loop link to a folder is not.
    EXPECT_EQ(ListFiles(dir.Path(), "*", false), Full({".hidden.h", "a.h", "b.hpp", "link.h"}));
    EXPECT_EQ(ListFiles(dir.Path(), "*.h", true),
              Full({".hidden.h", "a.h", "link.h", "A/x.h", "A/C/y.h"}));
    EXPECT_TRUE(ListFiles(dir.Path(), "*.none", true).empty());
    EXPECT_TRUE(ListFiles(dir / "missing", "*", true).empty());
}

TEST_F(Listing, FilesByExtensionListEachItemInTurn) {
    // Each extension in the list is its own listing, run in list order, so hpp files come before h
    // files. Both '|' and blanks separate the items.
    EXPECT_EQ(ListFilesByExtension(dir.Path(), "hpp|h", false),
              Full({"b.hpp", ".hidden.h", "a.h", "link.h"}));
    EXPECT_EQ(ListFilesByExtension(dir.Path(), " cpp  hpp ", true), Full({"B/z.cpp", "b.hpp"}));
    // An empty extension list behaves like the mask '*.*'.
    EXPECT_EQ(ListFilesByExtension(dir.Path(), "", false), ListFiles(dir.Path(), "*.*", false));
    EXPECT_EQ(ListFilesByExtension(dir.Path(), "h|H", false).size(), 6u);  // listed twice
    EXPECT_TRUE(ListFilesByExtension("", "", true).empty());
}

TEST_F(Listing, CopyFlattensReplacesAndCounts) {
    QN::testing::TempFolder to;
    to.Write("x.h", "old");
    to.Write("keep.txt", "k");
    // Files from subfolders land directly in the target, the old x.h is replaced, and link.h is
    // copied as a file holding a.h's text.
    EXPECT_EQ(CopyFilesByExtension(dir.Path(), to.Path(), "h", true), 5);
    for (const auto& name : {"a.h", ".hidden.h", "link.h", "x.h", "y.h"})
        EXPECT_TRUE(std::filesystem::is_regular_file(to / name)) << name;
    EXPECT_EQ(to.Read("x.h"), "x");
    EXPECT_EQ(to.Read("link.h"), "a");
    EXPECT_EQ(to.Read("keep.txt"), "k");
    // Nothing but the copies is left in the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(to.Path()), {}), 6);
    // A missing target folder is not created, and nothing is counted.
    EXPECT_EQ(CopyFilesByExtension(dir.Path(), to / "missing", "h", true), 0);
    EXPECT_FALSE(std::filesystem::exists(to / "missing"));
}

TEST_F(Listing, CopyKeepsTheProgramBit) {
    const std::string program = dir.Write("tool.exe", "#!/bin/sh\n");
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    QN::testing::TempFolder to;
    // The copy keeps the source's execute bit, which access checks.
    EXPECT_EQ(CopyFilesByExtension(dir.Path(), to.Path(), "exe", false), 1);
    EXPECT_EQ(access((to / "tool.exe").c_str(), X_OK), 0);
}

TEST_F(Listing, SameFolderFollowsLinksAndNeedsBothFolders) {
    // A final separator is ignored and links are followed; '' and '.' both name the current
    // folder. A missing folder is never the same as anything, not even itself.
    EXPECT_TRUE(SameFolder(dir.Path(), dir.Path() + "/"));
    EXPECT_TRUE(SameFolder(dir / "A/loop", dir.Path()));
    EXPECT_TRUE(SameFolder("", "."));
    EXPECT_FALSE(SameFolder(dir / "A", dir / "B"));
    EXPECT_FALSE(SameFolder(dir / "missing", dir / "missing"));
}

TEST_F(Listing, CopyToNewFileKeepsTheTimeAndNeverReplaces) {
    namespace fs = std::filesystem;
    // Going back 48 hours makes the kept time clearly differ from the moment of the copy.
    const auto old = fs::last_write_time(dir / "a.h") - std::chrono::hours(48);
    fs::last_write_time(dir / "a.h", old);
    EXPECT_TRUE(CopyToNewFile(dir / "a.h", dir / "B/a.h"));
    EXPECT_EQ(dir.Read("B/a.h"), "a");
    EXPECT_EQ(fs::last_write_time(dir / "B/a.h"), old);
    // An existing target is never replaced, even by another source.
    EXPECT_FALSE(CopyToNewFile(dir / "b.hpp", dir / "B/a.h"));
    EXPECT_EQ(dir.Read("B/a.h"), "a");
    EXPECT_FALSE(CopyToNewFile(dir / "missing.h", dir / "B/missing.h"));
    EXPECT_FALSE(fs::exists(dir / "B/missing.h"));
    EXPECT_FALSE(CopyToNewFile(dir / "missing.h", dir / "B/a.h"));
    EXPECT_EQ(dir.Read("B/a.h"), "a");
}

// A copy that a full disk cuts short would pass for the file: none is left.
TEST(CopyToNewFile, LeavesNoCopyCutShort) {
    const QN::testing::SmallDisk disk;
    // A small disk cannot be mounted everywhere, so the test is skipped and gives the reason.
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const QN::testing::TempFolder outside;
    outside.Write("module.h", std::string(64 * 1024, 'm'));
    // After filling the small disk, a 64 KiB copy cannot be finished there.
    disk.Fill("filler");
    EXPECT_FALSE(CopyToNewFile(outside / "module.h", disk.Folder() / "module.h"));
    EXPECT_FALSE(std::filesystem::exists(disk.Folder() / "module.h"));
}

TEST(FolderPart, KeepsTheSeparatorOfARoot) {
    // A root keeps its separator ('C:\', '\', '\\', '/'), 'C:' keeps no separator, and a bare name
    // gives an empty folder.
    const struct {
        const char* path;
        const char* folder;
    } rows[] = {
        {"C:\\pkgs\\util\\util.orn", "C:\\pkgs\\util"},
        {"C:\\util.orn", "C:\\"},
        {"\\util.orn", "\\"},  // a relative package with no package folder set
        {"\\\\server\\pkgs\\util.orn", "\\\\server\\pkgs"},
        {"\\\\util.orn", "\\\\"},
        {"C:util.orn", "C:"},
        {"/home/u/pkgs/util.orn", "/home/u/pkgs"},
        {"/util.orn", "/"},
        {"util.orn", ""},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(QN::util::FolderPart(row.path), row.folder) << row.path;
}
