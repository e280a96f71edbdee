/*
 * Tests the identity helpers against what the system itself reports: fresh UUID text, the test
 * program's folder and version, the host name in two forms and the effective user's name. Expected
 * values come from build definitions, gethostname and the password database, so the tests follow
 * whichever machine runs them.
 */
#include "util/identity.h"

#include "orn_version.h"
#include "util/strings.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <regex>
#include <set>
#include <unistd.h>

using namespace QN::util;

TEST(NewUuid, IsLowerCaseVersion4TextWithoutBraces) {
    // Version 4 text: the third group starts with 4 and the fourth with 8, 9, a or b. Only
    // lowercase hex is accepted.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = NewUuid();
        ASSERT_EQ(id.size(), 36u);
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(ExeDirectory, IsTheTestProgramsFolderWithOrWithoutTheSeparator) {
    const std::string withSeparator = ExeDirectory(true);
    const std::string without = ExeDirectory(false);
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(withSeparator, without + "/");
    // The test program is built into its test folder of the build tree.
    EXPECT_EQ(without, std::string(ORN_TEST_BINARY_DIR));
}

TEST(VersionText, OwnProgramHasTheBuildVersionOtherFilesNone) {
    EXPECT_EQ(ExeVersionText(), ORN_VERSION_TEXT);
    EXPECT_FALSE(ExeVersionText().empty());
    EXPECT_EQ(FileVersionText("/proc/self/exe"), ORN_VERSION_TEXT);
    EXPECT_EQ(FileVersionText(ORN_TEST_DATA_DIR), "");
    EXPECT_EQ(FileVersionText("/no/such/file"), "");
}

TEST(ComputerName, NetBiosFormIsTheUpperCasedShortHostName) {
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string shortName(host);
    // When the host name has no dot, find returns npos and substr keeps the whole name.
    shortName = shortName.substr(0, shortName.find('.'));
    EXPECT_EQ(LocalComputerName(ComputerNameNetBIOS), ToUpperAscii(shortName));
    EXPECT_EQ(LocalComputerName(ComputerNameDnsFullyQualified), std::string(host));
}

TEST(CurrentUserName, IsTheNameOfTheUserWeRunAs) {
    const passwd* entry = getpwuid(geteuid());
    if (!entry) GTEST_SKIP() << "no password entry for this user id";
    EXPECT_EQ(CurrentUserName(), entry->pw_name);
}
