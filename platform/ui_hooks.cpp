/*
 * Holds one replaceable handler for each user-interface request, each in its own function-local
 * static. Every Show/Ask/Set call first checks whether a handler is set and otherwise uses a fixed
 * fallback. The screen cursor is kept here whether or not a cursor handler exists. Each Set
 * function returns the previous handler so that a caller, such as a test, can put it back.
 */
#include "platform/ui_hooks.h"

#include <iostream>
#include <utility>

namespace QN::platform {

namespace {

// Function-local statics: a hook may be used while other statics are still being built.
MessageBoxHandler& MessageBox() {
    static MessageBoxHandler handler;
    return handler;
}
ChangedFilesHandler& ChangedFilesQuestion() {
    static ChangedFilesHandler handler;
    return handler;
}
CursorHandler& CursorChange() {
    static CursorHandler handler;
    return handler;
}
Cursor& CurrentCursor() {
    static Cursor cursor = crDefault;
    return cursor;
}
ProcessMessagesHandler& EventLoop() {
    static ProcessMessagesHandler handler;
    return handler;
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text) {
    // With no handler the text is not lost: it goes to standard error.
    if (MessageBox()) MessageBox()(caption, text);
    else std::cerr << caption << ": " << text << '\n';
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // std::exchange installs the new handler and hands back the old one in one step; passing an
    // empty function restores the fallback.
    return std::exchange(MessageBox(), std::move(handler));
}

ChangedFilesAnswer AskAboutChangedFiles(const std::string& text, bool reloadOffered) {
    // With no handler, the answer is Cancel, so nothing is overwritten.
    if (!ChangedFilesQuestion()) return ChangedFilesAnswer::Cancel;
    return ChangedFilesQuestion()(text, reloadOffered);
}

ChangedFilesHandler SetChangedFilesHandler(ChangedFilesHandler handler) {
    return std::exchange(ChangedFilesQuestion(), std::move(handler));
}

Cursor GetScreenCursor() { return CurrentCursor(); }

void SetScreenCursor(Cursor cursor) {
    // The value is stored before the handler runs, so a handler that calls GetScreenCursor already
    // sees the new cursor.
    CurrentCursor() = cursor;
    if (CursorChange()) CursorChange()(cursor);
}

CursorHandler SetCursorHandler(CursorHandler handler) {
    return std::exchange(CursorChange(), std::move(handler));
}

void ProcessMessages() {
    if (EventLoop()) EventLoop()();
}

ProcessMessagesHandler SetProcessMessagesHandler(ProcessMessagesHandler handler) {
    return std::exchange(EventLoop(), std::move(handler));
}

}  // namespace QN::platform
