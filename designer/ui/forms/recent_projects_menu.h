#pragma once

#include <QObject>

#include <string>

class QMenu;
class QWidget;
class MainFrame;
class ProjectCommands;

// File > Recent Projects, below Save As: the recent project files the designer stores, newest
// first, read anew each time the File menu opens. Choosing one opens it as Open Project does,
// asking first about unsaved changes; a file that is gone leaves the list, with a message.
class RecentProjectsMenu : public QObject {
    Q_OBJECT

public:
    // A child of window; it joins the File menu that holds project's Save As.
    RecentProjectsMenu(QWidget& window, MainFrame& frame, ProjectCommands& project);

    QMenu* Menu = nullptr;

private:
    void Fill();
    void Choose(const std::string& file);

    MainFrame& frame_;
    ProjectCommands& project_;
};
