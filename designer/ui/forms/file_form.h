#pragma once

#include <QDialog>

// "Files": created once with the application and reused.
class TFileForm : public QDialog {
    Q_OBJECT

public:
    explicit TFileForm(QWidget* owner);
};

extern TFileForm* FileForm;
