#pragma once

// A project's save and its open take turns with the saves of other programs in the same folder
// (two windows on one project, a window and a script): each holds the folder's lock while it
// writes, or finishes an interrupted save and reads.

#include <chrono>
#include <string>

#include "platform/file_set.h"
#include "platform/folder_lock.h"

namespace QN::Designer {

// How long a save or an open waits for another program's save to end before it gives up. A
// save of thousands of modules takes about a second.
inline constexpr std::chrono::milliseconds kFolderTurnWait{5000};

// "<failure> <file>: another program is saving this project ...", the text of a save or an open
// that did not get its turn.
std::string AnotherSaveText(const std::string& failure, const std::string& file);

// Throws QN::Exception when another program's save holds the lock. A folder that cannot be
// locked at all is left to the save's own writes, which say why they fail.
void RequireTurn(const platform::FolderLock& lock, const std::string& file);

// What an open or a save says when the last save in the folder cannot be completed: the folder
// holds files of two saves, and what stands in the way.
std::string UnfinishedSaveMessage(const std::string& failure, const std::string& file,
                                  const platform::UnfinishedFileSet& set);

}  // namespace QN::Designer
