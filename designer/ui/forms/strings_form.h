#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

// "Strings": edits a list of text lines, one a line. Created once with the application and
// reused; callers fill it before every use.
class TStringsForm : public QDialog {
    Q_OBJECT

public:
    explicit TStringsForm(QWidget* owner);

    // Empties the memo and puts each line in; the memo stays editable.
    void SetStrings(const std::vector<std::string>& lines);
    // The memo's lines, first to last; a final line break adds no empty line.
    std::vector<std::string> GetStrings() const;

    QPlainTextEdit* TextMemo = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

extern TStringsForm* StringsForm;
