#include "platform/comma_text.h"

#include <algorithm>

namespace QN::platform {

namespace {

bool NeedsQuotes(const std::string& item) {
    // Bytes compare unsigned: UTF-8 continuation bytes are not control characters.
    return std::any_of(item.begin(), item.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || c == ',' || c == '"';
    });
}

}  // namespace

std::string WriteCommaText(const std::vector<std::string>& items) {
    if (items.size() == 1 && items.front().empty()) return "\"\"";
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ',';
        const std::string& item = items[i];
        if (!NeedsQuotes(item)) {
            text += item;
            continue;
        }
        text += '"';
        for (const char c : item) {
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

}  // namespace QN::platform
