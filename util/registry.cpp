#include "util/registry.h"

#include "util/strings.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace QN::util {

namespace {

struct ValuePath {
    std::string root;
    std::string keyPath;
    std::string valueName;
};

std::optional<ValuePath> SplitValuePath(const std::string& path) {
    const auto first = path.find('\\');
    if (first == std::string::npos) return std::nullopt;
    const std::string root = path.substr(0, first);
    if (root != "HKEY_LOCAL_MACHINE" && root != "HKEY_CURRENT_USER" &&
        root != "HKEY_CURRENT_CONFIG")
        return std::nullopt;
    const auto last = path.rfind('\\');
    if (last == first) return std::nullopt;  // a value directly under the root
    ValuePath split{root, path.substr(first + 1, last - first - 1), path.substr(last + 1)};
    if (split.keyPath.empty() || split.valueName.empty()) return std::nullopt;
    return split;
}

}  // namespace

bool ReadRegistryString(const platform::SettingsKey& key, const std::string& name,
                        std::string& value) {
    return key.ReadText(name, value);
}

bool WriteRegistryString(const platform::SettingsKey& key, const std::string& name,
                         const std::string& value) {
    return key.WriteText(name, value);
}

namespace {

// Opens the key of path and hands it and the value name to use; false for a refused path, a key
// that cannot be opened, or any failure inside.
template <typename Use>
bool WithValue(const std::string& path, bool create, Use use) {
    try {
        const auto split = SplitValuePath(path);
        if (!split) return false;
        const auto key = platform::SettingsKey::Open(split->root, split->keyPath, create);
        return key && use(*key, split->valueName);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool ReadRegistryValue(const std::string& path, std::string& value) {
    return WithValue(path, false, [&](const platform::SettingsKey& key, const std::string& name) {
        return ReadRegistryString(key, name, value);
    });
}

namespace {

// The system's reason for the last failed write of this thread, 0 when it gave none.
thread_local int lastWriteError = 0;

}  // namespace

bool WriteRegistryValue(const std::string& path, std::string value, bool create) {
    errno = 0;
    const bool written =
        WithValue(path, create, [&](const platform::SettingsKey& key, const std::string& name) {
            return WriteRegistryString(key, name, value);
        });
    if (!written) lastWriteError = errno;
    return written;
}

std::string RegistryWriteFailureText(const std::string& path) {
    std::string text = "Cannot write the setting " + path;
    if (lastWriteError != 0) text += ": " + std::generic_category().message(lastWriteError);
    return text;
}

std::string RecentFilesPath(const std::string& product) {
    return "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\" + product + "\\Recent";
}

bool AddRecentFile(const std::string& file, const std::string& product) {
    const std::string path = RecentFilesPath(product);
    std::string list;
    if (!ReadRegistryValue(path, list)) return true;
    const auto pieces = SplitString(list, ';');
    if (pieces.front() == file) return true;
    std::string updated = file;
    constexpr std::size_t keptNames = kRecentFilesMax - 1;
    for (std::size_t i = 0; i < pieces.size() && i < keptNames; ++i)
        if (!pieces[i].empty() && pieces[i] != file) updated += ";" + pieces[i];
    return WriteRegistryValue(path, updated, true);
}

bool RemoveRecentFile(const std::string& file, const std::string& product) {
    const std::string path = RecentFilesPath(product);
    std::string list;
    if (!ReadRegistryValue(path, list)) return true;
    std::string updated;
    bool removed = false;
    for (const std::string& piece : SplitString(list, ';')) {
        if (piece == file) removed = true;
        if (piece == file || piece.empty()) continue;
        if (!updated.empty()) updated += ";";
        updated += piece;
    }
    return !removed || WriteRegistryValue(path, updated, false);
}

}  // namespace QN::util
