/*
 * Drives the small property dialogs directly, without the main form. The strings, position,
 * triggers, port and defines dialogs are built with no parent, filled through their setters, and
 * read back through their getters and widgets. Modal runs go through the fixture's scripted hook,
 * which plays the user and returns the dialog's result. The one real QInputDialog is answered from
 * a zero-delay timer once it is the active modal widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "designer/ui/forms/list_form.h"
#include "designer/ui/forms/port_grid.h"
#include "designer/ui/forms/position_dialog.h"
#include "designer/ui/forms/strings_form.h"
#include "designer/ui/forms/triggers.h"
#include "property_window_fixture.h"

namespace QN::testing {
namespace {

using PropertyDialogs = PropertyWindowTest;

TEST_F(PropertyDialogs, SmallDialogsReadBackWhatTheyShow) {
    TStringsForm strings(nullptr);
    EXPECT_EQ(strings.windowTitle(), "Strings");
    strings.SetStrings({"a", "b"});
    EXPECT_EQ(strings.GetStrings(), (std::vector<std::string>{"a", "b"}));
    strings.SetStrings({});
    EXPECT_TRUE(strings.GetStrings().empty());
    // Empty lines at either end are kept as entries.
    strings.SetStrings({"", "x", ""});
    EXPECT_EQ(strings.GetStrings(), (std::vector<std::string>{"", "x", ""}));
    // "one\n\n" gives "one" and "": the final line ending adds no entry of its own.
    strings.TextMemo->setPlainText("one\n\n");
    EXPECT_EQ(strings.GetStrings(), (std::vector<std::string>{"one", ""}));

    TPositionForm position(nullptr);
    EXPECT_EQ(position.windowTitle(), "Position");
    position.SetXY(-16, 40);
    EXPECT_EQ(position.XEdit->text(), "-16");
    EXPECT_EQ(position.GetY(7), 40);
    // 4294967296 is past the int range, so GetX returns the default it is given, 7.
    position.XEdit->setText("4294967296");
    EXPECT_EQ(position.GetX(7), 7);

    TTriggersForm triggers(nullptr);
    // The names are split on white space and placed after six fixed entries, 9 in all: in1 lands
    // at 6 and out1 at 8.
    triggers.SetEvents(" out1 In2 in1");
    ASSERT_EQ(triggers.TriggerList->count(), 9);
    EXPECT_EQ(triggers.TriggerList->item(6)->text(), "in1");
    EXPECT_EQ(triggers.TriggerList->item(8)->text(), "out1");
    // "gone" is not in the list, so it cannot be checked. "ORN::eStop()" is one of the fixed
    // entries.
    triggers.SetChecked({"In2", "ORN::eStop()", "gone"});
    EXPECT_EQ(triggers.GetChecked(), (std::set<std::string>{"In2", "ORN::eStop()"}));
    // An empty events text leaves only the six fixed entries, and no check survives.
    triggers.SetEvents("");
    EXPECT_EQ(triggers.TriggerList->count(), 6);
    EXPECT_TRUE(triggers.GetChecked().empty());

    TPortForm ports(nullptr);
    // The text is split at the first '=' into name and value, and the tab in the value becomes a
    // space.
    ports.AddRow("OutPort<int> q=ORN::Signal< int >\tnet=2;");
    // A row without '=' gets an empty value.
    ports.AddRow("no value");
    ASSERT_EQ(ports.PortListEditor->rowCount(), 2);
    EXPECT_EQ(ports.PortListEditor->item(0, 0)->text(), "OutPort<int> q");
    EXPECT_EQ(ports.PortListEditor->item(0, 1)->text(), "ORN::Signal< int > net=2;");
    EXPECT_EQ(ports.PortListEditor->item(1, 1)->text(), "");
    ports.Clear();
    EXPECT_EQ(ports.PortListEditor->rowCount(), 0);
}

TEST_F(PropertyDialogs, DefinesDialogAsksForAStringAndCancelKeepsTheLists) {
    TListForm defines(nullptr);
    EXPECT_EQ(defines.windowTitle(), "Additional Defines");
    std::vector<std::string> tabs;
    for (int i = 0; i < defines.PageControl1->count(); ++i)
        tabs.push_back(defines.PageControl1->tabText(i).toStdString());
    EXPECT_EQ(tabs, (std::vector<std::string>{"All Configurations", "Debug", "Debug DLL", "Release",
                                              "Release DLL"}));

    // The input box is a real one: answer it once it is up.
    auto answer = [](const QString& text, bool accept) {
        // A zero-delay timer fires inside the input box's own event loop, once AddBtnClick has put
        // the box up.
        QTimer::singleShot(0, [text, accept] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Add String");
            EXPECT_EQ(box->labelText(), "Enter new string");
            EXPECT_EQ(box->textValue(), "");
            box->setTextValue(text);
            accept ? box->accept() : box->reject();
        });
    };
    std::string all = "A", debug = "", debugDll = "D", release = "", releaseDll = "";
    // The hook stands in for the user while Execute's dialog is modal, and its return value
    // becomes the dialog's result.
    scripted->onModal = [&](QDialog&) {
        // Tab 2 is Debug DLL, so the entries go into DebugDllBox.
        defines.PageControl1->setCurrentIndex(2);
        answer("X=1", true);
        defines.AddBtnClick();
        answer("ignored", false);
        defines.AddBtnClick();
        // An accepted empty string still adds an entry, giving three in the list, yet it does not
        // appear in the joined text below.
        answer("", true);
        defines.AddBtnClick();
        EXPECT_EQ(defines.DebugDllBox->count(), 3);
        EXPECT_EQ(defines.DebugBox->count(), 1);
        return int(QDialog::Accepted);
    };
    // On Accepted, Execute writes each tab's entries back, joined with commas.
    EXPECT_TRUE(defines.Execute(all, debug, debugDll, release, releaseDll));
    EXPECT_EQ(debugDll, "D,X=1");
    EXPECT_EQ(all, "A");

    // Cancel leaves the five texts as they were, whatever was added.
    scripted->onModal = [&](QDialog&) {
        defines.PageControl1->setCurrentIndex(0);
        // B is added to All Configurations, but the reject below keeps it out of the texts.
        defines.AddEntry("B");
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(defines.Execute(all, debug, debugDll, release, releaseDll));
    EXPECT_EQ(all, "A");
    EXPECT_EQ(debugDll, "D,X=1");
}

}  // namespace
}  // namespace QN::testing
