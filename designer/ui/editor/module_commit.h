#pragma once

// The one way a module changes: a commit made before the change records the module's image, and
// pushing it after the change stores the step, when there was a change, in the edit history.
// Undo and redo restore a module from the history in the same terms.

#include <cstddef>
#include <optional>
#include <string>

#include "designer/model/module_class.h"
#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/interface_follow.h"
#include "designer/ui/editor/module_image.h"

namespace QN::Editor {

class ModuleCommit {
public:
    // Records module's image now; the history outlives the commit.
    ModuleCommit(EditHistory& history, const Designer::Module& module);

    // Stores the change under module's name when module's image now differs from the one
    // recorded; true then, and the modules holding instances of it follow when the change
    // altered its interface. A commit pushes once: later calls store nothing.
    bool Push(const Designer::Module& module, std::string change);

private:
    EditHistory& history_;
    std::optional<ModuleImage> before_;
    InterfaceWatch interface_;
};

// Restore module from its newest undo (or redo) step; the change's name, or nothing (the
// module untouched) when there is no step. The restored module's pins follow the modules it
// shows as they are now, and the modules holding instances of it follow the restored module.
// A step whose instances would make a module hold itself (modules changed since it was taken)
// is refused: nothing changes, the step stays, and refusal, when given, says why.
std::optional<std::string> UndoModuleChange(EditHistory& history, Designer::Module& module,
                                            std::string* refusal = nullptr);
std::optional<std::string> RedoModuleChange(EditHistory& history, Designer::Module& module,
                                            std::string* refusal = nullptr);

// The Edit menu's items: "Undo Move 3 Objects", or "Undo" when nothing can be undone; the
// same with "Redo".
std::string UndoMenuText(const EditHistory& history, const std::string& module);
std::string RedoMenuText(const EditHistory& history, const std::string& module);

// The Edit menu's items while a code page or a text field has the focus: "Undo Typing".
std::string TypingMenuText(const std::string& command);

// The name of a change of count selected objects: "Move Object", "Delete 3 Objects".
std::string ObjectsChangeName(const std::string& verb, std::size_t count);

}  // namespace QN::Editor
