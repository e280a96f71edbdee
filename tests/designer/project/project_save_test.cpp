#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "designer/project/module_file.h"
#include "store_fixture.h"
#include "support/small_disk.h"
#include "util/bin_stream.h"
#include "util/paths.h"

namespace QN::Designer {
namespace {

class ProjectSaveTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        P().name = "demo";
        P().directory = Dir();
        P().uuid = kUuid;
    }

    std::vector<std::string> FilesInFolder() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProjectSaveTest, AnEmptyProjectIsByteExact) {
    P().Save();
    Bytes expected;
    expected.Header(207).U32(0).U32(0).Str(kUuid);
    for (int entry = 0; entry < 20; ++entry) expected.Str("");
    EXPECT_EQ(expected.str().size(), 136u);
    EXPECT_EQ(folder.Read("demo.orn"), expected.str());
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"demo.h", "demo.orn"}));
}

// Own modules get their header, source and module file and are listed; modules of imported
// packages get nothing. Saving again rewrites the module and project files but leaves unchanged
// generated files alone.
TEST_F(ProjectSaveTest, WritesEveryOwnModuleAndListsItsName) {
    P().packages.insert("lib/P.orn");
    P().modules.emplace_back("A");
    P().modules.emplace_back("P::X");
    P().modules.emplace_back("B").test = true;
    P().Save();
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"A.cpp", "A.h", "A.ornmod", "B.cpp", "B.h",
                                                         "B.ornmod", "demo.h", "demo.orn"}));
    const std::string orn = folder.Read("demo.orn");
    EXPECT_EQ(orn.substr(8, 4 + 5 + 5), Bytes().Strs({"A", "B"}).str());
    const std::string header = folder.Read("demo.h");
    EXPECT_NE(header.find("#include \"A.h\"\r\n"), std::string::npos);
    EXPECT_EQ(header.find("B.h"), std::string::npos);

    // The module file stores the time the header write set: the header came first.
    std::string problem;
    std::optional<Module> a = ReadModuleFile(Dir() + "A.ornmod", problem);
    ASSERT_TRUE(a);
    const std::uint64_t headerTime = util::GetLastWriteTime(Dir() + "A.h");
    EXPECT_EQ(a->headerTime, headerTime);
    EXPECT_EQ(a->sourceTime, util::GetLastWriteTime(Dir() + "A.cpp"));

    // Written over since, they are replaced only on the user's word, each kept beside itself.
    folder.Write("A.ornmod", "stale");
    folder.Write("demo.orn", "stale");
    const ChangedFilesAnswers overwrite(platform::ChangedFilesAnswer::Overwrite);
    P().Save();
    EXPECT_EQ(overwrite.asked.size(), 1u);
    EXPECT_EQ(util::GetLastWriteTime(Dir() + "A.h"), headerTime);
    EXPECT_EQ(P().modules[0].headerTime, headerTime);
    EXPECT_EQ(folder.Read("demo.orn"), orn);
    EXPECT_NE(folder.Read("A.ornmod"), "stale");
    EXPECT_EQ(folder.Read("A.ornmod.replaced"), "stale");
    EXPECT_EQ(folder.Read("demo.orn.replaced"), "stale");
}

TEST_F(ProjectSaveTest, WhatIsSavedOpensAgainWithItsUserCode) {
    Module a = EveryKind();
    a.name = "A";
    a.headerUserCode = "\nint kept;";
    a.sourceUserCode = "\n\nvoid Kept() {}";
    P().modules.push_back(a);
    P().modules.emplace_back("B");
    P().packages.insert("gone.orn");
    for (unsigned i = 0; i < ConfigurationCount; ++i) {
        P().includeDirectories[i] = "I" + std::to_string(i);
        P().linkDirectories[i] = "L" + std::to_string(i);
        P().dependencies[i] = "D" + std::to_string(i);
        P().defines[i] = "F" + std::to_string(i);
    }
    const Project saved = P();
    P().Save();

    GetProject() = Project();
    const std::vector<std::string> warnings = P().Open(Dir() + "demo.orn");
    ASSERT_EQ(warnings.size(), 1u);  // the package, which cannot be found
    ASSERT_EQ(P().modules.size(), 2u);
    EXPECT_EQ(P().modules[0].name, "A");
    EXPECT_EQ(P().modules[0].headerUserCode, "\nint kept;");
    // The source's region also gains the generated stubs of the handlers and functions.
    EXPECT_EQ(P().modules[0].sourceUserCode.rfind("\n\nvoid Kept() {}", 0), 0u);
    EXPECT_EQ(P().modules[0].wires.size(), a.wires.size());
    EXPECT_EQ(P().modules[1].name, "B");
    EXPECT_EQ(P().uuid, saved.uuid);
    EXPECT_EQ(P().packages, saved.packages);
    EXPECT_EQ(P().includeDirectories, saved.includeDirectories);
    EXPECT_EQ(P().linkDirectories, saved.linkDirectories);
    EXPECT_EQ(P().dependencies, saved.dependencies);
    EXPECT_EQ(P().defines, saved.defines);

    // A second save with no editor ever opened keeps the user code in the files.
    P().Save();
    EXPECT_NE(folder.Read("A.h").find("\r\nint kept;\r\n"), std::string::npos);
}

// A save that fails part-way throws, and the project file it had not reached stays whole, so the
// project opens as it was saved before.
TEST_F(ProjectSaveTest, AFailedWriteThrowsAndKeepsTheProjectFile) {
    P().modules.emplace_back("A");
    P().Save();
    const std::string orn = folder.Read("demo.orn");

    P().modules.emplace_back("B");
    std::filesystem::create_directory(Dir() + "B.ornmod");  // nothing can be renamed over it
    EXPECT_EQ(FailureOf([&] { P().Save(); }),
              "Failed to write " + Dir() + "B.ornmod: Is a directory");
    EXPECT_EQ(folder.Read("demo.orn"), orn);
    for (const std::string& name : FilesInFolder())
        EXPECT_EQ(name.find(".~"), std::string::npos) << name;

    P().directory = Dir() + "missing/";
    EXPECT_EQ(FailureOf([&] { P().Save(); }),
              "Failed to write " + Dir() + "missing/A.h: No such file or directory");
}

// A large project's modules are written several at a time: every one lands, in the listed
// order, and a module that cannot be written (whichever thread meets it) stops the whole save
// with nothing replaced, no file of it left behind and every module's stored times as before.
// The project lies on a small disk of its own, so that the disk can be filled.
TEST_F(ProjectSaveTest, ALargeProjectIsSavedWholeOrNotAtAll) {
    constexpr int kModules = 200;
    const auto name = [](int i) { return "M" + std::to_string(i); };
    struct Row {
        const char* what;
        std::function<void(const std::string& dir, const QN::testing::SmallDisk& disk)> spoil;
        const char* said;  // a part of what the failed save says
    };
    const Row rows[] = {
        {"a FIFO where a module's source stands",
         [](const std::string& dir, const QN::testing::SmallDisk&) {
             std::filesystem::remove(dir + "M150.cpp");
             ASSERT_EQ(::mkfifo((dir + "M150.cpp").c_str(), 0600), 0);
         },
         "M150.cpp"},
        {"a folder where a module file stands",
         [](const std::string& dir, const QN::testing::SmallDisk&) {
             std::filesystem::remove(dir + "M150.ornmod");
             std::filesystem::create_directory(dir + "M150.ornmod");
         },
         "M150.ornmod: Is a directory"},
        {"the disk full",
         [](const std::string&, const QN::testing::SmallDisk& disk) { disk.Fill("filler"); },
         "No space left on device"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QN::testing::SmallDisk disk("16m");
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        const std::string dir = disk.Folder().Path() + "/";
        const auto read = [&dir](const std::string& file) {
            return QN::testing::ReadFileBytes(dir + file);
        };
        GetProject() = Project();
        P().name = "demo";
        P().directory = dir;
        P().uuid = kUuid;
        for (int i = 0; i < kModules; ++i)
            P().modules.emplace_back(name(i)).headerUserCode = "\nint m" + std::to_string(i) + ";";
        P().Save();
        for (int i = 0; i < kModules; ++i)
            ASSERT_NE(read(name(i) + ".h").find("\r\nint m" + std::to_string(i) + ";\r\n"),
                      std::string::npos)
                << name(i);
        GetProject() = Project();
        ASSERT_TRUE(P().Open(dir + "demo.orn").empty());
        ASSERT_EQ(P().modules.size(), std::size_t(kModules));
        for (int i = 0; i < kModules; ++i) EXPECT_EQ(P().modules[i].name, name(i));

        std::vector<std::uint64_t> headerTimes;
        for (Module& m : P().modules) {
            m.headerUserCode = "\nint changed;";
            headerTimes.push_back(m.headerTime);
        }
        const std::string header = read("M20.h");
        const std::string moduleFile = read("M20.ornmod");
        const std::string projectFile = read("demo.orn");
        row.spoil(dir, disk);
        EXPECT_NE(FailureOf([&] { P().Save(); }).find(row.said), std::string::npos);
        EXPECT_EQ(read("M20.h"), header);
        EXPECT_EQ(read("M20.ornmod"), moduleFile);
        EXPECT_EQ(read("demo.orn"), projectFile);
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
                << entry.path();
        for (int i = 0; i < kModules; ++i) EXPECT_EQ(P().modules[i].headerTime, headerTimes[i]);
        platform::FinishReleases();
    }
}

TEST_F(ProjectSaveTest, NamesThatCannotBeFileNamesStopTheSaveBeforeAnyWrite) {
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "demo"}) {
        SCOPED_TRACE(name);
        P().modules.clear();
        P().modules.emplace_back("A");
        P().modules.emplace_back(name);
        EXPECT_NE(FailureOf([&] { P().Save(); }), "");
        EXPECT_TRUE(FilesInFolder().empty());
    }
}

}  // namespace
}  // namespace QN::Designer
