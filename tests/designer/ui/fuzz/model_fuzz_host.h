#pragma once

// The editor's window, reduced to what the editor core asks and to what the walk compares: the
// page in front shows moduleName, and every module page the walk showed keeps the text of its
// Header and Source pages as the window keeps it, taken anew only where the window takes it anew
// (its own regenerate, the report of the modules that followed another's change, a page brought
// to the front). A page whose text is not its module's code shows the user code that is gone.

#include <map>
#include <string>
#include <vector>

#include "designer/ui/editor/editor_host.h"

namespace QN::Editor::fuzz {

struct CodePageTexts {
    std::string header;
    std::string source;
};

class Host : public EditorHost {
public:
    std::string moduleName;
    std::string palette;
    EditHistory* history = nullptr;
    // By module name.
    std::map<std::string, CodePageTexts> pages;

    // Both pages of the module anew; a module with no page gets one.
    void ShowCode(const std::string& module);
    // Only those of the modules that have a page, as the report of followed modules reaches
    // the open module pages.
    void ShowCodeOfOpen(const std::vector<std::string>& modules);
    // Every open page's Source anew, the Header left as it stands.
    void ShowSourceOfOpen();
    void RenamePage(const std::string& from, const std::string& to);

    Designer::Module* CurrentModule() override;
    EditHistory* History() override { return history; }
    void RefreshFolder(const std::string&) override {}
    void ShowSelection() override {}
    void DesignTreeChange() override {}
    void SetModified() override {}
    std::string SelectedPaletteModule() override { return palette; }
    void ClearPaletteSelection() override {}
    bool PaletteShown() override { return false; }
    void ShowPalette() override {}
    void HidePalette() override {}
    void SetStatus(int, const std::string&) override {}
    bool Confirm(const std::string&) override { return true; }
    void RegenerateCode() override { ShowCode(moduleName); }
    void SetViewCursor(ViewCursor) override {}
    void InvalidateView() override {}
    void PressArrowButton() override {}
};

}  // namespace QN::Editor::fuzz
