/*
 * Holds the five list boxes in the form the dialogs show, with every configuration box starting
 * with a copy of box 0's shared entries. It converts between that form and the five stored comma
 * texts. Add and Remove keep the copies in step, so Store can cut the first SharedCount entries
 * from each configuration box.
 */
#include "designer/ui/logic/property_edit_lists.h"

#include <algorithm>

#include "designer/model/orn_designer_common.h"
#include "platform/comma_text.h"

namespace QN::ui {

void PerConfigurationLists::Load(const ListTexts& texts) {
    // Each configuration box is the shared entries followed by its own text's entries; for
    // example, texts "a,b" and "c" give box 1 = a, b, c.
    boxes_[0] = Designer::SplitCommaText(texts[0]);
    for (std::size_t box = 1; box < kListBoxCount; ++box) {
        boxes_[box] = boxes_[0];
        for (std::string& entry : Designer::SplitCommaText(texts[box]))
            boxes_[box].push_back(std::move(entry));
    }
}

ListTexts PerConfigurationLists::Store() const {
    ListTexts texts;
    texts[0] = platform::WriteCommaText(boxes_[0]);
    const auto shared = static_cast<std::ptrdiff_t>(SharedCount());
    for (std::size_t box = 1; box < kListBoxCount; ++box) {
        // This relies on every configuration box starting with exactly the shared entries, which
        // Load, Add and Remove keep true.
        const std::vector<std::string> own(boxes_[box].begin() + shared, boxes_[box].end());
        texts[box] = platform::WriteCommaText(own);
    }
    return texts;
}

void PerConfigurationLists::Add(std::size_t box, const std::string& entry) {
    if (box >= kListBoxCount) return;
    if (box != 0) {
        boxes_[box].push_back(entry);
        return;
    }
    // The count is taken before the push, so the new entry lands right after the old shared
    // entries in each configuration box.
    const auto shared = static_cast<std::ptrdiff_t>(SharedCount());
    boxes_[0].push_back(entry);
    for (std::size_t b = 1; b < kListBoxCount; ++b)
        boxes_[b].insert(boxes_[b].begin() + shared, entry);
}

void PerConfigurationLists::Remove(std::size_t box, const std::set<std::size_t>& chosen) {
    if (box >= kListBoxCount) return;
    // From the back, so that the positions still to be removed keep their meaning.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const std::size_t position = *it;
        if (box == 0) {
            if (position >= boxes_[0].size()) continue;
            // Box 0's position is also the shared entry's position in every configuration box, so
            // one erase per box removes it everywhere.
            for (auto& b : boxes_) b.erase(b.begin() + static_cast<std::ptrdiff_t>(position));
        } else if (position >= SharedCount() && position < boxes_[box].size()) {
            boxes_[box].erase(boxes_[box].begin() + static_cast<std::ptrdiff_t>(position));
        }
    }
}

std::string ListRowText(const ListTexts& texts) {
    const bool any =
        std::any_of(texts.begin(), texts.end(), [](const auto& t) { return !t.empty(); });
    return any ? "(Strings)" : std::string();
}

}  // namespace QN::ui
