#pragma once

// A file set's journal and the steps that put its files in place or take them back, shared by
// the commit and by the recovery of a set that a crash cut off. Not for use outside platform/.

#include "platform/atomic_file.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace QN::platform::detail {

// One file of a set, with the inode of its new file: after a crash that tells an exchange done
// from one not done, since either way both names stand. Journals of earlier versions, which
// only renamed, do not record it.
struct JournalEntry {
    StagedFile file;
    std::optional<ino_t> made;
};

// Which way a recovery settles a set: finished, since the set had decided when it was cut off,
// or undone, since it failed and said so.
enum class JournalWay { Finish, Undo };

struct Journal {
    std::vector<JournalEntry> entries;
    JournalWay way = JournalWay::Finish;
};

// The journal's bytes, names relative to its folder.
std::string JournalText(const Journal& journal);
// A journal read from folder (with its closing "/"), or nothing when it is not a complete one.
std::optional<Journal> ParseJournal(const std::string& folder, const std::string& text);

enum class Placed {
    Exchanged,  // the old version stands under the temporary name
    New,        // the target did not exist
    OverOld,    // the file system cannot exchange: the old version is gone
    Refused,    // the system refused (its reason noted for WriteFailureText)
};
Placed PutInPlace(const StagedFile& file);

// A set's file in place and its old version gone; false when the way is blocked (noted).
bool Finish(const JournalEntry& entry);
// What stood at the target before the set brought back, the new file gone; false when the
// system refuses (noted). Only for an entry that records its new file.
bool PutBack(const JournalEntry& entry);

}  // namespace QN::platform::detail
