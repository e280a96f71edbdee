#pragma once

// Who may read and write a file is more than its mode: an access list (stored as the extended
// attribute system.posix_acl_access) grants or denies named users and groups, and other extended
// attributes carry labels the user put there. A file that replaces another, or a copy kept of
// one, takes all of it, so that no write of ours widens who may read or write the user's file.

#include <string>
#include <sys/stat.h>

namespace QN::platform {

// Gives the new file open as fd the owner and group (as far as this user may), the extended
// attributes (the access list among them) and the permissions of the existing regular file like,
// whose stat is info; attributes fd holds that like lacks (a folder's default access list that a
// new file inherits) are dropped. false when an attribute cannot be kept: problem then says which
// and why, and the caller must not put fd in like's place.
bool TakePrivacyOf(int fd, const std::string& like, const struct stat& info, std::string& problem);

}  // namespace QN::platform
