// Writing the generated header and source to disk, and taking user code edited elsewhere back.
//
// The user code exists nowhere but in these files and the module in memory, so: a file is
// replaced only by renaming a complete temporary file over it; a failed write throws and keeps
// the stored time (so the old file is never mistaken for newer code); and a file without a
// complete region never replaces the code held.
#include "designer/model/module_class.h"
#include "designer/codegen/user_code.h"
#include "designer/project/orn_project.h"
#include "platform/exception.h"
#include "platform/atomic_file.h"
#include "platform/text_file.h"
#include "util/paths.h"

#include <cstdint>
#include <filesystem>
#include <sstream>

namespace QN::Designer {

namespace {

// Writes text when forced or when the file does not hold it already (compared with line breaks
// normalised, so a file an editor saved with LF is not rewritten for that alone). The text is
// generated once by the caller and both compared and written, so the two cannot differ.
// Staged in a file set, the file keeps its time through the rename that puts it in place.
bool SaveGenerated(const std::string& path, const std::string& text, bool force,
                   std::uint64_t& storedTime, platform::FileSet* files) {
    if (!force) {
        std::optional<std::string> existing = platform::ReadFileBytes(path);
        if (existing && platform::NormaliseLineEnds(*existing) == platform::NormaliseLineEnds(text))
            return false;
    }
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

bool IsNewer(std::uint64_t fileTime, std::uint64_t storedTime) {
    return static_cast<std::int64_t>(storedTime) < static_cast<std::int64_t>(fileTime);
}

// Takes one file's user code when the file changed after the stored time. A file whose region is
// damaged keeps the code held, but its time is taken so that it is reported once, not at every
// activation; the next save writes the held code back into a complete region.
bool ReloadFrom(const std::string& path, std::uint64_t& storedTime, std::string& userCode,
                std::vector<std::string>* warnings) {
    const std::uint64_t fileTime = util::GetLastWriteTime(path);
    if (fileTime == util::kNoFileTime || !IsNewer(fileTime, storedTime)) return false;
    std::optional<std::vector<std::string>> lines = platform::ReadTextLines(path);
    if (!lines) return false;
    if (ExtractUserCode(&*lines, userCode) == UserCodeRegion::Incomplete && warnings)
        warnings->push_back(
            path + " holds no complete user-code region; the user code held before is kept");
    storedTime = fileTime;
    return true;
}

// Opening a project takes a file's region whatever its time, and takes the time only with a
// complete region, so that a damaged file is looked at again once the user mends it.
void TakeFrom(const std::string& path, std::string& userCode, std::uint64_t& storedTime,
              std::vector<std::string>& warnings) {
    std::optional<std::vector<std::string>> lines = platform::ReadTextLines(path);
    if (!lines) {
        // A file never generated has nothing to give; one that is there but cannot be read is
        // said, or the next save would write the held code over the user's.
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            warnings.push_back(path + " cannot be read; its user code is not taken");
        return;
    }
    if (ExtractUserCode(&*lines, userCode) == UserCodeRegion::Complete)
        storedTime = util::GetLastWriteTime(path);
    else
        warnings.push_back(path +
                           " holds no complete user-code region; its user code cannot be read");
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

bool Module::SaveHeader(const std::string& path, platform::FileSet* files) {
    return SaveGenerated(path, HeaderText(), false, headerTime, files);
}

void Module::SaveSource(const std::string& path, bool force, platform::FileSet* files) {
    SaveGenerated(path, SourceText(), force, sourceTime, files);
}

bool Module::ReloadUserCode(std::vector<std::string>* warnings) {
    const std::string base = GetProject().directory + name;
    const bool header = ReloadFrom(base + ".h", headerTime, headerUserCode, warnings);
    const bool source = ReloadFrom(base + ".cpp", sourceTime, sourceUserCode, warnings);
    if (!header && !source) return false;
    JoinNets();
    ConnectPorts();
    ConnectInstances();
    return true;
}

void Module::TakeUserCode(const std::string& folder, std::vector<std::string>& warnings) {
    TakeFrom(folder + name + ".h", headerUserCode, headerTime, warnings);
    TakeFrom(folder + name + ".cpp", sourceUserCode, sourceTime, warnings);
}

}  // namespace QN::Designer
