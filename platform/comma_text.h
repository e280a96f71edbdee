#pragma once

#include <string>
#include <vector>

namespace QN::platform {

// Joins items into the class library's comma text, the form the list settings are stored in:
// items joined by ","; an item holding a blank, a control character, a comma or a double quote
// goes in double quotes with inner quotes doubled; one empty item alone is written as "" (two
// quotes) so that it reads back as one item; no items give the empty text. Reading it back is
// SplitCommaText's job.
std::string WriteCommaText(const std::vector<std::string>& items);

// Splits a comma-separated list the way the list settings and module properties are written:
// blanks and control characters split like commas, double quotes group (two stand for one),
// an empty text gives no items and a trailing comma one final empty item.
std::vector<std::string> SplitCommaText(const std::string& text);

}  // namespace QN::platform
