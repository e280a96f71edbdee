#include "designer/ui/widgets/qt_services.h"
#include "designer/ui/widgets/file_list_question.h"
#include "designer/ui/widgets/qt_text.h"
#include "designer/ui/logic/dialog_texts.h"
#include "util/process.h"

#include <QPushButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>

namespace QN::ui {

namespace {

// How long the desktop's tools are given to answer.
constexpr int kDesktopToolWait = 3000;

// A window manager's title bar shows a box's caption beside its own buttons and cuts what does
// not fit. A box is sized for its text, and the toolkit leaves 50 pixels beside the caption for
// those buttons, less than a title bar takes: a short text ("Modules were updated") cut the
// caption. The box takes room for the caption in a bold face, as title bars write it, and for
// six squares of the bar's height: the window's icon, minimise, maximise, close and the bar's
// margins.
void MakeRoomForCaption(QMessageBox& box) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int bar = metrics.height() + 8;
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * bar;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

int ExecBox(QMessageBox::Icon icon, const QString& caption, const std::string& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QMessageBox box(icon, caption, Q(text), buttons, QApplication::activeWindow());
    MakeRoomForCaption(box);
    return box.exec();
}

QString CaptionOr(const std::string& caption) {
    return caption.empty() ? QString(kApplicationTitle) : Q(caption);
}

// The type query names the desktop's program by its entry ("org.example.Editor.desktop") on a
// line of its own; its error output comes in the same stream, and a warning there is no answer.
bool NamesADesktopEntry(const std::string& output) {
    for (const QString& line : Q(output).split('\n'))
        if (line.trimmed().endsWith(".desktop")) return true;
    return false;
}

class QtDialogs : public IDialogs {
public:
    Answer Ask(const std::string& text, Buttons buttons) override {
        switch (buttons) {
            case Buttons::ReloadOverwriteCancel:
                return AskAboutFiles(text, {"Reload", "Overwrite", "Cancel"});
            case Buttons::OverwriteCancel: return AskAboutFiles(text, {"Overwrite", "Cancel"});
            case Buttons::KeepTakeCancel:
                return AskAboutFiles(text, {"Keep Mine", "Take the File's", "Cancel"});
            case Buttons::YesNoAboutFiles:
                return AskAboutFiles(text, {"Yes", "No"}) == Answer::Cancel ? Answer::No
                                                                            : Answer::Yes;
            default: break;
        }
        const auto set = buttons == Buttons::YesNoCancel
                             ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                             : QMessageBox::Yes | QMessageBox::No;
        switch (ExecBox(QMessageBox::Question, kApplicationTitle, text, set)) {
            case QMessageBox::Yes: return Answer::Yes;
            case QMessageBox::No: return Answer::No;
            default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        }
    }

    // The last button is Cancel; with three, the first answers Yes and the second No, with two
    // the first answers No.
    static Answer AskAboutFiles(const std::string& text, const QStringList& buttons) {
        FileListQuestion box(QApplication::activeWindow(), kApplicationTitle, Q(text), buttons);
        box.exec();
        const int cancel = static_cast<int>(buttons.size()) - 1;
        if (box.Choice() == cancel) return Answer::Cancel;
        return box.Choice() == cancel - 1 ? Answer::No : Answer::Yes;
    }

    void ShowError(const std::string& text) override {
        ExecBox(QMessageBox::Critical, kApplicationTitle, text);
    }

    void ShowMessage(const std::string& caption, const std::string& text) override {
        ExecBox(QMessageBox::Information, CaptionOr(caption), text);
    }

    void ShowWarning(const std::string& caption, const std::string& text) override {
        ExecBox(QMessageBox::Warning, CaptionOr(caption), text);
    }

    std::vector<std::string> OpenFiles(const FileDialogOptions& options) override {
        QFileDialog dialog(QApplication::activeWindow(), Q(options.title),
                           Q(options.initialDirectory), Q(QtFileFilter(options.filter)));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(options.multiple ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
        std::vector<std::string> files;
        if (dialog.exec() != QDialog::Accepted) return files;
        for (const QString& file : dialog.selectedFiles()) files.push_back(file.toStdString());
        return files;
    }

    std::string SaveFile(const FileDialogOptions& options) override {
        QFileDialog dialog(QApplication::activeWindow(), Q(options.title),
                           Q(options.initialDirectory), Q(QtFileFilter(options.filter)));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(Q(options.defaultSuffix));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
        return dialog.selectedFiles().first().toStdString();
    }

    std::string BrowseFolder(const std::string& caption, const std::string& folder) override {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(caption),
                                                 Q(folder))
            .toStdString();
    }

    int ExecModal(QDialog& dialog) override { return dialog.exec(); }
};

class QtShell : public IShell {
public:
    // The desktop's opener starts and returns at once, and reports no program for the file's
    // type only to its own error output; so the desktop's choice for the type (or for a type it
    // derives from, as text/plain for a log) is asked first.
    bool OpenDocument(const std::string& path) override {
        return DesktopHasProgramFor(path) && DesktopOpens(path);
    }
    bool OpenUrl(const std::string& url) override { return OpenWebAddress(url); }
    // The program runs on after the designer ends, so it shares none of the designer's streams:
    // a pipe of ours it held would stay open, or break under it, once we end.
    bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDirectory) override {
        std::vector<std::string> arguments{program};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return util::StartProcess(arguments, workingDirectory, nullptr, util::StandardStreams::Null)
            .Started();
    }
};

class QtPrinters : public IPrinters {
public:
    // Asked afresh each time: printers come and go while the program runs.
    std::vector<std::string> PrinterNames() override {
        std::vector<std::string> names;
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            names.push_back(name.toStdString());
        return names;
    }
    // A printer chosen but gone meanwhile is refused by the print session; never replaced by a
    // file the user did not name.
    std::unique_ptr<QPrinter> NewPrinter() override {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
};

}  // namespace

UiServices QtServices() {
    UiServices services;
    services.dialogs = std::make_unique<QtDialogs>();
    services.shell = std::make_unique<QtShell>();
    services.printers = std::make_unique<QtPrinters>();
    return services;
}

bool DesktopHasProgramFor(const std::string& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(Q(path));
    for (const QString& name : QStringList{type.name()} + type.allAncestors()) {
        const util::ChildRun query =
            util::RunToEnd({"xdg-mime", "query", "default", name.toStdString()}, "", nullptr,
                           std::chrono::milliseconds(kDesktopToolWait));
        // Without the tool there is no asking: the opener is left to try.
        if (!query.started) return true;
        if (query.exitCode == 0 && NamesADesktopEntry(query.output)) return true;
    }
    return false;
}

bool DesktopOpens(const std::string& path) {
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) return false;
    // The program it starts shares its streams: on the null device, it has no pipe of ours to
    // lose when the designer ends. One still running after the wait is left to run (and reaped
    // when it ends), also past the designer's end.
    util::Process process =
        util::StartProcess({opener.toStdString(), path}, "", nullptr, util::StandardStreams::Null);
    if (!process.Started()) return false;
    if (!process.WaitFor(kDesktopToolWait)) return true;
    return process.ExitCode() == 0;
}

bool OpenWebAddress(const std::string& address) {
    const QUrl url(Q(address));
    if (!QStringList{"http", "https", "mailto"}.contains(url.scheme(), Qt::CaseInsensitive))
        return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace QN::ui
