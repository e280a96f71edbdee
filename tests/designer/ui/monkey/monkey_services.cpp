/*
 * Swaps the designer's UI seams for a monkey run. MonkeyDialogs passes message boxes and modal
 * dialogs on to the real Qt dialogs. Its file and folder choosers instead pick, with the caller's
 * generator, one path from a short list. That list holds files found in the folder, an empty
 * string meaning cancel, and bad or missing paths. Shell requests are only noted, and printing
 * goes to one PDF in the folder. MonkeyServices installs all three in its constructor and puts the
 * previous set back in its destructor, so the run must sit inside its lifetime, and the generator
 * must outlive it.
 */
#include "monkey_services.h"

#include "designer/ui/widgets/qt_services.h"

#include <QDialog>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

namespace QN::monkey {

namespace fs = std::filesystem;

namespace {

// Every file below the folder whose name ends so, in a fixed order.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& ending) {
    // An error from the iterator (a missing folder, say) ends the walk quietly, and whatever was
    // gathered so far is returned.
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string path = it->path().string();
        // The length check keeps the compare's start offset in range; ".orn" does not match
        // "x.ornmod", since only the final characters are compared.
        if (path.size() > ending.size() &&
            path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            files.push_back(path);
    }
    // Directory iteration order is unspecified; sorting makes the same seed pick the same file on
    // every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Every request is noted and refused with false, so no outside program or page ever opens.
class NoShell : public ui::IShell {
public:
    explicit NoShell(std::function<void(const std::string&)> note) : note_(std::move(note)) {}
    bool OpenDocument(const std::string& path) override {
        note_("shell open " + path);
        return false;
    }
    bool OpenUrl(const std::string& url) override {
        note_("shell url " + url);
        return false;
    }
    bool StartProgram(const std::string& program, const std::vector<std::string>&,
                      const std::string&) override {
        note_("shell start " + program);
        return false;
    }

private:
    std::function<void(const std::string&)> note_;
};

class PdfPrinters : public ui::IPrinters {
public:
    explicit PdfPrinters(std::string folder) : folder_(std::move(folder)) {}
    std::vector<std::string> PrinterNames() override { return {"Monkey Printer"}; }
    std::unique_ptr<QPrinter> NewPrinter() override {
        auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // One file, printed over: the monkey looks for crashes, not for pages.
        printer->setOutputFileName(QString::fromStdString(folder_ + "/print.pdf"));
        return printer;
    }

private:
    std::string folder_;
};

}  // namespace

MonkeyDialogs::MonkeyDialogs(std::string folder, std::mt19937& random,
                             std::function<void(const std::string&)> note)
    : folder_(std::move(folder)),
      random_(random),
      note_(std::move(note)),
      real_(ui::QtServices().dialogs) {}

ui::Answer MonkeyDialogs::Ask(const std::string& text, ui::Buttons buttons) {
    return real_->Ask(text, buttons);
}

void MonkeyDialogs::ShowError(const std::string& text) { real_->ShowError(text); }

void MonkeyDialogs::ShowMessage(const std::string& caption, const std::string& text) {
    real_->ShowMessage(caption, text);
}

int MonkeyDialogs::ExecModal(QDialog& dialog) { return real_->ExecModal(dialog); }

std::string MonkeyDialogs::Choose(const std::vector<std::string>& choices,
                                  const std::string& what) {
    // The choices must not be empty, and every caller passes at least one. With 5 choices and
    // random_() returning 12, entry 12 % 5 = 2 is taken. An empty entry stands for a cancelled
    // chooser.
    const std::string chosen = choices[random_() % choices.size()];
    note_(what + " chooser: " + (chosen.empty() ? "cancelled" : chosen));
    return chosen;
}

std::vector<std::string> MonkeyDialogs::OpenFiles(const ui::FileDialogOptions& options) {
    // What the filter asks for: projects, modules or anything.
    std::string ending = ".orn";
    // Any filter that mentions ".ornmod" makes the chooser offer modules; every other filter
    // offers projects.
    if (options.filter.find(".ornmod") != std::string::npos) ending = ".ornmod";
    std::vector<std::string> choices = FilesEndingIn(folder_, ending);
    choices.push_back("");
    // The garbage file is also in the folder listing, so it is offered twice and picked more often
    // than other files.
    choices.push_back(folder_ + "/garbage" + ending);
    choices.push_back(folder_ + "/missing/none" + ending);
    const std::string chosen = Choose(choices, "open");
    if (chosen.empty()) return {};
    return {chosen};
}

std::string MonkeyDialogs::SaveFile(const ui::FileDialogOptions& options) {
    const std::string suffix = options.defaultSuffix.empty() ? "orn" : options.defaultSuffix;
    // The first path is listed twice, so saving over the same project comes up more often; the
    // missing folder makes the save fail.
    return Choose({"", folder_ + "/a/project." + suffix, folder_ + "/b/other." + suffix,
                   folder_ + "/a/project." + suffix, folder_ + "/missing/none." + suffix},
                  "save");
}

std::string MonkeyDialogs::BrowseFolder(const std::string&, const std::string&) {
    return Choose({"", folder_ + "/out", folder_ + "/missing"}, "folder");
}

MonkeyServices::MonkeyServices(const std::string& folder, std::mt19937& random,
                               std::function<void(const std::string&)> note) {
    ui::UiServices services;
    services.dialogs = std::make_unique<MonkeyDialogs>(folder, random, note);
    services.shell = std::make_unique<NoShell>(note);
    services.printers = std::make_unique<PdfPrinters>(folder);
    // InstallServices hands back the set it replaced, which is kept for the destructor.
    saved_ = ui::InstallServices(std::move(services));
}

// The saved seams go back in, undoing the constructor.
MonkeyServices::~MonkeyServices() { ui::InstallServices(std::move(saved_)); }

}  // namespace QN::monkey
