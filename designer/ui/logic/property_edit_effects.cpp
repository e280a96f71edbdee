/*
 * Builds the overwrite questions and asks only the one for the first file that exists.
 */
#include "designer/ui/logic/property_edit_effects.h"

#include <filesystem>
#include <system_error>

namespace QN::ui {

std::string OverwriteProjectQuestion(const std::string& file) {
    return "Project " + file + "\nalready exists. Do you want to overwrite it?";
}

std::string OverwriteFileQuestion(const std::string& file) {
    return "File " + file + "\nalready exists. Do you want to overwrite it?";
}

// The first existing file's answer decides for the whole list. A file whose existence cannot be
// checked (error set) counts as absent, since exists then returns false.
bool ConfirmOverwrite(const std::vector<std::string>& files, const Confirm& confirm) {
    for (const std::string& file : files) {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) continue;
        // The suffix test is case-sensitive: "x.ORN" gets the file question.
        const bool projectFile = file.size() >= 4 && file.compare(file.size() - 4, 4, ".orn") == 0;
        return confirm(projectFile ? OverwriteProjectQuestion(file) : OverwriteFileQuestion(file));
    }
    return true;
}

}  // namespace QN::ui
