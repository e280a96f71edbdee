/*
 * Named settings are read and written through a single path string that is checked and split into
 * a root, a key path and a value name, after which the key is opened and the value is used on it.
 * Write failures keep the system's error number per thread, so RegistryWriteFailureText can give
 * the reason later. The recent-files list is one ";"-separated value that SplitRecentList and
 * JoinRecentList convert, quoting names that hold ";". The Add and Remove functions read it,
 * rebuild it and write it back.
 */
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

// Splits at the first and the last backslash. For example, "HKEY_CURRENT_USER\SOFTWARE\X\Recent"
// gives root "HKEY_CURRENT_USER", keyPath "SOFTWARE\X" and valueName "Recent". A path with no
// backslash, another root, or an empty key path or value name gives nothing.
std::optional<ValuePath> SplitValuePath(const std::string& path) {
    const auto first = path.find('\\');
    if (first == std::string::npos) return std::nullopt;
    const std::string root = path.substr(0, first);
    if (root != "HKEY_LOCAL_MACHINE" && root != "HKEY_CURRENT_USER" &&
        root != "HKEY_CURRENT_CONFIG")
        return std::nullopt;
    const auto last = path.rfind('\\');
    // When the first and last backslash coincide, there is only a root and a value name, with no
    // key to open.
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
    // Exceptions from opening or using the key become false, so none of the public functions
    // throws.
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
    // Cleared first, so a failure that sets no errno records 0 rather than an error left over from
    // earlier work.
    errno = 0;
    const bool written =
        WithValue(path, create, [&](const platform::SettingsKey& key, const std::string& name) {
            return WriteRegistryString(key, name, value);
        });
    // Only failures overwrite the stored reason, so a later successful write does not clear it.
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

std::vector<std::string> SplitRecentList(const std::string& stored) {
    std::vector<std::string> names;
    std::size_t at = 0;
    for (;;) {
        std::string name;
        std::size_t next = stored.find(';', at);
        // A piece is read as quoted only when its first character is a double quote, and the
        // quote-aware scan below applies only then.
        if (at < stored.size() && stored[at] == '"') {
            // A quoted name ends at a lone quote that a ";" or the end follows; a quote left open
            // is taken as the plain text it then is.
            std::size_t i = at + 1;
            bool closed = false;
            for (; i < stored.size(); ++i) {
                if (stored[i] != '"') {
                    name += stored[i];
                } else if (i + 1 < stored.size() && stored[i + 1] == '"') {
                    name += '"';
                    ++i;
                } else {
                    // The closing quote counts only when ";" or the end of the text follows it. In
                    // "\"a\"x;b", the quote before x leaves the piece unclosed, so the first name
                    // is "\"a\"x" as written.
                    closed = i + 1 == stored.size() || stored[i + 1] == ';';
                    break;
                }
            }
            // After a closed quote, the next piece starts past the ";" that follows it. This
            // ignores the earlier find, which may have hit a ";" inside the quotes: in
            // "\"a;b\";c", next moves from 2 to 5, giving "a;b" and "c".
            if (closed) next = i + 1 == stored.size() ? std::string::npos : i + 1;
            else name = stored.substr(at, next == std::string::npos ? next : next - at);
        } else {
            name = stored.substr(at, next == std::string::npos ? next : next - at);
        }
        names.push_back(std::move(name));
        // Every call returns at least one piece, so an empty string gives one empty name.
        if (next == std::string::npos) return names;
        at = next + 1;
    }
}

std::string JoinRecentList(const std::vector<std::string>& names) {
    std::string stored;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) stored += ';';
        const std::string& name = names[i];
        // Quoting is needed only for a name holding ";" or starting with a quote. For example,
        // {"a;b", "c"} becomes "\"a;b\";c".
        if (name.find(';') == std::string::npos && (name.empty() || name[0] != '"')) {
            stored += name;
            continue;
        }
        stored += '"';
        for (const char c : name) stored += c == '"' ? std::string("\"\"") : std::string(1, c);
        stored += '"';
    }
    return stored;
}

bool AddRecentFile(const std::string& file, const std::string& product) {
    const std::string path = RecentFilesPath(product);
    std::string list;
    // A list that cannot be read, such as one whose settings key is missing, is left alone and
    // counts as success.
    if (!ReadRegistryValue(path, list)) return true;
    const auto pieces = SplitRecentList(list);
    // front() is safe because SplitRecentList never returns an empty vector.
    if (pieces.front() == file) return true;
    std::vector<std::string> updated{file};
    constexpr std::size_t keptNames = kRecentFilesMax - 1;
    // Only the first kRecentFilesMax - 1 stored pieces are looked at. Empty pieces and earlier
    // copies of file are dropped from them, so the result holds at most kRecentFilesMax names.
    for (std::size_t i = 0; i < pieces.size() && i < keptNames; ++i)
        if (!pieces[i].empty() && pieces[i] != file) updated.push_back(pieces[i]);
    return WriteRegistryValue(path, JoinRecentList(updated), true);
}

bool RemoveRecentFile(const std::string& file, const std::string& product) {
    const std::string path = RecentFilesPath(product);
    std::string list;
    if (!ReadRegistryValue(path, list)) return true;
    std::vector<std::string> updated;
    bool removed = false;
    for (const std::string& piece : SplitRecentList(list)) {
        if (piece == file) removed = true;
        if (piece == file || piece.empty()) continue;
        updated.push_back(piece);
    }
    // Without create, a key removed since the read is not made again, and the write then fails.
    return !removed || WriteRegistryValue(path, JoinRecentList(updated), false);
}

}  // namespace QN::util
