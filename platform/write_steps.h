#pragma once

// The steps of a write that the single file's replacement (atomic_file.cpp) and the set of files
// (file_set.cpp) share: how a failure is noted for WriteFailureText, how files and folders are
// made durable, how temporary files are made and told apart. Not for use outside platform/.

#include "platform/atomic_file.h"
#include "platform/file_read.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace QN::platform::detail {

// The system's error of the last write of this thread that failed (negated: the FileKind of a
// target refused for what it is), and what was found in place of a system's reason.
extern thread_local int lastWriteError;
extern thread_local std::string lastWriteProblem;

void ClearWriteError();
// Keeps errno as the failing call left it, before a cleanup call can change it.
void NoteWriteError();
void NoteRefusedTarget(FileKind kind);

// A rename or removal is durable only once the folder that holds the name is flushed.
bool SyncFolder(const std::string& folder);
// Every file on the disk, at the cost of one flush where the file system allows it.
bool SyncAll(const std::string& folder, const StagedFiles& files);

bool IsEarlierTemporaryName(std::string_view name);
bool IsPlainFileName(std::string_view name);

// Removes a temporary file of ours that no writer holds any more; false when it stays.
bool RemoveIfLeft(const std::string& path);
std::vector<std::string> FileNamesIn(const std::string& folder);

// StageFile; the temporary file gets mode when given, else the permissions of an existing target.
// With held, the temporary file stays open and locked, its descriptor there, until the caller
// closes it; with like, it takes that file's privacy (a copy kept of it).
std::optional<StagedFile> StageWithMode(const std::string& path, std::string_view bytes,
                                        std::optional<mode_t> mode, int* held = nullptr,
                                        const std::string* like = nullptr);

}  // namespace QN::platform::detail
