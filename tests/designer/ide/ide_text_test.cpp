#include "designer/ide/ide_text.h"

#include <gtest/gtest.h>

using QN::Designer::FolderPart;
using QN::Designer::XmlEscape;

TEST(IdeText, XmlEscapeChangesOnlyTheFourMarkupCharacters) {
    EXPECT_EQ(XmlEscape("sim"), "sim");
    EXPECT_EQ(XmlEscape("R&D <A>\"x\""), "R&amp;D &lt;A&gt;&quot;x&quot;");
    EXPECT_EQ(XmlEscape("$(BDS)\\lib;%(X);@'y'"), "$(BDS)\\lib;%(X);@'y'");
}

// One rule for every writer: the folder keeps a root's separator so that it still names the root.
TEST(IdeText, FolderPartOfPackagePaths) {
    const struct {
        const char* path;
        const char* folder;
    } rows[] = {
        {"C:\\pkgs\\util\\util.orn", "C:\\pkgs\\util"},
        {"C:\\util.orn", "C:\\"},
        {"\\util.orn", "\\"},  // a relative package with no package folder set
        {"\\\\server\\pkgs\\util.orn", "\\\\server\\pkgs"},
        {"\\\\util.orn", "\\\\"},
        {"C:util.orn", "C:"},
        {"/home/u/pkgs/util.orn", "/home/u/pkgs"},
        {"/util.orn", "/"},
        {"util.orn", ""},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(FolderPart(row.path), row.folder) << row.path;
}
