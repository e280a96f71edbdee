/*
 * Decides whether a typed path is stored as typed or made relative to a base folder.
 */
#include "designer/ui/logic/property_edit_paths.h"

#include "util/paths.h"

namespace QN::ui {

std::string TypedPathToStored(const std::string& base, const std::string& typed) {
    // Texts shorter than two characters, even "/", are kept as typed.
    const bool looksAbsolute = typed.size() >= 2 && (typed[0] == '/' || typed[0] == '\\' ||
                                                     typed[1] == '\\' || typed[1] == ':');
    return looksAbsolute ? util::RelativePath(base, typed) : typed;
}

}  // namespace QN::ui
