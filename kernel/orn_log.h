#pragma once
// The kernel's one process-wide text stream. Writers compose their own lines; nothing is added.
// No lock guards it: lines written at once from several threads may interleave.

#include <ostream>
#include <string>

#include "orn_export.h"

namespace ORN {

// The current log stream; std::cerr until a SetLog.
ORN_API std::ostream& Log();
// The log becomes stream; the caller keeps it alive while the kernel may log.
ORN_API void SetLog(std::ostream& stream);
// The first call opens (truncates) the log file on fileName; every call points the log at that
// one file, so a later name opens nothing. A file that failed to open swallows the output, as
// does one that failed a write (a full disk); either failure is said once on standard error,
// naming the file and the system's reason.
ORN_API void SetLog(const std::string& fileName);
// Writes a description of the exception being handled: what() of a std::exception, a thrown
// std::string, a thrown int, else "no additional information available". No line end.
ORN_API void LogException();

}  // namespace ORN
