#include "examples/road.h"

#include "designer/model/orn_designer_common.h"
#include "util/process.h"
#include "util/registry.h"
#include "util/strings.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace QN::Examples {

namespace {

const char* const kToolsVersions[] = {"2.0", "3.5", "4.0"};

// A value that is empty counts as missing: the store cannot tell the two apart for a key that
// exists.
void Seed(const std::string& path, const std::string& value, bool overwrite) {
    std::string old;
    if (!overwrite && util::ReadRegistryValue(path, old) && !old.empty()) return;
    util::WriteRegistryValue(path, value, true);
}

// Collects a redirected child's output until it ends or the deadline passes.
ChildRun Collect(util::Process child, int timeoutSeconds) {
    ChildRun run;
    if (!child.Started()) return run;
    child.CloseInput();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd fd{child.OutputFd(), POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 500)));
        if (ready <= 0) continue;
        const ssize_t n = read(child.OutputFd(), buffer, sizeof buffer);
        if (n <= 0) break;  // the child closed its output: it has ended or is ending
        run.output.append(buffer, static_cast<size_t>(n));
    }
    if (run.timedOut || !child.WaitFor(timeoutSeconds * 1000)) {
        run.timedOut = true;
        child.Kill();
        return run;
    }
    run.exitCode = child.ExitCode();
    return run;
}

}  // namespace

std::string HostPath(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string CompilerTag(int kind) {
    switch (kind) {
        case 8: return "VC8";
        case 9: return "VC9";
        case 11: return "VC10x64";
        default: return "VC10";
    }
}

void SeedBuildSettings(const std::string& msbuildFolder, const std::string& ornInclude, bool overwrite) {
    for (const char* version : kToolsVersions) {
        Seed(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") + version +
                 "\\MSBuildToolsPath",
             msbuildFolder, overwrite);
    }
    Seed(Designer::GetSettingsKey() + "ORN_include", ornInclude, overwrite);
    Seed(Designer::GetSettingsKey() + "ORN_lib", ornInclude + "\\" + Designer::GetCompilerTag(), overwrite);
}

std::vector<std::vector<std::string>> DebugDllBuildArguments(const Designer::Project& project, int kind, bool clean) {
    const bool vs2010 = kind == 10 || kind == 11;
    std::vector<std::string> names{project.name};
    for (const auto& module : project.modules) {
        if (module.test && !Designer::IsPackageModule(module.name)) names.push_back(module.name);
    }
    std::vector<std::vector<std::string>> lines;
    for (const auto& name : names) {
        std::vector<std::string> args{name + (vs2010 ? ".vcxproj" : ".vcproj"),
                                      kind == 11 ? "/p:Platform=x64" : "/p:Platform=Win32", "/v:m"};
        if (vs2010) {
            args.push_back("/m");
            args.push_back("/ds");
        }
        args.push_back(clean ? "/t:Rebuild" : "/t:Build");
        args.push_back("/p:Configuration=DebugDll");
        lines.push_back(std::move(args));
    }
    return lines;
}

ChildRun RunMsbuild(const Designer::Project& project, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{HostPath(Designer::GetMSBuildPath()) + "/msbuild"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Builds have no time-out in the designer; an hour stands for none.
    return Collect(util::StartProcess(argv, HostPath(project.directory), nullptr, util::StandardStreams::Redirected),
                   3600);
}

ChildRun RunTestProgram(const Designer::Project& project, const std::string& module, const std::string& tag,
                        const std::string& configuration, int timeoutSeconds) {
    const std::string program = HostPath(project.directory) + tag + "/" + configuration + "/" + module + ".exe";
    std::vector<std::string> folders;
    for (const auto& entry : util::SplitString(project.GetRuntimePath(tag, configuration), ';')) {
        if (!entry.empty()) folders.push_back(HostPath(entry));
    }
    util::Environment environment = util::CurrentEnvironment();
    util::PrependSearchPath(environment, "LD_LIBRARY_PATH", folders);
    util::PrependSearchPath(environment, "PATH", folders);
    return Collect(util::StartProcess({program}, HostPath(project.directory), &environment,
                                      util::StandardStreams::Redirected),
                   timeoutSeconds);
}

bool RunRoad(Designer::Project& project, int kind, int timeoutSeconds, std::ostream& out) {
    project.Save();
    project.WriteDllMacro();
    project.WriteIdeFiles(kind);
    const std::string line(82, '-');
    for (const auto& arguments : DebugDllBuildArguments(project, kind, true)) {
        std::string command = "msbuild";
        for (const auto& arg : arguments) command += " " + arg;
        out << line << "\n" << command << "\n\n";
        const ChildRun build = RunMsbuild(project, arguments);
        out << build.output;
        if (build.exitCode != 0) return false;
    }
    bool ok = true;
    for (const auto& module : project.modules) {
        if (!module.test || Designer::IsPackageModule(module.name)) continue;
        const std::string relative = "DebugDll/" + module.name + ".exe";
        out << "\nStarting process: " << relative << "\n\n";
        const ChildRun run = RunTestProgram(project, module.name, CompilerTag(kind), "DebugDll", timeoutSeconds);
        out << run.output;
        if (run.timedOut) {
            out << relative << " : \t*** TIMEOUT ***\nTerminating process...\n";
            ok = false;
        } else if (!run.exitCode) {
            out << "*** Process " << relative << " failed to start ***\n";
            ok = false;
        } else {
            out << relative << " : \tFINISHED" << (*run.exitCode == 0 ? "" : " (exit code " + std::to_string(*run.exitCode) + ")")
                << "\n";
            ok = ok && *run.exitCode == 0;
        }
    }
    return ok;
}

}  // namespace QN::Examples
