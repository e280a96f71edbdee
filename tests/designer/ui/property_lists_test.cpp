/*
 * Tests the per-configuration list texts behind the list editors, and the trigger names offered
 * for handlers. PerConfigurationLists loads five texts: slot 0 holds entries shared by every
 * configuration, and slots 1 to 4 hold each configuration's own entries. Box(i) shows the shared
 * entries first, then box i's own entries. Store hands the five texts back. Entries are split on
 * commas or blanks, and an empty entry, or one holding a blank, is written back quoted. The
 * trigger helpers put the six kernel event names first and sort the remaining names without regard
 * to case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/ui/logic/property_edit_lists.h"
#include "designer/ui/logic/property_edit_triggers.h"

namespace QN::ui {
namespace {

using Items = std::vector<std::string>;

// Each case loads the texts, reads configuration 1's box and checks what Store returns. For
// example, {"a,", ",x"} gives box 1 as a, empty, empty, x, because a trailing or leading comma
// still marks an entry on its side. Blank-separated "d e" returns comma-joined as "d,e".
TEST(PropertyLists, BoxesShowSharedEntriesFirstAndHandBackOwnEntries) {
    struct Case {
        ListTexts in;
        Items debugBox;
        ListTexts out;
    };
    const Case cases[] = {
        {{"a", "x", "", "", ""}, {"a", "x"}, {"a", "x", "", "", ""}},
        {{"", "x,y", "", "", "z"}, {"x", "y"}, {"", "x,y", "", "", "z"}},
        {{"a,b", "", "", "", ""}, {"a", "b"}, {"a,b", "", "", "", ""}},
        // Entries that are empty strings survive the round trip in every box.
        {{"\"\"", "x", "", "", ""}, {"", "x"}, {"\"\"", "x", "", "", ""}},
        {{"a", "\"\"", "", "", ""}, {"a", ""}, {"a", "\"\"", "", "", ""}},
        {{"a,", ",x", "", "", ""}, {"a", "", "", "x"}, {"a,", ",x", "", "", ""}},
        // A blank separates on reading; an entry holding one comes back quoted.
        {{"\"C:\\Program Files\\x\"", "d e", "", "", ""},
         {"C:\\Program Files\\x", "d", "e"},
         {"\"C:\\Program Files\\x\"", "d,e", "", "", ""}},
    };
    for (const Case& c : cases) {
        PerConfigurationLists lists;
        lists.Load(c.in);
        EXPECT_EQ(lists.Box(1), c.debugBox) << c.in[0] << " | " << c.in[1];
        EXPECT_EQ(lists.Store(), c.out) << c.in[0] << " | " << c.in[1];
    }
}

TEST(PropertyLists, AddingAndRemovingKeepSharedEntriesInFront) {
    PerConfigurationLists lists;
    lists.Load({"a", "x", "", "", "r"});
    // Adding on box 0 makes "b" a shared entry, so it shows in every box after "a" and before that
    // box's own entries.
    lists.Add(0, "b");
    EXPECT_EQ(lists.Box(1), (Items{"a", "b", "x"}));
    EXPECT_EQ(lists.Box(4), (Items{"a", "b", "r"}));
    lists.Add(1, "y");
    EXPECT_EQ(lists.Box(1), (Items{"a", "b", "x", "y"}));
    EXPECT_EQ(lists.Store(), (ListTexts{"a,b", "x,y", "", "", "r"}));

    // A shared entry chosen on a configuration's box stays; own entries go.
    lists.Remove(1, {0, 3});
    // Index 0 of box 1 is the shared "a", which stays; index 3 is the own entry "y", which goes,
    // leaving a, b, x.
    EXPECT_EQ(lists.Box(1), (Items{"a", "b", "x"}));
    // Removing on the shared box takes the entry from every box.
    lists.Remove(0, {0});
    EXPECT_EQ(lists.Box(0), (Items{"b"}));
    EXPECT_EQ(lists.Box(1), (Items{"b", "x"}));
    EXPECT_EQ(lists.Box(2), (Items{"b"}));
    // Box 0 now holds only "b"; index 0 removes it, and index 7, past the end, is passed over
    // without error.
    lists.Remove(0, {0, 7});
    EXPECT_EQ(lists.Store(), (ListTexts{"", "x", "", "", "r"}));
}

// The row shows "(Strings)" as soon as any one of the five texts is non-empty.
TEST(PropertyLists, RowTextSaysWhetherAnyListHoldsText) {
    EXPECT_EQ(ListRowText({"", "", "", "", ""}), "");
    EXPECT_EQ(ListRowText({"", "", "", "", "x"}), "(Strings)");
}

// Names are split on blanks and sorted without regard to case, after the fixed kernel names. The
// sort keeps given order among equal names, and "_x" sorts after letters and digits.
TEST(PropertyTriggers, KernelEventsLeadTheSortedNames) {
    const Items kernel = KernelEventNames();
    ASSERT_EQ(kernel, (Items{"ORN::eReset()", "ORN::eIdle()", "ORN::eStop()", "ORN::eTick()",
                             "ORN::eRtTick()", "ORN::eDelta()"}));
    struct Case {
        std::string names;
        Items sorted;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {" out1 In2 in1", {"in1", "In2", "out1"}},
        // Equal but for case: the given order stays, whatever the machine's locale.
        {" b B a A b", {"a", "A", "b", "B", "b"}},
        {" _x z Z9 a", {"a", "z", "Z9", "_x"}},
    };
    for (const Case& c : cases) {
        Items expected = kernel;
        expected.insert(expected.end(), c.sorted.begin(), c.sorted.end());
        EXPECT_EQ(TriggerListItems(c.names), expected) << '"' << c.names << '"';
    }
    // The row text joins names with bare commas, putting kernel names first even when they were
    // given after others.
    EXPECT_EQ(TriggersRowText({}), "");
    EXPECT_EQ(TriggersRowText({"b", "ORN::eTick()", "a"}), "ORN::eTick(),a,b");
}

}  // namespace
}  // namespace QN::ui
