#include "designer/ide/ide_text.h"

namespace QN::Designer {

std::string XmlEscape(const std::string& text) {
    std::string out;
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

static bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string FolderPart(const std::string& path) {
    const auto last = path.find_last_of("\\/:");
    if (last == std::string::npos) return "";
    // A root ("\", "C:\", the second "\" of "\\") keeps its separator, so the folder still names
    // the root rather than nothing.
    const bool keep = !IsSeparator(path[last]) || last == 0 || IsSeparator(path[last - 1]) ||
                      path[last - 1] == ':';
    return path.substr(0, keep ? last + 1 : last);
}

}  // namespace QN::Designer
