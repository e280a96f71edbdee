// Print goes through the designer's printer choice and lays the page out as the picture is laid
// out. The printed PDF is read back by pdftotext: its words, where they stand and how tall they
// are.

#include "tracer_window_fixture.h"

#include "tools/tracer/window/trace_plot.h"

#include <QProcess>
#include <QRegularExpression>

#include <filesystem>

namespace QN::tracer {
namespace {

struct Word {
    std::string text;
    double left, top, right, bottom;  // points from the page's top left corner
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;

    bool Has(const std::string& text) const {
        for (const Word& word : words)
            if (word.text == text) return true;
        return false;
    }
};

// The first page's words as pdftotext reads them; empty when it cannot.
Page ReadPdf(const std::string& file) {
    QProcess process;
    process.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(file), "-"});
    process.waitForFinished(-1);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    Page page;
    const QRegularExpression size(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    if (const auto m = size.match(html); m.hasMatch()) {
        page.width = m.captured(1).toDouble();
        page.height = m.captured(2).toDouble();
    }
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        page.words.push_back({m.captured(5).toStdString(), m.captured(1).toDouble(),
                              m.captured(2).toDouble(), m.captured(3).toDouble(),
                              m.captured(4).toDouble()});
    }
    return page;
}

// Ctrl+P shows the printer choice; with no printer installed it offers the PDF file, which is
// asked for. The page then holds every name with its readouts, the cursors' line and the time
// axis, in text a few points high (not eight times that), all of it on the page.
TEST_F(TracerWindowTest, PrintsTheNamesReadoutsAndTimeAxisInTextOfItsSize) {
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("run.trace", RunTraces(50))));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangGuardMs));
    window.Plot()->SetCursorA(101);
    window.Plot()->SetCursorB(251);
    const std::string pdf = folder / "page.pdf";
    dialogs->saveFiles = {pdf};
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs->modalDialogs, std::vector<std::string>{"Print"});
    ASSERT_TRUE(std::filesystem::exists(pdf));

    std::filesystem::copy_file(pdf, testing::ScreenshotFolder() + "/tracer_print.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    const Page page = ReadPdf(pdf);
    ASSERT_GT(page.width, 0) << "pdftotext (poppler-utils) read nothing";
    for (const char* text : {"module2.counts", "module2.ticks", "module3.level", "A:", "101",
                             "B:", "251", "B-A", "time", "(ns)"})
        EXPECT_TRUE(page.Has(text)) << text;
    for (const Word& word : page.words) {
        const double height = word.bottom - word.top;
        EXPECT_GT(height, 4) << word.text;
        EXPECT_LT(height, 16) << word.text;
        EXPECT_GE(word.left, 0) << word.text;
        EXPECT_LE(word.right, page.width) << word.text;
        EXPECT_LE(word.bottom, page.height) << word.text;
    }

    // Cancelled at the printer choice: nothing is printed.
    std::filesystem::remove(pdf);
    dialogs->acceptModal = false;
    dialogs->saveFiles = {pdf};
    EXPECT_FALSE(window.Print());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace QN::tracer
