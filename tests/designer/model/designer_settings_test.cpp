/*
 * Checks the designer's settings layer against a private settings store. It covers which compiler
 * kind, tag and MSBuild tools folder a Compiler value selects, the fixed product texts and
 * settings key, that values survive a write and a read, and the replaceable folder-browser hook.
 * The fixture gives each TEST_F its own empty store. Its helpers write the Compiler value under
 * the settings key, and the machine-wide MSBuild tools path for one tools version, which each
 * compiler kind looks up by its version. Tests that read no settings use a plain TEST.
 */
#include "designer/model/orn_designer_common.h"

#include "support/temp_folder.h"
#include "util/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QN::Designer;
using enum CompilerKind;

namespace {

// Each test gets a settings store of its own, empty until the test writes to it.
class DesignerSettingsTest : public ::testing::Test {
protected:
    QN::testing::TempSettings settings_;

    // An ASSERT inside a helper ends only the helper, not the calling test.
    static void SetCompiler(const std::string& text) {
        ASSERT_TRUE(QN::util::WriteRegistryValue(GetSettingsKey() + "Compiler", text, true));
    }
    static void SetToolsPath(const std::string& version, const std::string& folder) {
        ASSERT_TRUE(QN::util::WriteRegistryValue(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\" + version +
                "\\MSBuildToolsPath",
            folder, true));
    }
};

TEST(DesignerIdentity, TextsAndSettingsKey) {
    EXPECT_EQ(GetEdition(), "Vorsel");
    EXPECT_EQ(GetProductName(), "ORN Designer 2.0 Vorsel");
    EXPECT_EQ(GetCopyright().rfind(GetProductName(), 0), 0u);
    EXPECT_EQ(GetSettingsKey(), "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\ORN Designer 2.0 Vorsel\\");
    // Both calls hand back a reference to one and the same string.
    EXPECT_EQ(&GetProductName(), &GetProductName());
}

TEST_F(DesignerSettingsTest, CompilerSettingChoosesKindTagAndBuildTool) {
    // Three tools versions are stored so each row shows which one its kind uses: 2.0 for Visual
    // C++ 2005 and CodeGear, 3.5 for 2008, and 4.0 for both 2010 kinds.
    SetToolsPath("2.0", "/opt/tools20");
    SetToolsPath("3.5", "/opt/tools35");
    SetToolsPath("4.0", "/opt/tools40");
    struct Row {
        std::string setting;
        CompilerKind kind;
        std::string tag;
        std::string buildTool;
    };
    // The last three rows show the match is exact: a lower-case, a trailing-space or an empty
    // value falls back to Visual C++ 2005.
    const Row rows[] = {
        {"Visual C++ 2005", VisualCpp2005, "VC8", "/opt/tools20"},
        {"Visual C++ 2008", VisualCpp2008, "VC9", "/opt/tools35"},
        {"Visual C++ 2010", VisualCpp2010, "VC10", "/opt/tools40"},
        {"Visual C++ 2010 (64-bit)", VisualCpp2010x64, "VC10x64", "/opt/tools40"},
        {"CodeGear C++ 2009", CodeGear2009, "CB9", "/opt/tools20"},
        {"visual c++ 2008", VisualCpp2005, "VC8", "/opt/tools20"},
        {"Visual C++ 2008 ", VisualCpp2005, "VC8", "/opt/tools20"},
        {"", VisualCpp2005, "VC8", "/opt/tools20"},
    };
    for (const Row& row : rows) {
        SetCompiler(row.setting);
        EXPECT_EQ(GetCompilerKind(), row.kind) << row.setting;
        EXPECT_EQ(GetCompilerTag(), row.tag) << row.setting;
        EXPECT_EQ(GetMSBuildPath(), row.buildTool) << row.setting;
        // CompilerKindOfSetting maps the text alone, without the store, and agrees with what the
        // stored value gives.
        EXPECT_EQ(CompilerKindOfSetting(row.setting), row.kind) << row.setting;
    }
}

// The texts the designer page offers name their kinds and come back from them; a kind the
// setting cannot name has no text.
TEST(CompilerSettingTexts, OfferedTextsAndKindsGoBothWays) {
    const std::vector<std::string> offered = OfferedCompilerSettings();
    EXPECT_EQ(offered, (std::vector<std::string>{"Visual C++ 2005", "Visual C++ 2008",
                                                 "Visual C++ 2010", "CodeGear C++ 2009"}));
    for (const std::string& text : offered)
        EXPECT_EQ(CompilerSettingText(CompilerKindOfSetting(text)), text);
    // The 64-bit kind is not offered, yet it still has a text.
    EXPECT_EQ(CompilerSettingText(VisualCpp2010x64), "Visual C++ 2010 (64-bit)");
    EXPECT_EQ(CompilerSettingText(CodeGear2010), "");
}

TEST_F(DesignerSettingsTest, EmptyStoreGivesTheDefaultsAndNoBuildTool) {
    EXPECT_EQ(GetCompilerKind(), VisualCpp2005);
    EXPECT_EQ(GetCompilerTag(), "VC8");
    // No tools folder is written here, so the default kind finds none.
    EXPECT_EQ(GetMSBuildPath(), "");
}

TEST_F(DesignerSettingsTest, SettingsRoundTripThroughTheStore) {
    for (const char* name :
         {"ORN_include", "ORN_lib", "PackageDir", "DefaultDir", "HelpFile", "position"}) {
        // Each value holds the setting's own name plus non-ASCII bytes, so a mix-up between names
        // or a change of encoding would show.
        const std::string value = std::string("/home/u/") + name + " \xC3\xA4";
        ASSERT_TRUE(QN::util::WriteRegistryValue(GetSettingsKey() + name, value, true));
        std::string read;
        ASSERT_TRUE(QN::util::ReadRegistryValue(GetSettingsKey() + name, read));
        EXPECT_EQ(read, value);
    }
}

TEST(FolderBrowser, HookDecidesAndHeadlessGivesEmpty) {
    // Without a hook the result is empty.
    SetFolderBrowser(nullptr);
    EXPECT_EQ(BrowseForFolder("Include folder", "/tmp"), "");
    SetFolderBrowser([](const std::string& caption, const std::string& initial) {
        return initial + "/" + caption;
    });
    EXPECT_EQ(BrowseForFolder("x", "/start"), "/start/x");
    // A hook that returns an empty string comes through as empty too.
    SetFolderBrowser([](const std::string&, const std::string&) { return std::string(); });
    EXPECT_EQ(BrowseForFolder("x", "/start"), "");
    // The hook is global, so it is reset for the tests that follow.
    SetFolderBrowser(nullptr);
}

}  // namespace
