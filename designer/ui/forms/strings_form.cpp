/*
 * A modal dialog that edits a list of strings as the lines of a plain-text memo, with OK and
 * Cancel buttons; the global StringsForm points to it. SetStrings joins the lines with breaks, and
 * GetStrings splits the text back apart. Each handles a trailing empty line, so a round trip keeps
 * the same count: ["a",""] becomes "a\n\n" and then ["a",""] again.
 */
#include "designer/ui/forms/strings_form.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/ui/forms/dialog_buttons.h"

// Starts null. The property edits use whatever instance it points to.
TStringsForm* StringsForm = nullptr;

TStringsForm::TStringsForm(QWidget* owner) : QDialog(owner) {
    setObjectName("StringsForm");
    setWindowTitle("Strings");

    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName("TextMemo");
    // The scroll bar is always shown and lines never wrap. Tab inserts a tab character instead of
    // moving the focus.
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextMemo->setTabChangesFocus(false);
    // The selection stays visible while another control has the focus.
    QPalette palette = TextMemo->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    TextMemo->setPalette(palette);

    OkBtn = NewOkButton(this);
    CancelBtn = NewCancelButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextMemo);
    layout->addLayout(buttons);
    resize(377, 273);
}

void TStringsForm::SetStrings(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) texts << QString::fromStdString(line);
    // Each call returns the dialog to editing, with the memo writable, OK visible and Cancel
    // labelled Cancel.
    TextMemo->setReadOnly(false);
    // A final empty line needs its own break, since a final break alone adds no line.
    QString text = texts.join('\n');
    // For example, [""] joins to "" and becomes "\n", while [] stays "", so the two remain
    // distinguishable.
    if (!lines.empty() && lines.back().empty()) text += '\n';
    TextMemo->setPlainText(text);
    OkBtn->show();
    CancelBtn->setText("Cancel");
}

std::vector<std::string> TStringsForm::GetStrings() const {
    QString text = TextMemo->toPlainText();
    std::vector<std::string> lines;
    if (text.isEmpty()) return lines;
    // One trailing break is dropped before splitting, so a typed "a\n" gives ["a"], while "a\n\n"
    // gives ["a",""].
    if (text.endsWith('\n')) text.chop(1);
    for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
    return lines;
}
