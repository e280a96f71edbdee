// The main of test programs whose tests each need a process of their own: the kernel makes its
// one simulator on first use and never frees it, so a test that closes it, exits or leaves
// threads behind would change the next test's world. Run whole (as a developer types it, or as
// ctest runs one test), the program lists the tests its arguments select and starts itself once
// per test with that test as the filter; the children run the tests in the usual way. The
// program fails when any child fails, crashes or reports through a sanitizer's exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set in every child: it runs its tests itself.
constexpr const char* kChildVariable = "ORN_TEST_IN_OWN_PROCESS";

std::string SelfPath() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

// Runs the program with extra arguments after the caller's; with `output` set, gathers its
// standard output there. Returns the wait status, or -1 when it could not start.
int RunSelf(const std::string& self, const std::vector<std::string>& args, std::string* output) {
    int fds[2] = {-1, -1};
    if (output && pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        if (output) {
            close(fds[0]);
            close(fds[1]);
        }
        return -1;
    }
    if (pid == 0) {
        if (output) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        setenv(kChildVariable, "1", 1);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    if (output) {
        close(fds[1]);
        char chunk[4096];
        ssize_t n;
        while ((n = read(fds[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) output->append(chunk, static_cast<std::size_t>(n));
        close(fds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

// The full names in --gtest_list_tests output: "Suite." lines, each followed by indented test
// names; a parameter's description follows a name after "  #".
std::vector<std::string> ParseTestList(const std::string& listing) {
    std::vector<std::string> names;
    std::string suite;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        const std::size_t comment = line.find("  #");
        if (comment != std::string::npos) line.erase(comment);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != ' ') suite = line;
        else if (!suite.empty()) names.push_back(suite + line.substr(line.find_first_not_of(' ')));
    }
    return names;
}

std::string Outcome(int status) {
    if (status == -1) return "could not start";
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

int main(int argc, char** argv) {
    const bool listing = [&] {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
        return false;
    }();
    if (std::getenv(kChildVariable) || listing) {
        testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }

    const std::string self = SelfPath();
    std::vector<std::string> args(argv, argv + argc);
    std::vector<std::string> listArgs = args;
    listArgs.push_back("--gtest_list_tests");
    std::string list;
    const int listStatus = RunSelf(self, listArgs, &list);
    if (listStatus == -1 || !WIFEXITED(listStatus) || WEXITSTATUS(listStatus) != 0) {
        std::fprintf(stderr, "%s: listing the tests failed (%s)\n", argv[0],
                     Outcome(listStatus).c_str());
        return 1;
    }

    // The last filter on the command line wins, so each child runs its one test.
    std::vector<std::string> failed;
    const std::vector<std::string> names = ParseTestList(list);
    for (const std::string& name : names) {
        std::vector<std::string> testArgs = args;
        testArgs.push_back("--gtest_filter=" + name);
        const int status = RunSelf(self, testArgs, nullptr);
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed.push_back(name + " (" + Outcome(status) + ")");
    }
    std::printf("[ processes ] %zu tests, each in a process of its own: %zu failed\n", names.size(),
                failed.size());
    for (const std::string& name : failed) std::printf("[  FAILED   ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
