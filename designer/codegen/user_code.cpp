/*
 * Reads the hand-written region out of a file's or view's lines, and picks names for backup
 * copies. Markers are found by whole-line, case-insensitive comparison. FindRegion pairs the first
 * start marker with the last end marker after it. ExtractUserCode chooses between the new and old
 * marker pairs and joins the lines between them, each preceded by '\n'. UserCodeAfterStartMarker
 * keeps everything after a start marker when no end marker follows it, and DamagedCopyName checks
 * the file system until it finds a free backup name.
 */
#include "designer/codegen/user_code.h"

#include "util/strings.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace QN::Designer {

namespace {

struct Bounds {
    std::size_t start;
    std::size_t end;
};

// The line must equal the marker apart from ASCII case, so a line with trailing '\r' or spaces
// does not count as a marker.
bool IsMarker(const std::string& line, const char* marker) {
    return util::EqualsIgnoringAsciiCase(line, marker);
}

std::optional<std::size_t> FirstMarker(const std::vector<std::string>& lines, const char* marker) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsMarker(lines[i], marker)) return i;
    return std::nullopt;
}

std::optional<std::size_t> LastMarkerAfter(const std::vector<std::string>& lines, std::size_t after,
                                           const char* marker) {
    // Scans backward and keeps i one past the index so the unsigned counter never goes below zero.
    // Index "after" itself is never checked. Example: 5 lines, after = 1 checks indices 4, 3, 2.
    for (std::size_t i = lines.size(); i > after + 1; --i)
        if (IsMarker(lines[i - 1], marker)) return i - 1;
    return std::nullopt;
}

bool HoldsMarker(const std::vector<std::string>& lines, const char* marker) {
    return FirstMarker(lines, marker).has_value();
}

std::optional<Bounds> FindRegion(const std::vector<std::string>& lines, const char* begin,
                                 const char* end) {
    std::optional<std::size_t> start = FirstMarker(lines, begin);
    if (!start) return std::nullopt;
    std::optional<std::size_t> stop = LastMarkerAfter(lines, *start, end);
    if (!stop) return std::nullopt;
    return Bounds{*start, *stop};
}

}  // namespace

UserCodeRegion ExtractUserCode(const std::vector<std::string>* lines, std::string& out) {
    if (!lines) return UserCodeRegion::NoLines;
    std::optional<Bounds> region;
    if (HoldsMarker(*lines, kUserCodeBegin) || HoldsMarker(*lines, kUserCodeEnd))
        region = FindRegion(*lines, kUserCodeBegin, kUserCodeEnd);
    else region = FindRegion(*lines, kOldUserCodeBegin, kOldUserCodeEnd);
    if (!region) return UserCodeRegion::Incomplete;

    std::string code;
    for (std::size_t i = region->start + 1; i < region->end; ++i) {
        code += '\n';
        code += (*lines)[i];
    }
    out = std::move(code);
    return UserCodeRegion::Complete;
}

std::optional<std::string> UserCodeAfterStartMarker(const std::vector<std::string>& lines) {
    std::optional<std::size_t> start = FirstMarker(lines, kUserCodeBegin);
    // Makes the same choice of marker pair as ExtractUserCode: the old start marker is used only
    // when neither new marker occurs.
    if (!start && !HoldsMarker(lines, kUserCodeEnd)) start = FirstMarker(lines, kOldUserCodeBegin);
    if (!start) return std::nullopt;
    std::string code;
    for (std::size_t i = *start + 1; i < lines.size(); ++i) {
        code += '\n';
        code += lines[i];
    }
    return code;
}

std::string DamagedCopyName(const std::string& path) {
    // symlink_status does not follow links, so a dangling link still makes a name taken.
    const auto taken = [](const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
    };
    std::string name = path + ".damaged";
    for (unsigned n = 1; taken(name); ++n) name = path + ".damaged." + std::to_string(n);
    return name;
}

}  // namespace QN::Designer
