/*
 * Answers modal windows without stopping the monkey. A 10 ms timer calls Look, which marks the
 * active modal as pending and schedules Answer in a zero-delay single shot. The answer therefore
 * runs from the event loop, and the timer can find any box it opens while the first window is
 * still inside its exec. Answer counts the tries for each window address in answers_ and hands the
 * window to the box or dialog answerer. After five tries it presses Escape, and after eight it
 * forces the window closed. Each step goes to the note callback before it is done, so the record
 * shows the last step even when that step crashes.
 */
#include "modal_answerer.h"

#include "random_choice.h"
#include "typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace QN::monkey {

namespace {

// Prefers the object name, then the window title, then the class name, so a note always names
// something; an unnamed, untitled message box gives "QMessageBox".
std::string NameOf(const QWidget& widget) {
    const QString name =
        !widget.objectName().isEmpty() ? widget.objectName() : widget.windowTitle();
    return (name.isEmpty() ? QString(widget.metaObject()->className()) : name).toStdString();
}

// Only children that are both visible and enabled can take a user's click or typing, so only those
// are candidates; the result may be empty, and each caller checks for that.
template <typename T>
std::vector<T*> Usable(QWidget& parent) {
    std::vector<T*> found;
    for (T* child : parent.findChildren<T*>())
        if (child->isVisible() && child->isEnabled()) found.push_back(child);
    return found;
}

// A key goes where the window's focus is, as a keyboard sends it.
QWidget* KeyTarget(QWidget& window) {
    // Falls back to the window itself when focus is elsewhere or nowhere, so a key never leaves
    // the window being answered.
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && window.isAncestorOf(focus) ? focus : &window;
}

}  // namespace

std::string SomeValue(std::mt19937& random) {
    static const char* const kValues[] = {"x",
                                          "in1",
                                          "out1",
                                          "module1",
                                          "module2",
                                          "a-b",
                                          "my module",
                                          "",
                                          "int",
                                          "double",
                                          "int;",
                                          "std::vector<int>",
                                          "bool",
                                          "0",
                                          "-1",
                                          "1",
                                          "16",
                                          "65536",
                                          "99999999999",
                                          "1.5",
                                          "yes",
                                          "no",
                                          "true",
                                          "name with spaces",
                                          "\xc3\xa4\xc3\xb6",
                                          "../x",
                                          "a\\b",
                                          "%s%n",
                                          "'\"",
                                          "Counter",
                                          "::",
                                          "class",
                                          "int x",
                                          "TX_1"};
    constexpr std::size_t kCount = sizeof(kValues) / sizeof(kValues[0]);
    // The table has 34 entries, so the draw is taken modulo 35, and index 34 gives a 300-character
    // run of 'w' instead of a table entry.
    const std::size_t index = random() % (kCount + 1);
    if (index == kCount) return std::string(300, 'w');
    return kValues[index];
}

ModalAnswerer::ModalAnswerer(std::mt19937& random, std::function<void(const std::string&)> note)
    : random_(random), note_(std::move(note)) {
    // A QTimer keeps firing inside the nested event loop of a dialog's exec, which is how windows
    // opened that way are seen at all.
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Look);
    timer_.start(10);
}

int ModalAnswerer::Below(int n) { return monkey::Below(random_, n); }

void ModalAnswerer::Look() {
    QWidget* modal = QApplication::activeModalWidget();
    // A window that already has an answer scheduled is skipped, so each modal has at most one
    // pending answer; a hidden one has nothing to click.
    if (modal == nullptr || modal == pending_ || !modal->isVisible()) return;
    pending_ = modal;
    // The window may be deleted before the single shot runs; the QPointer then reads as null, and
    // Answer checks for that.
    QPointer<QWidget> guarded(modal);
    QTimer::singleShot(0, this, [this, guarded] { Answer(guarded); });
}

void ModalAnswerer::Answer(QPointer<QWidget> modal) {
    // If the window closed or another modal came on top in the meantime, the answer is dropped and
    // pending_ is cleared so that Look can pick the current window.
    if (!modal || QApplication::activeModalWidget() != modal) {
        pending_ = nullptr;
        return;
    }
    const QWidget* const key = modal.data();
    // Tries are counted per address: a dialog that takes three answers and stays is at 4 on its
    // next answer; tries 6 to 8 send Escape, and try 9 forces it shut.
    const int tries = ++answers_[key];
    note_("answer " + NameOf(*modal) + (tries > 1 ? " (again)" : ""));
    // Whatever the answer opens is answered from inside it; when it comes back, this window
    // may be found again.
    pending_ = nullptr;
    if (tries > 8) {
        // A window that refuses every answer a user gives: the monkey cannot get past it.
        note_("  closed from outside");
        // By now Escape has failed three times, so a box is closed through its first button, a
        // dialog through reject and anything else through close.
        if (auto* box = qobject_cast<QMessageBox*>(modal.data()); box && !box->buttons().isEmpty())
            box->buttons().first()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialog->reject();
        else modal->close();
    } else if (tries > 5) {
        note_("  Escape");
        QTest::keyClick(modal, Qt::Key_Escape);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal.data())) {
        AnswerBox(*box);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal.data())) {
        AnswerDialog(*dialog);
    } else {
        note_("  Escape");
        QTest::keyClick(modal, Qt::Key_Escape);
    }
    // Counted only while it is shown: the next window at that address may be another.
    if (!modal || !modal->isVisible()) answers_.erase(key);
}

void ModalAnswerer::AnswerBox(QMessageBox& box) {
    note_("  text: " + box.text().toStdString());
    const QList<QAbstractButton*> buttons = box.buttons();
    // Draws 0 and 1 send Return and Escape; every other draw clicks one of the box's buttons.
    switch (Below(4)) {
        case 0:
            note_("  Return");
            QTest::keyClick(KeyTarget(box), Qt::Key_Return);
            break;
        case 1:
            note_("  Escape");
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        default: {
            // QList::value gives null for an index out of range, so a box without buttons falls
            // back to Escape.
            QAbstractButton* button = buttons.value(Below(static_cast<int>(buttons.size())));
            if (button == nullptr) {
                QTest::keyClick(&box, Qt::Key_Escape);
                break;
            }
            note_("  click " + button->text().toStdString());
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
}

void ModalAnswerer::FillSomething(QDialog& dialog) {
    switch (Below(4)) {
        case 0: {
            const auto edits = Usable<QLineEdit>(dialog);
            if (edits.empty()) break;
            // The field is held because the click may open a box that deletes the dialog and the
            // field with it; that case is checked right after the click.
            const QPointer<QLineEdit> edit = OneOf(random_, edits);
            const std::string value = SomeValue(random_);
            note_("  type \"" + value + "\" into " + NameOf(*edit));
            QTest::mouseClick(edit, Qt::LeftButton);
            if (!edit) break;
            edit->selectAll();
            // selectAll makes the typed value replace the field's old text instead of adding to
            // it.
            TypeText(edit, QString::fromStdString(value));
            break;
        }
        case 1: {
            const auto boxes = Usable<QCheckBox>(dialog);
            if (boxes.empty()) break;
            QCheckBox* box = OneOf(random_, boxes);
            note_("  tick " + NameOf(*box));
            // Clicked four pixels from the left edge at half height; for a box 20 pixels high,
            // that is (4, 10).
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            break;
        }
        case 2: {
            const auto combos = Usable<QComboBox>(dialog);
            if (combos.empty()) break;
            QComboBox* combo = OneOf(random_, combos);
            note_("  Down in " + NameOf(*combo));
            // A Down key on a focused combo box steps to the next item, so the selection changes
            // without the list opening.
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
            break;
        }
        default: {
            const auto texts = Usable<QPlainTextEdit>(dialog);
            if (texts.empty()) break;
            const QPointer<QPlainTextEdit> text = OneOf(random_, texts);
            const std::string value = SomeValue(random_);
            note_("  type line \"" + value + "\" into " + NameOf(*text));
            text->setFocus();
            TypeText(text, QString::fromStdString(value));
            // The text edit may vanish during typing, so Return is sent only if it still exists.
            if (text) QTest::keyClick(text, Qt::Key_Return);
        }
    }
}

void ModalAnswerer::AnswerDialog(QDialog& dialog) {
    // A dialog named MemoForm is the output dialog; it is never filled and only gets Cancel or
    // Escape.
    const bool output = dialog.objectName() == "MemoForm";
    if (!output)
        for (int i = Below(3); i > 0; --i) FillSomething(dialog);
    QPointer<QDialog> alive(&dialog);
    // If a fill already closed the dialog, it is left alone.
    if (!alive || !dialog.isVisible()) return;
    auto* ok = dialog.findChild<QAbstractButton*>("OkBtn");
    auto* cancel = dialog.findChild<QAbstractButton*>("CancelBtn");
    // For an ordinary dialog the six draws give: 0 or 1 OK, 2 Cancel, 3 a random push button, 4
    // Return and 5 Escape. An OK or Cancel that is missing, disabled or hidden falls through to
    // Escape.
    const int choice = Below(output ? 2 : 6);
    if (output) {
        // The output dialog's OK is Start.
        if (choice == 0 && cancel && cancel->isEnabled() && cancel->isVisible()) {
            note_("  click Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            note_("  Escape");
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
        return;
    }
    if (choice <= 1 && ok && ok->isEnabled() && ok->isVisible()) {
        note_("  click OK");
        QTest::mouseClick(ok, Qt::LeftButton);
    } else if (choice == 2 && cancel && cancel->isEnabled() && cancel->isVisible()) {
        note_("  click Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else if (choice == 3) {
        const auto buttons = Usable<QPushButton>(dialog);
        // With no usable push button, the dialog stays open this time; the timer finds it again
        // and its try count rises towards Escape.
        if (buttons.empty()) return;
        QPushButton* button = OneOf(random_, buttons);
        note_("  click " + NameOf(*button));
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (choice == 4) {
        note_("  Return");
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Return);
    } else {
        note_("  Escape");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
}

}  // namespace QN::monkey
