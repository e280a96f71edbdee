// The Print dialog and its Printer Setup as a user goes through them: the printer list as the
// system has it at each showing, and a printer chosen in the setup that the dialog then shows.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_printing.h"
#include "designer/ui/forms/print_dialog.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <optional>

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

}  // namespace
}  // namespace QN::testing
