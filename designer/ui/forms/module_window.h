#pragma once

#include <string>

class QPoint;

// What a module page asks of the window it sits in: the project tree, the palette, the status
// bar, the modified mark and the module popup menu. The main window implements it, so that the
// module pages need not know the window's class.
class ModuleWindow {
public:
    // Shows the nodes of one folder of the active module anew.
    virtual void RefreshFolder(const std::string& folder) = 0;
    // Selects the tree node of the active editor's first selected shape.
    virtual void ShowSelection() = 0;
    // Shows the property page of the tree's selected node again.
    virtual void ShowSelectedNode() = 0;
    // A change went through the edit history: the mark shows whether the project stands at its
    // saved point.
    virtual void ShowModifiedMark() = 0;
    // The palette's chosen module ("package::module" for a package's), "" when none.
    virtual std::string SelectedPaletteModule() const = 0;
    virtual void ClearPaletteSelection() = 0;
    virtual bool PaletteShown() const = 0;
    virtual void ShowPalette() = 0;
    // Hides the palette with its instance preview.
    virtual void HidePalette() = 0;
    virtual void SetPanelText(int panel, const std::string& text) = 0;
    virtual void PopupModuleMenu(const QPoint& globalAt) = 0;

protected:
    ~ModuleWindow() = default;
};
