#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QFrame;
class QListWidget;
class QPushButton;
class QTimer;

// "Packages": edits the list of package project files the open project imports. It only edits
// texts: each chosen file is listed relative to the base folder when it lies below it, else in
// full. Created once with the application; the package command resets it before every use.
class TPackageForm : public QDialog {
    Q_OBJECT

public:
    explicit TPackageForm(QWidget* owner);

    // The folder entries are kept relative to; "" or ending with a separator.
    void SetBaseDir(const std::string& text);
    // Lists one chosen file (relative to the base folder when it lies below it).
    void AddPath(const std::string& path);

    // The entries in list order (sorted without regard to case), and replacing them all.
    std::vector<std::string> Entries() const;
    void SetEntries(const std::vector<std::string>& entries);

    void AddBtnClick(QObject* sender);
    void RemoveBtnClick(QObject* sender);
    void Timer1Timer(QObject* sender);

    std::string BaseDir;

    QListWidget* ListBox1;
    QFrame* Panel1;
    QPushButton* AddBtn;
    QPushButton* RemoveBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QTimer* Timer1;
};

// The entry for a chosen file: the part after baseDir when the file lies below it (the comparison
// is exact: file names differ by case here), else the path unchanged.
std::string PackageEntry(const std::string& baseDir, const std::string& path);

extern TPackageForm* PackageForm;
