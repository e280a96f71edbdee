/*
 * Small ASCII-only text helpers: splitting and joining on separators, identifier and control
 * character tests, case folding that ignores the locale, escaping of control bytes for display,
 * and in-place search and replace that can require whole-word matches.
 */
#include "util/strings.h"

#include <algorithm>

namespace QN::util {

// Empty pieces are kept and at least one piece is always returned. For example, "a,,b" gives "a",
// "", "b", and "" gives one empty piece.
std::vector<std::string> SplitString(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const auto found = text.find(separator, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
}

bool IsIdentifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToUpperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return ToUpperAscii(c); });
    return text;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ToUpperAscii(x) == ToUpperAscii(y);
           });
}

std::string JoinStrings(const std::vector<std::string>& items, const std::string& separator) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += separator;
        joined += items[i];
    }
    return joined;
}

bool IsControlChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are not control characters here, so non-ASCII text passes through
    // EscapeControls unchanged.
    return byte < 0x20 || byte == 0x7f;
}

std::string EscapeControls(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        if (c == '\n') shown += "\\n";
        else if (c == '\r') shown += "\\r";
        else if (c == '\t') shown += "\\t";
        else if (!IsControlChar(c)) shown += c;
        else {
            const auto byte = static_cast<unsigned char>(c);
            // Two uppercase hex digits, so byte 0x1B is shown as "\x1B".
            shown += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
        }
    }
    return shown;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to, bool wholeWord) {
    // An empty search text matches at every position, so the scan would never end.
    if (from.empty()) return;
    auto pos = text.find(from);
    while (pos != std::string::npos) {
        const auto end = pos + from.size();
        const bool joinsWordBefore = pos > 0 && IsIdentifierChar(text[pos - 1]);
        const bool joinsWordAfter = end < text.size() && IsIdentifierChar(text[end]);
        // With wholeWord, a match next to a letter, digit or underscore is skipped. For example,
        // "id" inside "idx" or "my_id" is not replaced.
        if (wholeWord && (joinsWordBefore || joinsWordAfter)) {
            pos = text.find(from, end);
            continue;
        }
        text.replace(pos, from.size(), to);
        // The search resumes after the inserted text, so a replacement that contains the search
        // text, such as "a" to "aa", is not matched again and cannot loop.
        pos = text.find(from, pos + to.size());
    }
}

}  // namespace QN::util
