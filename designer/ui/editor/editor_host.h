#pragma once

#include <string>

namespace QN::Designer {
class Module;
}

namespace QN::Editor {

class EditHistory;

enum class ViewCursor { Arrow, Cross, Drag };

// What the editor core asks of the window around it: the main window's tree, property page,
// palette, status bar and modified mark, and the editor form's own view and code pages. The
// window implements it; tests record the calls.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The module being edited, found again on every call; null when the page names no module.
    virtual Designer::Module* CurrentModule() = 0;
    // The history that the editor's changes are committed to; null when none is kept.
    virtual EditHistory* History() { return nullptr; }

    // Main window.
    virtual void RefreshFolder(const std::string& folder) = 0;
    // Selects the tree node of the editor's first selected shape, showing its property page.
    virtual void ShowSelection() = 0;
    // Re-shows the property page of the tree's selected node.
    virtual void DesignTreeChange() = 0;
    virtual void SetModified() = 0;
    // The palette's chosen module ("package::module" for a package's), "" when none.
    virtual std::string SelectedPaletteModule() = 0;
    virtual void ClearPaletteSelection() = 0;
    virtual bool PaletteShown() = 0;
    virtual void ShowPalette() = 0;
    virtual void HidePalette() = 0;
    // Status-bar panel 2 (what is under the mouse) or 3 (the selection count).
    virtual void SetStatus(int panel, const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool Confirm(const std::string& question) = 0;

    // Editor form.
    // Marks the diagram picture dirty and regenerates both code pages.
    virtual void RegenerateCode() = 0;
    virtual void SetViewCursor(ViewCursor cursor) = 0;
    // Schedules a repaint of the diagram view; the feedback is painted from the core's state.
    virtual void InvalidateView() = 0;
    // Puts the arrow tool button down (the button group follows the state from outside).
    virtual void PressArrowButton() = 0;
};

}  // namespace QN::Editor
