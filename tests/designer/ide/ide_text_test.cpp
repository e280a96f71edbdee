/*
 * Checks that XmlEscape turns &, <, > and the double quote into entities and leaves apostrophes,
 * backslashes, $, %, @ and semicolons alone.
 */
#include "designer/ide/ide_text.h"

#include <gtest/gtest.h>

using QN::Designer::XmlEscape;

TEST(IdeText, XmlEscapeChangesOnlyTheFourMarkupCharacters) {
    EXPECT_EQ(XmlEscape("sim"), "sim");
    EXPECT_EQ(XmlEscape("R&D <A>\"x\""), "R&amp;D &lt;A&gt;&quot;x&quot;");
    EXPECT_EQ(XmlEscape("$(BDS)\\lib;%(X);@'y'"), "$(BDS)\\lib;%(X);@'y'");
}
