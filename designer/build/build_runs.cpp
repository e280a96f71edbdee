/*
 * Writes the settings that building reads, and builds and runs the two kinds of child a build
 * involves: msbuild and a test module's program. MsbuildCommand and TestProgramCommand each start
 * from the current environment, put folders in front of its search paths and use the project
 * folder without a final separator as the working folder. RunMsbuild and RunTestProgram pass the
 * result to util::RunToEnd, msbuild without a time-out and the test program with one. The
 * remaining functions turn the util::ChildRun that comes back into the output's closing lines: a
 * failed start, FINISHED with an optional failure line, or a time-out or Cancel followed by how
 * the child took SIGTERM.
 */
#include "designer/build/build_runs.h"

#include "designer/ide/dllmacro_writer.h"
#include "designer/ide/project_ide.h"
#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/strings.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QN::Designer {

namespace {

// A value that is empty counts as missing: the store cannot tell the two apart for a key that
// exists. A failed write adds its text to failures.
void Seed(const std::string& path, const std::string& value, bool overwrite,
          std::vector<std::string>& failures) {
    std::string old;
    // A failed read falls through to the write, just as an empty value does.
    if (!overwrite && util::ReadRegistryValue(path, old) && !old.empty()) return;
    if (!util::WriteRegistryValue(path, value, true))
        failures.push_back(util::RegistryWriteFailureText(path));
}

}  // namespace

std::vector<std::string> SeedBuildSettings(const std::string& msbuildFolder,
                                           const std::string& ornInclude, bool overwrite) {
    std::vector<std::string> failures;
    // Every entry of kMSBuildVersions gets its own key, all holding the same folder.
    for (const char* version : kMSBuildVersions)
        Seed(MSBuildPathKey(version), msbuildFolder, overwrite, failures);
    Seed(GetSettingsKey() + "ORN_include", ornInclude, overwrite, failures);
    // The libraries lie below the include folder in effect: a user's own kernel that was kept
    // brings its own library folder.
    std::string include = ornInclude;
    // When the read fails, include keeps the ornInclude that was passed in; otherwise it becomes
    // the value now stored, which may be an older one that was kept.
    util::ReadRegistryValue(GetSettingsKey() + "ORN_include", include);
    Seed(GetSettingsKey() + "ORN_lib", KernelLibraryFolder(include), overwrite, failures);
    return failures;
}

std::string FindProgram(const std::string& program, const std::string& searchPath) {
    // For example "/a::/b" tries "/a/msbuild" and then "/b/msbuild". The S_ISREG test passes over
    // a directory of that name, even though a directory normally has its execute bit set.
    for (const std::string& folder : util::SplitString(searchPath, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

ChildCommand MsbuildCommand(const Project& project, CompilerKind kind,
                            const std::vector<std::string>& arguments) {
    ChildCommand command;
    command.directory = util::WithoutFinalSeparator(project.directory);
    command.environment = util::CurrentEnvironment();
    // The build-tool folder goes first on the child's PATH, so the lookup below finds its msbuild
    // before any other.
    util::PrependSearchPath(command.environment, "PATH",
                            {util::WithoutFinalSeparator(util::HostPath(MSBuildFolderInEffect()))});
    // This depends on the enum's order: every kind from CodeGear2009 onward reads a RootDir, "7.0"
    // for CodeGear2010 and "6.0" for the rest.
    if (kind >= CompilerKind::CodeGear2009) {
        std::string root;
        util::ReadRegistryValue(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\CodeGear\\BDS\\") +
                                    (kind == CompilerKind::CodeGear2010 ? "7.0" : "6.0") +
                                    "\\RootDir",
                                root);
        root = util::WithoutFinalSeparator(root);
        if (!root.empty()) command.environment["BDS"] = root;
    }
    // The lookup uses the child's prepared PATH, not the designer's own.
    command.arguments.push_back(FindProgram("msbuild", command.environment["PATH"]));
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    return command;
}

util::ChildRun RunMsbuild(const Project& project, const std::vector<std::string>& arguments,
                          const util::RunWatch& watch) {
    // The kind comes from the setting and not from the caller; std::nullopt means no time-out.
    const ChildCommand command = MsbuildCommand(project, GetCompilerKind(), arguments);
    return util::RunToEnd(command.arguments, command.directory, &command.environment, std::nullopt,
                          watch);
}

std::string TestProgramName(const std::string& module, BuildTarget target) {
    // Always uses a backslash: module "M" with DebugDll gives "DebugDll\M.exe".
    return std::string(ConfigurationFolder(target)) + "\\" + module + ".exe";
}

std::string TestProgramPath(const Project& project, const std::string& module,
                            const std::string& tag, BuildTarget target) {
    // Only the part below the project's folder is of Windows form: a backslash in the folder's
    // own name is part of a name.
    return project.directory + util::HostPath(tag + "\\" + TestProgramName(module, target));
}

ChildCommand TestProgramCommand(const Project& project, const std::string& module,
                                const std::string& tag, BuildTarget target) {
    std::vector<std::string> folders;
    // Statically linked programs need no library folders.
    if (target != BuildTarget::Debug && target != BuildTarget::Release)
        folders = RuntimeFolders(GatherIdeContext(project), tag, ConfigurationFolder(target));
    ChildCommand command;
    command.arguments = {TestProgramPath(project, module, tag, target)};
    command.directory = util::WithoutFinalSeparator(project.directory);
    command.environment = util::CurrentEnvironment();
    // The same folders go in front of both variables.
    util::PrependSearchPath(command.environment, "LD_LIBRARY_PATH", folders);
    util::PrependSearchPath(command.environment, "PATH", folders);
    return command;
}

util::ChildRun RunTestProgram(const Project& project, const std::string& module,
                              const std::string& tag, BuildTarget target,
                              std::chrono::milliseconds timeOut, const util::RunWatch& watch) {
    const ChildCommand command = TestProgramCommand(project, module, tag, target);
    return util::RunToEnd(command.arguments, command.directory, &command.environment, timeOut,
                          watch);
}

std::string FailureLine(const util::ChildRun& run) {
    // The signal is checked before the exit code, so a child ended by a signal is reported by its
    // signal.
    if (run.termSignal) return "*** Killed by signal " + std::to_string(*run.termSignal) + " ***";
    if (run.exitCode && *run.exitCode != 0)
        return "*** Exit code " + std::to_string(*run.exitCode) + " ***";
    return "";
}

std::string EndingLine(const util::ChildRun& run) {
    // Whole seconds, truncated: 1999 ms reads "1".
    const auto seconds = [](std::chrono::milliseconds time) {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(time).count());
    };
    const std::string killed = "*** Process killed by SIGKILL: ";
    // The checks go from the most specific to the least: the writing cap first, then SIGKILL after
    // writes, then a plain SIGKILL, then the ways SIGTERM itself ended the child.
    if (run.killedWriting)
        return killed + "still writing " + seconds(run.killedAfter) + " s after SIGTERM ***";
    if (run.killed && run.wroteWhileEnding)
        return killed + "still running " + seconds(run.killedAfter) + " s after SIGTERM, " +
               seconds(util::kTerminateGrace) + " s after its last write ***";
    if (run.killed)
        return killed + "still running " + seconds(util::kTerminateGrace) + " s after SIGTERM ***";
    if (run.termSignal == SIGTERM) return "Process ended by SIGTERM";
    if (run.termSignal)
        return "*** Process ended by signal " + std::to_string(*run.termSignal) +
               " after SIGTERM ***";
    // A run that records no exit code is shown as code -1.
    return "Process exited with code " + std::to_string(run.exitCode.value_or(-1)) +
           " after SIGTERM";
}

std::vector<std::string> TerminationLines(const std::string& name, const util::ChildRun& run) {
    // A time-out takes precedence; any other run is reported as a Cancel.
    if (run.timedOut) return {name + " : \t*** TIMEOUT ***", "Terminating process..."};
    return {"*** Cancelled by user ***", "Terminating process..."};
}

std::string EndingWritesLine(std::chrono::milliseconds sinceTerm, unsigned long long written) {
    const std::string since =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(sinceTerm).count());
    if (written == 0) return "Waiting for the process to end: " + since + " s after SIGTERM";
    // The units are binary and truncated: 1,258,291,200 bytes gives "1200 MB", 1536 gives "1 KB",
    // and 1023 stays in bytes.
    const std::string amount = written >= (1ULL << 20)   ? std::to_string(written >> 20) + " MB"
                               : written >= (1ULL << 10) ? std::to_string(written >> 10) + " KB"
                                                         : std::to_string(written) + " bytes";
    return "The process is writing its files: " + amount + " in " + since + " s after SIGTERM";
}

std::vector<std::string> TestRunEnding(const std::string& name, const std::string& path,
                                       const util::ChildRun& run) {
    // A failed start is checked first, then a time-out or a stop, and only otherwise does the run
    // count as FINISHED.
    if (!run.started) return {"*** Process " + path + " failed to start ***"};
    if (run.timedOut || run.stopped) {
        std::vector<std::string> lines = TerminationLines(name, run);
        lines.push_back(EndingLine(run));
        return lines;
    }
    std::vector<std::string> lines{name + " : \tFINISHED"};
    // The failure line is added only when it is not empty, that is for a signal or a non-zero exit
    // code.
    if (const std::string failure = FailureLine(run); !failure.empty()) lines.push_back(failure);
    return lines;
}

}  // namespace QN::Designer
