#pragma once

#include <cstddef>
#include <string>

// What a code page lets the user edit: only the lines of its user-code region. Everything else
// (the generated part, the two marker lines included) is generated from the module, and an edit
// there would be dropped by the next regeneration or save without a word. Texts are a page's
// characters (UTF-16, one line break "\n" each), as the page's editor counts positions.
namespace QN::ui {

// Whether replacing the characters [from, to) of text by inserted leaves text's generated part
// as it is: the text from its start through the start marker line, and from the region's end
// marker line to its end, with every line of the region still a line of its own. A text without
// a complete region is generated all through: no edit keeps it.
bool EditKeepsGeneratedPart(const std::u16string& text, std::size_t from, std::size_t to,
                            const std::u16string& inserted);

}  // namespace QN::ui
