#include "tools/msbuild/builder.h"

#include "tools/msbuild/linker_directives.h"
#include "tools/msbuild/response_file.h"
#include "platform/file_set.h"
#include "util/parallel.h"
#include "util/paths.h"
#include "util/strings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace QN::msbuild {

struct Builder::Unit {
    std::string source;
    // intermediate files are base + ".o", ".d", ".libs", ".cmd", ".ii", ".rsp"
    std::string base;
    std::string Object() const { return base + ".o"; }
    std::string ResponseFile() const { return base + ".rsp"; }
};

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the whole text reached the file: what is still buffered is written by the close, and
// a full disk says so only there.
[[nodiscard]] bool WriteText(const std::string& path, const std::string& text) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

std::string Joined(const std::vector<std::string>& argv) {
    std::string text;
    for (const auto& arg : argv) text += arg + "\n";
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (auto& line : util::SplitString(text, '\n')) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The prerequisites of a make rule as g++ -MMD writes it: blanks separate, a backslash before a
// blank escapes it, a backslash at a line end continues the rule.
std::vector<std::string> DependencyFiles(const std::string& text) {
    std::vector<std::string> files;
    size_t pos = text.find(": ");
    if (pos == std::string::npos) pos = text.find(":\n");
    if (pos == std::string::npos) return files;
    std::string current;
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == ' ')) {
            if (text[i + 1] == ' ') current += ' ';
            ++i;
            if (text[i] == '\n' && !current.empty()) {
                files.push_back(current);
                current.clear();
            }
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!current.empty()) files.push_back(current);
            current.clear();
            if (c == '\n' && i + 1 < text.size() && text[i + 1] != ' ' && text[i + 1] != '\t')
                break;
            continue;
        }
        if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') ++i;
        current += c;
    }
    if (!current.empty()) files.push_back(current);
    return files;
}

// True when target exists and no input is newer (a missing input counts as newer).
bool UpToDate(const std::string& target, const std::vector<std::string>& inputs) {
    std::error_code ec;
    const auto targetTime = fs::last_write_time(target, ec);
    if (ec) return false;
    for (const auto& input : inputs) {
        const auto inputTime = fs::last_write_time(input, ec);
        if (ec || inputTime > targetTime) return false;
    }
    return true;
}

void Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// The error line for a file that the platform's file layer could not write, with the reason.
std::string CannotWrite(const std::string& path) {
    const std::string failure = platform::WriteFailureText(path);
    const std::string prefix = "Failed to write " + path;
    return "error: cannot write " + path + failure.substr(std::min(prefix.size(), failure.size())) +
           "\n";
}

}  // namespace

// Whether the text of the files a source reads could ask for a library: every way of writing the
// directive (#pragma, _Pragma, a macro that makes either) needs the word "comment" followed by
// "(". A file that cannot be read is taken to. Each file is read once per build, whichever thread
// asks first.
class Builder::DirectiveScan {
public:
    bool MayAskForLibraries(const std::vector<std::string>& files) {
        return std::any_of(files.begin(), files.end(),
                           [this](const std::string& file) { return Mentions(file); });
    }

private:
    std::mutex lock_;
    std::map<std::string, bool> known_;

    bool Mentions(const std::string& file) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            const auto found = known_.find(file);
            if (found != known_.end()) return found->second;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const bool mentions = !in || MentionsDirective(text.str());
        const std::lock_guard<std::mutex> hold(lock_);
        known_[file] = mentions;
        return mentions;
    }

    static bool MentionsDirective(const std::string& text) {
        static constexpr std::string_view kWord = "comment";
        for (size_t pos = text.find(kWord); pos != std::string::npos;
             pos = text.find(kWord, pos + 1)) {
            size_t next = pos + kWord.size();
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
            if (next < text.size() && text[next] == '(') return true;
        }
        return false;
    }
};

Builder::Builder(std::ostream& out, Runner runner, BuildSettings settings)
    : out_(out), runner_(std::move(runner)), settings_(std::move(settings)) {}

std::string Builder::LinkFile(const BuildPlan& plan) {
    return plan.kind == OutputKind::SharedLibrary ? plan.importLibrary : plan.output;
}

std::vector<Builder::Unit> Builder::Units(const BuildPlan& plan) const {
    std::vector<Unit> units;
    std::set<std::string> taken;
    for (const auto& source : plan.sources) {
        // Two sources of one name in different folders get objects of different names.
        const std::string stem = fs::path(source).stem().string();
        std::string name = stem;
        for (int n = 2; !taken.insert(name).second; ++n) name = stem + "_" + std::to_string(n);
        units.push_back(Unit{source, plan.intermediateDir + "/" + name});
    }
    return units;
}

bool Builder::Run(const std::vector<std::string>& argv, const std::string& responseFile,
                  std::string& messages) const {
    if (settings_.showCommands) {
        std::string line;
        for (const auto& arg : argv) line += (line.empty() ? "" : " ") + arg;
        messages += "  " + line + "\n";
    }
    ChildEnd end;
    if (NeedsResponseFile(argv)) {
        if (!Write(responseFile, ResponseFileText(argv), messages)) return false;
        end = runner_({argv.front(), "@" + responseFile});
        Remove(responseFile);
    } else {
        end = runner_(argv);
    }
    messages += end.output;
    if (!messages.empty() && messages.back() != '\n') messages += "\n";
    if (end.stopped) {
        stopped_ = true;
    } else if (!end.started) {
        messages += "error: cannot run " + argv.front();
        if (end.startError != 0) messages += ": " + std::generic_category().message(end.startError);
        messages += "\n";
    } else if (end.signal != 0) {
        // A compiler killed from outside (out of memory, a user's kill) says nothing itself.
        messages += "error: " + argv.front() + " was killed by signal " +
                    std::to_string(end.signal) + " (" + ::strsignal(end.signal) + ")\n";
    }
    return end.Succeeded();
}

bool Builder::Produce(const std::vector<std::string>& argv, const std::string& output,
                      const std::string& responseFile, std::string& messages) const {
    // A fresh name that no other run takes (it holds this process's number), for the tool to
    // create anew as it would the output itself.
    const std::optional<platform::StagedFile> staged = platform::StageFile(output, "");
    if (!staged) {
        messages += CannotWrite(output);
        return false;
    }
    const std::string temporary = staged->temporary;
    Remove(temporary);
    std::vector<std::string> run = argv;
    // The output is named last; a dependency target before it keeps the final name.
    const auto named = std::find(run.rbegin(), run.rend(), output);
    if (named != run.rend()) *named = temporary;
    if (!Run(run, responseFile, messages)) {
        Remove(temporary);
        return false;
    }
    std::error_code ec;
    fs::rename(temporary, output, ec);
    if (ec) {
        Remove(temporary);
        messages += "error: cannot write " + output + ": " + ec.message() + "\n";
        return false;
    }
    return true;
}

bool Builder::Compile(const BuildPlan& plan, const Unit& unit, bool force, DirectiveScan& scan,
                      std::string& messages) const {
    std::vector<std::string> options{"-std=c++20", "-fPIC", plan.optimize ? "-O2" : "-O0"};
    if (plan.debugInfo) options.push_back("-g");
    if (plan.allWarnings) options.push_back("-Wall");
    if (!plan.rtti) options.push_back("-fno-rtti");
    // The Windows sources carry pragmas that only the Windows compilers know.
    options.push_back("-Wno-unknown-pragmas");
    for (const auto& define : plan.defines) options.push_back("-D" + define);
    for (const auto& folder : plan.includeDirs) options.push_back("-I" + folder);

    std::vector<std::string> compile{settings_.compiler, "-c"};
    compile.insert(compile.end(), options.begin(), options.end());
    for (const std::string& arg :
         {std::string("-MMD"), std::string("-MF"), unit.base + ".d", std::string("-MT"),
          unit.Object(), unit.source, std::string("-o"), unit.Object()}) {
        compile.push_back(arg);
    }

    const std::string signature = Joined(compile);
    if (!force && ReadText(unit.base + ".cmd") == signature && fs::exists(unit.base + ".libs") &&
        UpToDate(unit.Object(), DependencyFiles(ReadText(unit.base + ".d")))) {
        return true;
    }

    messages += "  " + fs::path(unit.source).filename().string() + "\n";
    Remove(unit.base + ".cmd");
    if (!Produce(compile, unit.Object(), unit.ResponseFile(), messages)) return false;

    std::vector<std::string> read = DependencyFiles(ReadText(unit.base + ".d"));
    read.push_back(unit.source);
    std::string libraries;
    if (scan.MayAskForLibraries(read)) {
        // Only the preprocessor knows which directives its conditions keep. Its warnings were
        // said by the compile already.
        std::vector<std::string> preprocess{settings_.compiler, "-E", "-w"};
        preprocess.insert(preprocess.end(), options.begin(), options.end());
        for (const std::string& arg : {unit.source, std::string("-o"), unit.base + ".ii"})
            preprocess.push_back(arg);
        const bool preprocessed = Run(preprocess, unit.ResponseFile(), messages);
        if (preprocessed) {
            std::ifstream text(unit.base + ".ii");
            for (const auto& name : LibraryDirectives(text)) libraries += name + "\n";
        }
        Remove(unit.base + ".ii");
        if (!preprocessed) return false;
    }
    return Write(unit.base + ".libs", libraries, messages) &&
           Write(unit.base + ".cmd", signature, messages);
}

bool Builder::CompileAll(const BuildPlan& plan, const std::vector<Unit>& units, bool force) {
    struct Result {
        bool done = false;
        std::string messages;
    };
    std::vector<Result> results(units.size());
    std::mutex lock;
    std::size_t written = 0;
    std::atomic<bool> failed{false};
    DirectiveScan scan;
    const unsigned jobs = settings_.jobs != 0 ? settings_.jobs : util::AvailableThreads();
    util::ForEachInParallel(
        units.size(),
        [&](std::size_t i) {
            std::string messages;
            // Once one source has failed, the build has; those still running may finish.
            if (!failed) {
                bool ok = false;
                try {
                    ok = Compile(plan, units[i], force, scan, messages);
                } catch (const std::exception& e) {
                    messages += std::string("error: ") + e.what() + "\n";
                }
                if (!ok) {
                    failed = true;
                    if (sourceFailed) sourceFailed();
                }
            }
            // Each source's messages whole, in the order of the sources, as soon as those before
            // it have had theirs.
            const std::lock_guard<std::mutex> hold(lock);
            results[i] = Result{true, std::move(messages)};
            for (; written < results.size() && results[written].done; ++written) {
                out_ << results[written].messages;
                results[written].messages = std::string();
            }
            out_.flush();
        },
        jobs, 1);
    return !failed;
}

bool Builder::Write(const std::string& path, const std::string& text, std::string& messages) {
    if (WriteText(path, text)) return true;
    const int error = errno;
    messages += "error: cannot write " + path;
    if (error != 0) messages += ": " + std::generic_category().message(error);
    messages += "\n";
    return false;
}

bool Builder::WriteImportLibrary(const std::string& path, const std::string& text) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && ReadText(path) == text) return true;
    // Another project links against this file: half of it, or an empty one, would fail that link
    // with a reason far from this one.
    if (platform::WriteFileAtomically(path, text)) return true;
    out_ << CannotWrite(path);
    return false;
}

bool Builder::ResolveLibrary(const BuildPlan& plan, const std::string& name,
                             std::string& resolved) const {
    std::string file = util::HostPath(name);
    if (fs::path(file).extension().empty()) file += ".lib";
    std::error_code ec;
    if (file.find('/') != std::string::npos) {
        const fs::path path = fs::path(file).is_absolute()
                                  ? fs::path(file)
                                  : fs::path(plan.projectFile).parent_path() / file;
        if (!fs::is_regular_file(path, ec)) return false;
        resolved = path.lexically_normal().string();
        return true;
    }
    for (const auto& folder : plan.libraryDirs) {
        const fs::path path = fs::path(folder) / file;
        if (fs::is_regular_file(path, ec)) {
            resolved = path.lexically_normal().string();
            return true;
        }
    }
    return false;
}

bool Builder::Link(const BuildPlan& plan, const std::vector<Unit>& units, bool force,
                   const std::vector<std::string>& linkInputs) {
    std::vector<std::string> objects;
    for (const auto& unit : units) objects.push_back(unit.Object());
    // Only "/" separates here: an output may be called "sim:2.dll".
    const std::string outputName = fs::path(plan.output).filename().string();
    const std::string linkBase = plan.intermediateDir + "/" + outputName;

    // What a killed earlier run left under a temporary name would stay for good.
    platform::RemoveLeftTemporariesOf(plan.output);
    if (!plan.importLibrary.empty()) platform::RemoveLeftTemporariesOf(plan.importLibrary);
    std::string messages;
    const auto said = [this, &messages](bool ok) {
        out_ << messages;
        return ok;
    };

    if (plan.kind == OutputKind::StaticLibrary) {
        // A fresh archive each time (Produce's temporary file is new), so that no object of an
        // earlier build stays in it.
        std::vector<std::string> archive{settings_.archiver, "rcs", plan.output};
        archive.insert(archive.end(), objects.begin(), objects.end());
        if (!force && ReadText(linkBase + ".cmd") == Joined(archive) &&
            UpToDate(plan.output, objects))
            return true;
        Remove(linkBase + ".cmd");
        return said(Produce(archive, plan.output, linkBase + ".rsp", messages) &&
                    Write(linkBase + ".cmd", Joined(archive), messages));
    }

    // The libraries: the project's own, those its sources ask for, the referenced projects'
    // outputs, then the default libraries that a library folder holds.
    std::vector<std::string> names = plan.libraries;
    for (const auto& unit : units) {
        for (const auto& name : Lines(ReadText(unit.base + ".libs"))) names.push_back(name);
    }
    std::vector<std::string> libraries;
    const auto add = [&libraries](const std::string& path) {
        if (std::find(libraries.begin(), libraries.end(), path) == libraries.end())
            libraries.push_back(path);
    };
    const std::string ownLink = fs::path(LinkFile(plan)).lexically_normal().string();
    for (const auto& name : names) {
        std::string resolved;
        if (!ResolveLibrary(plan, name, resolved)) {
            std::string folders;
            for (const auto& folder : plan.libraryDirs) folders += "\n    " + folder;
            out_ << "error: cannot find library \"" << name
                 << "\" in the library folders:" << (folders.empty() ? " none" : folders) << "\n";
            return false;
        }
        if (resolved != ownLink) add(resolved);
    }
    for (const auto& input : linkInputs) add(input);
    for (const auto& name : settings_.defaultLibraries) {
        std::string resolved;
        if (ResolveLibrary(plan, name, resolved) && resolved != ownLink) add(resolved);
    }

    std::vector<std::string> link{settings_.compiler, "-o", plan.output};
    if (plan.kind == OutputKind::SharedLibrary) {
        link.push_back("-shared");
        link.push_back("-Wl,-soname," + outputName);
    }
    link.insert(link.end(), objects.begin(), objects.end());
    // Import libraries name their shared object by file name only, to be found in the library
    // path; the same folders go into the run path, after the output's own folder.
    std::vector<std::string> folders = plan.libraryDirs;
    for (const auto& library : libraries)
        folders.push_back(fs::path(library).parent_path().string());
    std::vector<std::string> uniqueFolders;
    for (const auto& folder : folders) {
        if (std::find(uniqueFolders.begin(), uniqueFolders.end(), folder) == uniqueFolders.end())
            uniqueFolders.push_back(folder);
    }
    for (const auto& folder : uniqueFolders) link.push_back("-L" + folder);
    link.push_back("-Wl,-rpath,$ORIGIN");
    for (const auto& folder : uniqueFolders) {
        std::error_code ec;
        if (fs::is_directory(folder, ec)) link.push_back("-Wl,-rpath," + folder);
    }
    if (!libraries.empty()) {
        link.push_back("-Wl,--start-group");
        link.insert(link.end(), libraries.begin(), libraries.end());
        link.push_back("-Wl,--end-group");
    }

    std::vector<std::string> inputs = objects;
    inputs.insert(inputs.end(), libraries.begin(), libraries.end());
    const bool outputsExist =
        plan.kind != OutputKind::SharedLibrary || fs::exists(plan.importLibrary);
    if (!force && outputsExist && ReadText(linkBase + ".cmd") == Joined(link) &&
        UpToDate(plan.output, inputs))
        return true;
    Remove(linkBase + ".cmd");
    if (!said(Produce(link, plan.output, linkBase + ".rsp", messages))) return false;
    messages.clear();
    // Only now, with the library it names in place.
    if (plan.kind == OutputKind::SharedLibrary &&
        !WriteImportLibrary(plan.importLibrary, "INPUT(-l:" + outputName + ")\n")) {
        return false;
    }
    return said(Write(linkBase + ".cmd", Joined(link), messages));
}

bool Builder::Build(const BuildPlan& plan, bool rebuild,
                    const std::vector<std::string>& linkInputs) {
    if (rebuild) Clean(plan);
    std::error_code ec;
    for (const auto& folder :
         {plan.intermediateDir, fs::path(plan.output).parent_path().string(),
          fs::path(plan.importLibrary.empty() ? plan.output : plan.importLibrary)
              .parent_path()
              .string()}) {
        fs::create_directories(folder, ec);
        if (ec) {
            out_ << "error: cannot create the folder " << folder << ": " << ec.message() << "\n";
            return false;
        }
    }
    // Objects that a killed earlier run left under temporary names would stay for good.
    platform::RecoverFileSets(plan.intermediateDir);
    const auto units = Units(plan);
    if (!CompileAll(plan, units, rebuild) || !Link(plan, units, rebuild, linkInputs)) {
        if (stopped_) out_ << "error: the build was stopped\n";
        return false;
    }
    out_ << "  " << fs::path(plan.projectFile).filename().string() << " -> " << plan.output << "\n";
    return true;
}

void Builder::Clean(const BuildPlan& plan) {
    for (const auto& unit : Units(plan)) {
        for (const char* ext : {".o", ".d", ".libs", ".cmd", ".ii", ".rsp"})
            Remove(unit.base + ext);
    }
    const std::string linkBase =
        plan.intermediateDir + "/" + fs::path(plan.output).filename().string();
    Remove(linkBase + ".cmd");
    Remove(linkBase + ".rsp");
    Remove(plan.output);
    if (!plan.importLibrary.empty()) Remove(plan.importLibrary);
}

}  // namespace QN::msbuild
