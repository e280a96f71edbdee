#pragma once

// Rows applied as soon as a value is picked from their list: the designer's settings, a module's
// switches and the kind of a wire, handler, function or text.

#include <string>

#include "designer/ui/logic/property_edit_effects.h"
#include "designer/ui/logic/property_edit_targets.h"

namespace QN::ui {

struct PickedValue {
    std::string title;
    std::string key;
    std::string value;
    TreeSelection node;
};

// Writes the picked value when it differs from what is stored. A module that cannot be found
// throws QN::Exception("Cannot find module"); a wire or handler position beyond its list throws
// std::out_of_range; function and text positions outside their lists do nothing. A failed
// settings write sets settingsFailed and throws nothing.
EditEffects ApplyPickedValue(Project& project, const PickedValue& pick);

}  // namespace QN::ui
