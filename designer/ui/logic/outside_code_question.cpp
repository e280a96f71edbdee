/*
 * Builds the question asked about files whose code differs from the designer's: one line per file,
 * then an empty line, then what each of the three answers does.
 */
#include "designer/ui/logic/outside_code_question.h"

#include "util/strings.h"

namespace QN::ui {

std::string OutsideCodeQuestion(const std::vector<Designer::OutsideCode>& files) {
    std::string text = "Files changed outside the designer hold other code than the designer:";
    // A file with no named module changed both outside and in the designer; a file with a named
    // module was written for a module other than the one the designer holds. Paths and module
    // names show control characters escaped.
    for (const Designer::OutsideCode& f : files)
        text +=
            "\n" + util::EscapeControls(f.path) +
            (f.namedModule.empty() ? " (its code changed outside and in the designer)"
                                   : " (written for module " + util::EscapeControls(f.namedModule) +
                                         ", not " + util::EscapeControls(f.module) + ")");
    return text +
           "\n\n"
           "Keep Mine: the designer's code stays; the next save asks before it writes over these "
           "files, and keeps each as <file>.replaced.\n"
           "Take the File's: the designer takes the files' code; Undo on the code page brings "
           "the designer's back.\n"
           "Cancel: nothing changes now; asked again on the next return to the designer.";
}

}  // namespace QN::ui
