#pragma once

#include <string>
#include <vector>

// Texts the dialogs need in Qt's notation, from the class library's.
namespace QN::ui {

// The title of every box the designer shows, as the application's title reads.
inline constexpr const char* kApplicationTitle = "ORN Designer 2.0";

// The desktop could not open file: no program is set up for its type.
inline std::string NoProgramToOpen(const std::string& file) {
    return "No program is set up to open " + file;
}

// "Replace 3 files of another project?" and the files, one a line.
inline std::string ReplaceOthersFilesQuestion(const std::vector<std::string>& files) {
    std::string text = "Replace " + std::to_string(files.size()) +
                       (files.size() == 1 ? " file" : " files") + " of another project?";
    for (const std::string& file : files) text += "\n" + file;
    return text;
}

// "Project Files (*.orn)|*.orn|All Files (*)|*" becomes "Project Files (*.orn);;All Files (*)",
// and "Trace files (*.trace;*.trc)|*.trace;*.trc" becomes "Trace files (*.trace *.trc)": each
// description ends in its pattern part in parentheses (replacing the parentheses it may already
// end in), several patterns separated by blanks, as Qt reads them.
std::string QtFileFilter(const std::string& filter);

// An input mask of the class library ("0;0;", "!99/99;1;_") in Qt's notation: the mask part's
// characters are mapped ("0" a required digit becomes "9", "9" an optional digit becomes "0", "A"
// becomes "N", "a" "n", "C" "X", "c" "x"; "L", "l", "#", ">", "<", "!" and escaped literals stay),
// and the blank character of the third part becomes Qt's ";c" suffix. An empty mask gives "".
std::string QtInputMask(const std::string& mask);

}  // namespace QN::ui
