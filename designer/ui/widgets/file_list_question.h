#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QListWidget;

// A question about a list of files, which may be long (a checkout touches every module): the
// question's first line on top, the files in a list that scrolls inside the box, the rest of
// the text (what each button does) below, and the buttons, which the box keeps on the screen
// however many files there are. The whole text is the box's accessible description.
class FileListQuestion : public QDialog {
    Q_OBJECT

public:
    // text: the question's first line, then one file a line up to the first empty line, then
    // the explanation. buttons: their texts, left to right; the last one is the default and
    // Escape's answer.
    FileListQuestion(QWidget* parent, const QString& title, const QString& text,
                     const QStringList& buttons);

    // The index of the button clicked, or the last one's when the box was closed otherwise.
    int Choice() const { return choice_; }
    QListWidget* Files() const { return files_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The list as tall as its lines, or as tall as the screen leaves room for.
    void FitToScreen();

    QListWidget* files_ = nullptr;
    int choice_ = -1;
};
