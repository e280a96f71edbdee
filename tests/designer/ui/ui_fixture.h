#pragma once

#include "designer/ui/seams/ui_services.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TMainForm;

namespace QN::testing {

// Saves a picture of the widget as <test build folder>/screenshots/<name>.png, for a reviewer to
// look at, checks that something was drawn, and returns the file's path.
std::string SaveScreenshot(QWidget& widget, const std::string& name);

// Dialogs that answer from a script and remember what they were asked. An empty script gives
// the defaults: No to questions, no file, Rejected for modal dialogs.
class FakeDialogs : public ui::IDialogs {
public:
    std::deque<ui::Answer> answers;
    std::deque<std::vector<std::string>> openFiles;
    std::deque<std::string> saveFiles;
    std::deque<std::string> folders;
    std::deque<int> modalResults;

    // Every text shown, in order, each prefixed by its kind: "ask: ", "error: ", "message: ".
    std::vector<std::string> log;
    std::vector<ui::FileDialogOptions> fileDialogs;
    std::vector<std::string> modalDialogs;  // objectName or title of each modal dialog

    ui::Answer Ask(const std::string& text, ui::Buttons buttons) override;
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    std::vector<std::string> OpenFiles(const ui::FileDialogOptions& options) override;
    std::string SaveFile(const ui::FileDialogOptions& options) override;
    std::string BrowseFolder(const std::string& caption, const std::string& folder) override;
    int ExecModal(QDialog& dialog) override;

    // The log entries of one kind, without their prefix.
    std::vector<std::string> Of(const std::string& kind) const;
};

class FakeShell : public ui::IShell {
public:
    bool result = true;
    std::vector<std::string> calls;  // "open: path", "url: address", "start: program arg..."

    bool OpenDocument(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDirectory) override;
};

// Printers that print into PDF files below a folder.
class FakePrinters : public ui::IPrinters {
public:
    explicit FakePrinters(std::string folder) : folder_(std::move(folder)) {}
    std::vector<std::string> names{"Fake Printer"};
    int printed = 0;

    std::vector<std::string> PrinterNames() override { return names; }
    std::unique_ptr<QPrinter> NewPrinter() override;

private:
    std::string folder_;
};

// A fresh settings folder, a working folder, the fakes installed and, after Start(), the
// designer's forms as the program creates them. Everything is undone at the end of the test.
class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // Creates the forms with the given command-line arguments after the program's name, and
    // shows the main window.
    TMainForm& Start(const QStringList& arguments = {});

    // Writes a settings value under the product's key.
    void SetSetting(const std::string& name, const std::string& value);
    std::string Setting(const std::string& name) const;

    TempSettings settings;
    TempFolder folder;
    FakeDialogs* dialogs;
    FakeShell* shell;
    FakePrinters* printers;

private:
    ui::UiServices saved_;
};

}  // namespace QN::testing
