#pragma once

// Input as a user gives it: key presses into the widget that has the keyboard focus, mouse
// clicks on widgets, and modal boxes answered from inside their own event loop. A test that
// calls a handler directly skips what happens between the event and the handler (an editor
// that closes while its key is still being handled, a box that takes the focus); these helpers
// do not.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace QN::ui {
class IDialogs;
}

namespace QN::testing {

// Lets posted events, timers and deferred deletes run, for about ms milliseconds.
void Settle(int ms = 20);

// Lets the event loop run until the main window's tick (its 200 ms timer, which refreshes the
// commands' states, the status panels and the caption) has run once more, however late a busy
// machine runs it; then settles.
void SettleTick();

// Lets the event loop run until the condition holds; false when it still does not after a minute,
// or hangGuardMs (a cap that only ends a hang, or one try of several).
bool SettleUntil(const std::function<bool()>& condition, int hangGuardMs = 60000);

// Keys go to QApplication::focusWidget(), as the keyboard would send them; each call settles
// the event loop afterwards. Fails the test when no widget has the focus.
void TypeText(const QString& text);
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A press and release of a mouse button at a point of the widget (its centre when pos is
// null), then a settle.
void ClickAt(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Finds a visible, enabled button below parent by its text (without '&') or objectName and
// clicks it; false when there is none.
bool ClickButton(QWidget* parent, const QString& textOrName);

// The program's own message boxes and dialogs in place of the test's fakes, for as long as the
// object lives: boxes then open for real and must be answered with ModalAnswers.
class RealDialogs {
public:
    RealDialogs();
    ~RealDialogs();
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

private:
    std::unique_ptr<ui::IDialogs> saved_;
};

// Answers modal windows as they open, in order, from inside their event loop: a timer looks at
// QApplication::activeModalWidget() and gives each new one the next answer. Every window seen
// is recorded as "<window title>: <text>" (the text of a message box, else the objectName).
// When an answered window closes, the window below it gets the focus back, as a window manager
// gives it.
class ModalAnswers : public QObject {
public:
    // One answer: the text of the button to click ("OK", "Yes"), "" to press Return, or a
    // function that does what the user does in the dialog (it may close it or not).
    struct Answer {
        std::string button;
        std::function<void(QWidget&)> act;
    };

    ModalAnswers();
    ~ModalAnswers() override;

    ModalAnswers& Return() { return Then(Answer{}); }
    ModalAnswers& Click(const std::string& button) { return Then(Answer{button, {}}); }
    ModalAnswers& Do(std::function<void(QWidget&)> act) { return Then(Answer{{}, std::move(act)}); }
    ModalAnswers& Then(Answer answer);
    // A file dialog answered by typing path into its name field and pressing Return.
    ModalAnswers& TypeFileName(const std::string& path);

    // Settles until every answer was given (true), or a minute in vain ended a hang (false).
    bool WaitAllGiven();
    bool AllGiven() const { return answers_.empty(); }

    // The windows seen, in order; a window seen with no answer left is closed with Escape and
    // recorded with the prefix "unexpected ".
    std::vector<std::string> seen;

private:
    void Look();

    bool Answered(QWidget* window) const;

    std::deque<Answer> answers_;
    QTimer timer_;
    std::vector<QPointer<QWidget>> answered_;
    // The window that had the focus before the last answered one; the window manager gives it
    // the focus back when that one closes, the offscreen platform does not.
    QPointer<QWidget> returnTo_;
    QPointer<QWidget> closing_;
};

}  // namespace QN::testing
