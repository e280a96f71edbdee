#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace QN::ui {

// The most lines the output area keeps: once it is full, each new line drops the oldest, so that
// a child that writes without end cannot fill the designer's memory.
inline constexpr std::size_t kOutputAreaLines = 10000;
// The most bytes of one line of a child's output that the area shows; a longer line is cut there
// (at a character's start) and ends in kLineCutMark.
inline constexpr std::size_t kOutputLineBytes = 4096;
inline constexpr const char* kLineCutMark = " [... line cut]";

// The output area of the long commands (build, test run, package export), one line a step. The
// output dialog shows it; tests keep the lines in a vector.
class OutputLines {
public:
    virtual ~OutputLines() = default;
    virtual void Clear() = 0;
    virtual void AppendLine(const std::string& line) = 0;
    // The last line becomes line (appended when there is none): the test runner's progress line.
    virtual void ReplaceLastLine(const std::string& line) = 0;
    // Puts lines in place of the last line, followed by last (nothing when lines is empty): the
    // test runner's output going in above its progress line. An area may do it in one step.
    virtual void ReplaceLastLineWith(const std::vector<std::string>& lines,
                                     const std::string& last);

    // A child's output as lines: each line break ("\n", "\r\n" or "\r") starts a new line, a
    // final one adds no empty line, an empty text is one empty line, and a line longer than
    // kOutputLineBytes is cut.
    void AppendText(const std::string& text);
};

// A child's output as it comes, piece by piece, cut into the lines the output area shows (as
// SplitOutputLines does): a "\r\n" split between two pieces is one line break, and of a line
// longer than kOutputLineBytes only its start is kept. Every byte is looked at once, so a line
// without end costs neither time nor memory beyond its start.
class OutputLineSplitter {
public:
    // Calls line with each line that the piece completes.
    void Add(const char* data, std::size_t size, const std::function<void(std::string&)>& line);
    // The output has ended: calls line with its unfinished last line, if it has one.
    void Finish(const std::function<void(std::string&)>& line);

private:
    void EndLine(const std::function<void(std::string&)>& line);

    std::string current_;
    bool cut_ = false;
    bool afterCr_ = false;  // the last piece ended in "\r": a "\n" next belongs to it
};

// Splits text as AppendText shows it.
std::vector<std::string> SplitOutputLines(const std::string& text);

// A child's output shown while it comes: its lines go to the area together, once a piece has
// completed them and a tenth of a second has passed since they last went (never taking the area
// more than a quarter of the time), and whenever the owner says so. A child that writes fast is
// read at nearly full speed, and of what came between two showings only the lines the area can
// hold go in.
class PacedLines {
public:
    // show takes the lines that are ready (never none) and may move them away.
    explicit PacedLines(std::function<void(std::vector<std::string>&)> show);

    void Add(const std::string& piece);
    // Shows the lines that are ready now (a half-second step, a line that must follow them).
    void Show();
    // The output has ended: its unfinished last line is one too, and all are shown.
    void Finish();
    // Whether any output came.
    bool Any() const { return any_; }

private:
    using Clock = std::chrono::steady_clock;
    void Keep(std::string& line);

    std::function<void(std::vector<std::string>&)> show_;
    OutputLineSplitter splitter_;
    std::deque<std::string> ready_;
    Clock::time_point next_;
    bool any_ = false;
};

// The lines in memory.
class OutputLineList : public OutputLines {
public:
    void Clear() override { lines.clear(); }
    void AppendLine(const std::string& line) override { lines.push_back(line); }
    void ReplaceLastLine(const std::string& line) override;

    std::vector<std::string> lines;
};

// A line of count "-" characters, the frame of prompts and command lines.
std::string DashLine(int count);

}  // namespace QN::ui
