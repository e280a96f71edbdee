#include "designer/ui/logic/property_edit_paths.h"

#include <vector>

namespace QN::ui {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

struct SplitPath {
    std::string root;  // "" for a relative path
    std::vector<std::string> parts;
};

// The root of an absolute path: "C:" plus its separator, "\\host\share", or the leading
// separator; nothing for a relative path.
SplitPath Split(const std::string& path) {
    SplitPath split;
    std::size_t i = 0;
    if (path.size() >= 2 && path[1] == ':') {
        if (path.size() < 3 || !IsSeparator(path[2])) return split;  // "C:x" is relative to C:
        split.root = path.substr(0, 2);
        i = 3;
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // A network path: its server and share form the root.
        i = 2;
        for (int names = 0; names < 2; ++names) {
            while (i < path.size() && !IsSeparator(path[i])) ++i;
            if (names == 0 && i < path.size()) ++i;
        }
        split.root = path.substr(0, i);
        for (char& c : split.root)
            if (c == '\\') c = '/';
    } else if (!path.empty() && IsSeparator(path[0])) {
        split.root.assign(1, '/');  // not = "/": g++ 12 at -O3 warns falsely (-Wrestrict)
        i = 1;
    } else {
        return split;
    }
    std::string part;
    for (; i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            if (!part.empty()) split.parts.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    if (!part.empty()) split.parts.push_back(part);
    return split;
}

bool SameRoot(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string RelativePath(const std::string& base, const std::string& target) {
    const SplitPath from = Split(base);
    const SplitPath to = Split(target);
    if (from.root.empty() || to.root.empty() || !SameRoot(from.root, to.root)) return target;
    // Every part of base is a folder; the last part of target is the file name.
    if (to.parts.empty()) return target;
    const std::size_t targetFolders = to.parts.size() - 1;
    std::size_t common = 0;
    while (common < from.parts.size() && common < targetFolders &&
           from.parts[common] == to.parts[common])
        ++common;
    std::string relative;
    for (std::size_t i = common; i < from.parts.size(); ++i) relative += "../";
    for (std::size_t i = common; i < to.parts.size(); ++i) {
        relative += to.parts[i];
        if (i + 1 < to.parts.size()) relative += '/';
    }
    return relative;
}

std::string TypedPathToStored(const std::string& base, const std::string& typed) {
    const bool looksAbsolute =
        typed.size() >= 2 && (IsSeparator(typed[0]) || typed[1] == '\\' || typed[1] == ':');
    return looksAbsolute ? RelativePath(base, typed) : typed;
}

std::string WithFinalSeparator(const std::string& folder) {
    if (!folder.empty() && IsSeparator(folder.back())) return folder;
    return folder + '/';
}

}  // namespace QN::ui
