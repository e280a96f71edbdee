/*
 * Builds a dialog where the user picks the printer the print commands use, its paper size and its
 * orientation. SetChoices clears and refills the printer list and preselects the current printer,
 * paper size and orientation. ChosenPrinter and ChosenLayout read the widgets back. Each
 * paper-size entry carries its QPageSize id as item data, which is what both SetChoices and
 * ChosenLayout match on. When SetChoices was never called, the printer list is empty and
 * ChosenPrinter gives an empty string.
 */
#include "designer/ui/widgets/printer_setup_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The paper sizes offered, the common office ones first.
const QPageSize::PageSizeId kSizes[] = {QPageSize::A4,     QPageSize::Letter, QPageSize::A3,
                                        QPageSize::A5,     QPageSize::Legal,  QPageSize::B5,
                                        QPageSize::Tabloid};

}  // namespace

TPrinterSetupForm::TPrinterSetupForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PrinterSetupDialog1");
    setWindowTitle("Printer Setup");

    NameBox = new QComboBox(this);
    NameBox->setObjectName("NameBox");
    NameBox->setMinimumWidth(240);
    auto* printer = new QGroupBox("Printer", this);
    auto* printerForm = new QFormLayout(printer);
    printerForm->addRow("Name:", NameBox);

    SizeBox = new QComboBox(this);
    SizeBox->setObjectName("SizeBox");
    // The first item added becomes current, so a fresh dialog starts on A4.
    for (const QPageSize::PageSizeId id : kSizes)
        SizeBox->addItem(QPageSize::name(id), static_cast<int>(id));
    auto* paper = new QGroupBox("Paper", this);
    auto* paperForm = new QFormLayout(paper);
    paperForm->addRow("Size:", SizeBox);

    auto* orientation = new QGroupBox("Orientation", this);
    PortraitButton = new QRadioButton("Portrait", orientation);
    PortraitButton->setObjectName("PortraitButton");
    LandscapeButton = new QRadioButton("Landscape", orientation);
    LandscapeButton->setObjectName("LandscapeButton");
    // The two radio buttons share the group box as parent, which makes them exclusive. Portrait is
    // the start state.
    PortraitButton->setChecked(true);
    auto* orientationBox = new QVBoxLayout(orientation);
    orientationBox->addWidget(PortraitButton);
    orientationBox->addWidget(LandscapeButton);

    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    // The stretch factor gives the paper box the spare width, and the orientation box keeps its
    // natural size.
    lower->addWidget(paper, 1);
    lower->addWidget(orientation);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* form = new QVBoxLayout(this);
    form->addWidget(printer);
    form->addLayout(lower);
    form->addLayout(buttons);
}

void TPrinterSetupForm::SetChoices(const std::vector<std::string>& printers,
                                   const std::string& current, const QPageLayout& layout) {
    NameBox->clear();
    for (const std::string& name : printers) NameBox->addItem(QString::fromStdString(name));
    // findText gives -1 for a name that is not listed; std::max turns it into 0, the first
    // printer.
    NameBox->setCurrentIndex(std::max(0, NameBox->findText(QString::fromStdString(current))));
    const int size = SizeBox->findData(static_cast<int>(layout.pageSize().id()));
    // A size outside kSizes leaves the previous selection in place instead of clearing the box.
    if (size >= 0) SizeBox->setCurrentIndex(size);
    (layout.orientation() == QPageLayout::Landscape ? LandscapeButton : PortraitButton)
        ->setChecked(true);
}

std::string TPrinterSetupForm::ChosenPrinter() const {
    return NameBox->currentText().toStdString();
}

QPageLayout TPrinterSetupForm::ChosenLayout(QPageLayout layout) const {
    // The stored int is cast back to the id it was made from in the constructor.
    layout.setPageSize(
        QPageSize(static_cast<QPageSize::PageSizeId>(SizeBox->currentData().toInt())));
    layout.setOrientation(LandscapeButton->isChecked() ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);
    return layout;
}
