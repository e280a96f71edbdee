/*
 * The Packages dialog keeps a list of package file entries, sorted without regard to case and open
 * to multiple selection, with Add, Remove, OK and Cancel buttons. Add opens a multi-file dialog
 * that starts in BaseDir, and each chosen path goes through AddPath, which stores it relative to
 * BaseDir when it lies below that folder. Callers set BaseDir with SetBaseDir before adding, and
 * read or replace the whole list with Entries and SetEntries. A 200 ms timer polls the selection
 * so that Remove is enabled only while something is selected.
 */
#include "designer/ui/forms/packages.h"

#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "util/paths.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
TPackageForm* PackageForm = nullptr;

namespace {

// The list keeps itself sorted as the class library's list did: without regard to case.
class PackageItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Ties under the case-insensitive test are broken by exact comparison, so every pair has a
    // fixed order: "Lib" sorts before "lib" because 'L' is a lower UTF-16 unit than 'l'.
    bool operator<(const QListWidgetItem& other) const override {
        const int order = text().compare(other.text(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text() < other.text();
    }
};

// The buttons get fixed geometry inside the panel rather than a layout: each is 75x25 at y 24, and
// callers space them 100 pixels apart (16, 116, 216, 316).
QPushButton* NewButton(const char* name, const char* caption, int left, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 24, 75, 25);
    return button;
}

}  // namespace

// The test is a plain text prefix, and the path must be strictly longer. With baseDir "C:/p/",
// "C:/p/lib/a.orn" gives "lib/a.orn", while "C:/p/" itself or an empty baseDir leaves the path as
// it is.
std::string PackageEntry(const std::string& baseDir, const std::string& path) {
    if (!baseDir.empty() && baseDir.size() < path.size() &&
        path.compare(0, baseDir.size(), baseDir) == 0)
        return path.substr(baseDir.size());
    return path;
}

TPackageForm::TPackageForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PackageForm");
    setWindowTitle("Packages");
    setMinimumSize(415, 415);
    resize(568, 415);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With sorting on, addItem places each PackageItem by its operator<, so Entries reads the list
    // back already in that order.
    ListBox1->setSortingEnabled(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    // The 74-pixel height leaves room for the buttons placed at y 24.
    Panel1->setFixedHeight(74);
    AddBtn = NewButton("AddBtn", "Add", 16, Panel1);
    AddBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    RemoveBtn = NewButton("RemoveBtn", "Remove", 116, Panel1);
    RemoveBtn->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    OkBtn = NewButton("OkBtn", "OK", 216, Panel1);
    OkBtn->setDefault(true);
    CancelBtn = NewButton("CancelBtn", "Cancel", 316, Panel1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox1);
    layout->addWidget(Panel1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(200);
    Timer1->start();

    connect(AddBtn, &QPushButton::clicked, this, QN::ui::Guarded([this] { AddBtnClick(AddBtn); }));
    connect(RemoveBtn, &QPushButton::clicked, this,
            QN::ui::Guarded([this] { RemoveBtnClick(RemoveBtn); }));
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer1, &QTimer::timeout, this, QN::ui::Guarded([this] { Timer1Timer(Timer1); }));
    // Runs once at once so Remove starts disabled on the empty list, without waiting for the first
    // tick.
    Timer1Timer(Timer1);
}

void TPackageForm::SetBaseDir(const std::string& text) {
    BaseDir = text;
    // The final separator makes PackageEntry's prefix match stop at a folder boundary and keeps a
    // leading separator out of the stored entry.
    if (!BaseDir.empty()) BaseDir = QN::util::WithFinalSeparator(BaseDir);
}

void TPackageForm::AddPath(const std::string& path) {
    // Duplicates are not filtered out: adding the same file twice lists it twice.
    ListBox1->addItem(new PackageItem(QString::fromStdString(PackageEntry(BaseDir, path))));
}

std::vector<std::string> TPackageForm::Entries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < ListBox1->count(); ++i)
        entries.push_back(ListBox1->item(i)->text().toStdString());
    return entries;
}

// The entries are stored exactly as given; unlike AddPath, they are not made relative to BaseDir.
void TPackageForm::SetEntries(const std::vector<std::string>& entries) {
    ListBox1->clear();
    for (const auto& entry : entries)
        ListBox1->addItem(new PackageItem(QString::fromStdString(entry)));
}

void TPackageForm::AddBtnClick(QObject*) {
    QN::ui::FileDialogOptions options;
    options.title = "Import Packages";
    options.filter = "Project Files (*.orn)|*.orn";
    options.initialDirectory = BaseDir;
    options.multiple = true;
    for (const auto& file : QN::ui::Dialogs().OpenFiles(options)) AddPath(file);
}

void TPackageForm::RemoveBtnClick(QObject*) {
    // selectedItems returns a list taken before the loop, so deleting items, which removes them
    // from the list widget, does not disturb the iteration.
    for (QListWidgetItem* item : ListBox1->selectedItems()) delete item;
    // Updates Remove at once instead of waiting up to 200 ms for the timer.
    Timer1Timer(Timer1);
}

void TPackageForm::Timer1Timer(QObject*) {
    RemoveBtn->setEnabled(!ListBox1->selectedItems().isEmpty());
}
