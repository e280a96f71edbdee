#pragma once

#include <QDialog>
#include <QPixmap>

#include <string>

class QLabel;
class QPushButton;

// "About": the product title, the program's build number and the product picture. Made anew for
// each showing and freed when it closes.
class TAboutDialog : public QDialog {
    Q_OBJECT

public:
    // The box as designed, not filled.
    explicit TAboutDialog(QWidget* owner);
    // Filled: the title, "Build: " + the file version of fileName, and the picture numbered
    // bitmapResource (none for 0 or less), drawn transparent only when transparent is true.
    TAboutDialog(QWidget* owner, const std::string& fileName, const std::string& productTitle,
                 int bitmapResource, bool transparent);

    QLabel* Image1;
    QLabel* NameLabel;
    QLabel* VersionLabel;
    QPushButton* BitBtn1;
};

// The program's pictures by resource number; a null picture for a number it does not have. 201 is
// the product picture, 200 by 160 pixels.
QPixmap ProgramBitmap(int resource);
