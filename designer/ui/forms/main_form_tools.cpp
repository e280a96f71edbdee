// Outside tools, build, test run, package export, printing, packages and the About box.
#include "designer/ui/forms/main_form.h"

#include "designer/ui/widgets/module_page_control.h"

void TMainForm::PrintBtnClick(QObject*) {
    // TODO: print dialog and printing.
}

void TMainForm::ProjectOpenIDEClick(QObject*) {
    // TODO: write the IDE files and open the solution.
}

void TMainForm::BuildBtnClick(QObject*) {
    // TODO: build command.
}

void TMainForm::ExportBtnClick(QObject*) {
    // TODO: package export.
}

void TMainForm::RunBtnClick(QObject*) {
    // TODO: test runner.
}

void TMainForm::TracerBtnClick(QObject*) {
    // TODO: start the tracer.
}

void TMainForm::LogBtnClick(QObject*) {
    // TODO: open the log file.
}

void TMainForm::Packages1Click(QObject*) {
    // TODO: package dialog.
}

void TMainForm::Help2Click(QObject*) { ModulePages->ActivatePage(0); }

void TMainForm::About1Click(QObject*) {
    // TODO: the About box, shown through Dialogs().ExecModal.
}

void TMainForm::Exit1Click(QObject*) { close(); }
