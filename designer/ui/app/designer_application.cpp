/*
 * Qt entry point of the designer. RunDesigner reads the command line first and may finish without
 * a window. Otherwise it hands the toolkit a fresh argv holding only the toolkit's options and
 * constructs DesignerApplication, which installs the Qt services and sends every event through
 * Guard. Inside Guard, CreateForms installs the platform hooks before building the main window and
 * the reused forms, and then the event loop runs. Afterwards DestroyForms deletes the main window
 * and clears every form pointer.
 */
#include "designer/ui/app/designer_application.h"

#include "designer/model/orn_designer_common.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/file_form.h"
#include "designer/ui/forms/folder_form.h"
#include "designer/ui/forms/info.h"
#include "designer/ui/forms/inst_form.h"
#include "designer/ui/forms/list_form.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/packages.h"
#include "designer/ui/forms/port_grid.h"
#include "designer/ui/forms/position_dialog.h"
#include "designer/ui/forms/print_dialog.h"
#include "designer/ui/forms/strings_form.h"
#include "designer/ui/forms/triggers.h"
#include "designer/ui/logic/command_line.h"
#include "designer/ui/logic/dialog_texts.h"
#include "designer/ui/widgets/painter_canvas.h"
#include "designer/ui/widgets/qt_services.h"
#include "platform/raster.h"
#include "platform/ui_hooks.h"
#include "util/identity.h"

#include <QCursor>

#include <iostream>
#include <string>
#include <vector>

DesignerApplication::DesignerApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Only the name: a display name would be appended to every window title.
    setApplicationName(QN::ui::kApplicationTitle);
    // The window asks, prints and starts programs through the Qt services unless a test has
    // installed its fakes already.
    if (!QN::ui::Services().dialogs) QN::ui::InstallServices(QN::ui::QtServices());
}

// Every event delivery runs inside Guard; result stays false unless QApplication::notify returns
// inside it.
bool DesignerApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    QN::ui::Guard([&] { result = QApplication::notify(receiver, event); });
    return result;
}

namespace QN::ui {

void InstallPlatformHooks() {
    platform::SetMessageBoxHandler([](const std::string& caption, const std::string& text) {
        Dialogs().ShowMessage(caption, text);
    });
    // Yes becomes Reload when reload is offered and Cancel otherwise. No becomes Overwrite, and
    // any other answer becomes Cancel.
    platform::SetChangedFilesHandler([](const std::string& text, bool reloadOffered) {
        switch (Dialogs().Ask(
            text, reloadOffered ? Buttons::ReloadOverwriteCancel : Buttons::OverwriteCancel)) {
            case Answer::Yes:
                return reloadOffered ? platform::ChangedFilesAnswer::Reload
                                     : platform::ChangedFilesAnswer::Cancel;
            case Answer::No: return platform::ChangedFilesAnswer::Overwrite;
            default: return platform::ChangedFilesAnswer::Cancel;
        }
    });
    platform::SetCursorHandler([](platform::Cursor cursor) {
        // Before the application exists, or after it is gone, the handler does nothing.
        if (!qApp) return;
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (cursor == platform::crHourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
    });
    // Long operations pump the loop; user input waits, so no command can start in between.
    platform::SetProcessMessagesHandler([] {
        if (qApp) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Designer::SetFolderBrowser([](const std::string& caption, const std::string& folder) {
        return Dialogs().BrowseFolder(caption, folder);
    });
    platform::SetRasterFactory([] { return std::make_unique<QImageRaster>(); });
}

// The order is the program's: the main window first, then the forms the later commands reuse.
void CreateForms(const std::vector<std::string>& arguments) {
    InstallPlatformHooks();
    MainForm = new TMainForm(nullptr, arguments);
    PositionForm = new TPositionForm(MainForm);
    TriggersForm = new TTriggersForm(MainForm);
    StringsForm = new TStringsForm(MainForm);
    InfoForm = new TInfoForm(MainForm);
    PackageForm = new TPackageForm(MainForm);
    PortForm = new TPortForm(MainForm);
    InstForm = new TInstForm(MainForm);
    PrintForm = new TPrintForm(MainForm);
    MemoForm = new TMemoForm(MainForm);
    FolderForm = new TFolderForm(MainForm);
    FileForm = new TFileForm(MainForm);
    ListForm = new TListForm(MainForm);
}

void DestroyForms() {
    delete MainForm;  // the other forms are its children
    MainForm = nullptr;
    PositionForm = nullptr;
    TriggersForm = nullptr;
    StringsForm = nullptr;
    InfoForm = nullptr;
    PackageForm = nullptr;
    PortForm = nullptr;
    InstForm = nullptr;
    PrintForm = nullptr;
    MemoForm = nullptr;
    FolderForm = nullptr;
    FileForm = nullptr;
    ListForm = nullptr;
}

int RunDesigner(int argc, char** argv) {
    // argv + 1 skips the program's own path. Parsing happens before any application object exists.
    const DesignerCommand command =
        ReadDesignerCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                Designer::GetProductName() + " " + util::ExeVersionText());
    // Both outputs are flushed even when a window follows, so that messages appear before the
    // window opens.
    std::cout << command.out << std::flush;
    std::cerr << command.err << std::flush;
    if (!command.window) return command.exitCode;
    // The window library sees its own options only: a project file named like one of them stays
    // the project. The application keeps argc and argv for its whole life.
    std::vector<std::string> toolkitArguments{argc > 0 ? argv[0] : "ORNDesigner"};
    toolkitArguments.insert(toolkitArguments.end(), command.toolkitArguments.begin(),
                            command.toolkitArguments.end());
    // The char pointers point into toolkitArguments, so that vector must outlive app. A null entry
    // ends the array but is not counted: with two toolkit options, toolkitArgc is 3 and the array
    // holds four pointers.
    std::vector<char*> toolkitArgv;
    for (std::string& argument : toolkitArguments) toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArguments.size());
    DesignerApplication app(toolkitArgc, toolkitArgv.data());
    // The forms get at most two arguments: the application's path and then the project, if one was
    // named.
    std::vector<std::string> arguments{QCoreApplication::applicationFilePath().toStdString()};
    if (command.project) arguments.push_back(*command.project);
    Guard([&] {
        CreateForms(arguments);
        MainForm->show();
        QApplication::exec();
    });
    // DestroyForms runs once Guard returns. It clears the child forms' pointers too, since
    // deleting the main window deleted those forms.
    DestroyForms();
    // Once a window was opened the result is always 0, and the event loop's return value is not
    // used.
    return 0;
}

}  // namespace QN::ui
