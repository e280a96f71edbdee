// Our msbuild: builds the Visual Studio and C++Builder projects that the designer writes with g++.

#include "tools/msbuild/build_group.h"
#include "tools/msbuild/child_process.h"
#include "tools/msbuild/msbuild.h"

#include <signal.h>

#include <csignal>
#include <iostream>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// The designer cancels a build with SIGTERM to this process's group, which the compilers, in
// groups of their own, do not get: they are ended here, and their unfinished files removed,
// before this process ends by the same signal.
extern "C" void OnStop(int signal) {
    stopSignal = signal;
    QN::msbuild::RequestStop();
}

}  // namespace

int main(int argc, char** argv) {
    // First, while this process has one thread: the watcher is forked from it.
    QN::msbuild::StartBuildGroup();
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for another build's lock must end too.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);

    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = QN::msbuild::RunMsbuild(args, std::cout, QN::msbuild::RunChild);
    if (stopSignal != 0) {
        std::cout.flush();
        std::signal(stopSignal, SIG_DFL);
        std::raise(stopSignal);
    }
    return code;
}
