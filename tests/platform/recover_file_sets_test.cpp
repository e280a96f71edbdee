#include "platform/atomic_file.h"

#include "support/journal_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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
const Listing kBlockedFolder = {
    {"d", kFolder},
    {".d.~999999993.0.0", "file for d"},
    {"b.h", "old b"},
    {".b.h.~999999993.2.0", "new b"},
    {".q.orn.~journal", Journal({{".b.h.~999999993.2.0", "b.h"}, {".d.~999999993.0.0", "d"}})},
    {".e.~999999993.1.0", "stray"},
    {"a.h", "old a"},
    {".a.h.~999999997.0.0", "new a"},
    {".p.orn.~journal", Journal({{".a.h.~999999997.0.0", "a.h"}})}};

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
const std::string kCutTemporary = "." + std::string(32, 'l') + ".~999999997.0.0";
const std::string kWholeTemporary = "." + std::string(200, 'w') + ".h.~999999997.1.0";
const std::string kWholeTarget = std::string(200, 'w') + ".h";

// Beside the project's folder lies "outside", which no journal may reach.
const Listing kOutside = {{"victim.txt", "keep me"}, {".victim.txt.~1.2.3", "planted"}};

const std::vector<Row> kRows = {
    {"a complete journal is rolled forward",
     {{"a.h", "old a"},
      {".a.h.~999999997.0.0", "new a"},
      {".b.h.~999999997.1.0", "new b"},
      {".p.orn.~journal",
       Journal({{".a.h.~999999997.0.0", "a.h"}, {".b.h.~999999997.1.0", "b.h"}})}},
     {{"a.h", "new a"}, {"b.h", "new b"}},
     1},
    {"a journal whose renames were partly done already is finished",
     {{"a.h", "new a"},
      {"b.h", "old b"},
      {".b.h.~999999997.1.0", "new b"},
      {".p.orn.~journal",
       Journal({{".a.h.~999999997.0.0", "a.h"}, {".b.h.~999999997.1.0", "b.h"}})}},
     {{"a.h", "new a"}, {"b.h", "new b"}},
     1},
    {"a journal cut short is dropped and its temporary files removed",
     {{"a.h", "old a"},
      {".a.h.~999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~999999997.0.0", "a.h"}}).substr(0, 30)}},
     {{"a.h", "old a"}},
     0},
    {"a journal without its end mark is dropped",
     {{"a.h", "old a"},
      {".a.h.~999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~999999997.0.0", "a.h"}}, "en")}},
     {{"a.h", "old a"}},
     0},
    {"temporary files of no journal are removed, other hidden files kept",
     {{"a.h", "old a"},
      {".a.h.~999999912.3.0", "cut off"},
      {".settings", "s"},
      {"a.h.~1.2.3", "not hidden"},
      {".a.h.~1.2", "two numbers"},
      {".a.h.~x.2.3", "not a number"}},
     {{"a.h", "old a"},
      {".settings", "s"},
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
    {"temporary names cut short and whole ones of earlier versions are both rolled forward",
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
     {{".a.h.~999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~999999997.0.0", "../outside/victim.txt"}})}},
     {},
     0},
    {"a journal naming the folder itself or its parent is refused",
     {{".a.h.~999999997.0.0", "new a"},
      {".p.orn.~journal", Journal({{".a.h.~999999997.0.0", ".."}})},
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

// Another designer saving into the same folder while this one opens the project: its staged
// files must stay, or its commit would miss them. Those of this process and of a process that
// has ended go.
TEST(RecoverFileSets, SparesTheTemporaryFilesOfAnotherRunningProcess) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const auto name = [](pid_t pid) { return ".a.h.~" + std::to_string(pid) + ".0.0"; };

    QN::testing::TempFolder root;
    Create(root.Path(),
           {{name(::getppid()), "running"}, {name(::getpid()), "ours"}, {name(ended), "ended"}});
    EXPECT_EQ(RecoverFileSets(root.Path()).finished, 0);
    EXPECT_EQ(Read(root.Path()), (Listing{{name(::getppid()), "running"}}));
}

TEST(RecoverFileSets, TakesAFolderWithOrWithoutItsSeparator) {
    QN::testing::TempFolder root;
    for (const std::string& folder : {root.Path(), root.Path() + "/"}) {
        Create(root.Path(), {{".a.h.~999999997.0.0", "new a"},
                             {".p.orn.~journal", Journal({{".a.h.~999999997.0.0", "a.h"}})}});
        EXPECT_EQ(RecoverFileSets(folder).finished, 1);
        EXPECT_EQ(Read(root.Path()), (Listing{{"a.h", "new a"}}));
        fs::remove(root / "a.h");
    }
}

}  // namespace

// A write cut off for good (its process killed) leaves a temporary file that only the next
// write to the same target clears: that of a process that has ended goes, under the name this
// version gives and under an earlier version's whole-name form; those of other targets, of a
// running process and of this one stay, and a folder with a journal is the recovery's alone.
TEST(RemoveLeftTemporariesOf, RemovesOnlyTheTargetsOwnOfEndedProcesses) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const auto of = [](const std::string& target, pid_t pid) {
        return "." + target + ".~" + std::to_string(pid) + ".0.0";
    };
    const std::string longName(40, 'n');
    const Listing before = {
        {"out.csv", "old"},
        {of("out.csv", ended), "ended"},
        {of("out.csv", ::getppid()), "running"},
        {of("out.csv", ::getpid()), "ours"},
        {of("other.csv", ended), "other target"},
        {of("out.csv.bak", ended), "longer name"},
        {longName, "old"},
        {of(longName.substr(0, 32), ended), "cut name"},
        {of(longName, ended), "earlier whole name"},
    };
    Listing after = before;
    after.erase(of("out.csv", ended));
    after.erase(of(longName.substr(0, 32), ended));
    after.erase(of(longName, ended));

    QN::testing::TempFolder root;
    Create(root / "plain", before);
    RemoveLeftTemporariesOf(root / "plain/out.csv");
    RemoveLeftTemporariesOf(root / ("plain/" + longName));
    EXPECT_EQ(Read(root / "plain"), after);

    // Through a link: the temporary files lie beside the file the link leads to.
    Create(root / "linked", before);
    fs::create_symlink("linked/out.csv", root / "link.csv");
    RemoveLeftTemporariesOf(root / "link.csv");
    after = before;
    after.erase(of("out.csv", ended));
    EXPECT_EQ(Read(root / "linked"), after);

    Listing journaled = before;
    journaled[".p.orn.~journal"] = Journal({{of("out.csv", ended), "out.csv"}});
    Create(root / "journaled", journaled);
    RemoveLeftTemporariesOf(root / "journaled/out.csv");
    EXPECT_EQ(Read(root / "journaled"), journaled);
}
