// What came with the designer is found from the program's folder, as installed and as in the
// build tree, and the settings a user wrote win over it.

#include "designer/model/bundled_tools.h"

#include "designer/model/orn_designer_common.h"
#include "support/temp_folder.h"
#include "util/registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using QN::Designer::FindBesideProgram;

// These paths are taken from the program's folder, with the installed layout first. The build-tree
// path assumes the program sits two levels below the build root, as build/designer/ui does.
const std::vector<std::string> kToolFolders{"../libexec/orn-designer", "../../tools/msbuild"};

TEST(BundledTools, FoundRelativeToTheProgramInstalledFirstAndOnlyWhereUsable) {
    QN::testing::TempFolder root;
    // Writes a small shell script below the root and sets its permission bits, so the same probe
    // name can be made executable or not.
    const auto program = [&](const std::string& relative, mode_t mode) {
        chmod(root.Write(relative, "#!/bin/sh\n").c_str(), mode);
    };
    program("usr/libexec/orn-designer/msbuild", 0755);
    program("build/tools/msbuild/msbuild", 0755);
    program("both/libexec/orn-designer/msbuild", 0755);
    program("both/tools/msbuild/msbuild", 0755);
    program("plain/libexec/orn-designer/msbuild", 0644);  // not executable
    // A directory stands where the probe would be. The dir/bin row shows it is not found even when
    // no executable is asked for.
    std::filesystem::create_directories(root / "dir/libexec/orn-designer/msbuild");
    root.Write("opt/share/orn-designer/Help/help.html", "<html/>");
    // Every program folder exists, none/bin included, even though nothing lies beside it, so each
    // row starts from a real folder.
    for (const char* folder : {"usr/bin", "build/designer/ui", "both/x/bin", "plain/bin", "dir/bin",
                               "opt/bin", "none/bin"})
        std::filesystem::create_directories(root / folder);

    // Each row resolves its relatives against the program folder in order: usr/bin plus
    // ../libexec/orn-designer gives usr/libexec/orn-designer. In both/x/bin both candidates hold
    // msbuild and the first listed wins. The 0644 file in plain counts only when executable is
    // false. The folder opt/share/orn-designer finds itself through ".".
    const struct {
        std::string program;
        std::vector<std::string> relatives;
        std::string probe;
        bool executable;
        std::string found;  // below root; "-" for none
    } rows[] = {
        {"usr/bin", kToolFolders, "msbuild", true, "usr/libexec/orn-designer"},
        {"build/designer/ui", kToolFolders, "msbuild", true, "build/tools/msbuild"},
        {"both/x/bin",
         {"../../libexec/orn-designer", "../../tools/msbuild"},
         "msbuild",
         true,
         "both/libexec/orn-designer"},
        {"plain/bin", kToolFolders, "msbuild", true, "-"},
        {"plain/bin", kToolFolders, "msbuild", false, "plain/libexec/orn-designer"},
        {"dir/bin", kToolFolders, "msbuild", false, "-"},
        {"none/bin", kToolFolders, "msbuild", true, "-"},
        {"opt/bin",
         {"../share/orn-designer", "."},
         "Help/help.html",
         false,
         "opt/share/orn-designer"},
        {"opt/share/orn-designer",
         {"../share/orn-designer", "."},
         "Help/help.html",
         false,
         "opt/share/orn-designer"},
    };
    for (const auto& row : rows) {
        // An expected "-" becomes the empty string; any other value becomes the full path below
        // the root.
        EXPECT_EQ(FindBesideProgram(root / row.program, row.relatives, row.probe, row.executable),
                  row.found == "-" ? "" : root / row.found)
            << row.program << " " << row.probe;
    }
    // An empty program path finds nothing.
    EXPECT_EQ(FindBesideProgram("", {"."}, "x", false), "");
}

// The test program comes with no msbuild and no kernel, so the settings alone decide here.
TEST(BundledTools, SettingsInEffectFollowWhatTheUserWrote) {
    // A private, empty settings store for this test.
    QN::testing::TempSettings settings;
    const std::string key = QN::Designer::GetSettingsKey();
    EXPECT_EQ(QN::Designer::MSBuildFolderInEffect(), "");
    EXPECT_EQ(QN::Designer::OrnIncludeInEffect(), "");
    EXPECT_EQ(QN::Designer::OrnLibInEffect(), "");

    // Writing the path stores it for every version in kMSBuildVersions, and the folder in effect
    // follows.
    ASSERT_TRUE(QN::Designer::SetMSBuildPath("/tools"));
    for (const char* version : QN::Designer::kMSBuildVersions) {
        std::string value;
        ASSERT_TRUE(QN::util::ReadRegistryValue(QN::Designer::MSBuildPathKey(version), value));
        EXPECT_EQ(value, "/tools") << version;
    }
    EXPECT_EQ(QN::Designer::MSBuildFolderInEffect(), "/tools");

    // Without "ORN_lib" the libraries lie below the include folder, by the compiler's tag.
    EXPECT_TRUE(QN::util::WriteRegistryValue(key + "ORN_include", "/k", true));
    EXPECT_TRUE(QN::util::WriteRegistryValue(key + "Compiler", "Visual C++ 2010", true));
    EXPECT_EQ(QN::Designer::OrnIncludeInEffect(), "/k");
    // With "Visual C++ 2010" the tag is VC10, so the library folder is the include folder plus a
    // backslash and VC10.
    EXPECT_EQ(QN::Designer::OrnLibInEffect(), "/k\\VC10");
    EXPECT_TRUE(QN::util::WriteRegistryValue(key + "ORN_lib", "/own/lib", true));
    EXPECT_EQ(QN::Designer::OrnLibInEffect(), "/own/lib");
    // An empty value is not set.
    EXPECT_TRUE(QN::util::WriteRegistryValue(key + "ORN_lib", "", true));
    // Emptying ORN_lib brings back the derived folder.
    EXPECT_EQ(QN::Designer::OrnLibInEffect(), "/k\\VC10");
}

}  // namespace
