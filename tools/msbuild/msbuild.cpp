#include "tools/msbuild/msbuild.h"

#include "tools/msbuild/build_lock.h"
#include "tools/msbuild/child_process.h"
#include "tools/msbuild/command_line.h"
#include "tools/msbuild/project_reader.h"
#include "util/strings.h"

#include <filesystem>
#include <set>

namespace QN::msbuild {

namespace {

// The project file by the name that no link or ".." can vary, so that a reference that leads back
// to its project through a link to a folder is seen as the circle it is.
std::string Identity(const BuildPlan& plan) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(plan.projectFile, ec);
    return ec ? plan.projectFile : canonical.string();
}

bool IsCbproj(const std::string& path) {
    return util::ToUpperAscii(std::filesystem::path(path).extension().string()) == ".CBPROJ";
}

class Session {
public:
    Session(const CommandLine& line, std::ostream& out, const Builder::Runner& runner)
        : line_(line), out_(out), builder_(out, runner, Settings(line)) {}

    bool Run() {
        const BuildPlan plan = ReadProject(line_.project, line_.properties);
        const BuildLocks locks(OutputFolders(plan), out_);
        // A stop while waiting for another build's lock: that build's files are not ours.
        if (StopRequested()) {
            out_ << "error: the build was stopped\n";
            return false;
        }
        for (const Target target : line_.targets) {
            if (target == Target::Clean) {
                builder_.Clean(plan);
                continue;
            }
            // C++Builder's Build is its full build; Make is the incremental one.
            const bool rebuild = target == Target::Rebuild ||
                                 (target == Target::Build && IsCbproj(plan.projectFile));
            std::vector<std::string> inputs;
            if (!BuildReferences(plan, inputs) || !builder_.Build(plan, rebuild, inputs))
                return false;
        }
        return true;
    }

private:
    const CommandLine& line_;
    std::ostream& out_;
    Builder builder_;
    std::set<std::string> visiting_;

    static BuildSettings Settings(const CommandLine& line) {
        BuildSettings settings;
        settings.showCommands = line.verbosity == Verbosity::Detailed;
        settings.jobs = line.jobs;
        return settings;
    }

    // The output folders of the project and of every project it references, which this run
    // writes. They are made for a build (a lock needs its folder); a clean only removes.
    std::set<std::string> OutputFolders(const BuildPlan& plan) {
        bool builds = false;
        for (const Target target : line_.targets) builds = builds || target != Target::Clean;
        std::set<std::string> folders;
        std::set<std::string> visiting;
        CollectOutputFolders(plan, visiting, folders);
        for (const std::string& folder : folders) {
            std::error_code ec;
            if (builds) std::filesystem::create_directories(folder, ec);
        }
        return folders;
    }

    void CollectOutputFolders(const BuildPlan& plan, std::set<std::string>& visiting,
                              std::set<std::string>& folders) {
        if (!visiting.insert(Identity(plan)).second) {
            throw QN::Exception(plan.projectFile +
                                ": the project references itself through its references");
        }
        folders.insert(std::filesystem::path(plan.output).parent_path().string());
        for (const auto& reference : plan.references)
            CollectOutputFolders(ReadProject(reference, line_.properties), visiting, folders);
        visiting.erase(Identity(plan));
    }

    // Referenced projects are brought up to date in the same configuration and linked; a
    // Rebuild of this project does not rebuild them, as the designer builds the library first.
    bool BuildReferences(const BuildPlan& plan, std::vector<std::string>& linkInputs) {
        if (!visiting_.insert(Identity(plan)).second) {
            throw QN::Exception(plan.projectFile +
                                ": the project references itself through its references");
        }
        for (const auto& reference : plan.references) {
            const BuildPlan referenced = ReadProject(reference, line_.properties);
            std::vector<std::string> inputs;
            if (!BuildReferences(referenced, inputs) || !builder_.Build(referenced, false, inputs))
                return false;
            if (referenced.kind != OutputKind::Program)
                linkInputs.push_back(Builder::LinkFile(referenced));
        }
        visiting_.erase(Identity(plan));
        return true;
    }
};

}  // namespace

int RunMsbuild(const std::vector<std::string>& args, std::ostream& out,
               const Builder::Runner& runner) {
    bool ok = false;
    try {
        const CommandLine line = ParseCommandLine(args);
        ok = Session(line, out, runner).Run();
    } catch (const QN::Exception& e) {
        out << "msbuild: error: " << e.Message() << "\n";
    } catch (const std::exception& e) {
        out << "msbuild: error: " << e.what() << "\n";
    }
    out << (ok ? "\nBuild succeeded.\n" : "\nBuild FAILED.\n");
    out.flush();
    return ok ? 0 : 1;
}

}  // namespace QN::msbuild
