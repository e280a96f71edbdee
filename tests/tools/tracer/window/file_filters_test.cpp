// Qt's file dialog, not our conversion, decides which files a filter shows. Every filter of both
// programs goes through the conversion into an offscreen dialog, and for each of its entries a
// file named after each pattern must pass the patterns the dialog itself took from the text.

#include "designer/ui/logic/dialog_texts.h"
#include "tools/tracer/window/file_filters.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace QN::tracer {
namespace {

struct Filter {
    const char* where;
    const char* filter;  // the class library's form
};

const Filter kFilters[] = {
    {"tracer: Open", kTraceFileFilter},
    {"tracer: Export CSV", kCsvFileFilter},
    {"tracer: Export VCD", kVcdFileFilter},
    {"tracer: Export Picture", kPictureFileFilter},
    {"designer: Open Project", "Project Files (*.orn)|*.orn|All Files (*)|*"},
    {"designer: Save As", "ORN Designer File (*.orn)|*.orn|All Files (*)|*"},
    {"designer: Print to PDF File", "PDF Files (*.pdf)|*.pdf|All Files (*)|*"},
    {"designer: Trace File", "Trace Files (*.trace)|*.trace|All Files (*)|*"},
    {"designer: Log File", "Log Files (*.log)|*.log|All Files (*)|*"},
    {"designer: library file", "Library Files (*.lib)|*.lib|All Files (*.*)|*.*"},
    {"designer: import package", "Project Files (*.orn)|*.orn"},
    {"designer: Open Module", "Module Files (*.ornmod)|*.ornmod|All Files (*)|*"},
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// The patterns Qt's dialog filters its listing by once the entry is chosen.
QStringList DialogPatterns(QFileDialog& dialog, const QString& entry) {
    dialog.selectNameFilter(entry);
    const auto* model = dialog.findChild<QFileSystemModel*>();
    return model ? model->nameFilters() : QStringList();
}

bool Passes(const QStringList& patterns, const QString& file) {
    for (const QString& pattern : patterns)
        if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(file).hasMatch())
            return true;
    return false;
}

TEST(FileFiltersTest, EveryFilterShowsTheFilesOfItsPatternsInQtsOwnDialog) {
    for (const Filter& f : kFilters) {
        SCOPED_TRACE(f.where);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(QString::fromStdString(ui::QtFileFilter(f.filter)));
        const QStringList entries = dialog.nameFilters();
        const std::vector<std::string> parts = Split(f.filter, '|');
        ASSERT_EQ(static_cast<std::size_t>(entries.size()) * 2, parts.size());
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
            const QStringList patterns = DialogPatterns(dialog, entries[int(i / 2)]);
            ASSERT_FALSE(patterns.isEmpty()) << parts[i];
            bool everything = false;
            for (const std::string& pattern : Split(parts[i + 1], ';')) {
                everything = everything || pattern == "*" || pattern == "*.*";
                QString file = QString::fromStdString(pattern);
                file.replace('*', "name");
                EXPECT_TRUE(Passes(patterns, file))
                    << file.toStdString() << " in " << patterns.join(' ').toStdString();
            }
            // And the entry is a filter: a file of another kind stays out.
            EXPECT_EQ(Passes(patterns, "name.other"), everything) << parts[i];
        }
    }
}

}  // namespace
}  // namespace QN::tracer
