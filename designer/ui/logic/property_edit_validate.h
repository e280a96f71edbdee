#pragma once

// Typed values of the property inspector, tested and applied when their row is validated: names
// with the renames they carry, types, numbers, and the test module's trace and log paths.

#include <string>

#include "designer/ui/logic/property_edit_effects.h"
#include "designer/ui/logic/property_edit_targets.h"

namespace QN::ui {

struct ValidatedEdit {
    std::string title;  // the page title
    std::string key;
    std::string text;  // as typed
    TreeSelection node;
    bool projectModified = false;  // the project's unsaved-changes mark before this edit
};

// Tests the text and, when it is good and differs from what is stored, stores it and says what
// the window must refresh. A refusal throws (see property_edit_effects.h) with nothing changed.
// confirm is asked before a rename whose files the next save would write over existing ones.
EditEffects ValidateProperty(Project& project, const ValidatedEdit& edit, const Confirm& confirm);

}  // namespace QN::ui
