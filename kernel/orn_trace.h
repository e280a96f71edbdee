// Traces: named series of (tick, value) samples collected over a run and written, when the
// library unloads, into one binary trace file that the trace viewer reads.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "orn_export.h"
#include "orn_time.h"

namespace ORN {

class ORN_API TraceRec {
public:
    TraceRec(unsigned time, double value) : time_(time), value_(value) {}
    const unsigned& GetTime() const { return time_; }
    double GetValue() const { return value_; }
    // Equal times and values that compare equal as doubles (so a NaN sample equals nothing).
    bool operator==(const TraceRec& other) const {
        return time_ == other.time_ && value_ == other.value_;
    }
    bool operator!=(const TraceRec& other) const { return !(*this == other); }
    void Dump(std::ostream& out) const;  // " <time> <value>"

private:
    unsigned time_;
    double value_;
};

class ORN_API Trace {
public:
    void Add(const TraceRec& record) { data_.push_back(record); }
    const std::vector<TraceRec>& GetData() const { return data_; }
    void Dump(std::ostream& out) const;  // the count, then each record

private:
    std::vector<TraceRec> data_;  // in order of addition
};

class TraceFile;
namespace imp {
// Writes the process's trace file now, as at exit (internal to the kernel).
void WriteTraceFileNow();
// The same, for an end by std::terminate, which may come from inside the trace file's own work.
void WriteTraceFileAtTheEnd();

// The records of one trace of a trace file, held as the file holds them (12 bytes each: the
// time, then the value, little-endian), in blocks that grow with the trace: the file is then
// written block by block straight from memory, with nothing to convert at the end of the run.
class ORN_API TraceRecords {
public:
    static constexpr std::size_t kRecordBytes = 12;

    TraceRecords() = default;
    TraceRecords(const TraceRecords& other);
    TraceRecords& operator=(const TraceRecords& other);
    TraceRecords(TraceRecords&&) noexcept = default;
    TraceRecords& operator=(TraceRecords&&) noexcept = default;

    void Add(unsigned time, double value) {
        if (free_ == 0) NewBlock();
        Put(time, value);
    }
    std::size_t Count() const { return count_; }
    // Each block's bytes in order: whole records, in the order of their addition.
    std::vector<std::string_view> Blocks() const;

private:
    void NewBlock();
    void Put(unsigned time, double value) {
        if constexpr (std::endian::native == std::endian::big) {
            time = __builtin_bswap32(time);
            std::uint64_t bits;
            std::memcpy(&bits, &value, 8);
            bits = __builtin_bswap64(bits);
            std::memcpy(&value, &bits, 8);
        }
        std::memcpy(end_, &time, 4);
        std::memcpy(end_ + 4, &value, 8);
        end_ += kRecordBytes;
        --free_;
        ++count_;
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::size_t> blockRecords_;  // the room of each block, in records
    char* end_ = nullptr;                    // where the next record goes in the last block
    std::size_t free_ = 0;                   // records that still fit in the last block
    std::size_t count_ = 0;
};
}  // namespace imp
// The process's trace file, created on first use and written at exit or unload.
ORN_API TraceFile& GetTraceFile();

// Copies are member by member; a copy writes its own file when it is destroyed.
class ORN_API TraceFile {
public:
    TraceFile() = default;
    TraceFile(const TraceFile& other);
    TraceFile& operator=(const TraceFile& other);
    // Writes the binary file under the name set last (nothing without a name), then clears
    // the name. A file that cannot be written is then missing or cut short, and one line on
    // standard error names it and the system's reason (once per file name in the process).
    ~TraceFile();

    // Any thread: appends the sample to the trace of that name, made empty first if new.
    void Add(const std::string& name, SimTime time, double value);
    // Names the file, and writes an empty trace file (the bare header) there at once, so that a
    // run that never reaches its end leaves an empty trace under that name rather than an earlier
    // run's. The empty file written under a name given before is removed again.
    void SetFileName(const std::string& fileName);

private:
    friend TraceFile& GetTraceFile();  // writes the process's file, which is never destroyed
    friend void imp::WriteTraceFileNow();
    friend void imp::WriteTraceFileAtTheEnd();
    void Dump();  // the binary file
    void DumpAtTheEnd();
    void DumpLocked();
    // True when the file was written whole.
    static bool WriteFile(const std::string& fileName,
                          const std::map<std::string, imp::TraceRecords>& traces);

    mutable std::mutex mutex_;                         // guards traces_, fileName_ and placeholder_
    std::map<std::string, imp::TraceRecords> traces_;  // byte-wise order of names
    std::string fileName_;
    // The empty file under fileName_ is this object's own; not copied, since a copy that is
    // named anew must not remove the original's file.
    bool placeholder_ = false;
};

// Names the process's trace file; an empty trace is written there at once (see SetFileName).
ORN_API void SetTraceFile(const std::string& fileName);

}  // namespace ORN
