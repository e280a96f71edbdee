#include "designer/ui/logic/dialog_texts.h"

#include <vector>

namespace QN::ui {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

}  // namespace

std::string QtFileFilter(const std::string& filter) {
    if (filter.empty()) return "";
    const std::vector<std::string> parts = Split(filter, '|');
    std::string result;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        std::string description = parts[i];
        std::string patterns = i + 1 < parts.size() ? parts[i + 1] : std::string("*");
        for (char& c : patterns) {
            if (c == ';') c = ' ';
        }
        // Qt takes a filter's patterns from the parentheses at the end of its text, split at
        // blanks; the class library takes them from the pattern part alone and only shows the
        // description. The pattern part therefore writes the parentheses, in place of any the
        // description already shows.
        const std::size_t open = description.rfind('(');
        if (open != std::string::npos && !description.empty() && description.back() == ')') {
            description.erase(open);
            while (!description.empty() && description.back() == ' ') description.pop_back();
        }
        description += " (" + patterns + ")";
        if (!result.empty()) result += ";;";
        result += description;
    }
    return result;
}

std::string QtInputMask(const std::string& mask) {
    if (mask.empty()) return "";
    const std::vector<std::string> parts = Split(mask, ';');
    std::string result;
    const std::string& body = parts[0];
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\\' && i + 1 < body.size()) {
            result += '\\';
            result += body[++i];
            continue;
        }
        switch (c) {
            case '0': result += '9'; break;
            case '9': result += '0'; break;
            case 'A': result += 'N'; break;
            case 'a': result += 'n'; break;
            case 'C': result += 'X'; break;
            case 'c': result += 'x'; break;
            case 'L':
            case 'l':
            case '#':
            case '>':
            case '<':
            case '!': result += c; break;
            default:
                // Every other character is a literal in the class library; escape what Qt would
                // read as a mask character.
                if (std::string("AaNnXx90Dd#HhBbLl><!{}[]\\").find(c) != std::string::npos)
                    result += '\\';
                result += c;
        }
    }
    const char blank = parts.size() > 2 && !parts[2].empty() ? parts[2][0] : ' ';
    result += ';';
    result += blank;
    return result;
}

}  // namespace QN::ui
