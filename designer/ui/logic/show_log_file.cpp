/*
 * Decides what Show Log File does for a module by checking its log path on disk before anything is
 * opened. It returns a message for a missing or unsuitable file, or the path to open.
 */
#include "designer/ui/logic/show_log_file.h"

#include "designer/model/module_class.h"
#include "util/paths.h"

#include <sys/stat.h>

namespace QN::ui {
namespace {

bool IsPlainLogFile(const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return false;
    // Any execute bit, whether owner, group or other, rules the file out.
    if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return false;
    const std::string suffix = ".desktop";
    // The suffix test is case-sensitive: "log.desktop" is refused, but "log.DESKTOP" passes.
    return !(path.size() >= suffix.size() &&
             path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0);
}

}  // namespace

ShowLogFileStep ShowLogFileFor(const Designer::Module* module,
                               const std::string& projectDirectory) {
    if (!module || !module->test || module->logFile.empty()) return {};
    // The module's log file setting is resolved against the project folder.
    const std::string path = util::CombinePath(module->logFile, projectDirectory);
    struct stat info {};
    // stat follows symbolic links, so a link is judged by the file it points to.
    if (stat(path.c_str(), &info) != 0) return {"File doesn't exist:\n" + path, ""};
    if (!IsPlainLogFile(path, info)) return {"Not a plain log file:\n" + path, ""};
    return {"", path};
}

}  // namespace QN::ui
