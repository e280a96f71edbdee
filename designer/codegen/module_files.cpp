// Writing the generated header and source to disk, and taking user code edited elsewhere back.
//
// The user code exists nowhere but in these files and the module in memory, so: a file is
// replaced only by renaming a complete temporary file over it; a failed write throws and keeps
// the stored time (so the old file is never mistaken for newer code); and a file without a
// complete region never replaces the code held.
#include "designer/model/module_class.h"
#include "designer/model/user_code_judgment.h"
#include "designer/codegen/code_pieces.h"
#include "designer/codegen/user_code.h"
#include "platform/exception.h"
#include "platform/file_set.h"
#include "platform/file_memory.h"
#include "platform/file_read.h"
#include "platform/file_time.h"
#include "platform/text_file.h"
#include "util/paths.h"

#include <cerrno>
#include <cstdint>
#include <sstream>

namespace QN::Designer {

namespace {

// Whether a generated file's bytes hold no complete user-code region: edited elsewhere, so that
// what it holds cannot all be told apart from what is generated.
bool IsDamaged(const std::string& bytes) {
    std::string ignored;
    const std::vector<std::string> lines = platform::SplitLines(bytes);
    return ExtractUserCode(&lines, ignored) == UserCodeRegion::Incomplete;
}

// Nothing the user typed is written over without a copy: a damaged file is kept beside itself
// under a name that says so, never over an earlier copy, with its time and its privacy. The copy must be on
// the disk before the file is replaced, and a failed one must not stay to pass for a copy: in a
// file set it is staged, so that it lands with the save or not at all; alone it is written and
// flushed first. The save stops when no copy can be made.
void KeepDamagedCopy(const std::string& path, const std::string& bytes, platform::FileSet* files) {
    const auto failure = [&path](const std::string& copy) {
        return QN::Exception(platform::WriteFailureText(copy) + "; the damaged file " + path +
                             " is not written over");
    };
    // The damaged file is still in place while its copy is made: its time is taken from there.
    // A time that cannot be kept leaves the copy with its own.
    if (files != nullptr) {
        const std::string copy = DamagedCopyName(path);
        const platform::StagedFile* staged = files->Stage(copy, bytes, path);
        if (staged == nullptr) throw failure(copy);
        (void)platform::CopyFileTimes(path, staged->temporary);
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string copy = DamagedCopyName(path);
        switch (platform::WriteNewFile(copy, bytes, path)) {
            case platform::NewFileResult::Written:
                (void)platform::CopyFileTimes(path, copy);
                return;
            case platform::NewFileResult::Failed: throw failure(copy);
            case platform::NewFileResult::Taken: break;  // in the meantime: the next free name
        }
    }
    throw QN::Exception("Failed to write " + DamagedCopyName(path) + ": no free name");
}

// Writes text when forced or when the file does not hold it already (compared with line breaks
// normalised, so a file an editor saved with LF is not rewritten for that alone). The text is
// generated once by the caller and both compared and written, so the two cannot differ.
// Staged in a file set, the file keeps its time through the rename that puts it in place.
// A file that is there but cannot be read (no permission, a FIFO in its place) may hold user
// code that the module never took: it is never written over, and the save stops saying why.
bool SaveGenerated(const std::string& path, const std::string& text, bool force,
                   std::uint64_t& storedTime, platform::FileSet* files,
                   std::optional<std::uint64_t> held, std::uint64_t textContent) {
    if (!force && held && *held == textContent) return false;
    std::optional<std::string> existing = platform::ReadFileBytes(path);
    if (!existing && !platform::ReadFoundNothing()) {
        // What to do depends on why: a name too long for the system holds no file at all.
        const int error = platform::ReadFailureError();
        if (error == ENAMETOOLONG)
            throw QN::Exception(platform::ReadFailureText(path) +
                                "; save the project in a folder with a shorter path, or give the "
                                "module a shorter name");
        throw QN::Exception(platform::ReadFailureText(path) +
                            "; it is not written over, since its user code could not be taken. " +
                            (error == 0 ? "Move it out of the way and save again"
                             : error == EACCES || error == EPERM
                                 ? "Make it readable and save again"
                                 : "Save again once it can be read"));
    }
    if (!force && existing &&
        platform::NormaliseLineEnds(*existing) == platform::NormaliseLineEnds(text))
        return false;
    if (existing && IsDamaged(*existing)) KeepDamagedCopy(path, *existing, files);
    if (files == nullptr) {
        if (!platform::WriteTextFileAtomically(path, text))
            throw QN::Exception(QN::platform::WriteFailureText(path));
        storedTime = util::GetLastWriteTime(path);
        return true;
    }
    const platform::StagedFile* staged = files->Stage(path, platform::ToCrlf(text));
    if (staged == nullptr) throw QN::Exception(QN::platform::WriteFailureText(path));
    storedTime = util::GetLastWriteTime(staged->temporary);
    return true;
}

// A file without a complete region: with a start marker, the lines after it are taken as the user
// code (its end marker was deleted by mistake); without one, the code held before is kept. Either
// way the next save keeps the file as a copy before it writes over it, and the warning says both.
std::string DamagedRegionWarning(const std::string& path, const std::vector<std::string>& lines,
                                 std::string& userCode, const char* withoutStart) {
    std::string text = path + " holds no complete user-code region; ";
    if (std::optional<std::string> code = UserCodeAfterStartMarker(lines)) {
        userCode = std::move(*code);
        text += "the lines after its start marker are taken as the user code";
    } else {
        text += withoutStart;
    }
    return text + ". The next save keeps the file as " + DamagedCopyName(path) +
           " before it writes over it";
}

// What a return to the designer does with one file's user code (JudgeUserCode). A file whose
// stamp is as remembered is not read: a return to the window with nothing changed only looks.
// A file brought back with an older time is a change as well: contents are compared, never
// times. A file whose region is damaged gives what it can when the module's code is untouched,
// and is remembered as read, so that it is reported once, not at every activation; the next save
// keeps it as a copy before it writes the code back into a complete region.
enum class Reload { Same, Taken, Asked };

Reload ReloadFrom(const std::string& path, bool header, const Module& m,
                  platform::FileMemory& known, std::uint64_t& storedTime, std::string& userCode,
                  std::vector<std::string>* warnings, std::vector<OutsideCode>* asked,
                  std::optional<std::int64_t> fileSystemNow) {
    const platform::FileMark* found = known.Find(path);
    const platform::FileMark* mark = found && found->owner == m.uuid ? found : nullptr;
    const platform::FileLook look =
        platform::LookAgain(path, mark ? mark->stamp : std::nullopt, fileSystemNow);
    if (!look.present || look.asRemembered) return Reload::Same;
    const std::string& bytes = *look.bytes;
    const std::uint64_t content = GeneratedFileMark(bytes, m.uuid, "").content;
    if (mark && mark->content == content) {
        // Read to be sure (its stamp could not tell); from now on its stamp can.
        if (look.stamp && !mark->stamp) {
            platform::FileMark settled = *mark;
            settled.stamp = look.stamp;
            known.Remember(path, std::move(settled));
        }
        return Reload::Same;
    }
    const auto remember = [&](const std::string& code) {
        platform::FileMark read = GeneratedFileMark(bytes, m.uuid, code);
        // Still the region last read or written: what is known of the module's code stays.
        if (mark &&
            platform::ContentHash(code) == (mark->filePart != 0 ? mark->filePart : mark->part)) {
            read.part = mark->part;
            read.filePart = mark->filePart;
        }
        read.stamp = look.stamp;
        known.Remember(path, std::move(read));
        if (const std::uint64_t time = util::GetLastWriteTime(path); time != util::kNoFileTime)
            storedTime = time;
    };
    CodeJudgment judgment = JudgeUserCode(m.name, userCode, mark, bytes);
    switch (judgment.verdict) {
        case CodeVerdict::Same: remember(judgment.fileCode); return Reload::Same;
        case CodeVerdict::Take:
            userCode = std::move(judgment.fileCode);
            remember(userCode);
            return Reload::Taken;
        case CodeVerdict::Ask:
            if (asked)
                asked->push_back({m.name, path, header, std::move(judgment.fileCode), content,
                                  std::move(judgment.namedModule)});
            return Reload::Asked;
        case CodeVerdict::Damaged: break;
    }
    const bool untouched =
        platform::ContentHash(userCode) == (mark ? mark->part : platform::ContentHash(""));
    const std::vector<std::string> lines = platform::SplitLines(bytes);
    std::string kept = userCode;
    std::string warning =
        untouched ? DamagedRegionWarning(path, lines, kept, "the user code held before is kept")
                  : path +
                        " holds no complete user-code region; the designer's code, changed "
                        "since the file was read, is kept. The next save keeps the file as " +
                        DamagedCopyName(path) + " before it writes over it";
    if (warnings) warnings->push_back(std::move(warning));
    // Counted as taken either way: the page shows the region whole again, and the project
    // needs the save that writes it back.
    userCode = std::move(kept);
    remember(userCode);
    return Reload::Taken;
}

// Opening a project takes a file's region whatever its time, and takes the time only with a
// complete region, so that a damaged file is looked at again once the user mends it. A file
// whose banner names another module (a copy put in its place) is taken, since the module holds
// no other code, but not without a word.
void TakeFrom(const std::string& path, const Module& m, std::string& userCode,
              std::uint64_t& storedTime, std::vector<std::string>& warnings,
              platform::FileMemory* seen, std::optional<std::int64_t> fileSystemNow) {
    const std::string& owner = m.uuid;
    std::optional<platform::FileStamp> stamp;
    const std::optional<std::string> bytes = platform::ReadFileBytes(path, stamp, fileSystemNow);
    if (!bytes) {
        // A file never generated has nothing to give; one that is there but cannot be read is
        // said, and no save writes over it until it can be.
        if (!platform::ReadFoundNothing())
            warnings.push_back(path + " cannot be read (" + platform::ReadFailureReason() +
                               "); its user code is not taken, and no save writes over it "
                               "until it can be read");
        return;
    }
    if (const std::optional<std::string> named = code::BannerModuleName(*bytes);
        named && *named != m.name)
        warnings.push_back(path + " was written for module " + *named + ", not " + m.name +
                           "; its user code is taken as " + m.name +
                           "'s. Check that it is the file meant before the next save");
    const std::vector<std::string> lines = platform::SplitLines(*bytes);
    if (ExtractUserCode(&lines, userCode) == UserCodeRegion::Complete)
        storedTime = util::GetLastWriteTime(path);
    else
        warnings.push_back(
            DamagedRegionWarning(path, lines, userCode, "its user code cannot be read"));
    if (seen) {
        platform::FileMark read = GeneratedFileMark(*bytes, owner, userCode);
        read.stamp = stamp;
        seen->Remember(path, std::move(read));
    }
}

}  // namespace

std::string Module::HeaderText() const {
    std::ostringstream text;
    WriteHeader(text);
    return std::move(text).str();
}

std::string Module::SourceText() const {
    std::ostringstream text;
    WriteSource(text);
    return std::move(text).str();
}

bool Module::SaveHeader(const std::string& path, platform::FileSet* files,
                        const KnownGeneratedFile& known) {
    return SaveGenerated(path, known.text ? *known.text : HeaderText(), false, headerTime, files,
                         known.held, known.textContent);
}

void Module::SaveSource(const std::string& path, bool force, platform::FileSet* files,
                        const KnownGeneratedFile& known) {
    SaveGenerated(path, known.text ? *known.text : SourceText(), force, sourceTime, files,
                  known.held, known.textContent);
}

bool Module::ReloadUserCode(const std::string& folder, platform::FileMemory& known,
                            std::vector<std::string>* warnings, std::vector<OutsideCode>* asked,
                            std::optional<std::int64_t> fileSystemNow) {
    const std::string base = folder + name;
    const Reload header = ReloadFrom(base + ".h", true, *this, known, headerTime, headerUserCode,
                                     warnings, asked, fileSystemNow);
    const Reload source = ReloadFrom(base + ".cpp", false, *this, known, sourceTime, sourceUserCode,
                                     warnings, asked, fileSystemNow);
    if (header != Reload::Taken && source != Reload::Taken) return false;
    JoinNets();
    ConnectPorts();
    ConnectInstances();
    return true;
}

void Module::TakeOutsideCode(const OutsideCode& file, platform::FileMemory& known) {
    (file.header ? headerUserCode : sourceUserCode) = file.code;
    known.Remember(file.path, {file.content, uuid, platform::ContentHash(file.code), {}});
    if (const std::uint64_t time = util::GetLastWriteTime(file.path); time != util::kNoFileTime)
        (file.header ? headerTime : sourceTime) = time;
    JoinNets();
    ConnectPorts();
    ConnectInstances();
}

void Module::TakeUserCode(const std::string& folder, std::vector<std::string>& warnings,
                          platform::FileMemory* seen, std::optional<std::int64_t> fileSystemNow) {
    TakeUserCodeFrom(folder + name, warnings, seen, fileSystemNow);
}

void Module::TakeUserCodeFrom(const std::string& base, std::vector<std::string>& warnings,
                              platform::FileMemory* seen,
                              std::optional<std::int64_t> fileSystemNow) {
    TakeFrom(base + ".h", *this, headerUserCode, headerTime, warnings, seen, fileSystemNow);
    TakeFrom(base + ".cpp", *this, sourceUserCode, sourceTime, warnings, seen, fileSystemNow);
}

std::optional<std::string> Module::UserCodeIn(std::string_view bytes) {
    std::string code;
    const std::vector<std::string> lines = platform::SplitLines(bytes);
    if (ExtractUserCode(&lines, code) != UserCodeRegion::Complete) return std::nullopt;
    return code;
}

platform::FileMark GeneratedFileMark(std::string_view bytes, const std::string& owner,
                                     const std::string& userCode) {
    return {platform::LineEndsNormalisedHash(bytes), owner, platform::ContentHash(userCode), {}};
}

platform::FileMark WrittenFileMark(std::string_view text, const std::string& owner,
                                   const std::string& userCode) {
    platform::FileMark mark = GeneratedFileMark(text, owner, userCode);
    if (const std::optional<std::string> region = Module::UserCodeIn(text);
        region && *region != userCode)
        mark.filePart = platform::ContentHash(*region);
    return mark;
}

}  // namespace QN::Designer
