/*
 * Drives the Qt event loop and simulated user input for UI tests. The settle helpers pump events
 * with QTest::qWait, keys go to whichever widget has the focus, and clicks go to a widget or to a
 * button found by its text or object name. RealDialogs puts the real dialogs into the shared
 * ui::Services() for its lifetime and puts the saved ones back when it is destroyed. ModalAnswers
 * polls for the active modal widget every 10 ms and records each new one in seen. It gives that
 * window the next queued answer from a zero-delay single shot, and presses Escape on a window that
 * arrives when the queue is empty. It also reactivates the window below a box once that box has
 * closed.
 */
#include "user_input.h"

#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/qt_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace QN::testing {

// QTest::qWait processes events while it waits, so posted events, timers and deferred deletes get
// their turn.
void Settle(int ms) { QTest::qWait(ms); }

// The condition is checked before any waiting, so a condition that already holds returns true
// without running the event loop; otherwise it is re-checked after every 5 ms wait.
bool SettleUntil(const std::function<bool()>& condition, int hangGuardMs) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > hangGuardMs) return false;
        QTest::qWait(5);
    }
    return true;
}

void SettleTick() {
    QTimer* tick = nullptr;
    // Takes the first top-level widget that owns a child timer named "MainTimer"; the assignment
    // inside the condition ends the search at that match.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if ((tick = top->findChild<QTimer*>("MainTimer"))) break;
    }
    // Being gtest fatal assertions, a failure here leaves only this function, so the calling test
    // goes on.
    ASSERT_NE(tick, nullptr) << "no main window with its tick";
    ASSERT_TRUE(tick->isActive());
    // Connected after the window's own handlers, so it runs after them.
    bool ran = false;
    const QMetaObject::Connection seen =
        QObject::connect(tick, &QTimer::timeout, [&ran] { ran = true; });
    const bool done = SettleUntil([&ran] { return ran; });
    // Disconnected before the captured ran goes out of scope; otherwise a later timeout would
    // write to a dead stack variable.
    QObject::disconnect(seen);
    ASSERT_TRUE(done) << "the window's tick did not run";
    // Lets whatever the tick posted, such as repaints, run as well.
    Settle();
}

void TypeText(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
    QTest::keyClicks(focus, text);
    Settle();
}

void PressKey(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    Settle();
}

void ClickAt(QWidget* widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(widget, nullptr);
    // A null pos means the centre, so QPoint(0,0) cannot address the top-left pixel: it is null
    // and clicks the middle instead.
    QTest::mouseClick(widget, button, modifiers, pos.isNull() ? widget->rect().center() : pos);
    Settle();
}

namespace {

// Drops mnemonic markers, so "&Yes" compares equal to "Yes".
QString Plain(QString text) { return text.remove('&'); }

QAbstractButton* FindButton(QWidget* parent, const QString& textOrName) {
    // findChildren searches all descendants; the first visible, enabled match in its order wins.
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled()) continue;
        if (Plain(button->text()) == textOrName || button->objectName() == textOrName)
            return button;
    }
    return nullptr;
}

// A box's text as a user reads it: a message box's, else the whole text a question about files
// shows (its accessible description), else the window's name.
std::string Describe(QWidget& window) {
    const QString text =
        qobject_cast<QMessageBox*>(&window)         ? static_cast<QMessageBox&>(window).text()
        : !window.accessibleDescription().isEmpty() ? window.accessibleDescription()
                                                    : window.objectName();
    return (window.windowTitle() + ": " + text).toStdString();
}

}  // namespace

bool ClickButton(QWidget* parent, const QString& textOrName) {
    // Unlike ClickAt, there is no settle after the click; the caller must let the events run.
    QAbstractButton* button = parent ? FindButton(parent, textOrName) : nullptr;
    if (button == nullptr) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

RealDialogs::RealDialogs() {
    // A full set of Qt services is built, but only its dialogs are kept; the rest is dropped with
    // real.
    ui::UiServices real = ui::QtServices();
    saved_ = std::move(ui::Services().dialogs);
    ui::Services().dialogs = std::move(real.dialogs);
}

RealDialogs::~RealDialogs() { ui::Services().dialogs = std::move(saved_); }

ModalAnswers::ModalAnswers() {
    timer_.setInterval(10);
    // Look runs on this object's own timer, so it only runs while some event loop is spinning,
    // including a modal box's loop.
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
}

ModalAnswers::~ModalAnswers() = default;

ModalAnswers& ModalAnswers::Then(Answer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

ModalAnswers& ModalAnswers::TypeFileName(const std::string& path) {
    // path is captured by value because the lambda runs later, from Look's single shot.
    return Do([path](QWidget& window) {
        auto* name = window.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr) << "not a file dialog";
        name->setFocus();
        // The existing name is selected so that the typed path replaces it rather than being
        // appended.
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
    });
}

bool ModalAnswers::WaitAllGiven() {
    // The result of the wait is ignored; the final check below re-reads the queue after the extra
    // settle.
    SettleUntil([this] { return answers_.empty(); });
    // The last answer's window closes in its own loop; let that finish too.
    Settle();
    return answers_.empty();
}

bool ModalAnswers::Answered(QWidget* window) const {
    for (const QPointer<QWidget>& seenWindow : answered_)
        if (seenWindow == window) return true;
    return false;
}

void ModalAnswers::Look() {
    // QPointer becomes null when the box is deleted, so a deleted box counts as closed just like a
    // hidden one.
    if (closing_ == nullptr || !closing_->isVisible()) {
        if (closing_ != nullptr || returnTo_ != nullptr) {
            closing_ = nullptr;
            QWidget* next = QApplication::activeModalWidget();
            if (next == nullptr) next = returnTo_;
            // Focus is only given back when no window is active, so a window that already got the
            // focus keeps it.
            if (next != nullptr && next->isVisible() && QApplication::activeWindow() == nullptr)
                next->activateWindow();
            returnTo_ = nullptr;
        }
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A window that was answered once is never answered again while it exists, even if it is shown
    // again.
    if (modal == nullptr || Answered(modal) || !modal->isVisible()) return;
    answered_.emplace_back(modal);
    closing_ = modal;
    if (QWidget* parent = modal->parentWidget()) returnTo_ = parent->window();
    if (answers_.empty()) {
        seen.push_back("unexpected " + Describe(*modal));
        QPointer<QWidget> window(modal);
        QTimer::singleShot(0, this, [window] {
            if (window) QTest::keyClick(window, Qt::Key_Escape);
        });
        return;
    }
    seen.push_back(Describe(*modal));
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // Given from a fresh call, not from inside this timer's own event, so that a window the
    // answer opens in turn is looked at as well.
    QPointer<QWidget> window(modal);
    QTimer::singleShot(0, this, [window, answer = std::move(answer)] {
        if (!window) return;
        if (answer.act) {
            answer.act(*window);
        } else if (!answer.button.empty()) {
            // EXPECT rather than ASSERT: a missing button is recorded as a failure and the box
            // stays open.
            EXPECT_TRUE(ClickButton(window, QString::fromStdString(answer.button)))
                << "no button " << answer.button;
        } else {
            QWidget* focus = QApplication::focusWidget();
            const bool inside = focus != nullptr && window->isAncestorOf(focus);
            // Return goes to the focused child inside the box when there is one, so that widget's
            // own key handling applies; otherwise it goes to the box itself.
            QTest::keyClick(inside ? focus : window.data(), Qt::Key_Return);
        }
    });
}

}  // namespace QN::testing
