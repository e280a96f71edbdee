/*
 * Adds a Recent Projects submenu just after Save As in the menu that holds Save As, and refills it
 * from the stored list whenever that menu is about to show. Choosing an entry is ignored while the
 * frame is busy. Otherwise it asks the recent-project logic whether the file can open, then opens
 * it through the project commands once replacing the current project is confirmed.
 */
#include "designer/ui/forms/recent_projects_menu.h"

#include <QAction>
#include <QMenu>

#include "designer/model/orn_designer_common.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/logic/recent_projects.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"

namespace {

// The menu that holds the action.
QMenu* MenuOf(QAction* action) {
    // An action lists the widgets it was added to. The first one that is a QMenu is returned, or
    // null when there is none.
    for (QObject* user : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(user)) return menu;
    return nullptr;
}

}  // namespace

RecentProjectsMenu::RecentProjectsMenu(QWidget& window, MainFrame& frame, ProjectCommands& project)
    : QObject(&window), frame_(frame), project_(project) {
    setObjectName("RecentProjectsMenu");
    QMenu* file = MenuOf(project.SaveAs1);
    Menu = new QMenu("Recent Projects", file);
    Menu->setObjectName("RecentProjects1");
    // With no menu found, the submenu has no parent and is not inserted, and it is filled only
    // once, below.
    if (file != nullptr) {
        const QList<QAction*> entries = file->actions();
        const qsizetype at = entries.indexOf(project.SaveAs1);
        // If Save As is last, the submenu is appended at the end of the menu.
        file->insertMenu(at + 1 < entries.size() ? entries[at + 1] : nullptr, Menu);
        connect(file, &QMenu::aboutToShow, this, QN::ui::Guarded([this] { Fill(); }));
    }
    Fill();
}

void RecentProjectsMenu::Fill() {
    Menu->clear();
    for (const QN::ui::RecentEntry& entry :
         QN::ui::ReadRecentProjects(QN::Designer::GetProductName())) {
        QAction* item = Menu->addAction(QString::fromStdString(entry.text));
        const std::string file = entry.file;
        // The file is captured by value. The next Fill's clear deletes these menu-owned actions,
        // and their connections go with them.
        connect(item, &QAction::triggered, this, QN::ui::Guarded([this, file] { Choose(file); }));
    }
    Menu->setEnabled(!Menu->isEmpty());
}

void RecentProjectsMenu::Choose(const std::string& file) {
    if (frame_.IsBusy()) return;
    const QN::ui::RecentChoice choice =
        QN::ui::ChooseRecentProject(file, QN::Designer::GetProductName());
    // A refused file shows the logic's message and the list is filled again, so an entry the logic
    // dropped disappears at once.
    if (!choice.open) {
        QN::ui::Dialogs().ShowMessage("", choice.message);
        Fill();
        return;
    }
    if (!project_.ConfirmReplace()) return;
    project_.OpenProject(file);
}
