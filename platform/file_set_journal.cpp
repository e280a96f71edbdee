#include "platform/file_set_journal.h"

#include "platform/write_steps.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QN::platform::detail {

namespace {

// Earlier versions wrote pairs of names and only ever finished a set.
constexpr std::string_view kRenamesMagic = "orn-file-set-1";
constexpr std::string_view kJournalMagic = "orn-file-set-2";
constexpr std::string_view kFinish = "finish";
constexpr std::string_view kUndo = "undo";
constexpr std::string_view kJournalEnd = "end";

std::optional<ino_t> InodeFrom(std::string_view text) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return static_cast<ino_t>(value);
}

std::optional<ino_t> InodeAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_ino;
}

}  // namespace

// The magic, the way, then per file its temporary name, its target's name and its new file's
// inode, then the end mark, each followed by a NUL (which no file name holds).
std::string JournalText(const Journal& journal) {
    std::string text(kJournalMagic);
    text += '\0';
    text += journal.way == JournalWay::Finish ? kFinish : kUndo;
    text += '\0';
    for (const JournalEntry& entry : journal.entries) {
        for (const std::string& field :
             {FileNameOf(entry.file.temporary), FileNameOf(entry.file.path),
              std::to_string(entry.made.value_or(0))}) {
            text += field;
            text += '\0';
        }
    }
    text += kJournalEnd;
    text += '\0';
    return text;
}

std::optional<Journal> ParseJournal(const std::string& folder, const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos) return std::nullopt;  // cut short
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() < 2 || fields.back() != kJournalEnd) return std::nullopt;
    Journal journal;
    std::size_t first = 1;
    std::size_t stride = 2;
    if (fields.front() == kJournalMagic) {
        if (fields.size() < 3 || (fields[1] != kFinish && fields[1] != kUndo)) return std::nullopt;
        journal.way = fields[1] == kFinish ? JournalWay::Finish : JournalWay::Undo;
        first = 2;
        stride = 3;
    } else if (fields.front() != kRenamesMagic) {
        return std::nullopt;
    }
    if ((fields.size() - first - 1) % stride != 0) return std::nullopt;
    for (std::size_t i = first; i + 1 < fields.size(); i += stride) {
        // Names without a folder only: a journal is read from a folder that anybody may have
        // filled, and must not move files into it from elsewhere or over files elsewhere.
        if (!(IsTemporaryFileName(fields[i]) || IsEarlierTemporaryName(fields[i])) ||
            !IsPlainFileName(fields[i + 1]))
            return std::nullopt;
        JournalEntry entry;
        if (stride == 3 && !(entry.made = InodeFrom(fields[i + 2]))) return std::nullopt;
        // A name that is a link was written through it: its temporary file lies beside the file
        // the link leads to, where only somebody who may write that folder can have put one.
        const std::string path = folder + fields[i + 1];
        std::string target = WriteTarget(path).value_or(path);
        entry.file = {FolderOf(target) + fields[i], std::move(target), path};
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

Placed PutInPlace(const StagedFile& file) {
    const char* from = file.temporary.c_str();
    const char* to = file.target.c_str();
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) return Placed::Exchanged;
    if (errno == ENOENT) {
        // No target yet; one made meanwhile is somebody else's and is not replaced.
        if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return Placed::New;
        if (errno == EINVAL && ::rename(from, to) == 0) return Placed::New;
    } else if (errno == EINVAL && ::rename(from, to) == 0) {
        return Placed::OverOld;
    }
    NoteWriteError();
    return Placed::Refused;
}

bool Finish(const JournalEntry& entry) {
    const StagedFile& file = entry.file;
    if (!entry.made) {
        if (::rename(file.temporary.c_str(), file.target.c_str()) == 0 || errno == ENOENT)
            return true;
        NoteWriteError();
        return false;
    }
    const std::optional<ino_t> atTemporary = InodeAt(file.temporary);
    if (InodeAt(file.target) == entry.made) {
        if (atTemporary) ::unlink(file.temporary.c_str());  // the old version
        return true;
    }
    if (atTemporary != entry.made || ::rename(file.temporary.c_str(), file.target.c_str()) == 0)
        return true;
    NoteWriteError();
    return false;
}

bool PutBack(const JournalEntry& entry) {
    const StagedFile& file = entry.file;
    const std::optional<ino_t> atTemporary = InodeAt(file.temporary);
    if (InodeAt(file.target) != entry.made) {
        if (atTemporary == entry.made) ::unlink(file.temporary.c_str());
        return true;
    }
    // The old version under the temporary name, or none when the target was new.
    const bool back = atTemporary ? ::renameat2(AT_FDCWD, file.temporary.c_str(), AT_FDCWD,
                                                file.target.c_str(), RENAME_EXCHANGE) == 0
                                  : ::unlink(file.target.c_str()) == 0;
    if (!back) {
        NoteWriteError();
        return false;
    }
    if (atTemporary) ::unlink(file.temporary.c_str());
    return true;
}

}  // namespace QN::platform::detail
