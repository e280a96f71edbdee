#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What headless code asks of the user interface: a message box, the screen's cursor and a turn
// of the event loop. The designer's window installs its own handlers at start-up; until then
// (and in tests and command-line tools) the defaults below apply. User-interface thread only.
namespace QN::platform {

// A message box with the given caption and text and an OK button alone. Without a handler the
// message goes to standard error as "caption: text".
using MessageBoxHandler = std::function<void(const std::string& caption, const std::string& text)>;
void ShowMessageBox(const std::string& caption, const std::string& text);
// Returns the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The question of a save that would write over files changed since they were read: Reload (take
// the files as they are now, dropping what was not saved; offered only when reloadOffered),
// Overwrite (write, keeping a copy of each), or Cancel. Without a handler the answer is Cancel:
// nothing is written over without a word.
enum class ChangedFilesAnswer { Reload, Overwrite, Cancel };
using ChangedFilesHandler =
    std::function<ChangedFilesAnswer(const std::string& text, bool reloadOffered)>;
ChangedFilesAnswer AskAboutChangedFiles(const std::string& text, bool reloadOffered);
ChangedFilesHandler SetChangedFilesHandler(ChangedFilesHandler handler);

// The screen cursor, by the class library's numbers. The current value is kept here, so reading
// it works without a window; the handler is told of every change.
using Cursor = std::int16_t;
inline constexpr Cursor crDefault = 0;
inline constexpr Cursor crHourGlass = -11;
Cursor GetScreenCursor();
void SetScreenCursor(Cursor cursor);
using CursorHandler = std::function<void(Cursor)>;
CursorHandler SetCursorHandler(CursorHandler handler);

// Lets the user interface handle its pending events once, so that long operations on its thread
// keep the window alive. Does nothing without a handler.
void ProcessMessages();
using ProcessMessagesHandler = std::function<void()>;
ProcessMessagesHandler SetProcessMessagesHandler(ProcessMessagesHandler handler);

}  // namespace QN::platform
