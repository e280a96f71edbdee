#pragma once

// Access keys (the letter after "&" in a menu text) that two entries of one menu share: Alt with
// that letter, or the letter in the open menu, then reaches only the first of them.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <string>
#include <vector>

namespace QN::testing {

inline void CollectRepeatedAccessKeys(const QString& where, const QList<QAction*>& actions,
                                      std::vector<std::string>& repeated) {
    std::map<QString, QStringList> byKey;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (!key.isEmpty()) byKey[key.toString()].push_back(action->text());
        if (action->menu())
            CollectRepeatedAccessKeys(where + " > " + action->text(), action->menu()->actions(),
                                      repeated);
    }
    for (const auto& [key, texts] : byKey)
        if (texts.size() > 1)
            repeated.push_back((where + ": " + key + " (" + texts.join(", ") + ")").toStdString());
}

// Each repeated key as "menu: key (entry, entry)"; the bar's own titles count as one menu.
inline std::vector<std::string> RepeatedAccessKeys(const QMenuBar& bar) {
    std::vector<std::string> repeated;
    CollectRepeatedAccessKeys("menu bar", bar.actions(), repeated);
    return repeated;
}

// How many menus and entries the walk saw, so that a test knows it walked a filled bar.
inline int MenuEntries(const QList<QAction*>& actions) {
    int count = 0;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        ++count;
        if (action->menu()) count += MenuEntries(action->menu()->actions());
    }
    return count;
}

}  // namespace QN::testing
