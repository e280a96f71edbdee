#include "designer/ui/logic/export_package.h"

#include "platform/atomic_file.h"
#include "platform/folder_make.h"
#include "util/paths.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace QN::ui {

namespace fs = std::filesystem;

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Why a folder of the package could not be made, after the folder: the system's reason, and the
// advice to check permissions where they are the reason.
std::string FolderFailure(const std::string& folder, int error) {
    const std::string reason = folder + ": " + std::generic_category().message(error);
    if (error == EACCES || error == EPERM) return reason + " -- Check permissions ***";
    return reason + " ***";
}

// One file over another, never onto itself (a copy that truncates its own source loses it). The
// target holds its old content or the whole copy: a package exported before stays whole when
// this export fails. Empty when copied, else why not.
std::string CopyOver(const std::string& from, const std::string& to) {
    if (SameFile(from, to)) return to + " is the file itself";
    return platform::CopyFileAtomically(from, to) ? std::string() : platform::CopyFailureText();
}

// The lines of a copy of many files: success only when every file listed was copied whole;
// otherwise each failure with its reason and how many of the files were not copied.
void ReportCopies(const util::FileCopies& copies, const std::string& copied,
                  const std::string& noneFound, const std::string& what, OutputLines& out) {
    if (copies.listed == 0) {
        out.AppendLine(noneFound);
        return;
    }
    for (const std::string& failure : copies.failures)
        out.AppendLine("*** Error: " + failure + " ***");
    if (copies.failures.empty()) out.AppendLine(copied);
    else
        out.AppendLine("*** Error: " + std::to_string(copies.failures.size()) + " of " +
                       std::to_string(copies.listed) + " " + what + " were not copied ***");
}

}  // namespace

std::string PackageFolder(const std::string& packageDirectory, const std::string& projectName) {
    return util::WithoutFinalSeparator(util::HostPath(packageDirectory)) + "/" + projectName;
}

void ExportPackage(const Designer::Project& project, const ExportSetting& setting,
                   OutputLines& out) {
    out.Clear();
    if (setting.packageDirectory.empty()) {
        out.AppendLine("*** Error: package directory is not set ***");
        out.AppendLine(
            "*** Choose it in the row \"PackageDir\" of the Designer Properties page ***");
        return;
    }
    const std::string& name = project.name;
    // The project's own folder as it is: a backslash in its name is part of a name.
    const std::string source = project.directory;  // D, ending with "/"
    const std::string package = PackageFolder(setting.packageDirectory, name);  // P
    const std::string packageBuild = package + "/" + setting.tag;               // B
    const std::string buildOutput = source + setting.tag;                       // O

    out.AppendLine("Exporting current project");
    out.AppendLine(DashLine(50));
    out.AppendLine("Source Directory: " + source);
    out.AppendLine("Package Directory: " + package);
    out.AppendLine(DashLine(50));

    if (package + "/" == source || SameFile(package, source.empty() ? "." : source)) {
        out.AppendLine(
            "*** Error: package directory cannot be the same as the source directory ***");
        return;
    }
    if (IsFolder(package)) {
        if (!setting.confirm ||
            !setting.confirm("Directory " + package +
                             "\nalready exists. Do you want to overwrite it?")) {
            out.AppendLine("*** Error: Package directory " + package + " already exists");
            return;
        }
    }
    for (const std::string& folder : {package, packageBuild}) {
        if (const int error = platform::MakeFolder(folder)) {
            out.AppendLine("*** Error: unable to create package directory: " +
                           FolderFailure(folder, error));
            return;
        }
    }
    if (const std::string failure = CopyOver(project.GetFileName(), package + "/" + name + ".orn");
        !failure.empty()) {
        out.AppendLine("*** Error: unable to copy " + name + ".orn file: " + failure + " ***");
        return;
    }
    out.AppendLine(name + ".orn file copied");

    if (setting.debugDll) {
        const std::string from = buildOutput + "/DebugDll";
        const std::string to = packageBuild + "/DebugDll";
        if (const int error = platform::MakeFolder(to)) {
            out.AppendLine("*** Error: unable to create directory: " + FolderFailure(to, error));
        } else if (SameFile(from, to)) {
            out.AppendLine("*** Warning: DebugDll files were not copied ***");
        } else {
            ReportCopies(util::CopyEachFileByExtension(from, to, "lib|dll|bpi|bpl", false),
                         "DebugDll files copied", "*** Warning: DebugDll files were not copied ***",
                         "DebugDll files", out);
        }
    }
    ReportCopies(util::CopyEachFileByExtension(source, package, "h|hpp", false),
                 "Header files copied", "*** Failed to copy header files ***", "header files", out);

    for (const auto& module : project.modules) {
        if (module.test || module.name.find("::") != std::string::npos) continue;
        const std::string failure =
            CopyOver(source + module.name + ".ornmod", package + "/" + module.name + ".ornmod");
        if (failure.empty()) out.AppendLine(module.name + ".ornmod file copied");
        else
            out.AppendLine("*** Error: unable to copy " + module.name + ".ornmod: " + failure +
                           " ***");
    }
    // The package's project file lists a module the open could not read; a project importing
    // the package would lack it without a word.
    for (const auto& unread : project.unreadModules)
        out.AppendLine("*** Warning: module " + unread.name + " was not exported: " + unread.why +
                       " ***");
}

}  // namespace QN::ui
