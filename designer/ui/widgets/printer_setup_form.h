#pragma once

#include <QDialog>
#include <QPageLayout>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QRadioButton;

// "Printer Setup": which printer the print commands use, and its paper and orientation.
class TPrinterSetupForm : public QDialog {
    Q_OBJECT

public:
    explicit TPrinterSetupForm(QWidget* owner);

    // Fills the choices; current is preselected (the first printer when it is not listed).
    void SetChoices(const std::vector<std::string>& printers, const std::string& current,
                    const QPageLayout& layout);
    std::string ChosenPrinter() const;
    // layout with the chosen paper size and orientation; its margins stay.
    QPageLayout ChosenLayout(QPageLayout layout) const;

    QComboBox* NameBox;
    QComboBox* SizeBox;
    QRadioButton* PortraitButton;
    QRadioButton* LandscapeButton;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
};
