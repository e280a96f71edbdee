// A set of files saved together where some of its names are symbolic links into shared folders:
// each link stays a link and the file it leads to takes the new content, as a single write does;
// a link that cannot be written through is said to be so before any file is replaced.
#include "platform/file_set.h"

#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace QN::platform;

namespace {

// Every entry below folder, by path relative to it: a link as "-> " and where it leads, a file
// as its content.
std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder);
        if (entry.is_symlink()) tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file()) tree[name] = QN::testing::ReadFileBytes(entry.path());
    }
    return tree;
}

TEST(FileSetThroughLinks, EachLinkStaysALinkAndItsTargetTakesTheContent) {
    QN::testing::TempFolder root;
    root.Write("shared/a.h", "old a");
    root.Write("other/deep/b.h", "old b");
    root.Write("project/p.orn", "old p");
    fs::create_symlink("../shared/a.h", root / "project/a.h");           // relative
    fs::create_symlink(root / "other/deep/b.h", root / "other/b.link");  // absolute
    fs::create_symlink("../other/b.link", root / "project/b.h");         // a chain
    fs::create_symlink("../shared/new.h", root / "project/new.h");       // dangling
    {
        FileSet files(root / "project/.p.orn.~journal");
        for (const char* name : {"p.orn", "a.h", "b.h", "new.h"})
            ASSERT_NE(
                files.Stage(root / ("project/" + std::string(name)), std::string("new ") + name),
                nullptr)
                << name << ": " << WriteFailureText(root / ("project/" + std::string(name)));
        ASSERT_TRUE(files.Commit()) << WriteFailureText(files.FailedPath());
    }
    FinishReleases();
    const std::map<std::string, std::string> expected = {
        {"project/p.orn", "new p.orn"},
        {"project/a.h", "-> ../shared/a.h"},
        {"project/b.h", "-> ../other/b.link"},
        {"project/new.h", "-> ../shared/new.h"},
        {"shared/a.h", "new a.h"},
        {"shared/new.h", "new new.h"},
        {"other/b.link", "-> " + root / "other/deep/b.h"},
        {"other/deep/b.h", "new b.h"},
    };
    EXPECT_EQ(Tree(root.Path()), expected);
}

// A crash after the journal was written: the recovery finishes the renames through the links.
TEST(FileSetThroughLinks, RecoveryFinishesThroughTheLinks) {
    QN::testing::TempFolder root;
    root.Write("shared/a.h", "old a");
    root.Write("shared/.a.h.~orn-999999912.0.0", "new a");
    const std::string journal = std::string("orn-file-set-1") + '\0' + ".a.h.~orn-999999912.0.0" +
                                '\0' + "a.h" + '\0' + "end" + '\0';
    root.Write("project/.p.orn.~journal", journal);
    fs::create_symlink("../shared/a.h", root / "project/a.h");
    EXPECT_EQ(RecoverFileSets(root / "project").finished, 1);
    FinishReleases();
    EXPECT_EQ(Tree(root.Path()),
              (std::map<std::string, std::string>{{"project/a.h", "-> ../shared/a.h"},
                                                  {"shared/a.h", "new a"}}));
}

// A link whose target's folder is missing, or is one the user may not write: the save stops at
// that file, says which and why, and no file of the set is replaced.
TEST(FileSetThroughLinks, ALinkThatCannotBeWrittenThroughStopsTheSaveFirst) {
    const QN::testing::OtherUser user = QN::testing::FindOtherUser();
    if (!user.why.empty()) GTEST_SKIP() << user.why;
    QN::testing::TempFolder root;
    ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
    root.Write("project/p.orn", "old p");
    root.Write("closed/a.h", "old a");
    ASSERT_EQ(::chown((root / "project").c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chown((root / "project/p.orn").c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod((root / "closed").c_str(), 0755), 0);  // another user's
    ASSERT_EQ(::chmod((root / "closed/a.h").c_str(), 0666), 0);
    fs::create_symlink("../closed/a.h", root / "project/closed.h");
    fs::create_symlink("../missing/a.h", root / "project/dangling.h");

    struct Row {
        std::string link;
        std::string said;
    };
    const std::vector<Row> rows = {
        {"closed.h", "Failed to write " + root / "project/closed.h" + ": Permission denied"},
        {"dangling.h",
         "Failed to write " + root / "project/dangling.h" + ": No such file or directory"},
    };
    const std::map<std::string, std::string> before = Tree(root.Path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        const std::optional<std::string> said = QN::testing::RunAs(user, [&] {
            FileSet files(root / "project/.p.orn.~journal");
            if (files.Stage(root / "project/p.orn", "new p") == nullptr) return std::string("p");
            if (files.Stage(root / ("project/" + row.link), "new a") != nullptr)
                return files.Commit() ? std::string("committed") : std::string("commit failed");
            return WriteFailureText(root / ("project/" + row.link));
        });
        EXPECT_EQ(said, row.said);
        EXPECT_EQ(Tree(root.Path()), before);
    }
}

}  // namespace
