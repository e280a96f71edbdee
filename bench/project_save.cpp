// Opening and saving a large project against copying its folder. A project of 1,000 modules of 20
// elements each is generated in a temporary folder and saved once; then, over several rounds,
// the three are timed in turn: Open of the project, Save after every module file changed (the
// headers and sources keep their text, so they are not rewritten, nor read: their stamps are as
// the open found them), and `cp -r` of the folder. Right after the open, a return to the window
// with nothing changed and two saves with nothing changed are timed as well: none of them reads
// a header or source whose stamp tells.
// Printed: the median of each and the ratios save/copy and open/copy, and the time the background
// release of the replaced files' old versions went on after the save returned (waited for before
// the copy starts, so that the two do not share the disk), and what of a save is its turn with
// other programs' saves of the folder.
//
// A save is durable (every file on the disk before the journal is, the renames after) and a copy
// is not, so what a save can make cheaper is its durable step. The second table compares ways of
// making the same staged files durable, each followed by the flush of their folder, as a commit
// needs them: one flush of the whole file system, one fsync per file in turn, fsyncs issued from
// several threads, and write-back started on every file before each is fsynced.
//
// ORN_BENCH_ROUNDS sets the number of rounds (5 by default); ORN_BENCH_DIR the folder the project
// is generated under (TMPDIR or /tmp by default). The machine's load average is printed before
// and after; the caches are warm for all three (the project was just written).
#include <fcntl.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_run.h"
#include "bench/generated_module.h"
#include "designer/project/orn_project.h"
#include "platform/file_set.h"
#include "platform/folder_lock.h"
#include "platform/text_file.h"
#include "util/process.h"

namespace {

using namespace QN::Designer;
using Clock = std::chrono::steady_clock;
using QN::Bench::BaseFolder;
using QN::Bench::LoadAverage;
using QN::Bench::Median;
using QN::Bench::Rounds;

constexpr int kModules = 1000;
constexpr int kCells = 5;  // four elements each

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Time(const std::function<void()>& run) {
    const auto started = Clock::now();
    run();
    return Seconds(Clock::now() - started);
}

// The processor time this process spent on run, which a busy machine inflates less than the
// time that passed.
double ProcessorTime(const std::function<void()>& run) {
    const auto now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    };
    const double started = now();
    run();
    return now() - started;
}

void Generate(const std::string& folder) { Bench::GenerateProject(folder, kModules, kCells); }

// Moves every module's annotation: its module file changes, its generated code does not.
void MoveTexts(int round) {
    for (Module& m : GetProject().modules)
        for (auto& text : m.texts) text.position = IPoint(48 + 8 * (round % 2), text.position.y);
}

// The inode of every generated header and source, to show that a save leaves them alone.
std::map<std::string, ino_t> GeneratedInodes(const std::string& folder) {
    std::map<std::string, ino_t> inodes;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0) inodes[entry.path().string()] = info.st_ino;
    }
    return inodes;
}

bool Copy(const std::string& from, const std::string& to) {
    const QN::util::ChildRun run =
        QN::util::RunToEnd({"cp", "-r", from, to}, "", nullptr, std::nullopt);
    return run.started && run.exitCode == 0;
}

// --- the durable step alone -----------------------------------------------------------------

bool SyncFd(const std::string& path, int flags = O_RDONLY) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool SyncFileSystem(const std::string& folder, const std::vector<std::string>&) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

bool SyncEach(const std::string&, const std::vector<std::string>& files) {
    for (const std::string& file : files)
        if (!SyncFd(file)) return false;
    return true;
}

bool SyncThreads(const std::vector<std::string>& files, unsigned threads) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < files.size();)
                if (!SyncFd(files[i])) ok = false;
        });
    for (std::thread& worker : workers) worker.join();
    return ok;
}

bool StartThenSyncEach(const std::string&, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(fd);
    }
    return SyncEach({}, files);
}

struct Method {
    const char* label;
    std::function<bool(const std::string&, const std::vector<std::string>&)> sync;
};

// Stages copies of the project's module files (what a save of this benchmark writes), makes them
// durable with each method in turn, round by round, and prints the medians.
void CompareDurableSteps(const std::string& folder, int rounds) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".ornmod")
            contents.emplace_back(entry.path().string(),
                                  *QN::platform::ReadFileBytes(entry.path().string()));
    const std::vector<Method> methods = {
        {"one syncfs of the file system", SyncFileSystem},
        {"one fsync per file, in turn", SyncEach},
        {"fsync per file from 8 threads",
         [](const std::string&, const std::vector<std::string>& f) { return SyncThreads(f, 8); }},
        {"fsync per file from 32 threads",
         [](const std::string&, const std::vector<std::string>& f) { return SyncThreads(f, 32); }},
        {"sync_file_range on all, then fsync each", StartThenSyncEach},
    };
    std::vector<std::vector<double>> times(methods.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < methods.size(); ++k) {
            std::vector<std::string> staged;
            for (const auto& [path, bytes] : contents) {
                const auto file = QN::platform::StageFile(path, bytes + std::to_string(round));
                if (!file) {
                    std::printf("staging %s failed\n", path.c_str());
                    return;
                }
                staged.push_back(file->temporary);
            }
            times[k].push_back(Time([&] {
                if (!methods[k].sync(folder, staged) || !SyncFd(folder, O_RDONLY | O_DIRECTORY))
                    std::printf("%s failed\n", methods[k].label);
            }));
            for (const std::string& file : staged) ::unlink(file.c_str());
        }
    }
    std::printf("\nthe durable step of %zu staged module files (median of %d, ms):\n",
                contents.size(), rounds);
    for (std::size_t k = 0; k < methods.size(); ++k)
        std::printf("  %-42s %8.1f\n", methods[k].label, 1000 * Median(times[k]));
}

}  // namespace

int main() {
    const int rounds = Rounds(5);
    std::string base = BaseFolder() + "/orn-project-save-XXXXXX";
    if (::mkdtemp(base.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = base + "/project";
    std::filesystem::create_directory(folder);
    std::printf("load average before: %s\n", LoadAverage().c_str());

    int status = 0;
    try {
        Generate(folder);
        std::size_t bytes = 0, files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            bytes += entry.file_size();
            ++files;
        }
        std::printf("project: %d modules of %d elements, %zu files, %.1f MB in %s\n", kModules,
                    4 * kCells, files, bytes / 1e6, folder.c_str());

        std::vector<double> open, save, release, copy, turn, activation, activationCpu, firstSave,
            secondSave;
        std::size_t rewritten = 0;
        for (int round = 0; round < rounds; ++round) {
            open.push_back(Time([&] {
                GetProject() = Project();
                GetProject().Open(folder + "/big.orn");
            }));
            // A return to the window and two saves, each with nothing changed: each looks at
            // the files' stamps, and the second save finds those the first left.
            activation.push_back(Time([] {
                if (GetProject().ReloadUserCode()) throw std::runtime_error("code taken");
            }));
            activationCpu.push_back(ProcessorTime([] { GetProject().ReloadUserCode(); }));
            firstSave.push_back(Time([] { GetProject().Save(); }));
            QN::platform::FinishReleases();
            secondSave.push_back(Time([] { GetProject().Save(); }));
            QN::platform::FinishReleases();
            MoveTexts(round + 1);
            const auto before = GeneratedInodes(folder);
            save.push_back(Time([] { GetProject().Save(); }));
            release.push_back(Time(QN::platform::FinishReleases));
            // What a save does before it writes, so that another program's save of the folder
            // cannot meet it: take the folder's lock, finish what a crashed save left, look for
            // other projects' files in the way.
            turn.push_back(Time([&] {
                const QN::platform::FolderLock lock(folder, std::chrono::milliseconds(0));
                QN::platform::RecoverFileSets(folder);
                if (!GetProject().OthersFilesInTheWay().empty())
                    throw std::runtime_error("the project's own files taken for another's");
            }));
            const auto after = GeneratedInodes(folder);
            for (const auto& [path, inode] : after)
                if (before.count(path) == 0 || before.at(path) != inode) ++rewritten;
            const std::string target = base + "/copy";
            copy.push_back(Time([&] {
                if (!Copy(folder, target)) throw std::runtime_error("cp -r failed");
            }));
            std::filesystem::remove_all(target);
        }
        const double o = Median(open), s = Median(save), c = Median(copy);
        std::printf("median of %d rounds (s): open %.3f, save %.3f, cp -r %.3f\n", rounds, o, s, c);
        std::printf("then letting the replaced files go, in the background: %.3f\n",
                    Median(release));
        std::printf(
            "nothing changed (ms): a return to the window %.1f (aim: within 16; processor "
            "time of another %.1f), a first save %.1f, a second save %.1f (aim: no slower than "
            "the first)\n",
            1000 * Median(activation), 1000 * Median(activationCpu), 1000 * Median(firstSave),
            1000 * Median(secondSave));
        std::printf("save / cp -r: %.2f (aim: at most 1)\nopen / cp -r: %.2f (aim: at most 1)\n",
                    s / c, o / c);
        std::printf(
            "of the save, its turn (the folder's lock, a crashed save's leftovers, other "
            "projects' files): %.1f ms, %.1f%%\n",
            1000 * Median(turn), 100 * Median(turn) / s);
        // Only the project header and the project file among the generated ones are rewritten.
        std::printf("headers and sources rewritten per save: %.1f\n", double(rewritten) / rounds);

        CompareDurableSteps(folder, rounds);
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        status = 1;
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    std::filesystem::remove_all(base);
    return status;
}
