/*
 * Extracts the first text/html part of a web archive. The headers are searched in a lowercased
 * copy whose offsets match the original, because tolower replaces each byte in place. The body is
 * then cut from the original text, from the blank line after the headers to the next line starting
 * with "--" or to the archive's end. It is decoded when its headers name quoted-printable.
 */
#include "designer/ui/logic/mht.h"

#include <algorithm>
#include <cctype>

namespace QN::ui {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DecodeQuotedPrintable(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '=') {
            out += in[i];
            continue;
        }
        // An '=' at the end of a line joins two lines: the line break after it, LF or CRLF, is
        // dropped together with it.
        if (i + 1 < in.size() && (in[i + 1] == '\n' || in[i + 1] == '\r')) {  // soft break
            ++i;
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
            continue;
        }
        // For example, "=3D" gives 3*16+13 = 61, the byte '='. An '=' not followed by two hex
        // digits is kept as it is.
        if (i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
            continue;
        }
        out += '=';
    }
    return out;
}

}  // namespace

std::string HtmlFromMht(const std::string& archive) {
    const std::string lower = Lower(archive);
    const std::size_t type = lower.find("content-type: text/html");
    if (type == std::string::npos) return "";
    // The part's headers end at the first empty line.
    std::size_t body = lower.find("\n\n", type);
    std::size_t crlf = lower.find("\r\n\r\n", type);
    // The earlier of the two blank-line forms ends the headers, and adding 4 or 2 skips that blank
    // line.
    if (crlf != std::string::npos && (body == std::string::npos || crlf < body)) {
        body = crlf + 4;
    } else if (body != std::string::npos) {
        body += 2;
    } else {
        return "";
    }
    const std::string headers = lower.substr(type, body - type);
    std::size_t end = archive.find("\n--", body);
    std::string part =
        archive.substr(body, end == std::string::npos ? std::string::npos : end - body);
    if (headers.find("quoted-printable") != std::string::npos) part = DecodeQuotedPrintable(part);
    return part;
}

}  // namespace QN::ui
