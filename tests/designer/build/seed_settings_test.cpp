// Seeding the build settings (make run, the end-to-end tests): only what is missing, unless told
// to overwrite, and the library folder follows the include folder that is in effect.

#include "designer/build/build_runs.h"

#include "designer/model/orn_designer_common.h"
#include "support/temp_folder.h"
#include "util/registry.h"

#include <gtest/gtest.h>

using namespace QN::Designer;

namespace {

const std::string kMsbuildKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\4.0\\MSBuildToolsPath";

std::string Value(const std::string& path) {
    std::string value;
    QN::util::ReadRegistryValue(path, value);
    return value;
}

void Set(const std::string& path, const std::string& value) {
    ASSERT_TRUE(QN::util::WriteRegistryValue(path, value, true)) << path;
}

}  // namespace

TEST(SeedBuildSettings, FillsOnlyWhatIsMissingAndTheLibraryFollowsTheIncludeInEffect) {
    const std::string key = GetSettingsKey();
    struct Row {
        const char* what;
        std::string include, lib, msbuild;  // set before; "" for missing
        bool overwrite;
        std::string wantInclude, wantLib, wantMsbuild;
    } rows[] = {
        {"nothing set", "", "", "", false, "/sdk", "/sdk\\VC8", "/tools"},
        {"the user's kernel", "/mine", "", "", false, "/mine", "/mine\\VC8", "/tools"},
        {"everything the user's", "/mine", "/mine/lib", "/own", false, "/mine", "/mine/lib",
         "/own"},
        {"overwritten", "/mine", "/mine/lib", "/own", true, "/sdk", "/sdk\\VC8", "/tools"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QN::testing::TempSettings settings;
        if (!row.include.empty()) Set(key + "ORN_include", row.include);
        if (!row.lib.empty()) Set(key + "ORN_lib", row.lib);
        if (!row.msbuild.empty()) Set(kMsbuildKey, row.msbuild);
        EXPECT_TRUE(SeedBuildSettings("/tools", "/sdk", row.overwrite).empty());
        EXPECT_EQ(Value(key + "ORN_include"), row.wantInclude);
        EXPECT_EQ(Value(key + "ORN_lib"), row.wantLib);
        EXPECT_EQ(Value(kMsbuildKey), row.wantMsbuild);
    }
}

// A setting that cannot be written (a file stands where the machine's settings go) is named; the
// others are written all the same.
TEST(SeedBuildSettings, NamesEachSettingItCouldNotWrite) {
    QN::testing::TempSettings settings;
    settings.Folder().Write("HKEY_LOCAL_MACHINE", "a file, not a folder");
    const std::vector<std::string> failures = SeedBuildSettings("/tools", "/sdk", false);
    ASSERT_EQ(failures.size(), std::size(kMSBuildVersions));
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i].rfind(
                      "Cannot write the setting " + MSBuildPathKey(kMSBuildVersions[i]) + ": ", 0),
                  0u)
            << failures[i];
    EXPECT_EQ(Value(GetSettingsKey() + "ORN_include"), "/sdk");
    EXPECT_EQ(Value(GetSettingsKey() + "ORN_lib"), "/sdk\\VC8");
}
