#include "platform/file_privacy.h"

#include <cerrno>
#include <map>
#include <optional>
#include <system_error>
#include <sys/xattr.h>
#include <unistd.h>

namespace QN::platform {

namespace {

constexpr char kAccessList[] = "system.posix_acl_access";

std::string Reason(int error) { return std::generic_category().message(error); }

// The names of the extended attributes of a path (or of fd, when path is null); nothing when the
// file system keeps none. An attribute list that grew while it was read is read again.
std::optional<std::map<std::string, std::string>> Attributes(const char* path, int fd, int& error) {
    std::map<std::string, std::string> found;
    std::string names;
    for (;;) {
        const ssize_t size = path ? ::listxattr(path, nullptr, 0) : ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return found;
            error = errno;
            return std::nullopt;
        }
        if (size == 0) return found;
        names.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = path ? ::listxattr(path, names.data(), names.size())
                                 : ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            error = errno;
            return std::nullopt;
        }
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        std::string value;
        for (;;) {
            const ssize_t size = path ? ::getxattr(path, name.c_str(), nullptr, 0)
                                      : ::fgetxattr(fd, name.c_str(), nullptr, 0);
            if (size < 0) break;  // gone since it was listed
            value.assign(static_cast<std::size_t>(size), '\0');
            const ssize_t got = path ? ::getxattr(path, name.c_str(), value.data(), value.size())
                                     : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                found[name] = std::move(value);
                break;
            }
            if (errno != ERANGE) break;
        }
    }
    return found;
}

std::string AttributeText(const std::string& name, const std::string& of) {
    return (name == kAccessList ? std::string("the access list")
                                : "the extended attribute " + name) +
           " of " + of;
}

}  // namespace

bool TakePrivacyOf(int fd, const std::string& like, const struct stat& info, std::string& problem) {
    // Owner and group first: a change of owner clears set-id bits, which the mode below brings
    // back. Only root may give a file away: another writer keeps at least the group, so that the
    // group that shared the file still shares it.
    struct stat made {};
    int groupError = 0;
    if (::fstat(fd, &made) == 0 && (made.st_uid != info.st_uid || made.st_gid != info.st_gid) &&
        ::fchown(fd, info.st_uid, info.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0)
        groupError = errno;

    int error = 0;
    const std::optional<std::map<std::string, std::string>> wanted =
        Attributes(like.c_str(), -1, error);
    if (!wanted) {
        problem = "the extended attributes of " + like + " cannot be read (" + Reason(error) + ")";
        return false;
    }
    // A writer outside the file's group gives the replacement a group of its own. That changes
    // nobody's access only where the group is granted what everybody is and no access list names
    // the group; anywhere else the file's group would lose what it had and the writer's group
    // gain it, so the file is not replaced.
    const mode_t mode = info.st_mode;
    if (groupError != 0 && (((mode >> 3) & 7) != (mode & 7) || wanted->count(kAccessList) != 0)) {
        problem = "the group of " + like + " cannot be kept (" + Reason(groupError) +
                  "), and its permissions grant that group what others do not have";
        return false;
    }
    const std::map<std::string, std::string> held =
        Attributes(nullptr, fd, error).value_or(std::map<std::string, std::string>{});
    for (const auto& [name, value] : *wanted) {
        const auto it = held.find(name);
        if (it != held.end() && it->second == value) continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            problem = AttributeText(name, like) + " cannot be kept (" + Reason(errno) + ")";
            return false;
        }
    }
    // An access list inherited from the folder may grant what the file's did not. (A label the
    // system sets on every new file, a security context, is the system's to keep.)
    if (held.count(kAccessList) != 0 && wanted->count(kAccessList) == 0 &&
        ::fremovexattr(fd, kAccessList) != 0) {
        problem = "an access list that " + like + " does not have cannot be removed (" +
                  Reason(errno) + ")";
        return false;
    }
    // With an access list the group bits are its mask: set after it, they are the same again.
    if (::fchmod(fd, info.st_mode & 07777) != 0) {
        problem = "the permissions of " + like + " cannot be kept (" + Reason(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace QN::platform
