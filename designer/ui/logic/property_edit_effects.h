#pragma once

// What a property edit asks of the window after it has changed the model. The edits themselves
// need no widget; the window applies these effects to its tree, pages, palette, grid and module
// editors. A refused edit throws instead (QN::Exception with the message to show, or
// std::out_of_range for a tree position beyond its list); the window then restores the row
// before the message is shown, and nothing has changed.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designer/ui/logic/node_image.h"

namespace QN::ui {

// A row of the current page to rewrite; unset members stay as they are.
struct RowUpdate {
    std::string key;
    std::optional<std::string> value;
    std::optional<bool> ellipsis;  // true: ellipsis button; false: plain text
    std::optional<bool> readOnly;
    bool operator==(const RowUpdate&) const = default;
};

struct EditEffects {
    bool modified = false;    // the project now has unsaved changes
    bool regenerate = false;  // the active module editor regenerates its code
    bool restoreRow = false;  // the user declined: the row shows its old text, without a message
    std::optional<std::string> nodeText;     // new text of the selected tree node
    std::optional<NodeImage> nodeImage;      // new image of the selected tree node
    std::optional<std::string> pageCaption;  // new caption of the active module page
    // old -> new caption of the button under "Current Project".
    std::optional<std::pair<std::string, std::string>> paletteRename;
    // A module's button under "Current Project": the module's name, and whether it has one (a
    // test module is offered for no instance).
    std::optional<std::pair<std::string, bool>> paletteButton;
    // old -> new text of every node in the selected node's folder that reads old.
    std::optional<std::pair<std::string, std::string>> folderNodesRename;
    std::vector<std::string> refreshFolders;  // tree folders of the current module to rebuild
    std::vector<RowUpdate> rows;
    bool resizeView = false;               // the active module editor resizes its diagram
    bool showSourceInOpenEditors = false;  // every open editor shows its source anew
    bool showHelpPage = false;             // the Home page reloads its help
    bool settingsFailed = false;           // a settings value could not be written
    std::string warning;  // shown once the edit is done; the edit stands ("" for none)
};

// Asks the user a Yes/No question; true for Yes.
using Confirm = std::function<bool(const std::string& question)>;

// "Project " + file + "\nalready exists. Do you want to overwrite it?", and the same question for
// any other file the next save would overwrite.
std::string OverwriteProjectQuestion(const std::string& file);
std::string OverwriteFileQuestion(const std::string& file);

// Asks about the first of files that exists (the project question for a ".orn" file, the file
// question for any other); true when none exists or the user says Yes.
bool ConfirmOverwrite(const std::vector<std::string>& files, const Confirm& confirm);

}  // namespace QN::ui
