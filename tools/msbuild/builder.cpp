#include "tools/msbuild/builder.h"

#include "tools/msbuild/linker_directives.h"
#include "platform/atomic_file.h"
#include "util/paths.h"
#include "util/strings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace QN::msbuild {

struct Builder::Unit {
    std::string source;
    std::string base;  // intermediate files are base + ".o", ".d", ".libs", ".cmd", ".ii"
    std::string Object() const { return base + ".o"; }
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

}  // namespace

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

bool Builder::Run(const std::vector<std::string>& argv) {
    if (settings_.showCommands) {
        std::string line;
        for (const auto& arg : argv) line += (line.empty() ? "" : " ") + arg;
        out_ << "  " << line << "\n";
    }
    out_.flush();
    const ChildEnd end = runner_(argv);
    if (!end.started) {
        out_ << "error: cannot run " << argv.front() << "\n";
    } else if (end.signal != 0) {
        // A compiler killed from outside (out of memory, a user's kill) says nothing itself.
        out_ << "error: " << argv.front() << " was killed by signal " << end.signal << " ("
             << ::strsignal(end.signal) << ")\n";
    }
    return end.Succeeded();
}

bool Builder::Compile(const BuildPlan& plan, const Unit& unit, bool force) {
    std::vector<std::string> common{"-std=c++20", "-fPIC", plan.optimize ? "-O2" : "-O0"};
    if (plan.debugInfo) common.push_back("-g");
    if (plan.allWarnings) common.push_back("-Wall");
    if (!plan.rtti) common.push_back("-fno-rtti");
    // The Windows sources carry pragmas that only the Windows compilers know.
    common.push_back("-Wno-unknown-pragmas");

    std::vector<std::string> preprocess{settings_.compiler, "-E"};
    preprocess.insert(preprocess.end(), common.begin(), common.end());
    for (const auto& define : plan.defines) preprocess.push_back("-D" + define);
    for (const auto& folder : plan.includeDirs) preprocess.push_back("-I" + folder);
    for (const std::string& arg :
         {std::string("-MMD"), std::string("-MF"), unit.base + ".d", std::string("-MT"),
          unit.Object(), unit.source, std::string("-o"), unit.base + ".ii"}) {
        preprocess.push_back(arg);
    }
    std::vector<std::string> compile{settings_.compiler, "-c"};
    compile.insert(compile.end(), common.begin(), common.end());
    for (const std::string& arg : {unit.base + ".ii", std::string("-o"), unit.Object()})
        compile.push_back(arg);

    const std::string signature = Joined(preprocess) + Joined(compile);
    if (!force && ReadText(unit.base + ".cmd") == signature && fs::exists(unit.base + ".libs") &&
        UpToDate(unit.Object(), DependencyFiles(ReadText(unit.base + ".d")))) {
        return true;
    }

    out_ << "  " << fs::path(unit.source).filename().string() << "\n";
    Remove(unit.base + ".cmd");
    const bool ok = Run(preprocess) && [&] {
        std::ifstream preprocessed(unit.base + ".ii");
        std::string libraries;
        for (const auto& name : LibraryDirectives(preprocessed)) libraries += name + "\n";
        return Write(unit.base + ".libs", libraries);
    }() && Run(compile);
    Remove(unit.base + ".ii");
    if (!ok) {
        Remove(unit.Object());
        return false;
    }
    return Write(unit.base + ".cmd", signature);
}

bool Builder::Write(const std::string& path, const std::string& text) {
    if (WriteText(path, text)) return true;
    const int error = errno;
    out_ << "error: cannot write " << path;
    if (error != 0) out_ << ": " << std::generic_category().message(error);
    out_ << "\n";
    return false;
}

bool Builder::WriteImportLibrary(const std::string& path, const std::string& text) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && ReadText(path) == text) return true;
    // Another project links against this file: half of it, or an empty one, would fail that link
    // with a reason far from this one.
    if (platform::WriteFileAtomically(path, text)) return true;
    const std::string failure = platform::WriteFailureText(path);
    const std::string prefix = "Failed to write " + path;
    out_ << "error: cannot write " << path
         << failure.substr(std::min(prefix.size(), failure.size())) << "\n";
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

    if (plan.kind == OutputKind::StaticLibrary) {
        // A fresh archive each time, so that no object of an earlier build stays in it.
        const std::string temporary = plan.output + ".tmp";
        std::vector<std::string> archive{settings_.archiver, "rcs", temporary};
        archive.insert(archive.end(), objects.begin(), objects.end());
        if (!force && ReadText(linkBase + ".cmd") == Joined(archive) &&
            UpToDate(plan.output, objects))
            return true;
        Remove(temporary);
        if (!Run(archive)) return false;
        std::error_code ec;
        fs::rename(temporary, plan.output, ec);
        if (ec) {
            out_ << "error: cannot write " << plan.output << ": " << ec.message() << "\n";
            return false;
        }
        return Write(linkBase + ".cmd", Joined(archive));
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
    if (!Run(link)) return false;
    if (plan.kind == OutputKind::SharedLibrary &&
        !WriteImportLibrary(plan.importLibrary, "INPUT(-l:" + outputName + ")\n")) {
        return false;
    }
    return Write(linkBase + ".cmd", Joined(link));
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
    const auto units = Units(plan);
    bool compiled = true;
    for (const auto& unit : units) compiled = Compile(plan, unit, rebuild) && compiled;
    if (!compiled || !Link(plan, units, rebuild, linkInputs)) return false;
    out_ << "  " << fs::path(plan.projectFile).filename().string() << " -> " << plan.output << "\n";
    return true;
}

void Builder::Clean(const BuildPlan& plan) {
    for (const auto& unit : Units(plan)) {
        for (const char* ext : {".o", ".d", ".libs", ".cmd", ".ii"}) Remove(unit.base + ext);
    }
    Remove(plan.intermediateDir + "/" + fs::path(plan.output).filename().string() + ".cmd");
    Remove(plan.output);
    if (!plan.importLibrary.empty()) Remove(plan.importLibrary);
}

}  // namespace QN::msbuild
