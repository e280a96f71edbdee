#pragma once

#include "designer/model/compiler_kind.h"
#include "platform/comma_text.h"

#include <functional>
#include <string>
#include <vector>

// What the whole designer knows about itself and its settings: the product identity written into
// generated files and captions, the settings key, the tool chain chosen in the setting
// "Compiler", the folder picker and the comma-text split of list settings.
namespace QN::Designer {

// The identity texts; each is built on first use and lives to program end.
const std::string& GetEdition();      // "Vorsel"
const std::string& GetProductName();  // "ORN Designer 2.0 Vorsel"
const std::string& GetCopyright();    // the product title with the maker's notice (print headers)
// "HKEY_CURRENT_USER\SOFTWARE\Quenor\ORN Designer 2.0 Vorsel\": a value's path is this key
// followed by the value's name.
const std::string& GetSettingsKey();

// The kind and the output-folder tag ("VC8", "VC9", "VC10", "VC10x64", "CB9") named by the setting
// "Compiler", read at every call. The text must match a known one exactly; any other text, a
// missing value and a missing key give VisualCpp2005 and "VC8".
CompilerKind GetCompilerKind();
std::string GetCompilerTag();
// The tag of a kind, whatever the setting says; CodeGear2010 shares CodeGear2009's, an unknown
// kind gives "".
std::string CompilerTagOf(CompilerKind kind);
// The setting's texts and their kinds, both ways: the kind a text names (VisualCpp2005 for any
// other text), the text of a kind ("" for one the setting cannot name), and the texts the designer
// page offers to choose from ("Visual C++ 2010 (64-bit)" is read but not offered).
CompilerKind CompilerKindOfSetting(const std::string& text);
std::string CompilerSettingText(CompilerKind kind);
std::vector<std::string> OfferedCompilerSettings();

// The folder of the build tool for the chosen tool chain, as the settings store names it (on
// Linux it names our own msbuild); "" when it names none.
std::string GetMSBuildPath();
// The tool-chain versions whose build-tool folder the settings hold, and the path of that
// setting for one of them (HKEY_LOCAL_MACHINE ... MSBuild\ToolsVersions\<v>\MSBuildToolsPath).
inline constexpr const char* kMSBuildVersions[] = {"2.0", "3.5", "4.0"};
std::string MSBuildPathKey(const char* version);
// Names folder as the build tool's for every tool-chain version (one msbuild of ours serves
// them all); false when a write failed.
[[nodiscard]] bool SetMSBuildPath(const std::string& folder);

// Asks the user for a folder; "" when the user cancels or no window has set a browser.
std::string BrowseForFolder(const std::string& caption, const std::string& initialFolder);

// The window installs its folder dialog here; an empty function means "no dialog" (headless).
using FolderBrowser =
    std::function<std::string(const std::string& caption, const std::string& initialFolder)>;
void SetFolderBrowser(FolderBrowser browser);

// The comma-text split of platform/comma_text, under the name the designer's callers know.
using platform::SplitCommaText;

}  // namespace QN::Designer
