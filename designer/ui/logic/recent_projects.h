#pragma once

// File > Recent Projects: the entries listed from the stored recent-files list, and what
// choosing one does.

#include <string>
#include <vector>

namespace QN::ui {

struct RecentEntry {
    std::string file;
    std::string text;  // the menu item's text: "&1 " and the file, its "&" doubled
    bool operator==(const RecentEntry&) const = default;
};

// The entries of the stored list (names separated by ";", newest first): each name once, in
// stored order, empty pieces left out, at most as many as the list holds. Items one to nine
// get their digit as the shortcut key.
std::vector<RecentEntry> RecentProjectEntries(const std::string& stored);

// The entries of the product's stored list; none while the settings hold no list.
std::vector<RecentEntry> ReadRecentProjects(const std::string& product);

// What choosing an entry does: open the file as Open does, or, when no file is there any more,
// take it out of the stored list and show message.
struct RecentChoice {
    bool open = false;
    std::string message;
    bool operator==(const RecentChoice&) const = default;
};
RecentChoice ChooseRecentProject(const std::string& file, const std::string& product);

// "The project file\n\n" + file + "\n\nno longer exists. It has been removed from the recent
// projects."
std::string RecentProjectGoneMessage(const std::string& file);

}  // namespace QN::ui
