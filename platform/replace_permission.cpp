/*
 * Works out, before anything is written, whether a rename may replace an existing file, by reading
 * attributes with statx. The target's own immutable or append-only mark is reported first, then
 * its folder's. Only then is the sticky-bit rule checked: it needs the target's owner (from the
 * caller's stat), the folder's owner and mode, the effective user and the CAP_FOWNER capability. A
 * refusal is the system's EPERM text with the reason in brackets.
 */
#include "platform/replace_permission.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace QN::platform {

namespace {

// The attributes the system keeps beside a file's mode are in mask; none known when it cannot
// tell.
struct statx Look(const std::string& path) {
    struct statx info {};
    // On failure the whole struct is zeroed, so stx_mask and stx_attributes_mask are 0 and every
    // later check reads "not known" rather than stale bytes.
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_MODE | STATX_UID, &info) != 0)
        info = {};
    return info;
}

std::string Marked(const struct statx& info, const std::string& what) {
    // An attribute counts only where the mask says the system can report it, so a file system
    // without attribute support never refuses.
    const unsigned long long attributes = info.stx_attributes & info.stx_attributes_mask;
    if (attributes & STATX_ATTR_IMMUTABLE) return what + " is marked immutable";
    if (attributes & STATX_ATTR_APPEND) return what + " is marked append-only";
    return {};
}

// Whether this process may act as the owner of any file (CAP_FOWNER), as root may.
bool MayActForAnyOwner() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    // When capget fails, fall back to the effective user being root.
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    // Capabilities come in 32-bit words: CAP_FOWNER is bit CAP_FOWNER % 32 of word CAP_FOWNER /
    // 32.
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

}  // namespace

std::string ReplaceRefusal(const std::string& target, const struct stat& info) {
    // A bare file name has an empty folder, which is looked up as the current one.
    const struct statx folder = Look(FolderOf(target).empty() ? "." : FolderOf(target));
    std::string why = Marked(Look(target), "it");
    if (why.empty()) why = Marked(folder, "its folder");
    const unsigned both = STATX_MODE | STATX_UID;
    // The sticky rule applies only when the folder's mode and owner were both reported; a zeroed
    // lookup skips it.
    if (why.empty() && (folder.stx_mask & both) == both && (folder.stx_mode & S_ISVTX) != 0 &&
        info.st_uid != ::geteuid() && folder.stx_uid != ::geteuid() && !MayActForAnyOwner())
        why =
            "it belongs to another user, and its folder's sticky bit lets only its owner "
            "replace it";
    if (why.empty()) return {};
    return std::generic_category().message(EPERM) + " (" + why + ")";
}

}  // namespace QN::platform
