/*
 * Turns configuration lists into item vectors, where a configuration's effective list is the
 * shared entry's items followed by its own.
 */
#include "designer/ide/ide_context.h"

#include "designer/model/orn_designer_common.h"

namespace QN::Designer {

std::vector<std::string> EntryItems(const ConfigurationLists& lists, unsigned index) {
    return SplitCommaText(lists.at(index));
}

std::vector<std::string> EffectiveItems(const ConfigurationLists& lists, unsigned index) {
    std::vector<std::string> items = EntryItems(lists, ConfigurationIndex::AllConfigurations);
    // Duplicates are kept, so asking for AllConfigurations itself returns its items twice.
    for (std::string& item : EntryItems(lists, index)) items.push_back(std::move(item));
    return items;
}

}  // namespace QN::Designer
