#include "platform/file_set.h"
#include "platform/folder_lock.h"

#include "support/journal_bytes.h"
#include "support/single_threaded_fork.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace QN::platform;

namespace {

// A folder's files by name, each with its content; a folder stands as kFolder.
using Listing = std::map<std::string, std::string>;
const std::string kFolder = "<folder>";

std::string Journal(const std::vector<std::pair<std::string, std::string>>& renames,
                    const std::string& end = "end") {
    return QN::testing::JournalBytes(renames, end);
}

void Create(const std::string& folder, const Listing& files) {
    fs::create_directories(folder);
    for (const auto& [name, content] : files) {
        if (content == kFolder) fs::create_directory(folder + "/" + name);
        else std::ofstream(folder + "/" + name, std::ios::binary) << content;
    }
}

Listing Read(const std::string& folder) {
    Listing files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (entry.is_directory()) {
            files[name] = kFolder;
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// A folder where one journal's rename is blocked by a folder in its target's place, beside a
// journal that could be finished and a stray temporary file.
const Listing kBlockedFolder = {{"d", kFolder},
                                {".d.~orn-999999993.0.0", "file for d"},
                                {"b.h", "old b"},
                                {".b.h.~orn-999999993.2.0", "new b"},
                                {".q.orn.~journal", Journal({{".b.h.~orn-999999993.2.0", "b.h"},
                                                             {".d.~orn-999999993.0.0", "d"}})},
                                {".e.~orn-999999993.1.0", "stray"},
                                {"a.h", "old a"},
                                {".a.h.~orn-999999997.0.0", "new a"},
                                {".p.orn.~journal", Journal({{".a.h.~orn-999999997.0.0", "a.h"}})}};

struct Row {
    const char* what;
    Listing before;  // the project's folder
    Listing after;   // the same once recovered
    int finished;    // sets rolled forward
    std::vector<std::pair<std::string, std::vector<std::string>>> unfinished =
        {};  // journal, blocked
};

// Targets with the longest names a file may have, and the names of their temporary files: cut
// short as commits write them now, whole as earlier versions wrote them.
const std::string kLongTarget = std::string(253, 'l') + ".h";
const std::string kCutTemporary = "." + std::string(32, 'l') + ".~orn-999999997.0.0";
const std::string kWholeTemporary = "." + std::string(200, 'w') + ".h.~999999997.1.0";
const std::string kWholeTarget = std::string(200, 'w') + ".h";

// Beside the project's folder lies "outside", which no journal may reach.
const Listing kOutside = {{"victim.txt", "keep me"}, {".victim.txt.~1.2.3", "planted"}};

const std::vector<Row> kRows = {
    {"a complete journal is rolled forward",
     {{"a.h", "old a"},
      {".a.h.~orn-999999997.0.0", "new a"},
      {".b.h.~orn-999999997.1.0", "new b"},
      {".p.orn.~journal",
       Journal({{".a.h.~orn-999999997.0.0", "a.h"}, {".b.h.~orn-999999997.1.0", "b.h"}})}},
     {{"a.h", "new a"}, {"b.h", "new b"}},
     1},
    {"a journal whose renames were partly done already is finished",
     {{"a.h", "new a"},
      {"b.h", "old b"},
      {".b.h.~orn-999999997.1.0", "new b"},
      {".p.orn.~journal",
       Journal({{".a.h.~orn-999999997.0.0", "a.h"}, {".b.h.~orn-999999997.1.0", "b.h"}})}},
     {{"a.h", "new a"}, {"b.h", "new b"}},
     1},
    {"a journal cut short is dropped and its temporary files removed",
     {{"a.h", "old a"},
      {".a.h.~orn-999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~orn-999999997.0.0", "a.h"}}).substr(0, 30)}},
     {{"a.h", "old a"}},
     0},
    {"a journal without its end mark is dropped",
     {{"a.h", "old a"},
      {".a.h.~orn-999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~orn-999999997.0.0", "a.h"}}, "en")}},
     {{"a.h", "old a"}},
     0},
    {"temporary files of no journal are removed, other hidden files kept, also one that "
     "merely looks like an earlier version's",
     {{"a.h", "old a"},
      {".a.h.~orn-999999912.3.0", "cut off"},
      {".settings", "s"},
      {".out.csv.~2024.12.16", "the user's own"},
      {"a.h.~1.2.3", "not hidden"},
      {".a.h.~1.2", "two numbers"},
      {".a.h.~x.2.3", "not a number"}},
     {{"a.h", "old a"},
      {".settings", "s"},
      {".out.csv.~2024.12.16", "the user's own"},
      {"a.h.~1.2.3", "not hidden"},
      {".a.h.~1.2", "two numbers"},
      {".a.h.~x.2.3", "not a number"}},
     0},
    {"a journal whose renames would fail changes nothing: not its own other renames, not the "
     "other journals, not the strays",
     kBlockedFolder,
     kBlockedFolder,
     0,
     {{".q.orn.~journal", {"d"}}}},
    {"temporary names cut short and whole ones of earlier versions a journal names are both "
     "rolled forward",
     {{kLongTarget, "old"},
      {kCutTemporary, "new long"},
      {kWholeTemporary, "new whole"},
      {".p.orn.~journal",
       Journal({{kCutTemporary, kLongTarget}, {kWholeTemporary, kWholeTarget}})}},
     {{kLongTarget, "new long"}, {kWholeTarget, "new whole"}},
     1},
    {"a journal taking a temporary file from outside the folder is refused",
     {{"a.h", "old a"}, {".p.orn.~journal", Journal({{"./../outside/.victim.txt.~1.2.3", "a.h"}})}},
     {{"a.h", "old a"}},
     0},
    {"a journal renaming over a file outside the folder is refused",
     {{".a.h.~orn-999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~orn-999999997.0.0", "../outside/victim.txt"}})}},
     {},
     0},
    {"a journal naming the folder itself or its parent is refused",
     {{".a.h.~orn-999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~orn-999999997.0.0", ".."}})},
      {".r.orn.~journal", Journal({{"..", "a.h"}})}},
     {},
     0},
};

TEST(RecoverFileSets, FinishesCompleteJournalsAndRemovesWhatOthersLeft) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        QN::testing::TempFolder root;
        const std::string project = root / "project";
        Create(project, row.before);
        Create(root / "outside", kOutside);

        const FileSetRecovery recovery = RecoverFileSets(project);
        EXPECT_EQ(recovery.finished, row.finished);
        std::vector<std::pair<std::string, std::vector<std::string>>> unfinished;
        for (const UnfinishedFileSet& set : recovery.unfinished) {
            std::vector<std::string> blocked;
            for (const std::string& target : set.blocked)
                blocked.push_back(fs::path(target).filename());
            unfinished.emplace_back(fs::path(set.journal).filename(), blocked);
        }
        EXPECT_EQ(unfinished, row.unfinished);
        EXPECT_EQ(Read(project), row.after);
        EXPECT_EQ(Read(root / "outside"), kOutside);
    }
}

// A writer part way through replacing a file, whose temporary file's process number means
// nothing here, as that of a writer in another PID namespace (a container) or on another host
// sharing the folder: the process that made the file has ended, and a child of it, which holds
// the file, goes on writing when Finish lets it.
class ForeignWriter {
public:
    explicit ForeignWriter(const std::string& target) {
        if (::pipe(ready_) != 0 || ::pipe(go_) != 0) return;
        FinishReleases();
        const pid_t maker = QN::testing::ForkOnceNoThreadNamed(kReleaseThreadName);
        if (maker == 0) {
            FileReplacement file;
            if (!file.Open(target) || !file.Write("first part, ")) ::_exit(1);
            const pid_t writer = ::fork();
            if (writer != 0) ::_exit(writer > 0 ? 0 : 1);
            char byte = 'r';
            if (::write(ready_[1], &byte, 1) != 1 || ::read(go_[0], &byte, 1) != 1) ::_exit(1);
            byte = file.Write("second part") && file.Commit() ? 'y' : 'n';
            ::_exit(::write(ready_[1], &byte, 1) == 1 ? 0 : 1);
        }
        int status = 0;
        char byte = 0;
        started_ = maker > 0 && ::waitpid(maker, &status, 0) == maker && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0 && ::read(ready_[0], &byte, 1) == 1;
    }
    ~ForeignWriter() {
        for (int fd : {ready_[0], ready_[1], go_[0], go_[1]})
            if (fd >= 0) ::close(fd);
    }

    bool Started() const { return started_; }
    // Whether the writer then put its file in place.
    bool Finish() {
        char byte = 'g';
        return started_ && ::write(go_[1], &byte, 1) == 1 && ::read(ready_[0], &byte, 1) == 1 &&
               byte == 'y';
    }

private:
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    bool started_ = false;
};

// Another program writing a file of the folder while this one opens the project: its temporary
// file must stay, or its write would fail, whatever process number its name carries. One that
// nobody holds any more goes.
TEST(RecoverFileSets, SparesTheTemporaryFileAWriterStillHolds) {
    QN::testing::TempFolder root;
    Create(root.Path(), {{"out.csv", "old"}, {".a.h.~orn-999999912.0.0", "left"}});
    ForeignWriter writer(root / "out.csv");
    ASSERT_TRUE(writer.Started());
    EXPECT_EQ(RecoverFileSets(root.Path()).finished, 0);
    EXPECT_EQ(Read(root.Path()).count(".a.h.~orn-999999912.0.0"), 0u);
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(Read(root.Path()), (Listing{{"out.csv", "first part, second part"}}));
}

TEST(RecoverFileSets, TakesAFolderWithOrWithoutItsSeparator) {
    QN::testing::TempFolder root;
    for (const std::string& folder : {root.Path(), root.Path() + "/"}) {
        Create(root.Path(), {{".a.h.~orn-999999997.0.0", "new a"},
                             {".p.orn.~journal", Journal({{".a.h.~orn-999999997.0.0", "a.h"}})}});
        EXPECT_EQ(RecoverFileSets(folder).finished, 1);
        EXPECT_EQ(Read(root.Path()), (Listing{{"a.h", "new a"}}));
        fs::remove(root / "a.h");
    }
}

// A set cut off among its exchanges: a.h exchanged (its old version under the temporary name), b.h
// not yet, c.h new and in place, d.h new and not yet. A set that had decided is finished; one
// that failed and said so is undone, every target as before the set, whichever files its
// exchanges had reached. Told apart by the new files' inodes, which the journal records.
TEST(RecoverFileSets, SettlesACutOffSetTheWayItsJournalSays) {
    struct Case {
        const char* way;
        Listing after;
    };
    const Case rows[] = {
        {"finish", {{"a.h", "new a"}, {"b.h", "new b"}, {"c.h", "new c"}, {"d.h", "new d"}}},
        {"undo", {{"a.h", "old a"}, {"b.h", "old b"}}},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.way);
        QN::testing::TempFolder root;
        const std::string at = root.Path() + "/";
        Create(root.Path(), {{"a.h", "new a"},
                             {".a.h.~orn-999999990.0.0", "old a"},
                             {"b.h", "old b"},
                             {".b.h.~orn-999999990.1.0", "new b"},
                             {"c.h", "new c"},
                             {".d.h.~orn-999999990.3.0", "new d"}});
        const auto inode = [&](const std::string& name) {
            struct stat info {};
            EXPECT_EQ(::stat((at + name).c_str(), &info), 0) << name;
            return static_cast<unsigned long long>(info.st_ino);
        };
        std::ofstream(at + ".p.orn.~journal", std::ios::binary) << QN::testing::JournalBytes(
            row.way, {{".a.h.~orn-999999990.0.0", "a.h", inode("a.h")},
                      {".b.h.~orn-999999990.1.0", "b.h", inode(".b.h.~orn-999999990.1.0")},
                      {".c.h.~orn-999999990.2.0", "c.h", inode("c.h")},
                      {".d.h.~orn-999999990.3.0", "d.h", inode(".d.h.~orn-999999990.3.0")}});
        const FileSetRecovery recovery = RecoverFileSets(root.Path());
        EXPECT_TRUE(recovery.unfinished.empty());
        EXPECT_EQ(Read(root.Path()), row.after);
    }
}

}  // namespace

// A write cut off for good (its process killed) leaves a temporary file that only the next
// write to the same target clears: one that nobody holds goes, under its whole or cut name; those
// of other targets, one a writer still holds (whatever its process number), a file of the user's
// that merely looks like an earlier version's, and every one of a folder with a journal or with a
// save under way stay.
TEST(RemoveLeftTemporariesOf, RemovesOnlyTheTargetsOwnThatNobodyHolds) {
    const auto of = [](const std::string& target) { return "." + target + ".~orn-999999912.0.0"; };
    const std::string longName(40, 'n');
    const Listing before = {
        {"out.csv", "old"},
        {of("out.csv"), "left"},
        {".out.csv.~2024.12.16", "the user's own"},
        {".out.csv.~999999912.0.0", "earlier version's"},
        {of("other.csv"), "other target"},
        {of("out.csv.bak"), "longer name"},
        {longName, "old"},
        {of(longName.substr(0, 32)), "cut name"},
    };
    Listing after = before;
    after.erase(of("out.csv"));
    after.erase(of(longName.substr(0, 32)));

    QN::testing::TempFolder root;
    Create(root / "plain", before);
    {
        ForeignWriter writer(root / "plain/out.csv");
        ASSERT_TRUE(writer.Started());
        RemoveLeftTemporariesOf(root / "plain/out.csv");
        RemoveLeftTemporariesOf(root / ("plain/" + longName));
        ASSERT_TRUE(writer.Finish());
        after["out.csv"] = "first part, second part";
        EXPECT_EQ(Read(root / "plain"), after);
    }

    // Through a link: the temporary files lie beside the file the link leads to.
    Create(root / "linked", before);
    fs::create_symlink("linked/out.csv", root / "link.csv");
    RemoveLeftTemporariesOf(root / "link.csv");
    after = before;
    after.erase(of("out.csv"));
    EXPECT_EQ(Read(root / "linked"), after);

    Listing journaled = before;
    journaled[".p.orn.~journal"] = Journal({{of("out.csv"), "out.csv"}});
    Create(root / "journaled", journaled);
    RemoveLeftTemporariesOf(root / "journaled/out.csv");
    EXPECT_EQ(Read(root / "journaled"), journaled);

    Create(root / "saving", before);
    const FolderLock save(root / "saving", std::chrono::milliseconds(0));
    ASSERT_EQ(save.Result(), FolderLock::State::Held);
    RemoveLeftTemporariesOf(root / "saving/out.csv");
    EXPECT_EQ(Read(root / "saving"), before);
}
