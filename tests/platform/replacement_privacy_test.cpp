// Who may read or write a file is its mode, its access list and, for the user's own labels, its
// extended attributes. A file that replaces another keeps all of them; a copy kept of a file
// takes them from that file; neither is ever open to more people than the file was.
#include "platform/file_set.h"
#include "platform/file_read.h"

#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace QN::platform;

namespace {

// What a command prints; nothing when it cannot be run or fails.
std::optional<std::string> Output(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        text.append(chunk, got);
    if (::pclose(pipe) != 0) return std::nullopt;
    return text;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The access list as getfacl prints it, without the lines naming the file.
std::string AccessList(const std::string& path) {
    return Output("getfacl --omit-header " + Quoted(path)).value_or("(none)");
}

std::string UserAttribute(const std::string& path, const std::string& name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A file read by its group and written by a named user alone, with a label of the user's: the
// access list widens the mode's group bits (its mask) to read and write, so a file that loses
// the list but keeps the mode lets the whole group write.
void MakePrivate(const std::string& path) {
    ASSERT_EQ(::chown(path.c_str(), 0, 65534), 0);  // the group of the user nobody
    ASSERT_TRUE(Output("setfacl -m u::rw-,g::r--,o::---,u:daemon:rw-,m::rw- " + Quoted(path)));
    const std::string label = "kept";
    ASSERT_EQ(::setxattr(path.c_str(), "user.label", label.data(), label.size(), 0), 0);
}

struct Way {
    const char* name;
    bool copy;  // a copy kept of the file beside it, else its replacement
    std::function<bool(const std::string& file, const std::string& written)> write;
};

const std::vector<Way> kWays = {
    {"single write", false,
     [](const std::string& file, const std::string&) { return WriteFileAtomically(file, "new"); }},
    {"one of a set", false,
     [](const std::string& file, const std::string&) {
         FileSet files(FolderOf(file) + ".p.orn.~journal");
         return files.Stage(file, "new") != nullptr && files.Commit();
     }},
    {"a copy in a set", true,
     [](const std::string& file, const std::string& copy) {
         FileSet files(FolderOf(file) + ".p.orn.~journal");
         return files.Stage(copy, "old", file) != nullptr && files.Commit();
     }},
    {"a copy alone", true,
     [](const std::string& file, const std::string& copy) {
         return WriteNewFile(copy, "old", file) == NewFileResult::Written;
     }},
};

TEST(ReplacementPrivacy, ReplacementsAndCopiesKeepTheModeAccessListAndLabels) {
    if (!Output("getfacl --version")) GTEST_SKIP() << "getfacl is not installed";
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        QN::testing::TempFolder folder;
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
        const std::string file = folder.Write("a.h", "old");
        const std::string copy = folder / "a.h.replaced";
        MakePrivate(file);
        const std::string list = AccessList(file);
        ASSERT_NE(list.find("user:daemon:rw-"), std::string::npos) << list;
        const mode_t mode = ModeOf(file);
        ASSERT_TRUE(way.write(file, copy)) << WriteFailureText(way.copy ? copy : file);
        const std::string written = way.copy ? copy : file;
        EXPECT_EQ(AccessList(written), list);
        EXPECT_EQ(ModeOf(written), mode);
        EXPECT_EQ(UserAttribute(written, "user.label"), "kept");
        // A member of the owning group still cannot write it (as root the check runs as nobody).
        const QN::testing::OtherUser user = QN::testing::FindOtherUser();
        if (!user.why.empty() || user.inPlace) continue;
        EXPECT_EQ(QN::testing::RunAs(user,
                                     [&] {
                                         return std::string(::access(written.c_str(), W_OK) == 0
                                                                ? "writable"
                                                                : "closed");
                                     }),
                  "closed");
    }
}

// A copy of a file only its owner may read is only its owner's, whatever the umask.
TEST(ReplacementPrivacy, ACopyOfAPrivateFileIsPrivate) {
    for (const Way& way : kWays) {
        if (!way.copy) continue;
        SCOPED_TRACE(way.name);
        QN::testing::TempFolder folder;
        const std::string file = folder.Write("a.h", "old");
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        const std::string copy = folder / "a.h.replaced";
        const mode_t mask = ::umask(022);
        const bool written = way.write(file, copy);
        ::umask(mask);
        ASSERT_TRUE(written) << WriteFailureText(copy);
        EXPECT_EQ(ModeOf(copy), 0600u);
    }
}

// A new file in a folder whose default access list grants what the replaced file's did not
// takes the file's, not the folder's.
TEST(ReplacementPrivacy, AFolderDefaultListDoesNotWidenAReplacement) {
    if (!Output("getfacl --version")) GTEST_SKIP() << "getfacl is not installed";
    QN::testing::TempFolder folder;
    const std::string file = folder.Write("a.h", "old");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(Output("setfacl -d -m u:daemon:rw- " + Quoted(folder.Path())));
    const std::string list = AccessList(file);
    ASSERT_TRUE(WriteFileAtomically(file, "new")) << WriteFailureText(file);
    EXPECT_EQ(AccessList(file), list);
    EXPECT_EQ(ModeOf(file), 0600u);
}

}  // namespace
