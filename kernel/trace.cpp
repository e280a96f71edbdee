#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kernel/orn_trace.h"
#include "kernel/write_failure.h"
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
}  // namespace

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
    traces_[name].Add(TraceRec(time.Get(), value));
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
    placeholder_ = !fileName_.empty() && WriteFile(fileName_, {});
}

// Layout: the stream header (magic, version 200), the tag "QNTRACE", the byte widths of a
// record's time (4) and value (8), then each trace in name order: name, record count, records.
// A failure is said once per file name (see ReportWriteFailure).
bool TraceFile::WriteFile(const std::string& fileName, const std::map<std::string, Trace>& traces) {
    // The errno of the first failure: the open, a write that found the disk full (later writes
    // are skipped), or the final flush.
    errno = 0;
    QN::util::BinWriter out(fileName, kTraceFileVersion);
    if (out.good()) {
        out << "QNTRACE" << std::uint32_t{4} << std::uint32_t{8};
        out.WriteCount(traces.size());
        for (const auto& [name, trace] : traces) {
            out << name;
            out.WriteCount(trace.GetData().size());
            for (const TraceRec& record : trace.GetData())
                out << std::uint32_t{record.GetTime()} << record.GetValue();
        }
    }
    bool written = out.good();
    int error = errno;
    if (written) {
        errno = 0;
        written = out.Close();
        error = errno;
    }
    if (!written) imp::ReportWriteFailure("trace file", fileName, error);
    return written;
}

void TraceFile::Dump() {
    std::lock_guard guard(mutex_);
    if (fileName_.empty()) return;  // opening "" fails anyway; do not even try
    WriteFile(fileName_, traces_);
    fileName_.clear();
    placeholder_ = false;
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

}  // namespace ORN
