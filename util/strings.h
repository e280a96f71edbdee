#pragma once

#include <string>
#include <vector>

namespace QN::util {

// Splits text at every separator. The result always holds one piece more than the text holds
// separators: "" gives {""}, ";" gives {"", ""}, "a;" gives {"a", ""}.
std::vector<std::string> SplitString(const std::string& text, char separator);

// The items with separator between each two: none before the first or after the last, so an
// empty item keeps its place ("", "x" gives ";x").
std::string JoinStrings(const std::vector<std::string>& items, const std::string& separator);

// Replaces every occurrence of from in text by to, left to right, without overlaps; inserted text
// is never searched again. With wholeWord, an occurrence is skipped when the byte before or after
// it is an ASCII identifier character (A-Z, a-z, 0-9, _). An empty from leaves text unchanged.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to, bool wholeWord);

// text with its control characters (bytes below 0x20, and 0x7F; a NUL among them) written as
// \n, \r, \t or \xNN, so that a message shows it whole and on one line. Every other byte stays.
std::string EscapeControls(const std::string& text);
bool IsControlChar(char c);

// ASCII classification and case mapping; bytes outside ASCII are never letters, so UTF-8 text
// passes through unchanged.
bool IsIdentifierChar(char c);
char ToUpperAscii(char c);
std::string ToUpperAscii(std::string text);
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b);

}  // namespace QN::util
