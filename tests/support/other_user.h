#pragma once

// Work done as a user who cannot read what a dropped permission closes to it. Root reads a file of
// mode 000 all the same, so as root the work runs in a child process that becomes the user
// nobody; as anybody else it runs in place, where mode 000 already closes the file. Only root
// without a user nobody cannot try it: then nothing runs and the caller skips with the reason.

#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace QN::testing {

struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
    bool inPlace = false;  // not root: the work runs in this process, as its own user
    std::string why;       // why none can be had; empty when one can
};

inline OtherUser FindOtherUser() {
    OtherUser user;
    if (::geteuid() != 0) {
        user.inPlace = true;
        user.uid = ::geteuid();
        user.gid = ::getegid();
        return user;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) {
        user.why = "the tests run as root and there is no user nobody to drop a permission for";
        return user;
    }
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
    return user;
}

// The text work gives, as the other user; work's text comes back through a pipe from the child.
// Nothing when the child could not become the user or ended without a word.
inline std::optional<std::string> RunAs(const OtherUser& user,
                                        const std::function<std::string()>& work) {
    if (user.inPlace) return work();
    int pipe[2];
    if (::pipe(pipe) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(pipe[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
            ::_exit(2);
        const std::string text = work();
        const char* at = text.data();
        for (std::size_t left = text.size(); left > 0;) {
            const ssize_t written = ::write(pipe[1], at, left);
            if (written <= 0) ::_exit(3);
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace QN::testing
