#pragma once

// A file a save writes, as the save found it when it judged whether it may write over it. Just
// before the save replaces it, the file is looked at again: one that changed since (an editor's
// save that landed while the save ran) is kept beside itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_stamp.h"

namespace QN::Designer {

struct JudgedFile {
    std::string path;
    bool present = false;
    // Where it was settled (platform::IsSettled): a file with the same stamp is unchanged.
    std::optional<platform::FileStamp> stamp;
    std::uint64_t content = 0;   // its hash, line ends normalised where lineEndsAside
    bool lineEndsAside = false;  // a generated header or source, whose line ends do not matter
};

// The hash of bytes as judged records it for such a file.
std::uint64_t JudgedContent(const JudgedFile& judged, std::string_view bytes);

// For tests: called once a save has judged its files and staged the new ones, just before it
// looks at them a last time and replaces them. Nothing by default. Returns the hook before.
using BeforeReplacingHook = std::function<void()>;
BeforeReplacingHook SetBeforeReplacingHook(BeforeReplacingHook hook);
void RunBeforeReplacingHook();

}  // namespace QN::Designer
