// The log's part in a run that ends early. Internal to the kernel.
#pragma once

#include <string>

namespace ORN::imp {

// Flushes the current log stream and the log file (it may be set aside by a later SetLog), on
// the thread that writes the log, as the end of a run does.
void FlushLogNow();

// Flushes the log file alone (not a stream the model set with SetLog), on any thread: the file
// takes its writes under a lock, so this may run while the model writes to it.
void FlushLogFileNow();

// At an end by std::terminate: the log file (which that end may have come from the middle of a
// write to, on this very thread) and, when asked, a stream the model set with SetLog, whose
// writer is then the calling thread.
void FlushLogAtTheEnd(bool theModelsStreamToo);

// The description of the exception being handled that the log's reports give: what() of a
// std::exception, a thrown std::string or int, else "no additional information available".
std::string CurrentExceptionText();

}  // namespace ORN::imp
