#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

// The main window's keyboard hook, as an application event filter: every key press and release
// that goes to a widget of the main window is offered to forward (as a virtual-key code, 27 for
// Escape), and swallowed when forward returns true. Keys meant for a modal dialog, a message box
// or a popup menu are never offered, nor are keys of other windows.
class KeyForwarder : public QObject {
    Q_OBJECT

public:
    KeyForwarder(QWidget* mainWindow, std::function<bool(std::uint16_t)> forward);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow_;
    std::function<bool(std::uint16_t)> forward_;
};

// The virtual-key code of a Qt key, 0 for keys without one.
std::uint16_t VirtualKeyCode(int qtKey);
