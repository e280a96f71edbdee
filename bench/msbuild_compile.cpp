// Our msbuild against `make -jN` on the same 2,000 small sources of one project (a static
// library): every object compiled anew and the library archived, with the same compiler flags and
// the same number of compilers at once, N (one per processor unless ORN_BENCH_JOBS says). The two
// alternate over the rounds (ORN_BENCH_ROUNDS, 3 by default); printed: the median of each, their
// ratio and the machine's load before and after. Goal: msbuild no slower than make (ratio 1 or
// less). The project goes to ORN_BENCH_DIR (TMPDIR or /tmp by default).

#include "bench/bench_run.h"
#include "util/parallel.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSources = 2000;

// What msbuild's compile of each source runs: the project sets no warnings, no debug information
// and no optimisation, so that the compiles stay small.
const char kFlags[] = "-std=c++20 -fPIC -O0 -Wno-unknown-pragmas -DWIN32 -D_DEBUG -D_LIB";

std::string SourceName(int i) { return "s" + std::to_string(i); }

// The sources, a header they share, the project and a Makefile that builds the same.
void WriteProject(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "shared.h") << "#pragma once\n#include <cstddef>\n"
                                          "struct Part { std::size_t id; int value; };\n"
                                          "int Combine(const Part& part, int more);\n";
    std::string items;
    std::string objects;
    for (int i = 0; i < kSources; ++i) {
        const std::string name = SourceName(i);
        std::ofstream(folder / (name + ".cpp"))
            << "#include \"shared.h\"\n\nint " << name << "(int more) {\n    Part part{" << i
            << ", " << i * 7 << "};\n    for (int k = 0; k < more; ++k) part.value += k ^ " << i
            << ";\n    return part.value;\n}\n";
        items += "    <ClCompile Include=\"" + name + ".cpp\" />\n";
        objects += " obj/" + name + ".o";
    }
    std::ofstream(folder / "many.vcxproj")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Project DefaultTargets=\"Build\" ToolsVersion=\"4.0\" "
           "xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
           "  <ItemGroup Label=\"ProjectConfigurations\">\n"
           "    <ProjectConfiguration Include=\"Debug|Win32\" />\n"
           "  </ItemGroup>\n"
           "  <PropertyGroup>\n"
           "    <ConfigurationType>StaticLibrary</ConfigurationType>\n"
           "    <OutDir>out\\</OutDir>\n"
           "    <IntDir>obj\\</IntDir>\n"
           "  </PropertyGroup>\n"
           "  <ItemDefinitionGroup>\n"
           "    <ClCompile>\n"
           "      <Optimization>Disabled</Optimization>\n"
           "      <PreprocessorDefinitions>WIN32;_DEBUG;_LIB</PreprocessorDefinitions>\n"
           "    </ClCompile>\n"
           "  </ItemDefinitionGroup>\n"
           "  <ItemGroup>\n"
        << items << "  </ItemGroup>\n</Project>\n";
    std::ofstream(folder / "Makefile")
        << "OBJECTS =" << objects << "\n"
        << "make/many.lib: $(OBJECTS)\n\t@mkdir -p make\n\tar rcs $@ $^\n"
        << "obj/%.o: %.cpp\n\t@mkdir -p obj\n\tg++ -c " << kFlags
        << " -MMD -MF obj/$*.d -MT $@ $< -o $@\n";
}

// Runs argv in folder, its output thrown away; the seconds it took, or a negative number when it
// failed.
double Timed(const std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);  // else the child writes what is buffered once more
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

}  // namespace

int main() {
    const int rounds = QN::Bench::Rounds(3);
    const char* jobsText = std::getenv("ORN_BENCH_JOBS");
    const unsigned jobs = jobsText && std::atoi(jobsText) > 0
                              ? static_cast<unsigned>(std::atoi(jobsText))
                              : QN::util::AvailableThreads();
    const fs::path folder =
        fs::path(QN::Bench::BaseFolder()) / ("orn-bench-msbuild-" + std::to_string(::getpid()));
    WriteProject(folder);
    const std::string n = std::to_string(jobs);
    std::printf("msbuild against make on %d small sources, %s at once, %d rounds; load %s\n",
                kSources, n.c_str(), rounds, QN::Bench::LoadAverage().c_str());
    std::vector<double> msbuild, make;
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        fs::remove_all(folder / "obj");
        const double ours = Timed({ORN_MSBUILD_PROGRAM, "many.vcxproj", "/t:Rebuild", "/v:m",
                                   "/p:Configuration=Debug", "/m:" + n},
                                  folder);
        fs::remove_all(folder / "obj");
        const double theirs = Timed({"make", "-s", "-j" + n}, folder);
        fs::remove_all(folder / "make");
        ok = ours >= 0 && theirs >= 0;
        msbuild.push_back(ours);
        make.push_back(theirs);
    }
    fs::remove_all(folder);
    if (!ok) {
        std::printf("a build failed\n");
        return 1;
    }
    const double ours = QN::Bench::Median(msbuild);
    const double theirs = QN::Bench::Median(make);
    std::printf("%-22s %9s\n", "build (median)", "time (s)");
    std::printf("%-22s %9.2f\n", ("msbuild /m:" + n).c_str(), ours);
    std::printf("%-22s %9.2f\n", ("make -j" + n).c_str(), theirs);
    std::printf("ratio %.2f (goal: 1 or less); load after %s\n", ours / theirs,
                QN::Bench::LoadAverage().c_str());
    return 0;
}
