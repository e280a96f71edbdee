#include "designer/ui/logic/command_states.h"

#include "designer/ui/logic/tree_nodes.h"

namespace QN::ui {

CommandStates EnabledCommands(const WindowState& window) {
    CommandStates states;
    // An unread module's node is removed from the project with Delete as well.
    states.deleteVisible = window.modulePageActive ||
                           window.selectedNodeImage == std::optional(NodeImage::UnreadModule);
    states.moveVisible =
        window.selectedNodeImage.has_value() && IsModuleImage(*window.selectedNodeImage);
    states.saveButton = window.modified;
    states.ideButton = window.modulePageCount > 0;
    const auto& module = window.currentModule;
    states.showLog = module && module->test && module->hasLogFile;
    states.tracerButton = module && module->test && module->hasTraceFile;
    // Qt prints to a PDF file where no printer is installed, so there is always a printer.
    states.print = true;
    return states;
}

EditCommandStates EnabledEditCommands(const EditState& edit) {
    if (edit.typing) return {edit.typing->canUndo, edit.typing->canRedo};
    return {edit.historyUndo, edit.historyRedo};
}

}  // namespace QN::ui
