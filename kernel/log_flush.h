// The log's flush for a run that ends early. Internal to the kernel.
#pragma once

namespace ORN::imp {

// Flushes the current log stream and the log file (it may be set aside by a later SetLog), on
// the thread that writes the log, as the end of a run does.
void FlushLogNow();

// Flushes the log file alone (not a stream the model set with SetLog), on any thread: the file
// takes its writes under a lock, so this may run while the model writes to it.
void FlushLogFileNow();

}  // namespace ORN::imp
