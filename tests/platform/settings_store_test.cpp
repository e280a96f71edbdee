#include "platform/settings_store.h"

#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <stdlib.h>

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
