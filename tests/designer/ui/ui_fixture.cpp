/*
 * Support for the UI tests. A global test environment makes one `DesignerApplication` for the
 * whole run. The fake dialogs, shell and printers record each call and answer from queues the test
 * fills. `UiTest` installs the fakes through `InstallServices` and keeps the services it replaced.
 * It also resets the shared project, and its destructor undoes all of this. A test fills the
 * queues before calling `Start`, which creates the forms with the fakes already in place.
 */
#include "ui_fixture.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/project_commands.h"
#include "support/screenshot_folder.h"
#include "util/registry.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPrinter>
#include <QTest>

#include <stdlib.h>

#include <set>

namespace {

// One application for the whole test program, made before the first test and gone after the
// last, so that no test leaves Qt's globals behind.
class ApplicationEnvironment : public ::testing::Environment {
public:
    // Passing 0 as the last `setenv` argument keeps a platform that is already set.
    void SetUp() override {
        // Tests never need a display; ctest sets this too, but a test run by hand must not
        // open windows on the developer's desktop.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Static storage because `QApplication` keeps referring to `argc` and `argv` for as long
        // as it lives.
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<DesignerApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<DesignerApplication> app_;
};

// The call runs during static initialisation, before `main` runs the tests; the variable exists
// only to force it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

namespace QN::testing {

// Pending events are processed first, so the grab shows the latest paint. Every 7th pixel along
// each axis is sampled: a 700×700 widget gives 100×100 samples. More than 8 distinct colours
// counts as drawn. The path is returned even when the save fails.
std::string SaveScreenshot(QWidget& widget, const std::string& name) {
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << name;
    const QString file =
        QString::fromStdString(ScreenshotFolder()) + "/" + QString::fromStdString(name) + ".png";
    EXPECT_TRUE(image.save(file)) << name;
    return file.toStdString();
}

// An empty queue answers No. A scripted Cancel turns into No for a Yes/No question, which has no
// Cancel button.
ui::Answer FakeDialogs::Ask(const std::string& text, ui::Buttons buttons) {
    log.push_back("ask: " + text);
    if (answers.empty()) return ui::Answer::No;
    const ui::Answer answer = answers.front();
    answers.pop_front();
    if (buttons == ui::Buttons::YesNo && answer == ui::Answer::Cancel) return ui::Answer::No;
    return answer;
}

void FakeDialogs::ShowError(const std::string& text) { log.push_back("error: " + text); }

void FakeDialogs::ShowMessage(const std::string&, const std::string& text) {
    log.push_back("message: " + text);
}

// File dialogs record their options rather than a log line; an empty queue means the user chose
// nothing.
std::vector<std::string> FakeDialogs::OpenFiles(const ui::FileDialogOptions& options) {
    fileDialogs.push_back(options);
    if (openFiles.empty()) return {};
    std::vector<std::string> files = openFiles.front();
    openFiles.pop_front();
    return files;
}

std::string FakeDialogs::SaveFile(const ui::FileDialogOptions& options) {
    fileDialogs.push_back(options);
    if (saveFiles.empty()) return "";
    std::string file = saveFiles.front();
    saveFiles.pop_front();
    return file;
}

std::string FakeDialogs::BrowseFolder(const std::string& caption, const std::string&) {
    log.push_back("browse: " + caption);
    if (folders.empty()) return "";
    std::string chosen = folders.front();
    folders.pop_front();
    return chosen;
}

// The dialog is recorded by its object name, or by its title when that is empty.
int FakeDialogs::ExecModal(QDialog& dialog) {
    modalDialogs.push_back(!dialog.objectName().isEmpty() ? dialog.objectName().toStdString()
                                                          : dialog.windowTitle().toStdString());
    if (modalResults.empty()) return QDialog::Rejected;
    const int result = modalResults.front();
    modalResults.pop_front();
    return result;
}

// `rfind(prefix, 0) == 0` tests for a prefix; with kind "ask", the entry "ask: Save?" yields
// "Save?".
std::vector<std::string> FakeDialogs::Of(const std::string& kind) const {
    std::vector<std::string> texts;
    const std::string prefix = kind + ": ";
    for (const std::string& entry : log) {
        if (entry.rfind(prefix, 0) == 0) texts.push_back(entry.substr(prefix.size()));
    }
    return texts;
}

bool FakeShell::OpenDocument(const std::string& path) {
    calls.push_back("open: " + path);
    return result;
}

bool FakeShell::OpenUrl(const std::string& url) {
    calls.push_back("url: " + url);
    return result;
}

// The working folder is ignored; a program "tool" with args a and b is logged as "start: tool a
// b".
bool FakeShell::StartProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string&) {
    std::string call = "start: " + program;
    for (const std::string& arg : args) call += " " + arg;
    calls.push_back(call);
    return result;
}

// `printed` is incremented before use, so the first file is print1.pdf.
std::unique_ptr<QPrinter> FakePrinters::NewPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(
        QString::fromStdString(folder_ + "/print" + std::to_string(++printed) + ".pdf"));
    return printer;
}

// The raw pointers are taken before the `unique_ptr`s are moved into the services. They stay valid
// until the destructor puts the saved services back.
UiTest::UiTest() {
    auto fakeDialogs = std::make_unique<FakeDialogs>();
    auto fakeShell = std::make_unique<FakeShell>();
    auto fakePrinters = std::make_unique<FakePrinters>(folder.Path());
    dialogs = fakeDialogs.get();
    shell = fakeShell.get();
    printers = fakePrinters.get();
    ui::UiServices fakes;
    fakes.dialogs = std::move(fakeDialogs);
    fakes.shell = std::move(fakeShell);
    fakes.printers = std::move(fakePrinters);
    saved_ = ui::InstallServices(std::move(fakes));
    Designer::GetProject() = Designer::Project();
}

// The forms go first, while the fakes they may call are still installed, and only then are the
// project and the saved services restored.
UiTest::~UiTest() {
    ui::DestroyForms();
    Designer::GetProject() = Designer::Project();
    ui::InstallServices(std::move(saved_));
}

// "ORNDesigner" fills the program-name slot, so the given arguments follow it as they would on a
// command line.
TMainForm& UiTest::Start(const QStringList& arguments) {
    std::vector<std::string> bytes{"ORNDesigner"};
    for (const QString& argument : arguments) bytes.push_back(argument.toStdString());
    ui::CreateForms(bytes);
    MainForm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    return *MainForm;
}

void UiTest::SetSetting(const std::string& name, const std::string& value) {
    EXPECT_TRUE(util::WriteRegistryValue(Designer::GetSettingsKey() + name, value, true));
}

// A read that fails leaves `value` empty, so a missing setting reads as "".
std::string UiTest::Setting(const std::string& name) const {
    std::string value;
    util::ReadRegistryValue(Designer::GetSettingsKey() + name, value);
    return value;
}

}  // namespace QN::testing
