/*
 * Provides the designer's identity texts, its settings key, the tool-chain choice, the build-tool
 * folder and the folder picker. Each identity text is a function-local static built on first call
 * from the one before it. One table maps each compiler setting text, kind and output-folder tag in
 * both directions. The chosen row is looked up from the settings store on every call, and the
 * picker is one function held in a static that a window installs.
 */
#include "designer/model/orn_designer_common.h"

#include "util/registry.h"

#include <iterator>
#include <utility>

namespace QN::Designer {

const std::string& GetEdition() {
    static const std::string edition = "Vorsel";
    return edition;
}

const std::string& GetProductName() {
    static const std::string product = "ORN Designer 2.0 " + GetEdition();
    return product;
}

const std::string& GetCopyright() {
    static const std::string copyright = GetProductName() + " - Copyright (c) Quenor";
    return copyright;
}

const std::string& GetSettingsKey() {
    static const std::string key =
        "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\" + GetProductName() + "\\";
    return key;
}

namespace {

// Rows with offered false are still recognised when read from the setting, but they are not listed
// for choosing.
struct CompilerRow {
    const char* settingText;
    CompilerKind kind;
    const char* tag;
    bool offered;
};

// Searched in this order; the first exact match wins. The first row is also the default.
constexpr CompilerRow kCompilers[] = {
    {"Visual C++ 2005", CompilerKind::VisualCpp2005, "VC8", true},
    {"Visual C++ 2008", CompilerKind::VisualCpp2008, "VC9", true},
    {"Visual C++ 2010", CompilerKind::VisualCpp2010, "VC10", true},
    {"Visual C++ 2010 (64-bit)", CompilerKind::VisualCpp2010x64, "VC10x64", false},
    {"CodeGear C++ 2009", CompilerKind::CodeGear2009, "CB9", true},
};

// Unknown or empty text falls back to the first row, so every lookup yields a row.
const CompilerRow& RowOfText(const std::string& text) {
    for (const CompilerRow& row : kCompilers)
        if (text == row.settingText) return row;
    return kCompilers[0];
}

const CompilerRow& ChosenCompiler() {
    std::string text;
    // A failed read is treated like the first row's own text, giving the same row as any unknown
    // text.
    if (!util::ReadRegistryValue(GetSettingsKey() + "Compiler", text))
        text = kCompilers[0].settingText;
    return RowOfText(text);
}

FolderBrowser& InstalledFolderBrowser() {
    static FolderBrowser browser;
    return browser;
}

}  // namespace

CompilerKind GetCompilerKind() { return ChosenCompiler().kind; }

std::string GetCompilerTag() { return ChosenCompiler().tag; }

std::string CompilerTagOf(CompilerKind kind) {
    // Any kind that IsCodeGearKind accepts is folded to the one CodeGear kind with a row, so they
    // share its tag.
    if (IsCodeGearKind(kind)) kind = CompilerKind::CodeGear2009;
    for (const CompilerRow& row : kCompilers)
        if (row.kind == kind) return row.tag;
    return "";
}

CompilerKind CompilerKindOfSetting(const std::string& text) { return RowOfText(text).kind; }

std::string CompilerSettingText(CompilerKind kind) {
    for (const CompilerRow& row : kCompilers)
        if (row.kind == kind) return row.settingText;
    return "";
}

std::vector<std::string> OfferedCompilerSettings() {
    std::vector<std::string> texts;
    for (const CompilerRow& row : kCompilers)
        if (row.offered) texts.push_back(row.settingText);
    return texts;
}

std::string MSBuildPathKey(const char* version) {
    return std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
           version + "\\MSBuildToolsPath";
}

std::string GetMSBuildPath() {
    const char* version;
    // VisualCpp2005 and CodeGear2009 read version 2.0, VisualCpp2008 reads 3.5, and every other
    // kind reads 4.0. A failed read leaves folder empty, giving "".
    switch (GetCompilerKind()) {
        case CompilerKind::VisualCpp2005:
        case CompilerKind::CodeGear2009: version = "2.0"; break;
        case CompilerKind::VisualCpp2008: version = "3.5"; break;
        default: version = "4.0"; break;
    }
    std::string folder;
    util::ReadRegistryValue(MSBuildPathKey(version), folder);
    return folder;
}

bool SetMSBuildPath(const std::string& folder) {
    // The writes stop at the first failure, so versions earlier in the list may already hold the
    // new folder when this returns false.
    for (const char* version : kMSBuildVersions)
        if (!util::WriteRegistryValue(MSBuildPathKey(version), folder, true)) return false;
    return true;
}

std::string BrowseForFolder(const std::string& caption, const std::string& initialFolder) {
    const FolderBrowser& browser = InstalledFolderBrowser();
    // An empty std::function tests false, so with no browser installed this returns "" instead of
    // making the call.
    return browser ? browser(caption, initialFolder) : std::string();
}

void SetFolderBrowser(FolderBrowser browser) { InstalledFolderBrowser() = std::move(browser); }

}  // namespace QN::Designer
