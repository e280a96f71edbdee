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
    if (mark == nullptr || !judgment.namedModule.empty()) return judgment;
    // The region as the file held it then: with the generated stubs a save wrote after the code.
    const std::uint64_t fileLastRead = mark->filePart != 0 ? mark->filePart : mark->part;
    if (platform::ContentHash(judgment.fileCode) == fileLastRead)
        judgment.verdict = CodeVerdict::Same;
    else if (platform::ContentHash(userCode) == mark->part)
        judgment.verdict = CodeVerdict::Take;
    return judgment;
}

}  // namespace QN::Designer
