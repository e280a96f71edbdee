#pragma once

// The entries of the trigger dialog and the text of a handler's "Triggers" row.

#include <set>
#include <string>
#include <vector>

namespace QN::ui {

// The simulator's six signals, as a handler's trigger set stores them, in the order the dialog
// lists them.
const std::vector<std::string>& KernelEventNames();

// The dialog's entries for a module's trigger names (comma text; blanks separate too): the six
// kernel events, then the names sorted without regard to ASCII case. The sort is stable, so names
// equal but for case keep their given order on every machine; a name given twice is listed twice.
std::vector<std::string> TriggerListItems(const std::string& names);

// The set's names joined by "," in the set's order.
std::string TriggersRowText(const std::set<std::string>& triggers);

}  // namespace QN::ui
