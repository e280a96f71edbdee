/*
 * Path handling on byte strings in which "/" and "\" both separate. It covers splitting paths into
 * a root and parts for relative paths, wildcard matching, cutting names and extensions, and
 * turning stat times into FILETIME units. Listings run from Entries, which reads one folder with
 * opendir/readdir and uses lstat to sort entries by kind, up through the recursive ListDirectories
 * and ListFiles. Those feed ListFilesByExtension, and CopyEachFileByExtension copies each listed
 * file flat into the target folder through the platform's atomic copy, counting the copies and
 * collecting failure texts.
 */
#include "util/paths.h"

#include "platform/atomic_file.h"
#include "platform/ui_hooks.h"
#include "util/strings.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace QN::util {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && IsSeparator(path.back());
}

// The name part of a path: after the last separator or drive colon.
std::string FileNamePart(const std::string& path) {
    // Searching for ":" as well makes "C:name" give "name".
    const auto cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

struct SplitPath {
    std::string root;  // "" for a relative path
    std::vector<std::string> parts;
};

// The root of an absolute path: "C:" plus its separator, "\\host\share", or the leading
// separator; nothing for a relative path.
SplitPath Split(const std::string& path) {
    // Worked case: "C:\a\b" gives root "C:" and parts {a, b}; i skips the separator after the
    // colon.
    SplitPath split;
    std::size_t i = 0;
    if (path.size() >= 2 && path[1] == ':') {
        if (path.size() < 3 || !IsSeparator(path[2])) return split;  // "C:x" is relative to C:
        split.root = path.substr(0, 2);
        i = 3;
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // A network path: its server and share form the root.
        i = 2;
        // The first pass scans the server name and steps over one separator; the second scans the
        // share name and stops at its separator. For "\\host\share\f.txt", i ends at 12, so the
        // root is "\\host\share" and the parts are {f.txt}.
        for (int names = 0; names < 2; ++names) {
            while (i < path.size() && !IsSeparator(path[i])) ++i;
            if (names == 0 && i < path.size()) ++i;
        }
        split.root = path.substr(0, i);
        // Turning the root's backslashes into "/" lets "\\host\share" and "//host/share" compare
        // as the same root.
        for (char& c : split.root)
            if (c == '\\') c = '/';
    } else if (!path.empty() && IsSeparator(path[0])) {
        split.root.assign(1, '/');  // not = "/": g++ 12 at -O3 warns falsely (-Wrestrict)
        i = 1;
    } else {
        return split;
    }
    std::string part;
    // Doubled separators leave empty parts, which are dropped; "." and ".." stay as ordinary
    // names.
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
        // Only ASCII letters are uppercased, so "c:" matches "C:", and share names also compare
        // without regard to ASCII case.
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

enum class EntryKind { Folder, File, Other };

// lstat first: a link to a folder is never taken for a folder, so listings do not follow it.
EntryKind KindOf(const std::string& path) {
    struct stat info {};
    // An entry that cannot be read comes out Other and so is never listed.
    if (lstat(path.c_str(), &info) != 0) return EntryKind::Other;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    // stat follows the link: a dangling link or a link to a folder is Other, and a link to a file
    // counts as File. Anything else that is not a folder, such as a pipe, also counts as File.
    if (S_ISLNK(info.st_mode) && (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)))
        return EntryKind::Other;
    return EntryKind::File;
}

// The names in dir matching mask, of one kind, sorted.
std::vector<std::string> Entries(const std::string& prefix, const std::string& mask,
                                 EntryKind kind) {
    std::vector<std::string> names;
    // prefix must already end with a separator, because names are appended to it directly.
    DIR* folder = opendir(prefix.c_str());
    if (!folder) return names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchesMask(name, mask)) continue;
        if (KindOf(prefix + name) == kind) names.push_back(name);
    }
    closedir(folder);
    // The sort is by bytes of the bare name, before the prefix is added, so it is case-sensitive.
    std::sort(names.begin(), names.end());
    for (auto& name : names) name = prefix + name;
    return names;
}

// Trace for "ab.c" against "*.c": the star records resume at "ab.c". "." fails on "a", so resume
// moves to "b.c"; it fails again, so resume moves to ".c". Then "." and "c" match and both strings
// end, giving true.
bool MatchFrom(const char* name, const char* mask) {
    // Iterative match with one back-tracking point: the last "*" seen.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || (*mask && ToUpperAscii(*mask) == ToUpperAscii(*name))) {
            ++mask;
            ++name;
        } else if (star) {
            // On a mismatch after a star, the star absorbs one more byte and matching restarts
            // just after it.
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    return *mask == '\0';
}

}  // namespace

// Example: "*.*" against "Makefile" strips to "*", which matches, so a name with no dot is listed.
bool MatchesMask(const std::string& name, const std::string& mask) {
    // As on the system the masks come from, a final ".*" also matches a name without a dot.
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos &&
        MatchFrom(name.c_str(), mask.substr(0, mask.size() - 2).c_str()))
        return true;
    return MatchFrom(name.c_str(), mask.c_str());
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::uint64_t GetLastWriteTime(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) return kNoFileTime;
    // Worked number: tv_sec 0 gives 11644473600 seconds, times 10^7, which is 116444736000000000;
    // tv_nsec divided by 100 adds the 100-nanosecond remainder.
    constexpr std::int64_t secondsFrom1601To1970 = 11644473600;
    const std::int64_t seconds =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) + secondsFrom1601To1970;
    // A time before 1601 cannot be stored unsigned, so it reads as unknown.
    if (seconds < 0) return kNoFileTime;
    return static_cast<std::uint64_t>(seconds) * 10000000u +
           static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100u;
}

std::string NameFromPath(std::string path) {
    const auto separator = path.find_last_of("\\/");
    const auto dot = path.rfind('.');
    const auto begin = separator == std::string::npos ? 0 : separator + 1;
    // A dot counts only after the last separator: "/a.b/c" gives "c", and ".hidden" gives "".
    const bool hasExtension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const auto end = hasExtension ? dot : path.size();
    return path.substr(begin, end - begin);
}

std::string DirectoryFromPath(std::string path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FolderPart(const std::string& path) {
    const auto last = path.find_last_of("\\/:");
    if (last == std::string::npos) return "";
    // The separator stays when it is the first byte, doubled, or just after ":". So "/x/y" gives
    // "/x", "/y" gives "/", "C:\y" gives "C:\", and "\\host" gives "\\".
    const bool keep = !IsSeparator(path[last]) || last == 0 || IsSeparator(path[last - 1]) ||
                      path[last - 1] == ':';
    return path.substr(0, keep ? last + 1 : last);
}

std::string HostPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool IsAbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return true;
    return path.size() > 1 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

std::string AbsoluteHostPath(const std::string& path) {
    std::string whole = path;
    if (path.empty() || path[0] != '/') {
        // getcwd with a null buffer and size 0 allocates the text, which free releases.
        char* here = getcwd(nullptr, 0);
        if (here == nullptr) return path;
        whole = std::string(here) + "/" + path;
        free(here);
    }
    std::vector<std::string> steps;
    std::size_t start = 0;
    // The loop runs while start equals the size too, so the last step is always read. ".." at the
    // root is dropped, so "/a/./b/../c" gives "/a/c" and "/.." gives "/".
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos) end = whole.size();
        const std::string step = whole.substr(start, end - start);
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::string absolute;
    for (const std::string& step : steps) absolute += "/" + step;
    return absolute.empty() ? "/" : absolute;
}

std::string CombinePath(const std::string& path, const std::string& base) {
    if (IsAbsolutePath(path)) return path;
    if (EndsWithSeparator(base)) return base + path;
    if (!path.empty() && path[0] == '\\') return base + path;
    return base + "/" + path;
}

std::string RelativePath(const std::string& base, const std::string& target) {
    const SplitPath from = Split(base);
    const SplitPath to = Split(target);
    if (from.root.empty() || to.root.empty() || !SameRoot(from.root, to.root)) return target;
    // Every part of base is a folder; the last part of target is the file name.
    if (to.parts.empty()) return target;
    // Only target's folders can be shared; the file name is never counted. Example: base "/p/q"
    // and target "/p/r/f.h" share one part, so the result is one "../" then "r/f.h".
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

std::string WithFinalSeparator(const std::string& folder) {
    return EndsWithSeparator(folder) ? folder : folder + "/";
}

std::string WithoutFinalSeparator(std::string path) {
    // Keeping size above 1 leaves a lone "/" as the root.
    if (path.size() > 1 && EndsWithSeparator(path)) path.pop_back();
    return path;
}

namespace {

// Where the file name's extension starts (its last dot), or npos.
std::size_t ExtensionStart(const std::string& path) {
    const auto dot = path.rfind('.');
    const auto separator = path.find_last_of("/\\");
    const bool dotInName =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return dotInName ? dot : std::string::npos;
}

}  // namespace

std::string ChangeExtension(const std::string& path, const std::string& extension) {
    // With no extension, substr(0, npos) keeps the whole path before the new extension is added.
    return path.substr(0, ExtensionStart(path)) + "." + extension;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t dot = ExtensionStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string RelativeWhenAbsolute(const std::string& base, const std::string& path) {
    const bool looksAbsolute = path.size() >= 2 && (path[0] == '/' || path[0] == '\\' ||
                                                    path[1] == '\\' || path[1] == ':');
    return looksAbsolute ? RelativePath(base, path) : path;
}

std::string BaseName(const std::string& path) {
    const std::string name = FileNamePart(path);
    // The cut is at the first dot, unlike NameFromPath, which cuts at the last.
    return name.substr(0, name.find('.'));
}

std::string FileName(const std::string& path) { return FileNamePart(path); }

bool SameFolder(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With the error_code overload, a missing path sets ec instead of throwing, and the result is
    // then false.
    const bool same = fs::equivalent(a.empty() ? fs::path(".") : fs::path(a),
                                     b.empty() ? fs::path(".") : fs::path(b), ec);
    return same && !ec;
}

bool CopyToNewFile(const std::string& from, const std::string& to) {
    return platform::CopyToNewFile(from, to) == platform::NewFileResult::Written;
}

std::vector<std::string> ListDirectories(const std::string& dir, const std::string& mask,
                                         bool recursive) {
    std::vector<std::string> result = Entries(WithFinalSeparator(dir), mask, EntryKind::Folder);
    if (!recursive) return result;
    // level is fixed before the loop, so folders appended during it are not listed again. Each
    // first-level folder's own recursive call already covers everything below it.
    const std::size_t level = result.size();
    for (std::size_t i = 0; i < level; ++i) {
        platform::ProcessMessages();
        const auto below = ListDirectories(result[i], mask, true);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

std::vector<std::string> ListFiles(const std::string& dir, const std::string& mask,
                                   bool recursive) {
    std::vector<std::string> result = Entries(WithFinalSeparator(dir), mask, EntryKind::File);
    if (!recursive) return result;
    // Subfolders are found with "*", so a file mask never limits which folders are walked.
    for (const auto& folder : ListDirectories(dir, "*", false)) {
        platform::ProcessMessages();
        const auto below = ListFiles(folder, mask, true);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

std::vector<std::string> ListFilesByExtension(const std::string& dir, const std::string& extensions,
                                              bool recursive) {
    // No folder means no files: an empty dir would otherwise stand for the file-system root, and
    // a recursive copy from there would walk the whole machine.
    if (dir.empty()) return {};
    std::vector<std::string> items;
    std::string item;
    // The appended "|" flushes the last item. Example: "h|cpp c" gives the masks "*.h", "*.cpp"
    // and "*.c".
    for (const char c : extensions + "|") {
        if (c == '|' || c == ' ') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The item "*" becomes the mask "*.*", which MatchesMask lets match names without a dot too.
    if (items.empty()) items.push_back("*");
    std::vector<std::string> result;
    for (const auto& extension : items) {
        const auto files = ListFiles(dir, "*." + extension, recursive);
        result.insert(result.end(), files.begin(), files.end());
    }
    return result;
}

int CopyFilesByExtension(const std::string& fromDir, const std::string& toDir,
                         const std::string& extensions, bool recursive) {
    return CopyEachFileByExtension(fromDir, toDir, extensions, recursive).copied;
}

FileCopies CopyEachFileByExtension(const std::string& fromDir, const std::string& toDir,
                                   const std::string& extensions, bool recursive) {
    FileCopies copies;
    for (const auto& file : ListFilesByExtension(fromDir, extensions, recursive)) {
        ++copies.listed;
        // Only the file name is kept for the target, so files from different subfolders land side
        // by side.
        if (platform::CopyFileAtomically(file, WithFinalSeparator(toDir) + FileNamePart(file)))
            ++copies.copied;
        else copies.failures.push_back(platform::CopyFailureText());
    }
    return copies;
}

}  // namespace QN::util
