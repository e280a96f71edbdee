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
    static const std::string key = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\" + GetProductName() + "\\";
    return key;
}

namespace {

struct CompilerRow {
    const char* settingText;
    int kind;
    const char* tag;
};

// Searched in this order; the first exact match wins. The first row is also the default.
constexpr CompilerRow kCompilers[] = {
    {"Visual C++ 2005", VisualCpp2005, "VC8"},
    {"Visual C++ 2008", VisualCpp2008, "VC9"},
    {"Visual C++ 2010", VisualCpp2010, "VC10"},
    {"Visual C++ 2010 (64-bit)", VisualCpp2010x64, "VC10x64"},
    {"CodeGear C++ 2009", CodeGear2009, "CB9"},
};

const CompilerRow& ChosenCompiler() {
    std::string text;
    if (!util::ReadRegistryValue(GetSettingsKey() + "Compiler", text)) text = kCompilers[0].settingText;
    for (const CompilerRow& row : kCompilers)
        if (text == row.settingText) return row;
    return kCompilers[0];
}

FolderBrowser& InstalledFolderBrowser() {
    static FolderBrowser browser;
    return browser;
}

bool IsBlankOrControl(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

}  // namespace

int GetCompilerKind() { return ChosenCompiler().kind; }

std::string GetCompilerTag() { return ChosenCompiler().tag; }

std::string CompilerTagOf(int kind) {
    if (kind == CodeGear2010) kind = CodeGear2009;
    for (const CompilerRow& row : kCompilers)
        if (row.kind == kind) return row.tag;
    return "";
}

std::string GetMSBuildPath() {
    const char* version;
    switch (GetCompilerKind()) {
        case VisualCpp2005:
        case CodeGear2009: version = "2.0"; break;
        case VisualCpp2008: version = "3.5"; break;
        default: version = "4.0"; break;
    }
    std::string folder;
    util::ReadRegistryValue(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                                version + "\\MSBuildToolsPath",
                            folder);
    return folder;
}

std::string BrowseForFolder(const std::string& caption, const std::string& initialFolder) {
    const FolderBrowser& browser = InstalledFolderBrowser();
    return browser ? browser(caption, initialFolder) : std::string();
}

void SetFolderBrowser(FolderBrowser browser) { InstalledFolderBrowser() = std::move(browser); }

std::vector<std::string> SplitCommaText(const std::string& text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        std::string item;
        if (text[i] == '"') {
            // A quoted item runs to its closing quote (or the end); "" inside stands for one quote.
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != ',' && !IsBlankOrControl(text[i])) item += text[i++];
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < n && text[i] == ',') {
            // A comma that ends the text still closes an item: the empty one after it.
            if (i + 1 == n) items.emplace_back();
            ++i;
            skipBlanks();
        }
    }
    return items;
}

}  // namespace QN::Designer
