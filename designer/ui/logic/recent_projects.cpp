/*
 * Turns the stored recent-projects text into numbered menu entries and handles picking an entry
 * whose file is gone. ReadRecentProjects reads the text from the registry and hands it to
 * RecentProjectEntries, which drops empty and repeated files and stops at util::kRecentFilesMax.
 * ChooseRecentProject removes a missing file from the list, and its message says whether that
 * removal could be written.
 */
#include "designer/ui/logic/recent_projects.h"

#include "util/paths.h"
#include "util/registry.h"
#include "util/strings.h"

#include <algorithm>

namespace QN::ui {

namespace {

// A menu text shows "&" as a shortcut mark; "&&" shows one "&".
std::string MenuLiteral(const std::string& text) {
    // Doubles each "&" so it shows as itself; for example, "A&B" becomes "A&&B".
    std::string literal;
    for (const char c : text) {
        literal += c;
        if (c == '&') literal += '&';
    }
    return literal;
}

std::string EntryNumber(std::size_t number) {
    // Entries 1 to 9 get "&" before the digit, which makes the digit the shortcut; from 10 onward
    // the number is plain. For example, the first entry reads "&1 " followed by the path.
    return number <= 9 ? "&" + std::to_string(number) : std::to_string(number);
}

}  // namespace

std::vector<RecentEntry> RecentProjectEntries(const std::string& stored) {
    std::vector<RecentEntry> entries;
    for (const std::string& file : util::SplitRecentList(stored)) {
        // The limit is checked against entries kept, so skipped empty or repeated files do not use
        // up places.
        if (entries.size() == util::kRecentFilesMax) break;
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const RecentEntry& e) { return e.file == file; });
        if (file.empty() || listed) continue;
        entries.push_back({file, EntryNumber(entries.size() + 1) + " " + MenuLiteral(file)});
    }
    return entries;
}

std::vector<RecentEntry> ReadRecentProjects(const std::string& product) {
    std::string stored;
    if (!util::ReadRegistryValue(util::RecentFilesPath(product), stored)) return {};
    return RecentProjectEntries(stored);
}

RecentChoice ChooseRecentProject(const std::string& file, const std::string& product) {
    // An existing regular file is opened with no message; anything else, a folder included, counts
    // as gone.
    if (util::IsRegularFile(file)) return {true, ""};
    // If the list could not be rewritten, the message names the registry failure instead of
    // claiming the entry was removed.
    if (!util::RemoveRecentFile(file, product))
        return {false, "The project file\n\n" + file + "\n\nno longer exists. " +
                           util::RegistryWriteFailureText(util::RecentFilesPath(product)) + "."};
    return {false, RecentProjectGoneMessage(file)};
}

std::string RecentProjectGoneMessage(const std::string& file) {
    return "The project file\n\n" + file +
           "\n\nno longer exists. It has been removed from the recent projects.";
}

}  // namespace QN::ui
