// The Print dialog and its Printer Setup as a user goes through them: the printer list as the
// system has it at each showing, and a printer chosen in the setup that the dialog then shows.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_printing.h"
#include "designer/ui/forms/print_dialog.h"
#include "support/small_disk.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <optional>

#include <sys/stat.h>

namespace QN::testing {
namespace {

std::vector<std::string> Items(const QComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
}

class PrintingInput : public UiTest {
protected:
    void SetUp() override {
        SetSetting("DefaultDir", folder.Path());
        main = &Start();
        main->Modules().AddModulePage("module1");
        printButton = main->findChild<QToolButton*>("PrintBtn");
        ASSERT_NE(printButton, nullptr);
        SettleTick();    // the window's tick enables the print command
        real.emplace();  // after the start: the About box it shows is the fakes' to answer
    }

    TMainForm* main = nullptr;
    QToolButton* printButton = nullptr;
    std::optional<RealDialogs> real;
};

TEST_F(PrintingInput, ThePrinterListIsReadAgainAtEachShowing) {
    const std::vector<std::vector<std::string>> installed = {
        {"Fake Printer"}, {"Fake Printer", "Office Laser"}, {"Office Laser"}};
    for (const auto& names : installed) {
        printers->names = names;
        std::vector<std::string> listed;
        ModalAnswers answers;
        answers.Do([&](QWidget& dialog) {
            listed = Items(*dialog.findChild<QComboBox*>("PrintersBox"));
            ClickButton(&dialog, "Cancel");
        });
        ClickAt(printButton);
        ASSERT_TRUE(answers.WaitAllGiven());
        EXPECT_EQ(listed, names);
    }
}

TEST_F(PrintingInput, PrinterSetupChoosesThePrinterAndThePaper) {
    printers->names = {"Fake Printer", "Office Laser"};
    ui::SetCurrentPrinter("Fake Printer");
    std::string shownAfterSetup;
    ModalAnswers answers;
    // The setup opens from inside the Print dialog; clicking its button returns once the setup
    // is closed.
    answers
        .Do([&](QWidget& print) {
            EXPECT_TRUE(ClickButton(&print, "Printer Setup"));
            shownAfterSetup =
                print.findChild<QComboBox*>("PrintersBox")->currentText().toStdString();
            ClickButton(&print, "Cancel");
        })
        .Do([](QWidget& setup) {
            EXPECT_EQ(setup.windowTitle(), "Printer Setup");
            auto* name = setup.findChild<QComboBox*>("NameBox");
            EXPECT_EQ(name->currentText(), "Fake Printer");
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Down);
            ClickAt(setup.findChild<QRadioButton*>("LandscapeButton"));
            SaveScreenshot(setup, "printer_setup");
            ClickButton(&setup, "OK");
        });
    ClickAt(printButton);
    ASSERT_TRUE(answers.WaitAllGiven());
    EXPECT_EQ(shownAfterSetup, "Office Laser");
    EXPECT_EQ(ui::CurrentPrinter(), "Office Laser");
    EXPECT_EQ(ui::CurrentPageLayout().orientation(), QPageLayout::Landscape);
    ui::CurrentPageLayout().setOrientation(QPageLayout::Portrait);
}

// Print to a PDF file: where there is room it is written whole; where it cannot be written whole,
// on a full disk, the earlier print-out stays whole and the status and a box say why; a FIFO in
// the file's place is refused at once, without waiting for a reader that never comes, and stays a
// FIFO. Nothing is left beside them.
TEST_F(PrintingInput, APdfFileThatCannotBeWrittenWholeKeepsTheOldOneAndSaysWhy) {
    const SmallDisk disk("1m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string old = "%PDF-1.4 the earlier print-out\n%%EOF\n";
    disk.Folder().Write("full.pdf", old);
    ASSERT_EQ(::mkfifo((disk.Folder() / "fifo.pdf").c_str(), 0600), 0);
    struct Row {
        std::string file;
        std::vector<std::string> boxes;  // the boxes' texts
        std::string status;              // the status panel's afterwards
    };
    const std::string roomy = folder / "roomy.pdf";
    const std::string full = disk.Folder() / "full.pdf";
    const std::string fifo = disk.Folder() / "fifo.pdf";
    const std::string noSpace = "Failed to write " + full + ": No space left on device";
    const std::vector<Row> rows = {
        {roomy, {}, main->PanelText(4)},
        {full, {"Printing failed: " + full + "\n\n" + noSpace}, noSpace},
        {fifo,
         {"Printing failed: module1\n\nFailed to write " + fifo + ": it is a FIFO, not a file"},
         main->PanelText(4)},
    };
    disk.Fill("filler");
    real.reset();  // the Print dialog and the file asked for are answered by the fakes
    printers->names = {};
    ui::SetCurrentPrinter(ui::kPdfPrinter);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        dialogs->log.clear();
        dialogs->modalResults = {QDialog::Accepted};
        dialogs->saveFiles = {row.file};
        ClickAt(printButton);
        EXPECT_EQ(dialogs->Of("message"), row.boxes);
        EXPECT_EQ(main->PanelText(4), row.status);
    }
    const std::string printed = folder.Read("roomy.pdf");
    EXPECT_EQ(printed.substr(0, 5), "%PDF-");
    EXPECT_NE(printed.find("%%EOF", printed.size() - 8), std::string::npos);
    EXPECT_EQ(disk.Folder().Read("full.pdf"), old);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Folder().Path()), {}), 3);
}

// A printer chosen earlier that has gone away since is said to be gone: nothing is printed in
// its place, on another printer or into a file.
TEST_F(PrintingInput, APrinterThatWentAwayIsSaidToBeGone) {
    printers->names = {"Fake Printer"};
    ui::PrintSession session("Office Laser", "");
    EXPECT_EQ(session.BeginDocument("module1"), nullptr);
    EXPECT_EQ(session.NotStartedReason(), "The printer Office Laser is not installed.");
    EXPECT_EQ(printers->printed, 0);
    EXPECT_EQ(session.Finish(), "");
}

}  // namespace
}  // namespace QN::testing
