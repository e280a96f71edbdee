/*
 * Builds the trigger picker's items: the kernel's fixed events first, then the module's own names
 * in case-insensitive order. It also joins the chosen triggers into the row's comma text.
 */
#include "designer/ui/logic/property_edit_triggers.h"

#include <algorithm>

#include "designer/model/orn_designer_common.h"
#include "util/strings.h"

namespace QN::ui {

const std::vector<std::string>& KernelEventNames() {
    static const std::vector<std::string> names{"ORN::eReset()", "ORN::eIdle()",   "ORN::eStop()",
                                                "ORN::eTick()",  "ORN::eRtTick()", "ORN::eDelta()"};
    return names;
}

std::vector<std::string> TriggerListItems(const std::string& names) {
    std::vector<std::string> sorted = Designer::SplitCommaText(names);
    // stable_sort keeps names that differ only in case, such as "b" and "B", in their given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(util::ToUpperAscii(x)) <
                       static_cast<unsigned char>(util::ToUpperAscii(y));
            });
    });
    std::vector<std::string> items = KernelEventNames();
    items.insert(items.end(), sorted.begin(), sorted.end());
    return items;
}

std::string TriggersRowText(const std::set<std::string>& triggers) {
    std::string text;
    bool first = true;
    for (const std::string& name : triggers) {
        // The set's ordering gives the row text, joined with bare commas and no spaces: {"x","y"}
        // gives "x,y".
        if (!first) text += ',';
        text += name;
        first = false;
    }
    return text;
}

}  // namespace QN::ui
