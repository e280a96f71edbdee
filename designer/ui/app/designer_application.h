#pragma once

#include <QApplication>
#include <QStringList>

#include <string>
#include <vector>

// The application object. notify() is the last guard: an exception that a handler let escape
// is shown as the class library's default handler shows it, and never unwinds through Qt.
class DesignerApplication : public QApplication {
    Q_OBJECT

public:
    DesignerApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace QN::ui {

// Connects the headless layers' hooks (message box, cursor, event pumping, folder browser,
// rasters) to the window. Safe to call again.
void InstallPlatformHooks();

// Creates the thirteen forms in their order, the main window first (which opens the project
// named by arguments[1], if any, as the bytes the command line gave, and shows the About box);
// the others belong to it.
void CreateForms(const std::vector<std::string>& arguments);
// Frees every form (the main window and with it the others).
void DestroyForms();

// The whole program: application, forms, event loop. Returns 0.
int RunDesigner(int argc, char** argv);

}  // namespace QN::ui
