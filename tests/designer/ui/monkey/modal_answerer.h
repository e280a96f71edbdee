#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <random>
#include <string>

class QDialog;
class QMessageBox;
class QWidget;

namespace QN::monkey {

// Answers every modal window as a user would, through the event loop: a timer looks for
// QApplication::activeModalWidget() and, in a call of its own (so that a box opened by the answer
// is found and answered in its turn), fills in a few of its fields and closes it with a click or
// a key. A window that stays after several answers is escaped, then closed. The output dialog of
// Build and Run is only ever cancelled: Start would run outside programs.
class ModalAnswerer : public QObject {
public:
    ModalAnswerer(std::mt19937& random, std::function<void(const std::string&)> note);

private:
    void Look();
    void Answer(QPointer<QWidget> modal);
    void AnswerBox(QMessageBox& box);
    void AnswerDialog(QDialog& dialog);
    void FillSomething(QDialog& dialog);
    int Below(int n);

    std::mt19937& random_;
    std::function<void(const std::string&)> note_;
    QTimer timer_;
    QPointer<QWidget> pending_;
    std::map<const QWidget*, int> answers_;
};

// A value a user might type: names good, taken and bad, numbers good and bad, types, odd text.
std::string SomeValue(std::mt19937& random);

}  // namespace QN::monkey
