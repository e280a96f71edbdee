#pragma once

#include <memory>
#include <string>
#include <vector>

class QDialog;
class QPrinter;

// What the window must not do for real in a test: ask the user, start other programs, print.
// Every form goes through Services(); the application object installs the Qt implementations
// (widgets/qt_services.h) when it is made, and tests install fakes. Every call runs on the
// user-interface thread, the one that installed the services (checked in debug builds).
namespace QN::ui {

enum class Answer { Yes, No, Cancel, Ok };
// ReloadOverwriteCancel: the buttons Reload (answered Yes), Overwrite (No) and Cancel;
// OverwriteCancel the last two; KeepTakeCancel: Keep Mine (Yes), Take the File's (No) and Cancel.
// YesNoAboutFiles: Yes and No (the default). These four ask about a list of files: the text's
// first line is the question, the lines up to the first empty line are the files, the rest says
// what each button does; the files are shown in a list that scrolls, however many there are.
enum class Buttons {
    YesNoCancel,
    YesNo,
    ReloadOverwriteCancel,
    OverwriteCancel,
    KeepTakeCancel,
    YesNoAboutFiles
};

// One file dialog. filter is in the class library's form "description|pattern|description|...".
struct FileDialogOptions {
    std::string title;
    std::string filter;
    std::string defaultSuffix;
    std::string initialDirectory;
    bool multiple = false;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // A confirmation box with the given buttons.
    virtual Answer Ask(const std::string& text, Buttons buttons) = 0;
    // An error box with OK alone.
    virtual void ShowError(const std::string& text) = 0;
    // A plain message with OK alone; caption empty means the application's title.
    virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
    // A failure told under another program's caption (the trace viewer's), with OK alone and the
    // warning sign; a fake may take it as a message.
    virtual void ShowWarning(const std::string& caption, const std::string& text) {
        ShowMessage(caption, text);
    }
    // The chosen files, none when the user cancels. Save dialogs ask before overwriting.
    virtual std::vector<std::string> OpenFiles(const FileDialogOptions& options) = 0;
    virtual std::string SaveFile(const FileDialogOptions& options) = 0;
    // The chosen folder, "" when the user cancels.
    virtual std::string BrowseFolder(const std::string& caption, const std::string& folder) = 0;
    // Every modal form of the designer (the About box included) is shown through here; returns
    // the dialog's result (QDialog::Accepted or Rejected).
    virtual int ExecModal(QDialog& dialog) = 0;
};

class IShell {
public:
    virtual ~IShell() = default;
    // Opens a document with the desktop's program for it; false when that failed.
    virtual bool OpenDocument(const std::string& path) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
    // Starts a program detached with one argument vector (no shell); false when it did not start.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingDirectory) = 0;
};

class IPrinters {
public:
    virtual ~IPrinters() = default;
    virtual std::vector<std::string> PrinterNames() = 0;
    // A printer on the default device (or a PDF file where there is none), owned by the caller.
    virtual std::unique_ptr<QPrinter> NewPrinter() = 0;
};

struct UiServices {
    std::unique_ptr<IDialogs> dialogs;
    std::unique_ptr<IShell> shell;
    std::unique_ptr<IPrinters> printers;
};

// The installed services; none before the application object or a test installed some.
UiServices& Services();
IDialogs& Dialogs();
IShell& Shell();
IPrinters& Printers();
// Replaces the installed services and returns the ones before.
UiServices InstallServices(UiServices services);

}  // namespace QN::ui
