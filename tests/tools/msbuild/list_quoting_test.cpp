// Folders whose names hold ";" or a double quote reach g++ whole: the designer's project writers
// quote them and our msbuild reads the quoting back, in every kind of project file.

#include "designer/ide/ide_files.h"
#include "platform/comma_text.h"
#include "tools/msbuild/msbuild.h"
#include "tools/msbuild/project_values.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

using QN::Designer::CompilerKind;

namespace {

// The folders of one list, as the user typed them.
const std::vector<std::string> kFolders{"a;b", "q\"x", "plain", "\"r;s\"", "t \"\"u"};

// The include folders below folder (C++Builder's own ones lie elsewhere), in order.
std::vector<std::string> IncludeArguments(const std::vector<std::string>& argv,
                                          const std::string& folder) {
    std::vector<std::string> includes;
    for (const auto& arg : argv)
        if (arg.rfind("-I" + folder + "/", 0) == 0) includes.push_back(arg.substr(2));
    return includes;
}

}  // namespace

TEST(MsbuildListQuoting, EachIncludeFolderReachesTheCompilerAsOneFolderInEveryKind) {
    struct Row {
        CompilerKind kind;
        unsigned entry;  // the list entry the folders are in: all configurations, or Debug Dll's
        std::vector<std::string> arguments;
    };
    const Row rows[] = {
        {CompilerKind::VisualCpp2005, 0, {"sim.vcproj", "/p:Configuration=DebugDll"}},
        {CompilerKind::VisualCpp2005, 2, {"sim.vcproj", "/p:Configuration=DebugDll"}},
        {CompilerKind::VisualCpp2008, 0, {"sim.vcproj", "/p:Configuration=DebugDll"}},
        {CompilerKind::VisualCpp2008, 2, {"sim.vcproj", "/p:Configuration=DebugDll"}},
        {CompilerKind::VisualCpp2010, 0, {"sim.vcxproj", "/p:Configuration=DebugDll"}},
        {CompilerKind::VisualCpp2010, 2, {"sim.vcxproj", "/p:Configuration=DebugDll"}},
        {CompilerKind::CodeGear2009, 0, {"sim_dll.cbproj", "/p:config=Debug"}},
        {CompilerKind::CodeGear2009, 2, {"sim_dll.cbproj", "/p:config=Debug"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(row.kind)) + ", entry " +
                     std::to_string(row.entry));
        const QN::testing::TempFolder folder;
        QN::Designer::IdeContext context;
        context.name = "sim";
        context.directory = folder.Path() + "/";
        context.uuid = "a1b2c3d4-0000-4000-8000-00000000aaaa";
        context.libraryModules = {{"Counter", "c0c0c0c0-0000-4000-8000-000000000c01"}};
        context.includeDirectories[row.entry] = QN::platform::WriteCommaText(kFolders);
        context.linkDirectories[row.entry] = QN::platform::WriteCommaText({"l;1", "l\"2"});
        context.ornInclude = "orn;inc";
        context.ornLib = "orn\"lib";
        int next = 0;
        context.newUuid = [&next] {
            return "00000000-0000-4000-8000-00000000000" + std::to_string(++next);
        };
        QN::Designer::WriteAllIdeFiles(context, row.kind);

        std::vector<std::vector<std::string>> runs;
        std::mutex runsLock;  // sources compile on several threads
        std::vector<std::string> arguments{folder / row.arguments[0], "/t:Build", row.arguments[1]};
        std::ostringstream out;
        QN::msbuild::RunMsbuild(arguments, out,
                                [&runs, &runsLock](const std::vector<std::string>& argv) {
                                    const std::lock_guard<std::mutex> hold(runsLock);
                                    runs.push_back(argv);
                                    // What a tool that succeeds leaves: its output.
                                    const auto o = std::find(argv.begin(), argv.end(), "-o");
                                    if (o != argv.end() && o + 1 != argv.end())
                                        std::ofstream(*(o + 1)).flush();
                                    QN::msbuild::ChildEnd end;
                                    end.started = true;
                                    end.exitCode = 0;
                                    return end;
                                });
        const auto compile = std::find_if(runs.begin(), runs.end(), [](const auto& argv) {
            return std::find(argv.begin(), argv.end(), "-c") != argv.end();
        });
        ASSERT_NE(compile, runs.end()) << out.str();
        std::vector<std::string> expected;
        // A C++Builder configuration's own folders stand in place of the common ones.
        const bool own = row.kind == CompilerKind::CodeGear2009 && row.entry != 0;
        if (!own) expected.push_back(folder / "orn;inc");
        for (const auto& name : kFolders) expected.push_back(folder / name);
        EXPECT_EQ(IncludeArguments(*compile, folder.Path()), expected) << out.str();

        // Library folders go the same way, into the link's -L. (A C++Builder configuration's
        // library path names only its own folders, so the common ones do not reach the link.)
        if (row.kind == CompilerKind::CodeGear2009 && row.entry == 0) continue;
        const auto link = std::find_if(runs.begin(), runs.end(), [](const auto& argv) {
            return std::find(argv.begin(), argv.end(), "-shared") != argv.end();
        });
        ASSERT_NE(link, runs.end()) << out.str();
        for (const char* name : {"l;1", "l\"2"}) {
            EXPECT_NE(std::find(link->begin(), link->end(), "-L" + (folder / name)), link->end())
                << name;
        }
    }
}

// How a list is read: the designer's quoting, and lists written by hand or by older designers
// whose items held a double quote unquoted.
TEST(MsbuildListQuoting, SplitsAListAtSemicolonsOutsideAnItemsQuotes) {
    struct Row {
        const char* text;
        std::vector<std::string> items;
    };
    const Row rows[] = {
        {"a;b; c ;;", {"a", "b", "c"}},
        {"\"a;b\";plain", {"a;b", "plain"}},
        {"\"q\"\"x\";plain", {"q\"x", "plain"}},
        {"q\"x;plain", {"q\"x", "plain"}},  // a quote inside an item is its own
        {" \"..\\SDK;v2\"\\VC10 ;x", {"..\\SDK;v2\\VC10", "x"}},  // quoted start, plain rest
        {"\" kept \";\"\"", {" kept "}},
        {"\"open;to the end", {"open;to the end"}},
    };
    for (const Row& row : rows) EXPECT_EQ(QN::msbuild::SplitList(row.text), row.items) << row.text;
}
