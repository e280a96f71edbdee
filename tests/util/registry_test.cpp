/*
 * Tests the settings store that takes registry-style paths (a root key, a backslash-separated key
 * path and a value name) and keeps them as files under the temporary folder of a
 * QN::testing::TempSettings. Root and key names become folders, and a value lives in a file named
 * "=" followed by its value name, as the file paths built in the recent-list tests show. Tests
 * write with WriteRegistryValue, read back with ReadRegistryValue, and drive the recent-files list
 * through AddRecentFile and RemoveRecentFile. A TempSettings made inside a loop gives each row a
 * store of its own, and the rows' files are looked up in that newest folder.
 */
#include "util/registry.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace QN::util;

namespace {

// Ends with a backslash so that appending a value name gives a full path; it is also the key that
// AddRecentFile and RemoveRecentFile use for the product name these tests pass.
const std::string kKey = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\ORN Designer 2.0 Vorsel\\";

class Registry : public ::testing::Test {
protected:
    // The store every test starts from empty; the refusal and missing-key tests check that it is
    // still empty afterwards.
    QN::testing::TempSettings settings;
};

}  // namespace

TEST_F(Registry, RefusesPathsWithoutRootKeyAndValueName) {
    // Each path lacks an offered root in exact spelling, a non-empty key path or a value name.
    const std::string refused[] = {
        "HKEY_CURRENT_USER\\Recent",            // value directly under the root
        "HKCU\\SOFTWARE\\x\\y",                 // short root name
        "hkey_current_user\\SOFTWARE\\x\\y",    // root in other letter case
        "HKEY_USERS\\SOFTWARE\\x\\y",           // root not offered
        "HKEY_CURRENT_USER\\SOFTWARE\\x\\",     // empty value name
        "HKEY_CURRENT_USER\\\\y",               // empty key path
        "HKEY_CURRENT_USER\\SOFTWARE\\\\x\\y",  // empty key name inside the path
        "HKEY_CURRENT_USER",
        "",
    };
    for (const auto& path : refused) {
        // The "kept" sentinel shows that a refused read leaves its output untouched.
        std::string value = "kept";
        EXPECT_FALSE(WriteRegistryValue(path, "v", true)) << path;
        EXPECT_FALSE(ReadRegistryValue(path, value)) << path;
        EXPECT_EQ(value, "kept") << path;
    }
    EXPECT_TRUE(std::filesystem::is_empty(settings.Folder().Path()));
}

TEST_F(Registry, MissingKeyFailsButMissingValueOfExistingKeyReadsEmpty) {
    std::string value = "kept";
    // A key that does not exist fails the read. Writing with false fails too, since that write
    // does not create the key.
    EXPECT_FALSE(ReadRegistryValue(kKey + "Compiler", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(WriteRegistryValue(kKey + "Compiler", "Visual C++ 2008", false));

    // Writing with true creates the whole key chain. After that, a value missing from an existing
    // key reads as an empty string.
    ASSERT_TRUE(WriteRegistryValue(kKey + "ORN_lib", "/opt/orn/lib", true));
    EXPECT_TRUE(ReadRegistryValue(kKey + "Compiler", value));
    EXPECT_EQ(value, "");
    // The parent key exists now as well, without values.
    EXPECT_TRUE(ReadRegistryValue("HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\Compiler", value));
}

TEST_F(Registry, ValuesRoundTripAndAreReplacedPerRootAndKey) {
    // Holds the list separator, quotes, a backslash, CR/LF and a two-byte UTF-8 letter, and must
    // come back byte for byte.
    const std::string odd = "a;b\n\"c\"\\ \xC3\xA4\r\n";
    ASSERT_TRUE(WriteRegistryValue(kKey + "Recent", odd, true));
    ASSERT_TRUE(WriteRegistryValue(kKey + "Compiler", "Visual C++ 2008", true));
    // The key exists by now, so a write with false replaces the earlier value.
    ASSERT_TRUE(WriteRegistryValue(kKey + "Compiler", "Visual C++ 2010", false));
    // Names that are no file names on their own stay apart from each other.
    ASSERT_TRUE(WriteRegistryValue(kKey + "..", "dots", false));
    ASSERT_TRUE(WriteRegistryValue(kKey + "a/b", "slash", false));
    ASSERT_TRUE(WriteRegistryValue(kKey + "=x", "eq", false));
    // The same key path under another root is kept apart: the HKEY_CURRENT_USER row for "x" reads
    // empty, because its key exists only as a parent of kKey.
    ASSERT_TRUE(WriteRegistryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenor\\x", "machine", true));

    struct Row {
        std::string path, value;
    };
    const Row rows[] = {
        {kKey + "Recent", odd},
        {kKey + "Compiler", "Visual C++ 2010"},
        {kKey + "..", "dots"},
        {kKey + "a/b", "slash"},
        {kKey + "=x", "eq"},
        {kKey + "x", ""},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenor\\x", "machine"},
        {"HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\x", ""},
    };
    for (const auto& row : rows) {
        std::string value = "stale";
        EXPECT_TRUE(ReadRegistryValue(row.path, value)) << row.path;
        EXPECT_EQ(value, row.value) << row.path;
    }
    // A key named like a value file stays a key.
    EXPECT_TRUE(WriteRegistryValue(kKey + "Compiler\\y", "sub", true));
    std::string value;
    EXPECT_TRUE(ReadRegistryValue(kKey + "Compiler", value));
    EXPECT_EQ(value, "Visual C++ 2010");
}

TEST_F(Registry, WriteLeavesNoTemporaryFilesBehind) {
    ASSERT_TRUE(WriteRegistryValue(kKey + "DefaultDir", "/home/u/ORN Projects", true));
    ASSERT_TRUE(WriteRegistryValue(kKey + "DefaultDir", "/tmp", true));
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(settings.Folder().Path()))
        files += entry.is_regular_file();
    // Exactly one regular file after two writes, so nothing written on the way to replacing a
    // value remains.
    EXPECT_EQ(files, 1);
}

TEST_F(Registry, RecentFilesList) {
    const std::string recent = kKey + "Recent";
    const std::string product = "ORN Designer 2.0 Vorsel";
    struct Row {
        const char* stored;
        bool present;
        const char* file;
        std::string expected;
    };
    // The added name moves to the front and its other copies are dropped. Empty names go too, but
    // other duplicates stay: "a;;b;a;" plus "c" gives "c;a;b;a". The list is cut to eleven names,
    // so twelve stored names plus "new" keep "new" and 1 to 10.
    const Row rows[] = {
        {"a;b;c", true, "b", "b;a;c"},
        {"a;b;c", true, "a", "a;b;c"},
        {"", true, "a", "a"},
        {nullptr, false, "a", "a"},  // key exists, value missing: a new list
        {"a;;b;a;", true, "c", "c;a;b;a"},
        {"x;a;b", true, "a", "a;x;b"},
        {"1;2;3;4;5;6;7;8;9;10;11;12", true, "new", "new;1;2;3;4;5;6;7;8;9;10"},
        {"1;2;3;4;5;6;7;8;9;10;11;new", true, "new", "new;1;2;3;4;5;6;7;8;9;10"},
        // A name holding ";" is stored in quotes, and read back as one name.
        {"a;b", true, "/p/x;y/demo.orn", "\"/p/x;y/demo.orn\";a;b"},
        {"\"/p/x;y/demo.orn\";a", true, "a", "a;\"/p/x;y/demo.orn\""},
        {"\"/p/x;y/demo.orn\";a", true, "/p/x;y/demo.orn", "\"/p/x;y/demo.orn\";a"},
    };
    for (const auto& row : rows) {
        QN::testing::TempSettings fresh;
        if (row.present) ASSERT_TRUE(WriteRegistryValue(recent, row.stored, true));
        else ASSERT_TRUE(WriteRegistryValue(kKey + "Compiler", "", true));
        EXPECT_TRUE(AddRecentFile(row.file, product));
        std::string value;
        ASSERT_TRUE(ReadRegistryValue(recent, value));
        EXPECT_EQ(value, row.expected)
            << (row.stored ? row.stored : "(missing)") << " + " << row.file;
    }
}

// Any name survives the stored list, and a list written before quoting reads as it always did.
TEST(RecentList, NamesRoundTripAndPlainListsReadAsBefore) {
    const std::vector<std::string> odd{"/p/a;b.orn", "\"q", "plain", "", "a\"b", ";", "\"\";\""};
    // Quoting must carry semicolons, quotes and empty names through a join and split unchanged.
    EXPECT_EQ(SplitRecentList(JoinRecentList(odd)), odd);
    // Unquoted text splits at every ";" and keeps its empty names. A quote counts only when it is
    // closed right before ";" or the end.
    const std::pair<std::string, std::vector<std::string>> plain[] = {
        {"a;b", {"a", "b"}},           {"", {""}}, {"a;;b;", {"a", "", "b", ""}},
        {"\"open;x", {"\"open", "x"}},  // a quote left open is plain text
        {"\"a\"b;c", {"\"a\"b", "c"}},  // so is one not followed by ";" or the end
    };
    for (const auto& [stored, names] : plain) EXPECT_EQ(SplitRecentList(stored), names) << stored;
}

TEST_F(Registry, RecentFileStartsNoListWhileTheSettingsKeyIsMissing) {
    // Returns true, yet the following checks show that nothing is created while the product's key
    // is missing.
    EXPECT_TRUE(AddRecentFile("/home/u/demo.orn", "ORN Designer 2.0 Vorsel"));
    std::string value;
    EXPECT_FALSE(ReadRegistryValue(kKey + "Recent", value));
    EXPECT_TRUE(std::filesystem::is_empty(settings.Folder().Path()));
}

TEST_F(Registry, RecentFileWithTheSameFirstNameWritesNothing) {
    ASSERT_TRUE(WriteRegistryValue(kKey + "Recent", "a;b", true));
    const auto file = settings.Folder().Path() +
                      "/HKEY_CURRENT_USER/SOFTWARE/Quenor/ORN Designer 2.0 Vorsel/=Recent";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto before = std::filesystem::last_write_time(file);
    // The file's time is moved back an hour, so an unchanged time afterwards proves that no write
    // happened.
    std::filesystem::last_write_time(file, before - std::chrono::hours(1));
    EXPECT_TRUE(AddRecentFile("a", "ORN Designer 2.0 Vorsel"));
    EXPECT_EQ(std::filesystem::last_write_time(file), before - std::chrono::hours(1));
}

TEST_F(Registry, RemovingARecentFileKeepsTheOtherNamesInOrder) {
    const std::string recent = kKey + "Recent";
    const std::string product = "ORN Designer 2.0 Vorsel";
    struct Row {
        const char* stored;
        const char* file;
        const char* expected;  // null: nothing written
    };
    // A null expected means the name was absent and nothing is written. Otherwise every copy of
    // the name and every empty name is removed: "a;b;a;" minus "a" gives "b".
    const Row
        rows[] =
            {
                {"a;b;c", "b", "a;c"}, {"a;b;c", "a", "b;c"},  {"a;b;a;", "a", "b"},
                {"a", "a", ""},        {"a;;b", "c", nullptr}, {"", "a", nullptr},
                {"A;b", "a", nullptr},  // names compare byte for byte
            };
    for (const auto& row : rows) {
        QN::testing::TempSettings fresh;
        ASSERT_TRUE(WriteRegistryValue(recent, row.stored, true));
        const auto file = fresh.Folder().Path() +
                          "/HKEY_CURRENT_USER/SOFTWARE/Quenor/ORN Designer 2.0 Vorsel/=Recent";
        const auto old = std::filesystem::last_write_time(file) - std::chrono::hours(1);
        std::filesystem::last_write_time(file, old);
        EXPECT_TRUE(RemoveRecentFile(row.file, product));
        std::string value;
        ASSERT_TRUE(ReadRegistryValue(recent, value));
        EXPECT_EQ(value, row.expected ? row.expected : row.stored)
            << row.stored << " - " << row.file;
        // The file time must stay unchanged exactly for the rows that expect no write.
        EXPECT_EQ(std::filesystem::last_write_time(file) == old, row.expected == nullptr)
            << row.stored << " - " << row.file;
    }
    // No settings key: nothing is started.
    QN::testing::TempSettings empty;
    EXPECT_TRUE(RemoveRecentFile("a", product));
    EXPECT_TRUE(std::filesystem::is_empty(empty.Folder().Path()));
}

// A setting that cannot be written says so, and which and why, to whoever wrote it: a file where
// the key's folder goes, and a recent list that lies on a file system nothing can be written to.
TEST_F(Registry, AWriteThatFailsSaysWhichSettingAndWhy) {
    // A plain file where the key's folder must go makes the write fail.
    settings.Folder().Write("HKEY_CURRENT_USER/SOFTWARE/Quenor/blocked", "a file");
    const std::string blocked = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\blocked\\v";
    EXPECT_FALSE(WriteRegistryValue(blocked, "x", true));
    std::string text = RegistryWriteFailureText(blocked);
    // The failure text must begin with the fixed prefix and the path, and go on with a reason
    // after it.
    EXPECT_EQ(text.rfind("Cannot write the setting " + blocked + ": ", 0), 0u) << text;
    EXPECT_GT(text.size(), ("Cannot write the setting " + blocked + ": ").size()) << text;

    const std::string product = "ORN Designer 2.0 Vorsel";
    ASSERT_TRUE(WriteRegistryValue(kKey + "Compiler", "", true));
    // The recent list becomes a link to a file that can be read but not written. The non-empty
    // read shows that reading still works while the add fails.
    std::filesystem::create_symlink(
        "/proc/version", settings.Folder().Path() +
                             "/HKEY_CURRENT_USER/SOFTWARE/Quenor/ORN Designer 2.0 Vorsel/=Recent");
    std::string list;
    ASSERT_TRUE(ReadRegistryValue(RecentFilesPath(product), list));
    ASSERT_FALSE(list.empty());
    EXPECT_FALSE(AddRecentFile("/home/u/demo.orn", product));
    text = RegistryWriteFailureText(RecentFilesPath(product));
    EXPECT_EQ(text.rfind("Cannot write the setting " + RecentFilesPath(product) + ": ", 0), 0u)
        << text;
}
