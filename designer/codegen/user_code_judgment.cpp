#include "designer/model/user_code_judgment.h"

#include "designer/codegen/code_pieces.h"
#include "designer/model/module_class.h"
#include "platform/file_memory.h"

#include <optional>

namespace QN::Designer {

CodeJudgment JudgeUserCode(const std::string& moduleName, const std::string& userCode,
                           const platform::FileMark* mark, std::string_view bytes) {
    CodeJudgment judgment;
    std::optional<std::string> theirs = Module::UserCodeIn(bytes);
    if (!theirs) {
        judgment.verdict = CodeVerdict::Damaged;
        return judgment;
    }
    judgment.fileCode = std::move(*theirs);
    if (judgment.fileCode == userCode) return judgment;
    if (const std::optional<std::string> banner = code::BannerModuleName(bytes);
        banner && *banner != moduleName)
        judgment.namedModule = *banner;
    judgment.verdict = CodeVerdict::Ask;
    if (!judgment.namedModule.empty()) return judgment;
    // Nothing read or written of the file as this module's: the code last read is the empty code
    // a new module starts with.
    const std::uint64_t lastRead = mark ? mark->part : platform::ContentHash("");
    // The region as the file held it then: with the generated stubs a save wrote after the code.
    const std::uint64_t fileLastRead = mark && mark->filePart != 0 ? mark->filePart : lastRead;
    if (mark && platform::ContentHash(judgment.fileCode) == fileLastRead)
        judgment.verdict = CodeVerdict::Same;
    else if (platform::ContentHash(userCode) == lastRead) judgment.verdict = CodeVerdict::Take;
    return judgment;
}

}  // namespace QN::Designer
