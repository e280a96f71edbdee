/*
 * Joins the warnings, one per line, into one untitled message box; an empty list shows nothing.
 */
#include "designer/ui/forms/main_frame.h"

#include "designer/ui/seams/ui_services.h"

void ShowWarnings(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    std::string text;
    for (const std::string& warning : warnings) {
        if (!text.empty()) text += "\n";
        text += warning;
    }
    QN::ui::Dialogs().ShowMessage("", text);
}
