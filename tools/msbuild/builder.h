#pragma once

// Turns a BuildPlan into g++ and ar runs and keeps the outputs up to date.
//
// A project's sources compile in parallel, each in one compiler run that also writes its header
// dependencies. The libraries that its headers ask for with #pragma comment(lib, ...) are read from
// the preprocessed text (linker_directives.h); a second, preprocessing run is spent on that only
// when the source or one of its headers holds such a directive at all. Each compiler's messages
// are kept and written whole, in the order of the sources; after a failure no further compiler
// starts. The intermediate folder holds, per source, the object, its header dependencies, those
// libraries and the command that made it; a source is compiled again when any of them is missing
// or older than a file it depends on, or when the command changed. The output is linked again
// likewise.
//
// Every object and output is written under a temporary name beside it and renamed into place only
// once its tool has succeeded: a failed, stopped or killed tool leaves the old version whole (a
// program that links against or runs the old library goes on working) and no half of a new one.
//
// Outputs keep their Windows names: N.exe is an ELF program with a run path, N.dll an ELF shared
// object whose import library N.lib is a linker script naming it, and a static N.lib an ar archive.

#include "tools/msbuild/build_plan.h"
#include "tools/msbuild/child_process.h"

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace QN::msbuild {

struct BuildSettings {
    std::string compiler = "g++";
    std::string archiver = "ar";
    bool showCommands = false;  // echo every command line, not only the file names
    unsigned jobs = 0;          // compilers that run at once; 0: one per processor
    // Linked into every program and shared library when a library folder holds them, as a tool
    // chain's default libraries are: no project file names the kernel's library.
    std::vector<std::string> defaultLibraries{"orn.lib"};
};

class Builder {
public:
    // Runs one child process (argv, no shell) and says how it ended. Called from several threads
    // at once, as sources compile in parallel.
    using Runner = std::function<ChildEnd(const std::vector<std::string>&)>;

    Builder(std::ostream& out, Runner runner, BuildSettings settings = {});

    // Brings the plan's outputs up to date; with `rebuild` everything is made anew. `linkInputs`
    // are further files to link (the outputs of referenced projects). Returns false after a
    // failure, which has been written to the output.
    bool Build(const BuildPlan& plan, bool rebuild,
               const std::vector<std::string>& linkInputs = {});

    // Removes the plan's outputs and intermediate files.
    void Clean(const BuildPlan& plan);

    // The file that another project links to use this one: the import library of a shared
    // library, else the output itself.
    static std::string LinkFile(const BuildPlan& plan);

    // Called on the failing source's thread once its failure stops further compiles: tests hold
    // the other compilers until then, so that which sources start never rests on the timing.
    static inline std::function<void()> sourceFailed;

private:
    std::ostream& out_;
    Runner runner_;
    BuildSettings settings_;
    // A stop (RequestStop) ended one of the tools: said once, not by each.
    mutable std::atomic<bool> stopped_{false};

    struct Unit;
    class DirectiveScan;
    std::vector<Unit> Units(const BuildPlan& plan) const;
    // Compiles every source that is not up to date, in parallel; false after a failure.
    bool CompileAll(const BuildPlan& plan, const std::vector<Unit>& units, bool force);
    // May run on any thread: what it has to say goes to messages.
    bool Compile(const BuildPlan& plan, const Unit& unit, bool force, DirectiveScan& scan,
                 std::string& messages) const;
    bool Link(const BuildPlan& plan, const std::vector<Unit>& units, bool force,
              const std::vector<std::string>& linkInputs);
    // A command line too long to start as it is goes to the tool in responseFile, which is
    // removed once the tool has ended.
    bool Run(const std::vector<std::string>& argv, const std::string& responseFile,
             std::string& messages) const;
    // Runs argv, whose output is `output`, with a temporary file beside it in its place, and
    // renames that over output once argv has succeeded; else removes it.
    bool Produce(const std::vector<std::string>& argv, const std::string& output,
                 const std::string& responseFile, std::string& messages) const;
    // Writes a file of the build's own (a signature, a library list); a failure is said.
    [[nodiscard]] static bool Write(const std::string& path, const std::string& text,
                                    std::string& messages);
    // Puts an import library in place whole, or leaves the old one (or none); a failure is said
    // with its reason. Left alone when it already holds text, so that its time stays.
    [[nodiscard]] bool WriteImportLibrary(const std::string& path, const std::string& text);
    bool ResolveLibrary(const BuildPlan& plan, const std::string& name,
                        std::string& resolved) const;
};

}  // namespace QN::msbuild
