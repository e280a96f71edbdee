#include "tools/tracer/core/export_writer.h"

#include "platform/atomic_file.h"
#include "tools/tracer/core/number_text.h"

#include <charconv>
#include <ostream>

namespace QN::tracer {

namespace {

// Large enough that handing on costs little per byte, small beside any trace worth streaming.
constexpr std::size_t kFileBufferBytes = std::size_t{256} << 10;
constexpr std::size_t kStringBufferBytes = std::size_t{4} << 10;

// An export into a file that is put in place once complete.
class FileExportWriter : public ExportWriter {
public:
    explicit FileExportWriter(platform::FileReplacement& file)
        : ExportWriter(kFileBufferBytes), file_(file) {}

private:
    bool Drain(std::string_view bytes) override { return file_.Write(bytes); }
    platform::FileReplacement& file_;
};

}  // namespace

ExportWriter::ExportWriter(std::size_t capacity)
    : buffer_(new char[capacity]), capacity_(capacity) {}

void ExportWriter::PutNumber(double value) {
    used_ = static_cast<std::size_t>(NumberChars(Room(kNumberBytes), value) - buffer_.get());
}

void ExportWriter::PutNumber(std::uint64_t value) {
    char* at = Room(kNumberBytes);
    used_ =
        static_cast<std::size_t>(std::to_chars(at, at + kNumberBytes, value).ptr - buffer_.get());
}

bool ExportWriter::Flush() {
    if (used_ > 0 && !failed_) failed_ = !Drain({buffer_.get(), used_});
    used_ = 0;
    return !failed_;
}

void ExportWriter::PutLong(std::string_view text) {
    Flush();
    if (text.size() < capacity_) {
        Put(text);
        return;
    }
    if (!failed_) failed_ = !Drain(text);
}

StringExportWriter::StringExportWriter() : ExportWriter(kStringBufferBytes) {}

const std::string& StringExportWriter::Text() {
    Flush();
    return text_;
}

bool StringExportWriter::Drain(std::string_view bytes) {
    text_.append(bytes);
    return true;
}

StreamExportWriter::StreamExportWriter(std::ostream& out)
    : ExportWriter(kFileBufferBytes), out_(out) {}

bool StreamExportWriter::Drain(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out_);
}

bool WriteExport(const std::string& target, std::ostream& out,
                 const std::function<void(ExportWriter&)>& write) {
    if (target == "-") {
        StreamExportWriter writer(out);
        write(writer);
        return writer.Flush() && out.flush();
    }
    platform::FileReplacement file;
    if (!file.Open(target)) return false;
    FileExportWriter writer(file);
    write(writer);
    return writer.Flush() && file.Commit();
}

}  // namespace QN::tracer
