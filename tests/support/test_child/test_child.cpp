// A small program that tests start as a child, to see how the designer's runner meets it:
//   test_child term-ignore           says "ready", ignores SIGTERM and waits for ever
//   test_child term-end              says "ready"; on SIGTERM says "ending" and ends by SIGTERM
//   test_child term-exit CODE        says "ready"; on SIGTERM exits with CODE
//   test_child term-write N MS       says "ready"; on SIGTERM says "writing" N times, MS ms
//                                    apart (a program writing its results as it ends), then
//                                    exits with 0
//   test_child term-write-until FILE says "ready"; on SIGTERM says "writing" again and again
//                                    (a program writing a large trace as it ends) until FILE
//                                    exists, then exits with 0
//   test_child print BYTES LINE      writes BYTES bytes in lines of LINE bytes (each ending in
//                                    "\n"; 0: no line break at all) and exits with 0
// Started without arguments (as the test runner starts a test module's program), it takes them
// from the environment variable ORN_TEST_CHILD, separated by blanks. Each writes to its standard
// output; nothing here uses the project's code.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t exitCode = 0;

bool WriteAll(const char* text, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(STDOUT_FILENO, text + done, size - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void Say(const char* text) { WriteAll(text, std::strlen(text)); }

void EndOnTerm(int) {
    Say("ending\n");
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
}

void ExitOnTerm(int) { _exit(exitCode); }

volatile sig_atomic_t termed = 0;

void NoteTerm(int) { termed = 1; }

int WriteOnTerm(long long times, long long ms) {
    signal(SIGTERM, NoteTerm);
    Say("ready\n");
    while (!termed) pause();
    for (long long i = 0; i < times; ++i) {
        Say("writing\n");
        usleep(static_cast<useconds_t>(ms * 1000));
    }
    return 0;
}

// The test decides when the writing ends, so that it can look at what the runner shows
// meanwhile, however slowly the machine runs.
int WriteOnTermUntil(const std::string& file) {
    signal(SIGTERM, NoteTerm);
    Say("ready\n");
    while (!termed) pause();
    while (access(file.c_str(), F_OK) != 0) {
        Say("writing\n");
        usleep(10000);
    }
    return 0;
}

[[noreturn]] void WaitForEver() {
    for (;;) pause();
}

int Print(long long bytes, long long line) {
    // Whole blocks of lines, so that the text is the same whichever block a byte falls in.
    std::string block;
    const long long blockLines = line > 0 ? std::max(1LL, 65536 / line) : 0;
    if (line > 0) {
        for (long long i = 0; i < blockLines; ++i)
            block += std::string(static_cast<std::size_t>(line - 1), 'x') + '\n';
    } else {
        block.assign(65536, 'x');
    }
    while (bytes > 0) {
        const std::size_t size = static_cast<std::size_t>(std::min<long long>(bytes, block.size()));
        if (!WriteAll(block.data(), size)) return 1;
        bytes -= static_cast<long long>(size);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv, argv + argc);
    if (argc == 1 && std::getenv("ORN_TEST_CHILD")) {
        std::istringstream in(std::getenv("ORN_TEST_CHILD"));
        for (std::string word; in >> word;) words.push_back(word);
    }
    argc = static_cast<int>(words.size());
    const std::string mode = argc > 1 ? words[1] : "";
    if (mode == "term-ignore") {
        signal(SIGTERM, SIG_IGN);
        Say("ready\n");
        WaitForEver();
    }
    if (mode == "term-end") {
        signal(SIGTERM, EndOnTerm);
        Say("ready\n");
        WaitForEver();
    }
    if (mode == "term-exit" && argc > 2) {
        exitCode = std::atoi(words[2].c_str());
        signal(SIGTERM, ExitOnTerm);
        Say("ready\n");
        WaitForEver();
    }
    if (mode == "term-write" && argc > 3)
        return WriteOnTerm(std::atoll(words[2].c_str()), std::atoll(words[3].c_str()));
    if (mode == "term-write-until" && argc > 2) return WriteOnTermUntil(words[2]);
    if (mode == "print" && argc > 3)
        return Print(std::atoll(words[2].c_str()), std::atoll(words[3].c_str()));
    Say("usage: test_child term-ignore | term-end | term-exit CODE | term-write N MS | "
        "term-write-until FILE | print BYTES LINE\n");
    return 2;
}
