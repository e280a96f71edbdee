#include "tools/msbuild/linker_directives.h"

#include <algorithm>
#include <string_view>

namespace QN::msbuild {

namespace {

class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    void SkipBlanks() {
        while (pos_ < line_.size() &&
               (line_[pos_] == ' ' || line_[pos_] == '\t' || line_[pos_] == '\r'))
            ++pos_;
    }

    // Case-sensitive and without a word boundary: "lib" also matches the start of "library", whose
    // rest then fails at ",".
    bool Take(std::string_view word) {
        SkipBlanks();
        if (line_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // A string literal without escapes other than \\ and \", as library names are written.
    bool TakeString(std::string& out) {
        SkipBlanks();
        if (pos_ >= line_.size() || line_[pos_] != '"') return false;
        for (++pos_; pos_ < line_.size(); ++pos_) {
            char c = line_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // A backslash takes the next character as it is, so a backslash followed by a quote
            // keeps the quote in the name; a string not closed on its line fails.
            if (c == '\\' && pos_ + 1 < line_.size()) c = line_[++pos_];
            out += c;
        }
        return false;
    }

private:
    std::string_view line_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<std::string> LibraryDirectives(std::istream& preprocessed) {
    std::vector<std::string> libraries;
    std::string line;
    while (std::getline(preprocessed, line)) {
        if (line.find("pragma") == std::string::npos) continue;
        LineReader reader(line);
        std::string name;
        if (!reader.Take("#") || !reader.Take("pragma") || !reader.Take("comment") ||
            !reader.Take("(") || !reader.Take("lib") || !reader.Take(",") ||
            !reader.TakeString(name) || !reader.Take(")")) {
            continue;
        }
        // Empty names are dropped, and a repeat is found by linear search over the few names
        // gathered.
        if (!name.empty() &&
            std::find(libraries.begin(), libraries.end(), name) == libraries.end()) {
            libraries.push_back(name);
        }
    }
    return libraries;
}

}  // namespace QN::msbuild
