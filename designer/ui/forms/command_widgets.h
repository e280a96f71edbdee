#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <utility>

#include "designer/ui/seams/guarded.h"

class QToolButton;
class QWidget;

// A command of the window: one action shared by its menu item and its tool button. The tool tip
// shows on its tool button, if it has one.
QAction* Command(QObject* owner, const char* name, const QString& text, const QIcon& icon = {},
                 const QKeySequence& keys = {}, const QString& hint = {});
// The same with several keys; the menu item shows the first.
QAction* Command(QObject* owner, const char* name, const QString& text,
                 const QList<QKeySequence>& keys);

// A tool button that shows a command: its icon, tool tip and enabled state are the action's. A
// button with a caption shows only the caption.
QToolButton* CommandButton(QWidget* parent, const char* name, QAction* command,
                           const QString& caption = {});

// Runs the handler, inside the guard, each time the command is triggered.
template <typename Handler>
void OnTriggered(QAction* command, Handler handler) {
    QObject::connect(command, &QAction::triggered, command, QN::ui::Guarded(std::move(handler)));
}
