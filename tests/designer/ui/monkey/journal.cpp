/*
 * Records the monkey's actions in order and, when the process is about to die, writes them to
 * stderr with a command that replays them. The constructor makes its journal the one that the
 * file-scope handlers report through. It also points the fatal signals, SIGALRM and a sanitizer's
 * death callback at those handlers. BeginAction rearms a one-minute alarm for each action, so an
 * action that runs longer ends in a hang report.
 */
#include "journal.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define ORN_MONKEY_HAS_SANITIZER_HOOK 1
#endif

namespace QN::monkey {

namespace {

// Seconds one action (with the boxes it opens) may take before the monkey calls it a hang.
constexpr unsigned kActionSeconds = 60;

// Set by the constructor and cleared by the destructor or after one report, so a handler that runs
// again while the process ends reports nothing more.
const Journal* installed = nullptr;

void WriteAll(const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        // A partial write carries on from where it stopped; an error or a zero ends the loop
        // instead of retrying forever.
        if (written <= 0) return;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void OnFatalSignal(int signal) {
    // The report is the last thing the process does; the default action then ends it.
    if (installed)
        installed->Report(signal == SIGALRM ? "hang: an action did not end in time"
                                            : ::strsignal(signal));
    installed = nullptr;
    std::signal(signal, SIG_DFL);
    // A hang ends by abort; SIGABRT is set back to its default first, so abort does not come back
    // into this handler.
    if (signal == SIGALRM) std::signal(SIGABRT, SIG_DFL), ::abort();
    ::raise(signal);
}

#ifdef ORN_MONKEY_HAS_SANITIZER_HOOK
void OnSanitizerDeath() {
    // The callback only reports, and the sanitizer then goes on to end the process itself.
    if (installed) installed->Report("a sanitizer's report (above)");
    installed = nullptr;
}
#endif

}  // namespace

Journal::Journal(std::uint32_t seed) : seed_(seed) {
    installed = this;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM})
        std::signal(signal, OnFatalSignal);
#ifdef ORN_MONKEY_HAS_SANITIZER_HOOK
    __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
}

Journal::~Journal() {
    ::alarm(0);
    if (installed == this) installed = nullptr;
}

void Journal::BeginAction(int index, const std::string& text) {
    current_ = index;
    ::alarm(kActionSeconds);
    Add("#" + std::to_string(index) + " " + text);
}

void Journal::Note(const std::string& text) { Add("    " + text); }

void Journal::Add(std::string line) {
    if (echo_) std::cout << line << std::endl;
    lines_.push_back(std::move(line));
}

void Journal::Report(const char* reason) const {
    std::string text = "\nmonkey: FAULT (" + std::string(reason) + ") at action " +
                       std::to_string(current_) + " of seed " + std::to_string(seed_) + "\n";
    // With echo on, every line is already on stdout, so only the header and the replay command are
    // written.
    if (!echo_) {
        text += "monkey: the actions of seed " + std::to_string(seed_) + ":\n";
        for (const std::string& line : lines_) text += line + "\n";
    }
    text += "monkey: replay with: ui_monkey --seed " + std::to_string(seed_) + " --actions " +
            std::to_string(current_) + " --echo\n";
    WriteAll(text);
}

}  // namespace QN::monkey
