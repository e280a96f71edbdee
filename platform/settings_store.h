#pragma once

#include <optional>
#include <string>

// The file-backed store that stands in for the registry. Each key is a folder, each text value a
// file holding the value's bytes, under SettingsDirectory(): the root key's name, then one folder
// per key name. Names are kept readable; bytes that a file name cannot hold are written as %XX.
// As in the registry, a key can exist without a value, which then reads as the empty text.
// Names are compared exactly (letter case included).
namespace QN::platform {

// $ORN_SETTINGS_DIR when set, else $XDG_CONFIG_HOME (default ~/.config) + "/Quenor"; "" when
// neither a variable nor a home folder is known.
std::string SettingsDirectory();

// One open key. Open and the operations never throw: every failure gives nothing or false.
class SettingsKey {
public:
    // keyPath holds the key names separated by "\"; an empty name anywhere refuses the path.
    // Without create, a missing key gives nothing; with it, the key and its parents are made.
    static std::optional<SettingsKey> Open(const std::string& root, const std::string& keyPath,
                                           bool create);

    // true and the text when the value exists, true and "" when it does not; false when the
    // value cannot be read (value unchanged).
    bool ReadText(const std::string& name, std::string& value) const;

    // Replaces the value atomically: the text goes to a temporary file renamed over the value.
    [[nodiscard]] bool WriteText(const std::string& name, const std::string& value) const;

private:
    explicit SettingsKey(std::string folder) : folder_(std::move(folder)) {}
    std::string ValueFile(const std::string& name) const;

    std::string folder_;
};

}  // namespace QN::platform
