/*
 * Builds the shared five-tab list dialog and keeps its list boxes in step with the
 * PerConfigurationLists model. Execute loads the five texts into the model, shows them, runs the
 * dialog modally and writes the model's texts back only after OK. Add and Remove change the model
 * at the active tab's index and then refill every box from it. Derived forms supply the caption,
 * the selection mode and AskForEntry.
 */
#include "designer/ui/forms/configuration_lists_form.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>

#include "designer/ui/seams/guarded.h"
#include "designer/ui/forms/dialog_buttons.h"
#include "designer/ui/seams/ui_services.h"

TConfigurationListsForm::TConfigurationListsForm(QWidget* owner, const char* name,
                                                 const char* caption, bool multiSelect)
    : QDialog(owner) {
    setObjectName(name);
    setWindowTitle(caption);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    struct Tab {
        const char* sheet;
        const char* box;
        const char* caption;
    };
    // This order fixes the box indexes used everywhere else: 0 Base, 1 Debug, 2 DebugDll, 3
    // Release, 4 ReleaseDll, the same order Boxes and Execute use.
    static constexpr std::array<Tab, QN::ui::kListBoxCount> tabs{{
        {"BaseSheet", "BaseBox", "All Configurations"},
        {"DebugSheet", "DebugBox", "Debug"},
        {"DebugDllSheet", "DebugDllBox", "Debug DLL"},
        {"ReleaseSheet", "ReleaseBox", "Release"},
        {"ReleaseDllSheet", "ReleaseDllBox", "Release DLL"},
    }};
    std::array<QListWidget*, QN::ui::kListBoxCount> boxes{};
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Made without a parent; addTab below hands the sheet to the tab widget.
        Sheets[i] = new QWidget;
        Sheets[i]->setObjectName(tabs[i].sheet);
        boxes[i] = new QListWidget(Sheets[i]);
        boxes[i]->setObjectName(tabs[i].box);
        // With multiSelect, Remove can take several rows at once; otherwise at most one row is
        // chosen.
        boxes[i]->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
        auto* fill = new QVBoxLayout(Sheets[i]);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(boxes[i]);
        PageControl1->addTab(Sheets[i], tabs[i].caption);
    }
    BaseBox = boxes[0];
    DebugBox = boxes[1];
    DebugDllBox = boxes[2];
    ReleaseBox = boxes[3];
    ReleaseDllBox = boxes[4];

    AddBtn = new QPushButton("Add", this);
    AddBtn->setObjectName("AddBtn");
    RemoveBtn = new QPushButton("Remove", this);
    RemoveBtn->setObjectName("RemoveBtn");
    OkBtn = NewOkButton(this);
    CancelBtn = NewCancelButton(this);
    // Enter in a list does not close the dialog; OK and Cancel are clicked.
    for (QPushButton* button : {AddBtn, RemoveBtn, OkBtn, CancelBtn}) button->setAutoDefault(false);
    connect(AddBtn, &QPushButton::clicked, this, QN::ui::Guarded([this] { AddBtnClick(); }));
    connect(RemoveBtn, &QPushButton::clicked, this, QN::ui::Guarded([this] { RemoveBtnClick(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {AddBtn, RemoveBtn, OkBtn, CancelBtn}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The first tab, all configurations, is active when the dialog opens.
    PageControl1->setCurrentIndex(0);
}

std::array<QListWidget*, QN::ui::kListBoxCount> TConfigurationListsForm::Boxes() const {
    return {BaseBox, DebugBox, DebugDllBox, ReleaseBox, ReleaseDllBox};
}

void TConfigurationListsForm::ShowLists() {
    // Each box is cleared and refilled from the model's list of the same index, so every tab shows
    // the latest change, not only the active one.
    const auto boxes = Boxes();
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        boxes[b]->clear();
        for (const std::string& entry : lists_.Box(b))
            boxes[b]->addItem(QString::fromStdString(entry));
    }
}

bool TConfigurationListsForm::Execute(std::string& all, std::string& debug, std::string& debugDll,
                                      std::string& release, std::string& releaseDll) {
    // The model is reloaded on each Execute, so a dialog shown again starts from the caller's
    // current texts rather than from its last session.
    lists_.Load({all, debug, debugDll, release, releaseDll});
    ShowLists();
    if (QN::ui::Dialogs().ExecModal(*this) != QDialog::Accepted) return false;
    const QN::ui::ListTexts texts = lists_.Store();
    all = texts[0];
    debug = texts[1];
    debugDll = texts[2];
    release = texts[3];
    releaseDll = texts[4];
    return true;
}

QListWidget* TConfigurationListsForm::CurrentBox() const {
    const int page = PageControl1->currentIndex();
    // -1 means no tab is current; the range check keeps Boxes() from being indexed out of bounds.
    if (page < 0 || page >= static_cast<int>(QN::ui::kListBoxCount)) return nullptr;
    return Boxes()[static_cast<std::size_t>(page)];
}

void TConfigurationListsForm::AddEntry(const std::string& entry) {
    const int page = PageControl1->currentIndex();
    if (page < 0) return;
    lists_.Add(static_cast<std::size_t>(page), entry);
    ShowLists();
}

void TConfigurationListsForm::AddBtnClick() {
    const std::string entry = AskForEntry();
    if (!entry.empty()) AddEntry(entry);
}

void TConfigurationListsForm::RemoveBtnClick() {
    QListWidget* box = CurrentBox();
    if (box == nullptr) return;
    std::set<std::size_t> chosen;
    // A set keeps the chosen rows ascending, with each row at most once, whatever the selection
    // mode.
    for (int row = 0; row < box->count(); ++row)
        if (box->item(row)->isSelected()) chosen.insert(static_cast<std::size_t>(row));
    // CurrentBox returned a box, so the current index lies in 0 to 4 here and the cast cannot
    // wrap.
    lists_.Remove(static_cast<std::size_t>(PageControl1->currentIndex()), chosen);
    ShowLists();
}
