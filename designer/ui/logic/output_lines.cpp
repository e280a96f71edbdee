#include "designer/ui/logic/output_lines.h"

namespace QN::ui {

std::vector<std::string> SplitOutputLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (i + 1 < text.size()) lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

void OutputLines::AppendText(const std::string& text) {
    for (const auto& line : SplitOutputLines(text)) AppendLine(line);
}

void OutputLineList::ReplaceLastLine(const std::string& line) {
    if (lines.empty()) lines.push_back(line);
    else lines.back() = line;
}

std::string DashLine(int count) { return std::string(static_cast<std::size_t>(count), '-'); }

}  // namespace QN::ui
