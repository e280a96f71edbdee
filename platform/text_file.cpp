/*
 * Converts line breaks between memory and disk. Reading runs bytes through SplitLines, which drops
 * a byte-order mark, folds CRLF and CR into LF with NormaliseLineEnds, and cuts at each LF.
 * Writing turns each LF into CRLF before the atomic write.
 */
#include "platform/text_file.h"

namespace QN::platform {

std::string NormaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += '\n';
            // A CR directly followed by LF is one break, so "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ToCrlf(std::string_view text) {
    std::string out;
    // Reserves room for about one added CR per 16 bytes; longer lines need fewer.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    std::vector<std::string> lines;
    std::string normalised = NormaliseLineEnds(text);
    std::size_t start = 0;
    // Because the loop stops once start reaches the end, "a\n" gives one line, "a\n\nb" gives "a",
    // "" and "b", and an empty text gives none.
    while (start < normalised.size()) {
        std::size_t end = normalised.find('\n', start);
        if (end == std::string::npos) end = normalised.size();
        lines.emplace_back(normalised, start, end - start);
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return SplitLines(*bytes);
}

bool WriteTextFileAtomically(const std::string& path, std::string_view text) {
    return WriteFileAtomically(path, ToCrlf(text));
}

}  // namespace QN::platform
