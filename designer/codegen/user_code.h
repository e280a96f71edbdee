#pragma once

#include <optional>
#include <string>
#include <vector>

// The one region of hand-written code that each generated header and source keeps. In memory a
// module holds the region's lines as one text in which every line is preceded by "\n" (no break
// after the last), so writing the start marker followed by that text gives the lines back one for
// one; an empty region is the empty text.
namespace QN::Designer {

inline constexpr const char* kUserCodeBegin = "#pragma region ORN User Code";
inline constexpr const char* kUserCodeEnd = "#pragma endregion";
// Files of older versions marked the region so; still read, never written.
inline constexpr const char* kOldUserCodeBegin = "//<ORN_user>";
inline constexpr const char* kOldUserCodeEnd = "//</ORN_user>";

enum class UserCodeRegion {
    NoLines,     // no line list was given; out is unchanged
    Complete,    // out holds the region's lines
    Incomplete,  // no start marker, or no end marker after it; out is unchanged
};

// Takes the user code out of a file's or an editor view's lines into out.
// The region starts after the first line equal to the start marker and ends before the last
// line equal to the end marker after it (so the user's own "#pragma endregion" lines stay
// inside); lines match as a whole, without regard to ASCII letter case, never trimmed. The old
// markers are looked for only when the file holds neither new marker. When no complete region is
// found, out keeps the code it held: a damaged file must never wipe the user's code.
UserCodeRegion ExtractUserCode(const std::vector<std::string>* lines, std::string& out);

// For lines without a complete region (ExtractUserCode says Incomplete) that still hold a start
// marker (the end marker deleted by mistake): every line after the first start marker, as user
// code, which is all that can be told to be the user's. Nothing when there is no start marker.
std::optional<std::string> UserCodeAfterStartMarker(const std::vector<std::string>& lines);

// The name a damaged generated file is kept under before a save writes over it: path +
// ".damaged", or the first of ".damaged.1", ".damaged.2", ... that is free, so that an earlier
// copy is never replaced.
std::string DamagedCopyName(const std::string& path);

}  // namespace QN::Designer
