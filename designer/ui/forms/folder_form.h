#pragma once

#include <QDialog>

// "Manage Directories": created once with the application and reused.
class TFolderForm : public QDialog {
    Q_OBJECT

public:
    explicit TFolderForm(QWidget* owner);
};

extern TFolderForm* FolderForm;
