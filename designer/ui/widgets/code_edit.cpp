/*
 * Catches every way text enters or leaves the editor: keys, input-method commits and inserted
 * data. Each is turned into the range it would replace and the text it would put there. Allow
 * checks that pair with EditKeepsGeneratedPart against the whole plain text. A refused edit beeps,
 * emits Refused and is accepted without reaching QPlainTextEdit. An allowed edit, or a key that
 * edits nothing, goes on to the base editor, which makes the change itself.
 */
#include "designer/ui/widgets/code_edit.h"

#include "designer/ui/logic/user_code_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <optional>

namespace {

// The range a deleting key removes: the selection, else what the cursor moves over.
QTextCursor Deleted(QTextCursor cursor, QTextCursor::MoveOperation over) {
    // With no selection, the anchor stays where the cursor is and the position moves over. For
    // example, Backspace at position 10 gives the range 9..10.
    if (!cursor.hasSelection()) cursor.movePosition(over, QTextCursor::KeepAnchor);
    return cursor;
}

// What a key does to the text, as the editor would do it: the range it replaces and by what;
// nothing for a key that does not edit (moves, selections, copy, undo and redo; paste is
// looked at where it inserts).
struct KeyEdit {
    QTextCursor range;
    QString inserted;
};

std::optional<KeyEdit> EditOf(const QKeyEvent& key, const QTextCursor& cursor) {
    if (key.matches(QKeySequence::Cut))
        return cursor.hasSelection() ? std::optional<KeyEdit>({cursor, {}}) : std::nullopt;
    if (key.matches(QKeySequence::DeleteStartOfWord))
        return KeyEdit{Deleted(cursor, QTextCursor::PreviousWord), {}};
    if (key.matches(QKeySequence::DeleteEndOfWord))
        return KeyEdit{Deleted(cursor, QTextCursor::NextWord), {}};
    if (key.matches(QKeySequence::DeleteEndOfLine)) {
        QTextCursor end = cursor;
        // At the end of a line the key joins the next line, so the range takes the line break;
        // elsewhere it runs to the end of the line.
        end.movePosition(end.atBlockEnd() ? QTextCursor::NextCharacter : QTextCursor::EndOfBlock,
                         QTextCursor::KeepAnchor);
        // A selection takes precedence over the range to the end of the line.
        return KeyEdit{cursor.hasSelection() ? cursor : end, {}};
    }
    if (key.matches(QKeySequence::DeleteCompleteLine)) {
        QTextCursor line = cursor;
        line.movePosition(QTextCursor::StartOfBlock);
        // The range runs from the start of the line to the start of the next one, so the line
        // break goes with the line.
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        return KeyEdit{line, {}};
    }
    switch (key.key()) {
        case Qt::Key_Backspace: return KeyEdit{Deleted(cursor, QTextCursor::PreviousCharacter), {}};
        case Qt::Key_Delete: return KeyEdit{Deleted(cursor, QTextCursor::NextCharacter), {}};
        case Qt::Key_Return:
        case Qt::Key_Enter: return KeyEdit{cursor, QStringLiteral("\n")};
        case Qt::Key_Tab:
            // Ctrl+Tab is not checked as an edit here.
            if (key.modifiers() & Qt::ControlModifier) return std::nullopt;
            return KeyEdit{cursor, QStringLiteral("\t")};
        default: break;
    }
    const QString text = key.text();
    // Keys with no text, or whose text starts with a control character, insert nothing.
    if (text.isEmpty() || !text.at(0).isPrint()) return std::nullopt;
    // Chords with Ctrl or Meta are treated as shortcuts, not typing.
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return std::nullopt;
    return KeyEdit{cursor, text};
}

}  // namespace

CodeEdit::CodeEdit(QWidget* parent) : QPlainTextEdit(parent) { setAcceptDrops(false); }

bool CodeEdit::Allow(const QTextCursor& range, const QString& inserted) {
    // selectionStart and selectionEnd give the lower and upper end whatever the anchor order, so
    // the check always gets the range in order.
    if (QN::ui::EditKeepsGeneratedPart(
            toPlainText().toStdU16String(), static_cast<std::size_t>(range.selectionStart()),
            static_cast<std::size_t>(range.selectionEnd()), inserted.toStdU16String()))
        return true;
    QApplication::beep();
    emit Refused();
    return false;
}

void CodeEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        // The refused key is accepted so that it goes neither to the base editor nor to the
        // parent.
        if (const std::optional<KeyEdit> edit = EditOf(*event, textCursor());
            edit && !Allow(edit->range, edit->inserted)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only a commit string changes the text; events that carry only preedit text pass through
    // unchecked.
    if (!isReadOnly() && !event->commitString().isEmpty()) {
        QTextCursor range = textCursor();
        // replacementStart is relative to the caret. For example, at position 7 a start of -2 and
        // length 2 checks the range 5..7.
        if (event->replacementLength() != 0) {
            const int at = range.position() + event->replacementStart();
            range.setPosition(at);
            range.setPosition(at + event->replacementLength(), QTextCursor::KeepAnchor);
        }
        if (!Allow(range, event->commitString())) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void CodeEdit::insertFromMimeData(const QMimeData* source) {
    // Data without text is passed on unchecked; text is checked as an insertion at the cursor.
    if (source == nullptr || !source->hasText() || Allow(textCursor(), source->text()))
        QPlainTextEdit::insertFromMimeData(source);
}
