#pragma once

#include "platform/settings_store.h"

#include <cstddef>
#include <string>
#include <vector>

// Settings ("registry values") named by one path: root, "\", key path, "\", value name, as in
// HKEY_CURRENT_USER\SOFTWARE\Quenor\ORN Designer 2.0 Vorsel\Compiler. The roots accepted are
// exactly HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CURRENT_CONFIG. None of these functions
// throws: every failure gives false.
namespace QN::util {

// true when the key exists: value then holds the text, or "" when the value is missing. false
// for a refused path, a missing key or an unreadable value; value is then unchanged.
bool ReadRegistryValue(const std::string& path, std::string& value);

// Writes the text value, replacing an old one. With create, a missing key and its parents are
// made; without it, a missing key gives false.
[[nodiscard]] bool WriteRegistryValue(const std::string& path, std::string value, bool create);

// What the user is told when WriteRegistryValue(path, ...) gave false: "Cannot write the setting
// " + path, followed by the system's reason for the last failed write of this thread where it
// gave one.
std::string RegistryWriteFailureText(const std::string& path);

// The value of an open key: the text, or "" when the value does not exist.
bool ReadRegistryString(const platform::SettingsKey& key, const std::string& name,
                        std::string& value);
[[nodiscard]] bool WriteRegistryString(const platform::SettingsKey& key, const std::string& name,
                                       const std::string& value);

// The most names the recent-files list holds: the file saved last and ten earlier ones.
inline constexpr std::size_t kRecentFilesMax = 11;

// The value path of the list "Recent" under the product's settings key: names separated by ";",
// newest first.
std::string RecentFilesPath(const std::string& product);

// The names of a stored recent-files list, in order, empty pieces kept. A name that holds ";" (or
// begins with a double quote) is stored in double quotes with its own quotes doubled, so that it
// stays one name; every other name is stored as it is, as lists written before read.
std::vector<std::string> SplitRecentList(const std::string& stored);
// The list as stored: the names joined by ";", each quoted as SplitRecentList reads it.
std::string JoinRecentList(const std::vector<std::string>& names);

// Puts file first in the recent-files list, keeping at most ten earlier names. Does nothing
// while the settings key does not exist, or when file already stands first. false when the list
// could not be written (RegistryWriteFailureText of RecentFilesPath says why).
[[nodiscard]] bool AddRecentFile(const std::string& file, const std::string& product);

// Takes every occurrence of file out of the recent-files list, keeping the other names in their
// order. Writes nothing when file is not listed or the settings key does not exist. false when
// the list could not be written.
[[nodiscard]] bool RemoveRecentFile(const std::string& file, const std::string& product);

}  // namespace QN::util
