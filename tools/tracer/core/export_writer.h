#pragma once

// Where an export's text goes: through a buffer of fixed size, handed on whole each time it fills,
// so that an export of any length holds no more of its text than the buffer. Numbers are written
// straight into the buffer.

#include "tools/tracer/core/number_text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace QN::tracer {

class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;

    void Put(std::string_view text) {
        if (text.size() > capacity_ - used_) return PutLong(text);
        text.copy(buffer_.get() + used_, text.size());
        used_ += text.size();
    }
    void Put(char c) {
        if (used_ == capacity_) Flush();
        buffer_[used_++] = c;
    }
    // The shortest text that reads back as the same double ("0.1", "2", "1e+20", "nan", "-inf").
    void PutNumber(double value);
    void PutNumber(std::uint64_t value);

    // Hands on what the buffer holds. false once anything could not be handed on; from then on
    // the rest is dropped, so an export may stop early.
    bool Flush();
    bool Failed() const { return failed_; }

    // Room for any number PutNumber writes.
    static constexpr std::size_t kNumberBytes = kNumberChars;

protected:
    explicit ExportWriter(std::size_t capacity);
    // Takes the bytes; false when they could not be written.
    virtual bool Drain(std::string_view bytes) = 0;

private:
    void PutLong(std::string_view text);
    char* Room(std::size_t bytes) {
        if (bytes > capacity_ - used_) Flush();
        return buffer_.get() + used_;
    }

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// An export collected as one text, for the window's smaller ones and for tests.
class StringExportWriter : public ExportWriter {
public:
    StringExportWriter();
    // Everything written so far.
    const std::string& Text();

private:
    bool Drain(std::string_view bytes) override;
    std::string text_;
};

// An export onto a stream, such as standard output.
class StreamExportWriter : public ExportWriter {
public:
    explicit StreamExportWriter(std::ostream& out);

private:
    bool Drain(std::string_view bytes) override;
    std::ostream& out_;
};

// Writes an export where a command line names it: "-" is out (the standard output); any other path
// is replaced whole once the export is complete, through a symbolic link to its target, and a
// device or FIFO is written into (platform::FileReplacement). false when the target cannot be
// opened or written; a replaced file then keeps its old content.
[[nodiscard]] bool WriteExport(const std::string& target, std::ostream& out,
                               const std::function<void(ExportWriter&)>& write);

}  // namespace QN::tracer
