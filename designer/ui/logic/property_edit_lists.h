#pragma once

// The five per-configuration lists as the list dialogs show them: one box for the entries shared
// by every configuration, and one box per configuration that begins with the shared entries and
// continues with the configuration's own.

#include <array>
#include <set>
#include <string>
#include <vector>

namespace QN::ui {

inline constexpr std::size_t kListBoxCount = 5;  // by configuration index; 0 holds shared entries
using ListTexts = std::array<std::string, kListBoxCount>;

class PerConfigurationLists {
public:
    // Fills the boxes from the five comma texts.
    void Load(const ListTexts& texts);
    // The five comma texts: the shared entries, then per configuration only what follows the
    // shared entries in its box. Counting entries rather than characters keeps an empty entry.
    ListTexts Store() const;

    const std::vector<std::string>& Box(std::size_t box) const { return boxes_.at(box); }
    std::size_t SharedCount() const { return boxes_[0].size(); }

    // On box 0 the entry is shared: appended there and put right after the shared entries of
    // every configuration box; on another box it is an own entry appended at its end.
    void Add(std::size_t box, const std::string& entry);
    // On box 0 the chosen entries go from every box; on another box only chosen own entries go,
    // since a shared entry can be removed only where it is shared.
    void Remove(std::size_t box, const std::set<std::size_t>& chosen);

private:
    std::array<std::vector<std::string>, kListBoxCount> boxes_;
};

// The row text of a list property: "(Strings)" when any of the five lists holds text.
std::string ListRowText(const ListTexts& texts);

}  // namespace QN::ui
