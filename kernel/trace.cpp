#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "kernel/end_lock.h"
#include "kernel/orn_trace.h"
#include "kernel/os_thread.h"
#include "kernel/write_failure.h"
#include "platform/atomic_file.h"
#include "util/bin_stream.h"

namespace ORN {

namespace {
constexpr std::uint32_t kTraceFileVersion = 200;
constexpr off_t kEmptyTraceFileSize = 31;  // the bare header

// Removes the empty trace file written under name, unless something else is there now: only a
// plain file of the bare header's size goes (never a device such as /dev/null, nor a link).
void RemovePlaceholder(const std::string& name) {
    struct stat info;
    if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == kEmptyTraceFileSize)
        std::remove(name.c_str());
}

// Small pieces of the file (the header, each trace's name and count, the first small blocks of
// a trace) are gathered up to this size and handed on together; a block larger than a piece is
// handed on as it stands, from the trace's own memory.
constexpr std::size_t kPieceBytes = 1 << 20;
constexpr std::size_t kGatheredBlockBytes = 64 << 10;

// A trace's first block holds a few records, and each next one twice as many up to the largest:
// a file of thousands of short traces costs little memory, and a long trace is held in blocks of
// the largest size, each written with one call.
constexpr std::size_t kFirstBlockRecords = 64;
constexpr std::size_t kLargestBlockRecords = 64 << 10;

void AppendLittleEndian(std::string& out, std::uint64_t v, int size) {
    char bytes[8];
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(bytes, static_cast<std::size_t>(size));
}

void AppendCount(std::string& out, std::size_t n) {
    if (n > UINT32_MAX) throw std::length_error("trace file: count beyond 32 bits");
    AppendLittleEndian(out, n, 4);
}
}  // namespace

namespace imp {

TraceRecords::TraceRecords(const TraceRecords& other) {
    for (std::string_view block : other.Blocks())
        for (std::size_t at = 0; at < block.size(); at += kRecordBytes) {
            if (free_ == 0) NewBlock();
            std::memcpy(end_, block.data() + at, kRecordBytes);
            end_ += kRecordBytes;
            --free_;
            ++count_;
        }
}

TraceRecords& TraceRecords::operator=(const TraceRecords& other) {
    if (this != &other) *this = TraceRecords(other);
    return *this;
}

void TraceRecords::NewBlock() {
    const std::size_t records = blockRecords_.empty()
                                    ? kFirstBlockRecords
                                    : std::min(blockRecords_.back() * 2, kLargestBlockRecords);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(records * kRecordBytes));
    blockRecords_.push_back(records);
    end_ = blocks_.back().get();
    free_ = records;
}

std::vector<std::string_view> TraceRecords::Blocks() const {
    std::vector<std::string_view> blocks;
    blocks.reserve(blocks_.size());
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const std::size_t room = blockRecords_[i] * kRecordBytes;
        const std::size_t used = i + 1 == blocks_.size() ? room - free_ * kRecordBytes : room;
        blocks.emplace_back(blocks_[i].get(), used);
    }
    return blocks;
}

}  // namespace imp

void TraceRec::Dump(std::ostream& out) const { out << ' ' << time_ << ' ' << value_; }

void Trace::Dump(std::ostream& out) const {
    out << data_.size();
    for (const TraceRec& record : data_) record.Dump(out);
}

TraceFile::TraceFile(const TraceFile& other) {
    std::lock_guard guard(other.mutex_);
    traces_ = other.traces_;
    fileName_ = other.fileName_;
}

TraceFile& TraceFile::operator=(const TraceFile& other) {
    if (this == &other) return *this;
    std::scoped_lock guard(mutex_, other.mutex_);
    if (placeholder_ && fileName_ != other.fileName_) RemovePlaceholder(fileName_);
    placeholder_ = false;
    traces_ = other.traces_;
    fileName_ = other.fileName_;
    return *this;
}

TraceFile::~TraceFile() { Dump(); }

void TraceFile::Add(const std::string& name, SimTime time, double value) {
    std::lock_guard guard(mutex_);
    traces_[name].Add(time.Get(), value);
}

// The file is written at the end of the run, so a run that never gets there (killed outright)
// would leave an earlier run's trace in place, which the viewer would show as this run's. The
// name therefore gets an empty trace at once: a run cut short leaves an empty trace, never a stale
// one. A placeholder of this object's under an earlier name goes again, so that only the name set
// last has a file, as before.
void TraceFile::SetFileName(const std::string& fileName) {
    std::lock_guard guard(mutex_);
    if (fileName == fileName_) return;
    if (placeholder_) RemovePlaceholder(fileName_);
    fileName_ = fileName;
    if (!fileName_.empty()) QN::platform::RemoveLeftTemporariesOf(fileName_);
    placeholder_ = !fileName_.empty() && WriteFile(fileName_, {});
}

// Layout: the stream header (magic, version 200), the tag "QNTRACE", the byte widths of a
// record's time (4) and value (8), then each trace in name order: name, record count, records.
// A failure is said once per file name (see ReportWriteFailure).
//
// The file replaces what is under the name only once it is whole (a temporary beside it, renamed
// over it): a run killed while it writes, by SIGKILL or by a second signal, leaves the empty trace
// that naming the file put there, which the viewer reads, instead of a cut one, which it refuses
// whole. Its bytes go to the system's cache at the pace of memory, not of the disk (DeferFlush),
// it is renamed as soon as its last byte is written, and flushed to the disk after that: a
// runner's SIGKILL that comes while the disk catches up with a large trace finds it in place
// already. Temporaries of runs killed before are removed when a run names the file. A device or
// FIFO named as the trace (/dev/null) is written into directly.
bool TraceFile::WriteFile(const std::string& fileName,
                          const std::map<std::string, imp::TraceRecords>& traces) {
    QN::util::BinWriter header(kTraceFileVersion);
    header << "QNTRACE" << std::uint32_t{4} << std::uint32_t{8};
    header.WriteCount(traces.size());
    std::string piece = header.Bytes();
    piece.reserve(kPieceBytes);

    QN::platform::FileReplacement file;
    errno = 0;
    bool written = file.Open(fileName, std::nullopt, QN::platform::WriteInto::AlsoStreams);
    file.DeferFlush();
    auto handOn = [&] {
        written = written && file.Write(piece);
        piece.clear();
    };
    for (auto trace = traces.begin(); written && trace != traces.end(); ++trace) {
        AppendCount(piece, trace->first.size());
        piece += trace->first;
        AppendCount(piece, trace->second.Count());
        for (std::string_view block : trace->second.Blocks()) {
            if (block.size() <= kGatheredBlockBytes) {
                piece += block;
                if (piece.size() >= kPieceBytes) handOn();
                continue;
            }
            if (!piece.empty()) handOn();
            written = written && file.Write(block);
        }
    }
    handOn();
    written = written && file.CommitBeforeFlush();
    if (!written) imp::ReportWriteFailure("trace file", fileName, errno);
    return written;
}

namespace {
// The OS id of the thread that writes a trace file now, 0 when none does: an end by std::terminate
// that comes from inside that write must not wait for it.
std::atomic<unsigned> gWritingThread{0};
}  // namespace

void TraceFile::Dump() {
    std::lock_guard guard(mutex_);
    struct Writing {
        Writing() { gWritingThread.store(imp::CurrentOsThreadId()); }
        ~Writing() { gWritingThread.store(0); }
    } writing;
    DumpLocked();
}

void TraceFile::DumpLocked() {
    if (fileName_.empty()) return;  // opening "" fails anyway; do not even try
    WriteFile(fileName_, traces_);
    fileName_.clear();
    placeholder_ = false;
}

// Another thread's write is waited for (and leaves nothing to write); a write of this very thread
// that the end came from is left as it is: the file keeps the empty trace that naming it wrote.
void TraceFile::DumpAtTheEnd() {
    const unsigned self = imp::CurrentOsThreadId();
    if (gWritingThread.load() == self) return;
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!imp::LockAtTheEnd(lock, [] { return gWritingThread.load() != 0; })) return;
    DumpLocked();
}

// Never destroyed, like the log (see there): a step left running at exit may still add to it.
// It is written at exit, after the simulator's close, which is registered later and so runs
// first; what is added after that stays in memory.
TraceFile& GetTraceFile() {
    static TraceFile* const file = [] {
        auto* made = new TraceFile;
        std::atexit([] { GetTraceFile().Dump(); });
        return made;
    }();
    return *file;
}

void SetTraceFile(const std::string& fileName) { GetTraceFile().SetFileName(fileName); }

void imp::WriteTraceFileNow() { GetTraceFile().Dump(); }

void imp::WriteTraceFileAtTheEnd() { GetTraceFile().DumpAtTheEnd(); }

}  // namespace ORN
