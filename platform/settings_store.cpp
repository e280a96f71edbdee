#include "platform/settings_store.h"

#include "platform/file_read.h"
#include "platform/text_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace QN::platform {

namespace {

// Key and value names may hold any byte, but a file name may not hold "/" or NUL and must not
// be "." or "..". Escaping a leading dot also keeps every stored name apart from the store's own
// temporary files, which begin with a dot.
std::string EncodeName(const std::string& name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool plain =
            c > 32 && c < 127 && c != '/' && c != '%' && c != '=' && !(c == '.' && i == 0);
        if (plain || c == ' ') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0x0F];
        }
    }
    return encoded;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

std::string SettingsDirectory() {
    if (const char* dir = std::getenv("ORN_SETTINGS_DIR"); dir && *dir) return dir;
    // The base-directory rules ignore a relative XDG_CONFIG_HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/Quenor";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config/Quenor";
}

std::optional<SettingsKey> SettingsKey::Open(const std::string& root, const std::string& keyPath,
                                             bool create) {
    const std::string base = SettingsDirectory();
    if (base.empty() || root.empty() || keyPath.empty()) return std::nullopt;
    std::vector<std::string> folders{base, base + "/" + EncodeName(root)};
    std::string::size_type start = 0;
    for (;;) {
        const auto end = keyPath.find('\\', start);
        const std::string name =
            keyPath.substr(start, end == std::string::npos ? end : end - start);
        if (name.empty()) return std::nullopt;
        folders.push_back(folders.back() + "/" + EncodeName(name));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (create) {
        // The store's own folder may need its parents too (~/.config on a fresh account).
        for (auto slash = base.find('/', 1); slash != std::string::npos;
             slash = base.find('/', slash + 1))
            MakeFolder(base.substr(0, slash));
        for (const auto& folder : folders)
            if (!MakeFolder(folder)) return std::nullopt;
    } else if (!IsFolder(folders.back())) {
        return std::nullopt;
    }
    return SettingsKey(folders.back());
}

std::string SettingsKey::ValueFile(const std::string& name) const {
    // "=" is always escaped in names, so a value file never collides with a subkey's folder.
    return folder_ + "/=" + EncodeName(name);
}

// Read as any user file is: a FIFO or device put where a value belongs is refused at once
// rather than waited on, so that a start never hangs on the settings.
bool SettingsKey::ReadText(const std::string& name, std::string& value) const {
    std::optional<std::string> text = ReadFileBytes(ValueFile(name));
    if (!text) {
        if (!ReadFoundNothing()) return false;
        value.clear();
        return true;
    }
    value = std::move(*text);
    return true;
}

bool SettingsKey::WriteText(const std::string& name, const std::string& value) const {
    return WriteFileAtomically(ValueFile(name), value);
}

}  // namespace QN::platform
