#pragma once

#include <optional>

#include "designer/ui/logic/node_image.h"

// Which of the main window's commands can be used, decided from what the window shows. The
// window reads its state, this decides, and the window applies the result to its actions.
namespace QN::ui {

// The module of the page in front, as far as the commands care.
struct CurrentModuleState {
    bool test = false;
    bool hasLogFile = false;
    bool hasTraceFile = false;
};

struct WindowState {
    bool modulePageActive = false;               // a module page, not the Home page, is in front
    int modulePageCount = 0;                     // open module pages, the Home page not counted
    std::optional<NodeImage> selectedNodeImage;  // the tree's selected node, when one is
    bool modified = false;
    // Nothing on the Home page or when no module has the page's caption.
    std::optional<CurrentModuleState> currentModule;
};

// Save, Open in IDE and Tracer grey only their tool buttons: their menu items and shortcuts stay
// usable (Ctrl+S also saves an unmodified project). Show Log File greys button and menu item.
struct CommandStates {
    bool deleteVisible = false;  // the project manager's Delete button
    bool moveVisible = false;    // its Up and Down buttons
    bool saveButton = false;
    bool ideButton = false;
    bool showLog = false;
    bool tracerButton = false;
    bool print = false;

    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};

CommandStates EnabledCommands(const WindowState& window);

// What the Edit menu's Undo and Redo depend on: where the focus is and what the history holds.
struct EditState {
    // The edit history's steps of the module in front (none without a module page in front).
    bool historyUndo = false;
    bool historyRedo = false;
    // A text field or code page with the focus, whose own typing the keys then take back.
    struct Typing {
        bool canUndo = false;
        bool canRedo = false;
    };
    std::optional<Typing> typing;
};

// The zoom commands stay usable: without a diagram in front they do nothing.
struct EditCommandStates {
    bool undo = false;
    bool redo = false;

    friend bool operator==(const EditCommandStates&, const EditCommandStates&) = default;
};

EditCommandStates EnabledEditCommands(const EditState& edit);

}  // namespace QN::ui
