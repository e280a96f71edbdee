/*
 * Implements the shared text rules: XML escaping of the four reserved characters, and quoting of
 * items in ";"-separated lists.
 */
#include "designer/ide/ide_text.h"

namespace QN::Designer {

std::string XmlEscape(const std::string& text) {
    std::string out;
    // Reserves the input size as a lower bound, since escaping only lengthens the text.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string QuotedListItem(const std::string& item) {
    std::string out = "\"";
    for (char c : item) {
        // Each double quote is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string ListItem(const std::string& item) {
    // Only ';' and '"' trigger quoting; a folder with spaces, such as C:\My Dir, stays unquoted.
    return item.find_first_of(";\"") == std::string::npos ? item : QuotedListItem(item);
}

}  // namespace QN::Designer
