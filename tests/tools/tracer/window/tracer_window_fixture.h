#pragma once

// The viewer's window tests' fixture: the seams' fakes (file dialogs answered from a list, modal
// dialogs shown and answered by a click, printers that print into a PDF file), a settings folder
// and a working folder of the test's own, and a trace file's contents of a counter's run.

#include "designer/ui/seams/ui_services.h"
#include "platform/atomic_file.h"
#include "support/screenshot_folder.h"
#include "support/temp_folder.h"
#include "tools/tracer/trace_file_fixture.h"
#include "tools/tracer/window/trace_plot.h"
#include "tools/tracer/window/tracer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <functional>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace QN::tracer {

using testing::TraceFileBytes;
using testing::TraceTable;

class Dialogs : public ui::IDialogs {
public:
    std::vector<std::string> messages;
    std::vector<std::string> saveFiles;  // answers, in order
    std::vector<std::vector<std::string>> openFiles;

    std::vector<std::string> modalDialogs;  // the titles, in order
    bool acceptModal = true;
    std::function<void()> afterModal;  // what changes while the user answers

    ui::Answer Ask(const std::string&, ui::Buttons) override { return ui::Answer::No; }
    void ShowError(const std::string& text) override { messages.push_back(text); }
    void ShowMessage(const std::string&, const std::string& text) override {
        messages.push_back(text);
    }
    std::vector<std::string> OpenFiles(const ui::FileDialogOptions&) override {
        if (openFiles.empty()) return {};
        auto files = openFiles.front();
        openFiles.erase(openFiles.begin());
        return files;
    }
    std::string SaveFile(const ui::FileDialogOptions&) override {
        if (saveFiles.empty()) return "";
        auto file = saveFiles.front();
        saveFiles.erase(saveFiles.begin());
        return file;
    }
    std::string BrowseFolder(const std::string&, const std::string&) override { return ""; }
    // Shown for real and answered as a user does: a click on its OK or Cancel button.
    int ExecModal(QDialog& dialog) override {
        modalDialogs.push_back(dialog.windowTitle().toStdString());
        const char* button = acceptModal ? "OkBtn" : "CancelBtn";
        QTimer::singleShot(0, &dialog, [&dialog, button] {
            if (auto* pressed = dialog.findChild<QPushButton*>(button))
                QTest::mouseClick(pressed, Qt::LeftButton);
            else dialog.reject();
        });
        const int answer = dialog.exec();
        if (afterModal) afterModal();
        return answer;
    }
};

class PdfPrinters : public ui::IPrinters {
public:
    explicit PdfPrinters(std::string file) : file_(std::move(file)) {}
    // The printers installed; none (the print choice offers the PDF file alone) unless a test
    // installs some. Any of them prints into the file.
    std::vector<std::string> names;
    std::vector<std::string> PrinterNames() override { return names; }
    std::unique_ptr<QPrinter> NewPrinter() override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file_));
        return printer;
    }

private:
    std::string file_;
};

class TracerWindowTest : public ::testing::Test {
protected:
    TracerWindowTest() {
        ui::UiServices services;
        auto d = std::make_unique<Dialogs>();
        dialogs = d.get();
        services.dialogs = std::move(d);
        auto p = std::make_unique<PdfPrinters>(folder / "printed.pdf");
        printers = p.get();
        services.printers = std::move(p);
        saved_ = ui::InstallServices(std::move(services));
    }
    ~TracerWindowTest() override { ui::InstallServices(std::move(saved_)); }

    std::string WriteTrace(const std::string& name, const TraceTable& traces) {
        return folder.Write(name, TraceFileBytes(traces));
    }

    // Saves a picture of the window for a reviewer, and checks that something was drawn.
    void Shot(QWidget& widget, const std::string& name) {
        QApplication::processEvents();
        const QString dir = QString::fromStdString(testing::ScreenshotFolder());
        const QImage image = widget.grab().toImage();
        EXPECT_TRUE(image.save(dir + "/" + QString::fromStdString(name) + ".png")) << name;
        EXPECT_GT(image.width(), 100);
    }

    // Lets the window's timers run until the condition holds; the cap only keeps a broken run
    // from hanging, far beyond what a loaded machine takes.
    static constexpr int kHangGuardMs = 300000;
    template <typename Condition>
    bool WaitFor(Condition condition) {
        for (int i = 0; i < kHangGuardMs / 25 && !condition(); ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return condition();
    }

    // The window active with a widget in focus, as it is when the user presses a key (a box just
    // closed may have left no window active offscreen).
    void Activate(TracerWindow& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangGuardMs));
        if (!QApplication::focusWidget()) window.Plot()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() != nullptr; }));
    }

    // Opens the File menu with a click on the menu bar and picks the entry of its access key.
    void PickFromFileMenu(TracerWindow& window, Qt::Key key) {
        Activate(window);
        QAction* fileAction = window.menuBar()->actions().front();
        QTest::mouseClick(window.menuBar(), Qt::LeftButton, {},
                          window.menuBar()->actionGeometry(fileAction).center());
        QMenu* file = fileAction->menu();
        ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }));
        QTest::keyClick(file, key);
        ASSERT_TRUE(WaitFor([&] { return !file->isVisible(); }));
        QApplication::processEvents();
    }

    std::vector<std::string> ListColumn(TracerWindow& window, int column) {
        std::vector<std::string> texts;
        const QAbstractItemModel& list = *window.TraceList()->model();
        for (int i = 0; i < list.rowCount(); ++i)
            texts.push_back(list.index(i, column).data().toString().toStdString());
        return texts;
    }

    // Where the list shows its row.
    static QRect RowRect(QTreeView& list, int row) {
        return list.visualRect(list.model()->index(row, 0));
    }
    static std::string CurrentName(QTreeView& list) {
        return list.currentIndex().siblingAtColumn(0).data().toString().toStdString();
    }

    testing::TempSettings settings;
    testing::TempFolder folder;
    Dialogs* dialogs;
    PdfPrinters* printers;

private:
    ui::UiServices saved_;
};

// The names of the file layer's temporary files in folder.
inline std::vector<std::string> TemporaryFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (platform::IsTemporaryFileName(entry.path().filename().string()))
            found.push_back(entry.path().filename().string());
    return found;
}

// A run of a counter: ticks 1, 2, 3, ... every 10 ticks, counts doubled, and a slow sine.
inline TraceTable RunTraces(int samples) {
    TraceTable table;
    for (int i = 0; i < samples; ++i) {
        const auto t = static_cast<std::uint32_t>(i * 10);
        table["module2.ticks"].emplace_back(t, i);
        table["module2.counts"].emplace_back(t + 1, 2 * i);
        table["module3.level"].emplace_back(t, std::sin(i / 40.0) * 5);
    }
    return table;
}

}  // namespace QN::tracer
