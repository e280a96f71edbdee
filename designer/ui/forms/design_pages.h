#pragma once

#include <string>
#include <vector>

class QWidget;
class HelpView;
class ModulePageControl;
class TModuleForm;
class TTabSheet;
class ModuleWindow;

namespace QN::Designer {
class Module;
}

// The page control of the window's centre: the Home page with the help, and one page per open
// module with its editor. A module page knows its module only by its caption.
class DesignPages {
public:
    // window is what the module pages ask; it outlives them.
    DesignPages(QWidget* parent, ModuleWindow& window);

    ModulePageControl* ModulePages = nullptr;
    TTabSheet* HomeTabSheet = nullptr;
    HelpView* CppWebBrowser1 = nullptr;

    TModuleForm* ActiveModuleForm() const;
    // The module of the active page; null on the Home page.
    QN::Designer::Module* CurrentModule() const;
    // The caption of the active module page; "" on the Home page, even for a module "Home".
    std::string ActiveModuleName() const;
    // The module page of that caption (from index 1 on), or -1.
    int FindModulePage(const std::string& moduleName) const;
    // Every open module editor, in page order.
    std::vector<TModuleForm*> ModuleForms() const;
    // Empties every open editor's selection: call after anything that moves modules in the
    // project's list, since selections point into them.
    void ClearEditorSelections();

    // Appends a page with a new editor for the module; returns its index. Does not activate it.
    int AddModuleSheet(const std::string& moduleName);
    void ActivatePage(int index);
    void ActivateLastPage();
    void ActivateModulePage(const std::string& moduleName);
    void FreeModulePage(const std::string& moduleName);
    // Frees every module page from the last down to index 1.
    void FreeModulePages();
    void RenameActivePage(const std::string& caption);
    // Frees the cached picture of the page being left.
    void ReleaseBitmap(int leavingIndex);
    // The help page the settings name, or the shipped one, on the Home page.
    void ShowHelpPage();
    void Help2Click();

private:
    ModuleWindow& window_;
};
