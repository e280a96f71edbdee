/*
 * Stores a module's changes as history steps and takes them back. A ModuleCommit captures the
 * image when it is made and, on its one successful Push, commits the change if the image differs.
 * Undo and redo go through Reverse, which checks for a self-holding loop, restores the step's
 * image, retakes the pins from the drawing and lets the modules holding instances follow.
 */
#include "designer/ui/editor/module_commit.h"

#include <utility>

#include "designer/ui/editor/reverse_refusal.h"

namespace QN::Editor {

ModuleCommit::ModuleCommit(EditHistory& history, const Designer::Module& module)
    : history_(history), before_(CaptureModule(module)), interface_(module) {}

bool ModuleCommit::Push(const Designer::Module& module, std::string change) {
    if (!before_) return false;
    const ModuleImage after = CaptureModule(module);
    // An unchanged module stores nothing and keeps before_, so a later Push after a real change
    // still stores it.
    if (after == *before_) return false;
    history_.Commit(module.name, std::move(change), std::move(*before_), after);
    before_.reset();
    interface_.Follow(module);
    return true;
}

namespace {

std::optional<std::string> Reverse(EditHistory& history, Designer::Module& module, bool undo,
                                   std::string* refusal) {
    // Checked before the history is asked, so a refused step stays where it is and the module is
    // untouched.
    if (std::string refused = ReverseLoopRefusal(history, module, undo); !refused.empty()) {
        if (refusal != nullptr) *refusal = std::move(refused);
        return std::nullopt;
    }
    ModuleImage current = CaptureModule(module);
    std::optional<HistoryStep> step = undo ? history.Undo(module.name, std::move(current))
                                           : history.Redo(module.name, std::move(current));
    if (!step) return std::nullopt;
    const InterfaceWatch watch(module);
    RestoreModule(module, step->image);
    // The image holds the pins as they were when it was taken; a module it shows may have
    // changed since, with no step of this module's: its ports renamed, or reordered under
    // the same names, which only the drawing tells.
    Designer::TakePinsFromDrawing(module);
    watch.Follow(module);
    return std::move(step->change);
}

// A null change gives the bare command, "Undo"; "Redo" with "Move 3 Objects" gives "Redo Move 3
// Objects".
std::string MenuText(const std::string& command, const std::string* change) {
    return change == nullptr ? command : command + " " + *change;
}

}  // namespace

std::optional<std::string> UndoModuleChange(EditHistory& history, Designer::Module& module,
                                            std::string* refusal) {
    return Reverse(history, module, true, refusal);
}

std::optional<std::string> RedoModuleChange(EditHistory& history, Designer::Module& module,
                                            std::string* refusal) {
    return Reverse(history, module, false, refusal);
}

std::string UndoMenuText(const EditHistory& history, const std::string& module) {
    return MenuText("Undo", history.UndoChange(module));
}

std::string RedoMenuText(const EditHistory& history, const std::string& module) {
    return MenuText("Redo", history.RedoChange(module));
}

std::string TypingMenuText(const std::string& command) { return command + " Typing"; }

// Count 1 gives "Move Object"; any other count, 0 included, is spelled out, as in "Delete 3
// Objects".
std::string ObjectsChangeName(const std::string& verb, std::size_t count) {
    return count == 1 ? verb + " Object" : verb + " " + std::to_string(count) + " Objects";
}

}  // namespace QN::Editor
