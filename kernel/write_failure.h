// Files of the kernel's own (the log file, the trace file) that cannot be written. The kernel
// goes on without them, as it always has; it only says so. Internal to the kernel.
#pragma once

#include <string>

namespace ORN::imp {

// Writes one line to standard error naming the file and the system's reason (the errno value
// `error`; 0 when the system gave none), the first time it is called for that kind of file on that
// name; later calls for the same kind and name say nothing. Any thread.
void ReportWriteFailure(const char* kind, const std::string& fileName, int error);

}  // namespace ORN::imp
