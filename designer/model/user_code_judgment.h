#pragma once

// What becomes of the user code of a module's generated header or source that is not as the
// designer last read or wrote it: one rule for both ways in, a return to the designer (which
// takes the code into the module) and a save (which takes it into what it writes). Nothing typed
// anywhere is lost: the file's code is taken on its own only where the module's is still the one
// last read (for a file never read or written as this module's, the empty code a new module
// starts with) and the file's banner names no other module (a file without a banner names none:
// a banner cut away in an editor leaves this module's file); any other change is asked about.
// A save asks besides about every file that no module of the project wrote, whatever its code:
// it writes the whole file, and what such a file holds outside its region may be anyone's.

#include <string>
#include <string_view>

namespace QN::platform {
struct FileMark;
}

namespace QN::Designer {

enum class CodeVerdict {
    Same,     // nothing to take and nothing lost: the file's code is the module's, or the one
              // last read (only its generated part changed)
    Take,     // the file's code replaces the module's, which is still the one last read
    Ask,      // both changed, or its banner names another module
    Damaged,  // the file holds no complete region: nothing can be taken from it whole
};

struct CodeJudgment {
    CodeVerdict verdict = CodeVerdict::Same;
    std::string fileCode;     // the file's user code, where its region is complete
    std::string namedModule;  // the module the file's banner names, where another one
};

// moduleName and userCode: the module and its code now; mark: what was last read or written of
// the file as this module's (its part the hash of the code, its filePart that of the region as
// written), null where nothing was; bytes: the file now.
CodeJudgment JudgeUserCode(const std::string& moduleName, const std::string& userCode,
                           const platform::FileMark* mark, std::string_view bytes);

}  // namespace QN::Designer
