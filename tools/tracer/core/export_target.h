#pragma once

// Where a command line's export goes, and the refusals that keep it from destroying what the user
// did not name: the trace file itself, a file its owner made read-only, the file behind one of
// the process's own descriptors (written through the descriptor instead), a half-written
// temporary file left by an interrupt.

#include "tools/tracer/core/export_writer.h"

#include <sys/types.h>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace QN::tracer {

// The descriptor of this process that path names (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, /proc/PID/fd/N with our own PID, or a symbolic link to one of these), whether
// or not it is open; nothing for any other path.
std::optional<int> OwnDescriptorOf(const std::string& path);

// A file as the system knows it, whatever its name: a trace read is recognised by it after a
// rename, and a file put at the trace's name in its place is known to be another.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file path leads to (through links); none when nothing is there.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether path leads (through links) to the trace file: the file now at traceFile, or the file
// read before (known by its identity read, wherever it is now). An export there would destroy the
// trace it is made from, or the newer trace that replaced it and was not read (a reload
// cancelled): files are told apart by what they are, never by their names or by what was read.
bool IsTheTraceFile(const std::string& path, const std::string& traceFile,
                    std::optional<FileIdentity> read = std::nullopt);

// What stands at path (through links) when it is neither a regular file nor nothing yet: "a FIFO",
// "a socket", "a character device", "a block device", "a folder"; empty otherwise. The window
// writes none of these: the open of a FIFO waits for a reader, a device may never take the bytes,
// and the window must not stop while it waits.
std::string SpecialFileKind(const std::string& path);

// Writes an export where a command line names it, from the trace file traceFile:
// - "-" is out (the standard output);
// - a path naming one of the process's descriptors is written through that descriptor, as "-" is;
// - any other path is replaced whole once the export is complete, through a symbolic link to its
//   target, and a device or FIFO is written into (platform::FileReplacement).
// Refused before anything is written: an output that is traceFile itself (the same file after
// links, or a descriptor open on it), and an existing file the user may not write. Returns the
// one-line message of a refusal or failure, empty once written; a replaced file that failed keeps
// its old content.
[[nodiscard]] std::string WriteExport(const std::string& target, const std::string& traceFile,
                                      std::ostream& out,
                                      const std::function<void(ExportWriter&)>& write);
// The same for a trace also known by the identity it had when it was read (none: a trace of no
// file), wherever it is now: an output that is that file, or the file now at traceFile, is
// refused.
[[nodiscard]] std::string WriteExport(const std::string& target, const std::string& traceFile,
                                      std::optional<FileIdentity> trace, std::ostream& out,
                                      const std::function<void(ExportWriter&)>& write);

// From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and SIGXFSZ (unless
// ignored when the program started) remove the temporary file of an export under way and then end
// the process by that signal, as it would have ended without this: the target keeps its old
// content and no hidden file is left beside it. What a process that could not clean up (SIGKILL)
// left beside a target, the next export to that target removes.
void RemoveUnfinishedExportOnSignals();

}  // namespace QN::tracer
