#include "designer/project/folder_turn.h"

#include "platform/exception.h"

namespace QN::Designer {

std::string AnotherSaveText(const std::string& failure, const std::string& file) {
    return failure + " " + file +
           ": another program is saving this project; try again once it has finished";
}

void RequireTurn(const platform::FolderLock& lock, const std::string& file) {
    if (lock.Result() == platform::FolderLock::State::Busy)
        throw Exception(AnotherSaveText("Failed to save", file));
}

// Opening that as a project would show a state no save ever made, and the next save would make
// it permanent; so the open (or save) stops and says what is in the way. The journal stays, and
// the next open finishes the save once the way is clear.
std::string UnfinishedSaveMessage(const std::string& failure, const std::string& file,
                                  const platform::UnfinishedFileSet& set) {
    std::string text = failure + " " + file +
                       ": the last save in its folder could not be completed, so the folder "
                       "holds files of two saves.";
    if (set.blocked.empty())
        return text + " Its record " + set.journal +
               " cannot be read. Make it readable and open the project again.";
    text += " Nothing can be put in the place of";
    for (std::size_t i = 0; i < set.blocked.size(); ++i)
        text += (i == 0 ? " " : ", ") + set.blocked[i];
    return text + ". Move that out of the way and open the project again to complete the save (" +
           set.journal + " records it).";
}

}  // namespace QN::Designer
