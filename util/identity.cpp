/*
 * Answers questions about the machine and the running program through POSIX and Linux calls, with
 * the empty text standing for a failure. The program's own path comes from the /proc/self/exe
 * link, which ExeDirectory trims to its folder and FileVersionText compares by device and inode.
 * FindBesideProgram tries each candidate folder in order through Holds, and LocalComputerName
 * splits the host name at its first dot.
 */
#include "util/identity.h"

#include "orn_version.h"
#include "util/paths.h"
#include "util/strings.h"

#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace QN::util {

namespace {

std::string ExeFileName() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // A count below the buffer size proves the whole name fit; readlink writes no terminator,
        // so n gives the length.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);  // the name may have been cut: try a larger buffer
    }
}

bool Holds(const std::string& folder, const std::string& probe, bool executable) {
    const std::string file = folder + "/" + probe;
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return !executable || access(file.c_str(), X_OK) == 0;
}

std::string HostName() {
    std::array<char, 256> buffer{};
    // One byte of the zero-filled buffer is held back, so a truncated name still ends in a
    // terminator.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return std::string(buffer.data());
}

}  // namespace

std::string CurrentUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and 16384 bytes is then used.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return found->pw_name;
    // Containers often run under a user id without a password entry.
    const char* fromEnvironment = std::getenv("USER");
    return fromEnvironment ? fromEnvironment : "";
}

std::string LocalComputerName(int nameType) {
    const std::string host = HostName();
    const auto dot = host.find('.');
    // For host pc1.office.local: NetBIOS PC1, host name pc1, domain office.local, fully qualified
    // the whole. Without a dot, find gives npos and substr takes the whole name.
    switch (nameType) {
        case ComputerNameNetBIOS: return ToUpperAscii(host.substr(0, dot));
        case ComputerNameDnsHostname: return host.substr(0, dot);
        case ComputerNameDnsDomain: return dot == std::string::npos ? "" : host.substr(dot + 1);
        case ComputerNameDnsFullyQualified: return host;
        default: return {};
    }
}

std::string NewUuid() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // getrandom may fill fewer bytes than asked, so the loop goes on; a failure gives no
        // identifier rather than a partly random one.
        if (n <= 0) return {};
        filled += static_cast<std::size_t>(n);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    // Hyphens before bytes 4, 6, 8 and 10 group the 16 bytes as 4-2-2-2-6, giving 32 digits plus 4
    // hyphens.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string ExeDirectory(bool trailingSeparator) {
    std::string folder = ExeFileName();
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos) return {};
    folder.resize(slash + 1);
    // For /opt/orn/bin/orn this keeps /opt/orn/bin/ and then /opt/orn/bin; a program directly
    // under the root keeps "/" either way.
    if (!trailingSeparator && folder.size() > 1) folder.pop_back();
    return folder;
}

std::string FileVersionText(const std::string& file) {
    struct stat asked {};
    struct stat self {};
    if (stat(file.c_str(), &asked) != 0 || stat("/proc/self/exe", &self) != 0) return {};
    // Comparing device and inode rather than text matches the program under any spelling of its
    // path or through a link.
    if (asked.st_dev != self.st_dev || asked.st_ino != self.st_ino) return {};
    return ORN_VERSION_TEXT;
}

std::string ExeVersionText() { return ORN_VERSION_TEXT; }

std::string FindBesideProgram(const std::string& programFolder,
                              const std::vector<std::string>& relatives, const std::string& probe,
                              bool executable) {
    if (programFolder.empty()) return "";
    for (const std::string& relative : relatives) {
        // From /opt/orn/bin with ../libexec the normalised folder is /opt/orn/libexec.
        const std::string folder = WithoutFinalSeparator(
            (std::filesystem::path(programFolder) / relative).lexically_normal().string());
        if (Holds(folder, probe, executable)) return folder;
    }
    return "";
}

}  // namespace QN::util
