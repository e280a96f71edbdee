#include "designer/project/written_stamps.h"

#include "platform/file_set.h"

namespace QN::Designer {

StagedStamps StampsOfStaged(const platform::FileSet& files) {
    StagedStamps stamps;
    for (const platform::StagedFile& file : files.Staged())
        if (const std::optional<platform::FileStamp> stamp = platform::StampOf(file.temporary))
            stamps.emplace(file.path, *stamp);
    return stamps;
}

namespace {

// Whether the file's stamp now is the one the staged file had, renamed into place: a rename sets
// the change time and nothing else. A rename the file system did not time (or timed in the same
// tick as the write) cannot be told from a write after it.
bool RenamedAsStaged(const platform::FileStamp& now, const platform::FileStamp& staged) {
    return now.identity == staged.identity && now.size == staged.size &&
           now.modified == staged.modified && staged.modified < now.changed;
}

}  // namespace

void StampWrittenFiles(std::vector<std::pair<std::string, platform::FileMark>>& written,
                       const std::vector<JudgedFile>& judged, const StagedStamps& staged,
                       std::optional<std::int64_t> fileSystemNow) {
    std::map<std::string, const JudgedFile*> judgedAt;
    for (const JudgedFile& file : judged) judgedAt[file.path] = &file;
    for (auto& [path, mark] : written) {
        mark.stamp.reset();
        if (const auto it = staged.find(path); it != staged.end()) {
            const std::optional<platform::FileStamp> now = platform::StampOf(path);
            if (now && RenamedAsStaged(*now, it->second) &&
                platform::IsSettled(*now, fileSystemNow))
                mark.stamp = now;
            continue;
        }
        const auto it = judgedAt.find(path);
        if (it != judgedAt.end() && it->second->present && it->second->stamp &&
            it->second->content == mark.content)
            mark.stamp = it->second->stamp;
    }
}

}  // namespace QN::Designer
