#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Print": the printer, which modules and which views. Created once with the application; its
// choices stay from one print command to the next, except the module choice, which the print
// command presets every time. Where no printer is installed it offers printing to a PDF file.
class TPrintForm : public QDialog {
    Q_OBJECT

public:
    explicit TPrintForm(QWidget* owner);

    // The radio group "Modules": 0 "Current Module", 1 "All Modules".
    int ModuleGroupIndex() const;
    void SetModuleGroupIndex(int index);

    void FormShow(QObject* sender);
    void PrintersBoxChange(QObject* sender);
    void PrinterSetupBtnClick(QObject* sender);

    QComboBox* PrintersBox;
    QPushButton* PrinterSetupBtn;
    QGroupBox* ModuleGroup;
    QRadioButton* CurrentModuleButton;
    QRadioButton* AllModulesButton;
    QGroupBox* GroupBox1;
    QCheckBox* ModuleViewBox;
    QCheckBox* HeaderBox;
    QCheckBox* CppBox;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TPrintForm* PrintForm;
