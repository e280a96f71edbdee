#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Paths, file times, listings and copying. Paths are byte strings; "/" and "\" both separate
// (stored Windows paths keep working), joins use "/", and a leading "/" makes a path absolute.
// Nothing here throws for a missing file, folder or match: failures show in the results.
namespace QN::util {

// The last-write time in FILETIME units: 100-nanosecond intervals since 1601-01-01 UTC. A folder
// has one too. All 64 bits set (-1 as a signed value) when the time cannot be read.
std::uint64_t GetLastWriteTime(const std::string& path);
inline constexpr std::uint64_t kNoFileTime = ~std::uint64_t{0};

// Whether path names a regular file, directly or through links.
bool IsRegularFile(const std::string& path);

// A path written for the Windows tools (a setting, a generated file's folder) as a path of this
// system: every "\" becomes "/".
std::string HostPath(std::string path);

// The file name without its last extension: "C:\\p\\demo.orn" and "/p/demo.orn" give "demo".
std::string NameFromPath(std::string path);
// The text up to and including the last "/" or "\\"; "" when there is none.
std::string DirectoryFromPath(std::string path);
// The folder of a path without its final separator, except that a root keeps it ("C:\\",
// "\\", "/", the "\\\\" of a network path), so that the folder still names the root; "C:x" gives
// "C:" and a bare name "".
std::string FolderPart(const std::string& path);

// Whether path is absolute: "/x", a drive "C:x" or a network path "\\host".
bool IsAbsolutePath(const std::string& path);

// A path of this system as an absolute one: a path not starting with "/" is taken from the
// current folder. "." steps and doubled separators go, and ".." takes back the folder before it,
// as written (the disk is not asked), so that the path reads as the file's place. path unchanged
// when the current folder cannot be found.
std::string AbsoluteHostPath(const std::string& path);

// path unchanged when it is absolute ("/x", a drive "C:x" or a network path "\\host"); else
// base joined with path by one "/" unless base already ends with a separator or path starts
// with "\". No separator is ever removed: an empty path gives base plus "/".
std::string CombinePath(const std::string& path, const std::string& base);

// target made relative to the folder base: the leading folders both share are dropped, every
// remaining folder of base becomes "../", then the rest of target follows. target stays as it is
// when it is not absolute, when base is not absolute, or when their roots differ (a drive "C:",
// a network share "\\host\share", or "/"). Both "/" and "\" separate; the result joins with "/".
// Names compare exactly, as the file system does.
std::string RelativePath(const std::string& base, const std::string& target);

// folder with one final separator: "/" appended unless it already ends with "/" or "\".
std::string WithFinalSeparator(const std::string& folder);

// path without one final "/" or "\", except that a lone separator stays as the root.
std::string WithoutFinalSeparator(std::string path);

// path up to its file name's last ".", then "." and extension. A dot in a folder name does not
// count: "/a.b/file" with "h" gives "/a.b/file.h". An empty extension leaves a final dot.
std::string ChangeExtension(const std::string& path, const std::string& extension);

// The file name's extension from its last ".", the dot included: "/p/X.orn" gives ".orn". ""
// when the file name has no dot; a dot in a folder name does not count.
std::string ExtensionOf(const std::string& path);

// path made relative to the folder base (RelativePath) when it looks absolute: a leading "/" or
// "\", or "\" or ":" as its second character; else path as it is.
std::string RelativeWhenAbsolute(const std::string& base, const std::string& path);

// The file name (after the last "/", "\" or ":") cut before its first ".": "/x/model.test.h"
// gives "model", ".hidden" gives "".
std::string BaseName(const std::string& path);

// The file name with its extensions: the text after the last "/", "\" or ":".
std::string FileName(const std::string& path);

// Whether two folders are one on disk ("" stands for the current folder); false when either
// cannot be found.
bool SameFolder(const std::string& a, const std::string& b);

// Copies the file from to the new file to, with the last-write time of from, as the system's
// copy keeps it (platform::CopyToNewFile; platform::CopyFailureText says why it failed). Never
// replaces an existing file. false when there is no copy afterwards: a copy cut short or whose
// time cannot be set is removed again.
[[nodiscard]] bool CopyToNewFile(const std::string& from, const std::string& to);

// The entries of dir matching mask ("*" any run, "?" one byte, without regard to ASCII case;
// "*.*" matches every name), as dir + "/" + name, sorted by name. Symbolic links to folders are
// neither listed nor followed, so a link loop cannot make a listing endless. Before descending
// into each subfolder the user interface's pending events are handled once
// (platform::ProcessMessages).
//
// ListDirectories: the matching folders (hidden ones too); with recursive, then for each of them
// in order its own recursive listing with the same mask.
std::vector<std::string> ListDirectories(const std::string& dir, const std::string& mask,
                                         bool recursive);
// ListFiles: the matching entries that are not folders; with recursive, then for every subfolder
// (matching or not) in order its own recursive listing.
std::vector<std::string> ListFiles(const std::string& dir, const std::string& mask, bool recursive);

// ListFiles with the mask "*." + item for each item of extensions, split at "|" and blanks, in
// order; no item means every file. A file matched by two items is listed twice. An empty dir
// gives no files.
std::vector<std::string> ListFilesByExtension(const std::string& dir, const std::string& extensions,
                                              bool recursive);

// Copies the files ListFilesByExtension gives straight into toDir (subfolders are flattened, a
// later file replaces an earlier one of the same name, existing targets are replaced) and
// returns the number copied. A failed copy is skipped; a missing toDir gives 0.
int CopyFilesByExtension(const std::string& fromDir, const std::string& toDir,
                         const std::string& extensions, bool recursive);

// What CopyFilesByExtension did, file by file: each target holds either its old content or the
// whole copy (platform::CopyFileAtomically), so a copy that failed is told apart from one made.
struct FileCopies {
    int listed = 0;                     // the files found to copy
    int copied = 0;                     // those wholly copied
    std::vector<std::string> failures;  // one text per failed copy: the file and the reason
};
FileCopies CopyEachFileByExtension(const std::string& fromDir, const std::string& toDir,
                                   const std::string& extensions, bool recursive);

// The wildcard rule of the listings, on its own.
bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace QN::util
