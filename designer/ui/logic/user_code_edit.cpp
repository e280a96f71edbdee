#include "designer/ui/logic/user_code_edit.h"

#include "designer/codegen/user_code.h"

#include <optional>
#include <string_view>
#include <vector>

namespace QN::ui {

namespace {

struct Line {
    std::size_t start;  // its first character
    std::size_t end;    // its line break, or the text's end
};

std::vector<Line> LinesOf(const std::u16string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u'\n', start);
        lines.push_back({start, end == std::u16string::npos ? text.size() : end});
        if (end == std::u16string::npos) return lines;
        start = end + 1;
    }
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

// A whole line equal to the marker, without regard to ASCII letter case, as the region is read.
bool IsMarker(const std::u16string& text, const Line& line, std::string_view marker) {
    if (line.end - line.start != marker.size()) return false;
    for (std::size_t i = 0; i < marker.size(); ++i)
        if (Lower(text[line.start + i]) != Lower(static_cast<unsigned char>(marker[i])))
            return false;
    return true;
}

// The start marker line and the region's end marker line (the last one after it).
struct Region {
    Line begin;
    Line end;
};

std::optional<Region> FindRegion(const std::u16string& text, const std::vector<Line>& lines,
                                 std::string_view beginMarker, std::string_view endMarker) {
    for (std::size_t b = 0; b < lines.size(); ++b) {
        if (!IsMarker(text, lines[b], beginMarker)) continue;
        for (std::size_t e = lines.size(); e-- > b + 1;)
            if (IsMarker(text, lines[e], endMarker)) return Region{lines[b], lines[e]};
        return std::nullopt;
    }
    return std::nullopt;
}

bool HoldsMarker(const std::u16string& text, const std::vector<Line>& lines,
                 std::string_view marker) {
    for (const Line& line : lines)
        if (IsMarker(text, line, marker)) return true;
    return false;
}

}  // namespace

bool EditKeepsGeneratedPart(const std::u16string& text, std::size_t from, std::size_t to,
                            const std::u16string& inserted) {
    if (from > to || to > text.size()) return false;
    const std::vector<Line> lines = LinesOf(text);
    // Files of older versions mark the region so, when they hold neither of today's markers.
    const bool old = !HoldsMarker(text, lines, Designer::kUserCodeBegin) &&
                     !HoldsMarker(text, lines, Designer::kUserCodeEnd);
    const std::optional<Region> region =
        old ? FindRegion(text, lines, Designer::kOldUserCodeBegin, Designer::kOldUserCodeEnd)
            : FindRegion(text, lines, Designer::kUserCodeBegin, Designer::kUserCodeEnd);
    if (!region) return false;
    // The generated part before the region runs up to the start marker line's break, the one
    // after it from the end marker line's start. Between them the region's own lines: one line
    // break alone for an empty region, else a break, the lines, and a break before the marker.
    const std::size_t head = region->begin.end;
    const std::size_t tailSize = text.size() - region->end.start;
    const std::u16string edited = text.substr(0, from) + inserted + text.substr(to);
    if (edited.size() < head + tailSize) return false;
    if (edited.compare(0, head, text, 0, head) != 0) return false;
    if (edited.compare(edited.size() - tailSize, tailSize, text, region->end.start, tailSize) != 0)
        return false;
    const std::u16string_view middle(edited.data() + head, edited.size() - head - tailSize);
    if (middle == u"\n") return true;
    return middle.size() >= 2 && middle.front() == u'\n' && middle.back() == u'\n';
}

}  // namespace QN::ui
