#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_read.h"

// Text files as the designer reads and writes them. In memory a line break is one line feed;
// on disk the generated files keep the original's carriage return and line feed, and files that
// come back from editors may hold either break, so readers accept LF, CRLF and CR alike.
namespace QN::platform {

// Every line break of text (CRLF, CR or LF) as one line feed.
std::string NormaliseLineEnds(std::string_view text);

// Every line feed of text as carriage return and line feed (what a text-mode stream wrote).
std::string ToCrlf(std::string_view text);

// The lines of a text file: a UTF-8 byte-order mark is dropped, lines end at CR, LF or CRLF,
// and a break at the very end does not start another line. Nothing when the file cannot be read
// (ReadFileBytes: a regular file only; ReadFailureText says why).
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

// The same split for text already in memory.
std::vector<std::string> SplitLines(std::string_view text);

// WriteFileAtomically of text with every line feed stored as CRLF.
[[nodiscard]] bool WriteTextFileAtomically(const std::string& path, std::string_view text);

}  // namespace QN::platform
