// A save must not write over what someone else put in a file since the designer last read or
// wrote it: an edit in another editor while the designer stayed in front, a copy brought back
// with an older time, another designer's save of the same project, or the files of a module
// that was removed from the project and whose name a new module took. Times cannot tell these
// apart, so the project remembers what it last read or wrote of each file (knownFiles), by
// content and by whose file it was, and every save compares against that.
#include "designer/project/module_file.h"
#include "designer/project/orn_project.h"
#include "platform/file_read.h"
#include "platform/text_file.h"
#include "util/strings.h"

#include <algorithm>
#include <filesystem>

namespace QN::Designer {

namespace {

enum class Verdict { Known, Changed, Stranger };

// Whether the file holding current (hashed as a mark is) may be written over by one holding
// written, for owner.
Verdict Judge(const platform::FileMark* mark, const std::string& owner, std::uint64_t current,
              std::uint64_t written, bool ownFolder) {
    const bool ours = mark != nullptr && mark->owner == owner;
    if (ours && mark->content == current) return Verdict::Known;
    if (current == written) return Verdict::Known;  // nothing of anyone's is lost
    if (ours) return Verdict::Changed;
    // Never read nor written here: outside the project's folder another project's files are
    // judged by what they claim (OthersFilesInTheWay).
    if (mark == nullptr && !ownFolder) return Verdict::Known;
    return Verdict::Stranger;
}

}  // namespace

std::vector<ChangedFile> Project::ChangedFilesInTheWay(const std::vector<std::string>& skip,
                                                       std::vector<std::string>* taken) {
    const bool ownFolder = storedIn && *storedIn == directory;
    std::vector<ChangedFile> found;
    // What is there now; nothing for a missing file or one the save refuses on its own (an
    // unreadable one stops the save naming it).
    auto look = [&skip](const std::string& path) -> std::optional<std::string> {
        if (std::find(skip.begin(), skip.end(), path) != skip.end()) return std::nullopt;
        return platform::ReadFileBytes(path);
    };
    for (Module& m : modules) {
        if (IsPackageModule(m.name)) continue;
        const std::string base = directory + m.name;
        for (const bool header : {true, false}) {
            const std::string path = base + (header ? ".h" : ".cpp");
            const std::optional<std::string> bytes = look(path);
            if (!bytes) continue;
            std::string& code = header ? m.headerUserCode : m.sourceUserCode;
            const platform::FileMark* mark = knownFiles.Find(path);
            const std::uint64_t current = GeneratedFileMark(*bytes, m.uuid, "").content;
            const std::uint64_t written =
                GeneratedFileMark(header ? m.HeaderText() : m.SourceText(), m.uuid, "").content;
            const Verdict verdict = Judge(mark, m.uuid, current, written, ownFolder);
            if (verdict == Verdict::Known) continue;
            // Edited outside while the designer left this code alone: the save carries the
            // edit, which is all a question could end in. Not from a file whose banner names
            // another module: a copy put in its place by mistake.
            if (verdict == Verdict::Changed && mark->part == platform::ContentHash(code) &&
                Module::BannerModuleIn(*bytes).value_or(m.name) == m.name) {
                if (std::optional<std::string> theirs = Module::UserCodeIn(*bytes)) {
                    code = std::move(*theirs);
                    if (taken)
                        taken->push_back("The user code of " + path +
                                         ", changed outside the designer, is taken into the save");
                    continue;
                }
            }
            found.push_back({path, verdict == Verdict::Changed, *bytes});
        }
        const std::string path = base + ".ornmod";
        if (const std::optional<std::string> bytes = look(path)) {
            const Verdict verdict =
                Judge(knownFiles.Find(path), m.uuid, platform::ContentHash(*bytes),
                      platform::ContentHash(ModuleFileBytes(m)), ownFolder);
            if (verdict != Verdict::Known)
                found.push_back({path, verdict == Verdict::Changed, *bytes});
        }
    }
    if (const std::optional<std::string> bytes = look(GetFileName())) {
        // What the save will write there is not known before its module files are staged; a
        // project file the same as the one remembered is as good.
        const platform::FileMark* mark = knownFiles.Find(GetFileName());
        const std::uint64_t current = platform::ContentHash(*bytes);
        const Verdict verdict =
            Judge(mark, uuid, current, mark ? mark->content : current + 1, ownFolder);
        if (verdict != Verdict::Known)
            found.push_back({GetFileName(), verdict == Verdict::Changed, *bytes});
    }
    return found;
}

std::string ReplacedCopyName(const std::string& path) {
    const auto taken = [](const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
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
