// The module editor's own print operations (the popup's "Quick Print"). The header and source
// are printed as the editor shows them, which may differ from the files on disk.
#include "designer/ui/forms/module_form.h"

#include "designer/ui/forms/module_printing.h"
#include "designer/ui/forms/module_window.h"

#include <QTabWidget>

void TModuleForm::QuickPrint() {
    switch (ModulePages->currentIndex()) {
        case ModulePage: PrintDiagram(); break;
        case HeaderPage: PrintHeader(); break;
        case SourcePage: PrintSource(); break;
        default: break;
    }
}

void TModuleForm::PrintDiagram() {
    if (const QN::Designer::Module* module = CurrentModule()) {
        QN::ui::PrintDiagramNow(*module,
                                [this](const std::string& text) { window_.SetPanelText(4, text); });
    }
}

void TModuleForm::PrintHeader() {
    if (const QN::Designer::Module* module = CurrentModule())
        QN::ui::PrintCodeTextNow(HeaderText(), module->name + ".h");
}

void TModuleForm::PrintSource() {
    if (const QN::Designer::Module* module = CurrentModule())
        QN::ui::PrintCodeTextNow(SourceText(), module->name + ".cpp");
}
