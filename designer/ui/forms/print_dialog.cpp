/*
 * The Print dialog chooses a printer, current or all modules, and which of three views to print.
 * On every show, FormShow refills the printer box from PrinterChoices and selects the current
 * printer. A user's pick in the box becomes the current printer, and Printer Setup runs a modal
 * TPrinterSetupForm and copies the chosen printer and page layout back. ModuleGroupIndex and
 * SetModuleGroupIndex map the two radio buttons to 0 and 1.
 */
#include "designer/ui/forms/print_dialog.h"

#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/module_printing.h"
#include "designer/ui/widgets/printer_setup_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TPrintForm* PrintForm = nullptr;

TPrintForm::TPrintForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PrintForm");
    setWindowTitle("Print");

    PrintersBox = new QComboBox(this);
    PrintersBox->setObjectName("PrintersBox");
    PrintersBox->setMinimumWidth(240);
    PrinterSetupBtn = new QPushButton("Printer Setup", this);
    PrinterSetupBtn->setObjectName("PrinterSetupBtn");

    ModuleGroup = new QGroupBox("Modules", this);
    ModuleGroup->setObjectName("ModuleGroup");
    CurrentModuleButton = new QRadioButton("Current Module", ModuleGroup);
    AllModulesButton = new QRadioButton("All Modules", ModuleGroup);
    // Both radio buttons share ModuleGroup as parent, so Qt keeps them mutually exclusive.
    CurrentModuleButton->setChecked(true);
    auto* modules = new QVBoxLayout(ModuleGroup);
    modules->addWidget(CurrentModuleButton);
    modules->addWidget(AllModulesButton);

    GroupBox1 = new QGroupBox("Views", this);
    GroupBox1->setObjectName("GroupBox1");
    ModuleViewBox = new QCheckBox("Module View", GroupBox1);
    ModuleViewBox->setObjectName("ModuleViewBox");
    // Only Module View starts checked; the three boxes are independent.
    ModuleViewBox->setChecked(true);
    HeaderBox = new QCheckBox("Header File", GroupBox1);
    HeaderBox->setObjectName("HeaderBox");
    CppBox = new QCheckBox("Source File", GroupBox1);
    CppBox->setObjectName("CppBox");
    auto* views = new QVBoxLayout(GroupBox1);
    views->addWidget(ModuleViewBox);
    views->addWidget(HeaderBox);
    views->addWidget(CppBox);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    auto* printer = new QHBoxLayout;
    printer->addWidget(PrintersBox, 1);
    printer->addWidget(PrinterSetupBtn);
    auto* groups = new QHBoxLayout;
    groups->addWidget(ModuleGroup);
    groups->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* form = new QVBoxLayout(this);
    form->addLayout(printer);
    form->addLayout(groups);
    form->addLayout(buttons);
    // The dialog is fixed at the layout's preferred size, but never smaller than 380x200.
    setFixedSize(sizeHint().expandedTo(QSize(380, 200)));

    // activated fires only on a user's choice, so the programmatic setCurrentIndex in FormShow
    // does not call PrintersBoxChange.
    connect(PrintersBox, &QComboBox::activated, this,
            QN::ui::Guarded([this] { PrintersBoxChange(PrintersBox); }));
    connect(PrinterSetupBtn, &QPushButton::clicked, this,
            QN::ui::Guarded([this] { PrinterSetupBtnClick(PrinterSetupBtn); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

int TPrintForm::ModuleGroupIndex() const { return AllModulesButton->isChecked() ? 1 : 0; }

// Any index other than 1 selects Current Module.
void TPrintForm::SetModuleGroupIndex(int index) {
    (index == 1 ? AllModulesButton : CurrentModuleButton)->setChecked(true);
}

void TPrintForm::showEvent(QShowEvent* event) {
    // The base handler runs first, then the box is refilled each time the dialog appears.
    QDialog::showEvent(event);
    QN::ui::Guard([this] { FormShow(this); });
}

void TPrintForm::FormShow(QObject*) {
    PrintersBox->clear();
    const auto names = QN::ui::PrinterChoices();
    for (const auto& name : names) PrintersBox->addItem(QString::fromStdString(name));
    const auto current = std::find(names.begin(), names.end(), QN::ui::CurrentPrinter());
    // When the current printer is not among the choices, the first choice becomes current, so the
    // box and the current printer agree.
    if (current == names.end()) QN::ui::SetCurrentPrinter(names.front());
    // The iterator's distance from the start is the box index, since items were added in the order
    // of names.
    PrintersBox->setCurrentIndex(
        current == names.end() ? 0 : static_cast<int>(current - names.begin()));
}

void TPrintForm::PrintersBoxChange(QObject*) {
    // currentIndex is -1 while the box is empty, and then nothing is set.
    if (PrintersBox->currentIndex() >= 0)
        QN::ui::SetCurrentPrinter(PrintersBox->currentText().toStdString());
}

void TPrintForm::PrinterSetupBtnClick(QObject*) {
    TPrinterSetupForm setup(this);
    setup.SetChoices(QN::ui::PrinterChoices(), QN::ui::CurrentPrinter(),
                     QN::ui::CurrentPageLayout());
    // Any result other than Accepted leaves the printer and page layout unchanged.
    if (QN::ui::Dialogs().ExecModal(setup) != QDialog::Accepted) return;
    QN::ui::SetCurrentPrinter(setup.ChosenPrinter());
    QN::ui::CurrentPageLayout() = setup.ChosenLayout(QN::ui::CurrentPageLayout());
    // Reselects the chosen printer in the box; if its name is not listed there, the box keeps its
    // selection.
    const int chosen = PrintersBox->findText(QString::fromStdString(QN::ui::CurrentPrinter()));
    if (chosen >= 0) PrintersBox->setCurrentIndex(chosen);
}
