#include "platform/settings_store.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

using QN::platform::SettingsDirectory;

TEST(SettingsDirectory, OverrideThenXdgConfigHomeThenHome) {
    struct Row {
        const char* override_;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Row rows[] = {
        {"/tmp/s", "/x", "/h", "/tmp/s"},
        {nullptr, "/x", "/h", "/x/Quenor"},
        {"", "/x", "/h", "/x/Quenor"},
        {nullptr, nullptr, "/h", "/h/.config/Quenor"},
        {nullptr, "relative", "/h", "/h/.config/Quenor"},
    };
    QN::testing::ScopedEnvironment environment;
    auto set = [&environment](const char* name, const char* value) {
        if (value) environment.Set(name, value);
        else environment.Unset(name);
    };
    for (const auto& row : rows) {
        set("ORN_SETTINGS_DIR", row.override_);
        set("XDG_CONFIG_HOME", row.xdg);
        set("HOME", row.home);
        EXPECT_EQ(SettingsDirectory(), row.expected);
    }
}

// A value whose file is not a file (a FIFO, a folder) cannot be read, and says so at once: the
// start of a program that reads its settings never waits on a FIFO for a writer. A missing value
// reads as empty, as before.
TEST(SettingsKey, AValueThatIsNoFileIsRefusedAtOnce) {
    QN::testing::TempSettings settings;
    const auto key = QN::platform::SettingsKey::Open("HKEY_CURRENT_USER", "SOFTWARE\\Quenor", true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->WriteText("kept", "text"));
    const std::string folder = settings.Folder() / "HKEY_CURRENT_USER/SOFTWARE/Quenor/";
    ASSERT_EQ(mkfifo((folder + "=position").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "=HelpFile").c_str(), 0700), 0);
    for (const char* name : {"position", "HelpFile"}) {
        std::string value = "unchanged";
        EXPECT_FALSE(key->ReadText(name, value)) << name;
        EXPECT_EQ(value, "unchanged") << name;
    }
    std::string value = "unchanged";
    EXPECT_TRUE(key->ReadText("missing", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(key->ReadText("kept", value));
    EXPECT_EQ(value, "text");
}
