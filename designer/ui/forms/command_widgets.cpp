/*
 * Builds QAction commands parented to the given owner, and tool buttons that show one such
 * command.
 */
#include "designer/ui/forms/command_widgets.h"

#include <QToolButton>

QAction* Command(QObject* owner, const char* name, const QString& text, const QIcon& icon,
                 const QKeySequence& keys, const QString& hint) {
    auto* action = new QAction(icon, text, owner);
    action->setObjectName(name);
    // Empty keys or an empty hint leave the action without a shortcut or tool tip, so the defaults
    // add nothing.
    if (!keys.isEmpty()) action->setShortcut(keys);
    if (!hint.isEmpty()) action->setToolTip(hint);
    return action;
}

QAction* Command(QObject* owner, const char* name, const QString& text,
                 const QList<QKeySequence>& keys) {
    QAction* action = Command(owner, name, text);
    action->setShortcuts(keys);
    return action;
}

QToolButton* CommandButton(QWidget* parent, const char* name, QAction* command,
                           const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setDefaultAction(command);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    if (!caption.isEmpty()) {
        // The caption goes on the shared action's icon text, which the text-only button then shows
        // instead of the icon.
        command->setIconText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return button;
}
