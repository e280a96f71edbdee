// Printing of a module editor's diagram and code; the print commands are not built yet.
#include "designer/ui/forms/module_form.h"

void TModuleForm::QuickPrint() {}
void TModuleForm::PrintDiagram() {}
void TModuleForm::PrintHeader() {}
void TModuleForm::PrintSource() {}
