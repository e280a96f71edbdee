#pragma once

#include <QPlainTextEdit>

#include <functional>

class QMimeData;

// The editor of a code page: the caret moves, selects and copies everywhere, but only the lines
// of the user-code region take typing, deleting, cutting and pasting; an edit that would change
// the generated part (the marker lines included) is refused, with a beep and Refused() told, so
// that nothing typed is dropped later without a word. Text is not dragged into it.
class CodeEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CodeEdit(QWidget* parent);

signals:
    void Refused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether replacing the selection, or the range the cursor spans, by inserted is allowed;
    // refuses it when not.
    bool Allow(const QTextCursor& range, const QString& inserted);
};
