#include "designer/ui/logic/output_lines.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace QN::ui {

namespace {

// Cuts text to at most size bytes without splitting a UTF-8 character.
void CutAtCharacter(std::string& text, std::size_t size) {
    if (text.size() <= size) return;
    std::size_t end = size;
    // Back to the start of the character that the cut would split (continuation bytes are
    // 10xxxxxx); a text that is not UTF-8 is cut where it is.
    for (std::size_t back = 0; back < 4 && end > 0; ++back) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;
        --end;
    }
    if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end = size;
    text.resize(end);
}

}  // namespace

void OutputLines::ReplaceLastLineWith(const std::vector<std::string>& lines,
                                      const std::string& last) {
    if (lines.empty()) return;
    ReplaceLastLine(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) AppendLine(lines[i]);
    AppendLine(last);
}

void OutputLineSplitter::EndLine(const std::function<void(std::string&)>& line) {
    if (cut_) {
        CutAtCharacter(current_, kOutputLineBytes);
        current_ += kLineCutMark;
    }
    line(current_);
    current_.clear();
    cut_ = false;
}

void OutputLineSplitter::Add(const char* data, std::size_t size,
                             const std::function<void(std::string&)>& line) {
    const char* at = data;
    const char* const end = data + size;
    if (at < end && afterCr_ && *at == '\n') ++at;
    afterCr_ = false;
    // The next "\n" is looked for again only once it is passed, so text of many "\r" and no
    // "\n" is read once as well.
    const char* lf = nullptr;
    bool lfLooked = false;
    while (at < end) {
        if (!lfLooked || (lf && lf < at)) {
            lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
            lfLooked = true;
        }
        const char* cr = static_cast<const char*>(std::memchr(at, '\r', (lf ? lf : end) - at));
        const char* lineEnd = cr ? cr : lf ? lf : end;
        // Beyond the cut only the fact that there was more is kept: one byte more than shown.
        if (current_.size() <= kOutputLineBytes)
            current_.append(at, std::min<std::size_t>(kOutputLineBytes + 1 - current_.size(),
                                                      static_cast<std::size_t>(lineEnd - at)));
        if (current_.size() > kOutputLineBytes) cut_ = true;
        if (lineEnd == end) break;
        at = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (at < end && *at == '\n') ++at;
            else if (at == end) afterCr_ = true;
        }
        EndLine(line);
    }
}

void OutputLineSplitter::Finish(const std::function<void(std::string&)>& line) {
    afterCr_ = false;
    if (!current_.empty()) EndLine(line);
}

std::vector<std::string> SplitOutputLines(const std::string& text) {
    if (text.empty()) return {""};
    std::vector<std::string> lines;
    OutputLineSplitter splitter;
    const auto keep = [&lines](std::string& line) { lines.push_back(std::move(line)); };
    splitter.Add(text.data(), text.size(), keep);
    splitter.Finish(keep);
    return lines;
}

void OutputLines::AppendText(const std::string& text) {
    for (const auto& line : SplitOutputLines(text)) AppendLine(line);
}

namespace {
constexpr std::chrono::milliseconds kShowEvery{100};
}  // namespace

PacedLines::PacedLines(std::function<void(std::vector<std::string>&)> show)
    : show_(std::move(show)), next_(Clock::now() + kShowEvery) {}

void PacedLines::Add(const std::string& piece) {
    if (!piece.empty()) any_ = true;
    splitter_.Add(piece.data(), piece.size(), [this](std::string& line) { Keep(line); });
    if (Clock::now() >= next_) Show();
}

void PacedLines::Keep(std::string& line) {
    if (ready_.size() == kOutputAreaLines) ready_.pop_front();
    ready_.push_back(std::move(line));
}

void PacedLines::Show() {
    const auto start = Clock::now();
    if (!ready_.empty()) {
        std::vector<std::string> lines(std::make_move_iterator(ready_.begin()),
                                       std::make_move_iterator(ready_.end()));
        ready_.clear();
        show_(lines);
    }
    const auto end = Clock::now();
    next_ = end + std::max<Clock::duration>(kShowEvery, 3 * (end - start));
}

void PacedLines::Finish() {
    splitter_.Finish([this](std::string& line) { Keep(line); });
    Show();
}

void OutputLineList::ReplaceLastLine(const std::string& line) {
    if (lines.empty()) lines.push_back(line);
    else lines.back() = line;
}

std::string DashLine(int count) { return std::string(static_cast<std::size_t>(count), '-'); }

}  // namespace QN::ui
