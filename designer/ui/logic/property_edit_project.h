#pragma once

// The project's rows with an ellipsis button: its folder and its per-configuration lists.

#include <optional>
#include <string>

#include "designer/ui/logic/property_edit_effects.h"
#include "designer/ui/logic/property_edit_lists.h"
#include "designer/ui/logic/property_edit_rows.h"

namespace QN::Designer {
class Project;
}

namespace QN::ui {

// The folder the project moves to when the user picked folder: nothing when the pick was
// cancelled, names the project's folder already, or the user declined to have the next save
// overwrite the project's or a module's files found there. The result ends with a separator.
std::optional<std::string> NewProjectDirectory(const Designer::Project& project,
                                               const std::string& folder, const Confirm& confirm);

// The five lists behind a list row ("Include Directories", "Link Directories", "Additional
// Dependencies", "Additional Defines"), by configuration index.
ListTexts ReadProjectLists(const Designer::Project& project, EllipsisEditor row);
// Stores edited when it differs from the stored lists in any of the five; true when it did.
bool StoreProjectLists(Designer::Project& project, EllipsisEditor row, const ListTexts& edited);

}  // namespace QN::ui
