/*
 * Filters key events and hands the main window's keys, as virtual-key codes, to the forward
 * callback; the event is swallowed when the callback accepts it. The filter is parented to the
 * main window, so it is destroyed with it.
 */
#include "designer/ui/widgets/key_forwarder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyForwarder::KeyForwarder(QWidget* mainWindow, std::function<bool(std::uint16_t)> forward)
    : QObject(mainWindow), mainWindow_(mainWindow), forward_(std::move(forward)) {}

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets whose top-level window is the main window qualify; keys for other windows pass
    // through untouched.
    if (!widget || widget->window() != mainWindow_) return false;
    // A key unhandled by the focus widget travels to its parents; offer it once, at its target.
    QWidget* target = mainWindow_->focusWidget() ? mainWindow_->focusWidget() : mainWindow_;
    if (widget != target) return false;
    // While a modal dialog or a popup is active, its keys are left to it.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    const std::uint16_t key = VirtualKeyCode(static_cast<QKeyEvent*>(event)->key());
    // A key without a code (0) is never offered. The event is consumed only when forward returns
    // true.
    return key != 0 && forward_(key);
}

// Letters and digits map to their characters ('A' to 'Z', '0' to '9'). F keys count up from 0x70,
// so F3 gives 0x72. The listed keys take fixed codes, and any other key gives 0.
std::uint16_t VirtualKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default: return 0;
    }
}
