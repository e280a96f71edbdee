#pragma once

#include <string>
#include <vector>

namespace QN::ui {

// The output area of the long commands (build, test run, package export), one line a step. The
// output dialog shows it; tests keep the lines in a vector.
class OutputLines {
public:
    virtual ~OutputLines() = default;
    virtual void Clear() = 0;
    virtual void AppendLine(const std::string& line) = 0;
    // The last line becomes line (appended when there is none): the test runner's progress line.
    virtual void ReplaceLastLine(const std::string& line) = 0;

    // A child's output as lines: each line break ("\n", "\r\n" or "\r") starts a new line, a
    // final one adds no empty line, and an empty text is one empty line.
    void AppendText(const std::string& text);
};

// Splits text as AppendText shows it.
std::vector<std::string> SplitOutputLines(const std::string& text);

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
