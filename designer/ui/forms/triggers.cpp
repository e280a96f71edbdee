/*
 * Builds the Triggers dialog as one checkable list above an OK/Cancel row, and moves trigger names
 * in and out of it. SetEvents rebuilds every item and leaves all of them unchecked, so SetChecked
 * has to come after it. GetChecked reads back the texts of the checked items. Items are matched
 * only by their shown text.
 */
#include "designer/ui/forms/triggers.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/ui/forms/dialog_buttons.h"
#include "designer/ui/logic/property_edit_triggers.h"

TTriggersForm* TriggersForm = nullptr;

TTriggersForm::TTriggersForm(QWidget* owner) : QDialog(owner) {
    setObjectName("TriggersForm");
    setWindowTitle("Triggers");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    TriggerList = new QListWidget(this);
    TriggerList->setObjectName("TriggerList");
    // Every row is one line of text with a check box, so the view may take all rows to be the same
    // height.
    TriggerList->setUniformItemSizes(true);

    OkBtn = NewOkButton(this);
    CancelBtn = NewCancelButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TriggerList);
    layout->addLayout(buttons);
    setMinimumSize(260, 300);
    resize(261, 369);
}

void TTriggersForm::SetEvents(const std::string& names) {
    TriggerList->clear();
    for (const std::string& name : QN::ui::TriggerListItems(names)) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), TriggerList);
        // Without ItemIsEditable the user cannot change an item's text, and that text is the key
        // SetChecked and GetChecked match on.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TTriggersForm::SetChecked(const std::set<std::string>& triggers) {
    for (int i = 0; i < TriggerList->count(); ++i) {
        QListWidgetItem* item = TriggerList->item(i);
        // The match is exact and case-sensitive. Names in the set that no item shows are ignored.
        const bool checked = triggers.count(item->text().toStdString()) > 0;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

std::set<std::string> TTriggersForm::GetChecked() const {
    std::set<std::string> checked;
    for (int i = 0; i < TriggerList->count(); ++i) {
        const QListWidgetItem* item = TriggerList->item(i);
        // The std::set returns the names in string order, not list order.
        if (item->checkState() == Qt::Checked) checked.insert(item->text().toStdString());
    }
    return checked;
}
