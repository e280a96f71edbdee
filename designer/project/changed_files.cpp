// A save must not write over what someone else put in a file since the designer last read or
// wrote it: an edit in another editor while the designer stayed in front, a copy brought back
// with an older time, another designer's save of the same project, or the files of a module
// that was removed from the project and whose name a new module took. Times cannot tell these
// apart, so the project remembers what it last read or wrote of each file (knownFiles), by
// content and by whose file it was, and every save compares against that. A file is read again
// only when its stamp (inode, size, change time) is not as when it was read: as version-control
// tools do, so that a save of a large project reads only what may have changed.
#include "designer/project/judged_file.h"
#include "designer/project/module_file.h"
#include "designer/project/orn_project.h"
#include "designer/model/user_code_judgment.h"
#include "platform/file_read.h"
#include "platform/text_file.h"
#include "util/strings.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace QN::Designer {

namespace {

enum class Verdict { Known, Changed, Stranger };

// Whether the file holding current (hashed as a mark is) may be written over by one holding what
// the save writes there (written, asked for only when it matters), for owner.
Verdict Judge(const platform::FileMark* mark, const std::string& owner, std::uint64_t current,
              const std::function<std::uint64_t()>& written, bool ownFolder) {
    const bool ours = mark != nullptr && mark->owner == owner;
    if (ours && mark->content == current) return Verdict::Known;
    if (current == written()) return Verdict::Known;  // nothing of anyone's is lost
    if (ours) return Verdict::Changed;
    // Never read nor written here: outside the project's folder another project's files are
    // judged by what they claim (OthersFilesInTheWay).
    if (mark == nullptr && !ownFolder) return Verdict::Known;
    return Verdict::Stranger;
}

// A file as a judgement finds it (platform::LookAgain), with its content hashed as the memory
// keeps it.
struct Look {
    JudgedFile judged;
    std::optional<std::string> bytes;
};

Look LookAt(const std::string& path, const platform::FileMark* mark, bool lineEndsAside,
            std::optional<std::int64_t> fileSystemNow) {
    Look look;
    look.judged.path = path;
    look.judged.lineEndsAside = lineEndsAside;
    // Nothing for a missing file or one the save refuses on its own (an unreadable one stops the
    // save naming it).
    platform::FileLook seen =
        platform::LookAgain(path, mark ? mark->stamp : std::nullopt, fileSystemNow);
    look.judged.present = seen.present;
    look.judged.stamp = seen.stamp;
    look.bytes = std::move(seen.bytes);
    if (seen.asRemembered) look.judged.content = mark->content;
    else if (look.bytes) look.judged.content = JudgedContent(look.judged, *look.bytes);
    return look;
}

BeforeReplacingHook& TheBeforeReplacingHook() {
    static BeforeReplacingHook hook;
    return hook;
}

}  // namespace

std::uint64_t JudgedContent(const JudgedFile& judged, std::string_view bytes) {
    return judged.lineEndsAside ? platform::LineEndsNormalisedHash(bytes)
                                : platform::ContentHash(bytes);
}

BeforeReplacingHook SetBeforeReplacingHook(BeforeReplacingHook hook) {
    std::swap(hook, TheBeforeReplacingHook());
    return hook;
}

void RunBeforeReplacingHook() {
    if (TheBeforeReplacingHook()) TheBeforeReplacingHook()();
}

std::vector<ChangedFile> Project::ChangedFilesInTheWay(const std::vector<std::string>& skip,
                                                       std::vector<std::string>* taken,
                                                       std::vector<JudgedFile>* judged) {
    const bool ownFolder = InStoredFolder();
    // A stamp taken from here on tells a later write only where it lies before this time.
    const std::optional<std::int64_t> fileSystemNow = platform::FileSystemNow(directory);
    std::vector<ChangedFile> found;
    // Looks at the file the save writes at path: its content now, hashed as the memory keeps it,
    // or nothing when there is none to judge. A file found as remembered, read now with a stamp
    // that can tell, is remembered with that stamp, so that the next save need not read it.
    auto look = [&](const std::string& path, bool lineEndsAside) -> std::optional<Look> {
        const platform::FileMark* mark = knownFiles.Find(path);
        Look seen = LookAt(path, mark, lineEndsAside, fileSystemNow);
        if (judged) judged->push_back(seen.judged);
        if (!seen.judged.present || std::find(skip.begin(), skip.end(), path) != skip.end())
            return std::nullopt;
        if (seen.bytes && seen.judged.stamp && mark && mark->content == seen.judged.content) {
            platform::FileMark settled = *mark;
            settled.stamp = seen.judged.stamp;
            knownFiles.Remember(path, std::move(settled));
        }
        return seen;
    };
    // A file not read because its stamp vouched for it is read once it is to be shown or taken.
    auto bytesOf = [](Look& seen) -> const std::string& {
        if (!seen.bytes) seen.bytes = platform::ReadFileBytes(seen.judged.path).value_or("");
        return *seen.bytes;
    };
    for (Module& m : modules) {
        if (IsPackageModule(m.name)) continue;
        const std::string base = directory + m.name;
        for (const bool header : {true, false}) {
            const std::string path = base + (header ? ".h" : ".cpp");
            std::optional<Look> seen = look(path, true);
            if (!seen) continue;
            std::string& code = header ? m.headerUserCode : m.sourceUserCode;
            const platform::FileMark* mark = knownFiles.Find(path);
            const Verdict verdict = Judge(
                mark, m.uuid, seen->judged.content,
                [&m, header] {
                    return GeneratedFileMark(header ? m.HeaderText() : m.SourceText(), "", "")
                        .content;
                },
                ownFolder);
            if (verdict == Verdict::Known) continue;
            // Edited outside while the designer left this code alone: the save carries the
            // edit, which is all a question could end in. The same rule as a return to the
            // designer's (JudgeUserCode), so that the two never judge one file apart. A file no
            // module of the project wrote is asked about whatever its code: the save writes over
            // what it holds outside its region as well.
            if (verdict == Verdict::Changed) {
                CodeJudgment judgment = JudgeUserCode(m.name, code, mark, bytesOf(*seen));
                if (judgment.verdict == CodeVerdict::Same) continue;
                if (judgment.verdict == CodeVerdict::Take) {
                    code = std::move(judgment.fileCode);
                    if (taken)
                        taken->push_back("The user code of " + path +
                                         ", changed outside the designer, is taken into the save");
                    continue;
                }
            }
            found.push_back({path, verdict == Verdict::Changed, bytesOf(*seen)});
        }
        const std::string path = base + ".ornmod";
        if (std::optional<Look> seen = look(path, false)) {
            const platform::FileMark* mark = knownFiles.Find(path);
            Verdict verdict = Judge(
                mark, m.uuid, seen->judged.content,
                [&m] { return platform::ContentHash(ModuleFileBytes(m)); }, ownFolder);
            // Another designer's save of the same module that took its code files' times anew
            // (after a touch) differs in those times alone: nothing in it is lost.
            if (verdict == Verdict::Changed && mark->part != 0 &&
                ModuleFileMark(bytesOf(*seen), m.uuid).part == mark->part)
                verdict = Verdict::Known;
            if (verdict != Verdict::Known)
                found.push_back({path, verdict == Verdict::Changed, bytesOf(*seen)});
        }
    }
    // The project header is the project's alone to write, but one changed while the save runs
    // is kept all the same.
    if (judged)
        judged->push_back(LookAt(directory + name + ".h", nullptr, false, fileSystemNow).judged);
    if (std::optional<Look> seen = look(GetFileName(), false)) {
        // What the save will write there is not known before its module files are staged; a
        // project file the same as the one remembered is as good.
        const platform::FileMark* mark = knownFiles.Find(GetFileName());
        const std::uint64_t current = seen->judged.content;
        const Verdict verdict = Judge(
            mark, uuid, current, [mark, current] { return mark ? mark->content : current + 1; },
            ownFolder);
        if (verdict != Verdict::Known)
            found.push_back({GetFileName(), verdict == Verdict::Changed, bytesOf(*seen)});
    }
    return found;
}

std::string ReplacedCopyName(const std::string& path, const std::set<std::string>& alsoTaken) {
    const auto taken = [&alsoTaken](const std::string& name) {
        std::error_code ec;
        return alsoTaken.count(name) != 0 ||
               std::filesystem::exists(std::filesystem::symlink_status(name, ec));
    };
    std::string name = path + ".replaced";
    for (unsigned n = 1; taken(name); ++n) name = path + ".replaced." + std::to_string(n);
    return name;
}

namespace {

std::string FileLines(const std::vector<ChangedFile>& files) {
    std::string text;
    for (const ChangedFile& f : files)
        text += "\n" + util::EscapeControls(f.path) +
                (f.changedSinceRead ? " (changed since the designer read or wrote it)"
                                    : " (not written by this module of the project)");
    return text;
}

}  // namespace

std::string ChangedFilesQuestion(const std::vector<ChangedFile>& files, bool reloadOffered) {
    std::string text = "The save would write over files that are not as the designer left them:" +
                       FileLines(files) + "\n\n";
    if (reloadOffered)
        text +=
            "Reload: open the project as its files now are; the changes not saved are "
            "dropped.\n";
    text +=
        "Overwrite: save, keeping each of these files beside itself as <file>.replaced.\n"
        "Cancel: save nothing.";
    return text;
}

std::string ChangedFilesRefusal(const std::string& file, const std::vector<ChangedFile>& files) {
    return "Failed to save " + util::EscapeControls(file) +
           ": it would write over files that are not as the designer left them:" + FileLines(files);
}

}  // namespace QN::Designer
