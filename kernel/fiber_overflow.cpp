#include "kernel/fiber_overflow.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "kernel/fiber_control.h"

namespace ORN::imp {
namespace {

constexpr std::size_t kAlternateStack = 64 * 1024;

struct sigaction gPrevious {};
std::atomic<bool> gInstalled{false};
__attribute__((tls_model("initial-exec"))) thread_local bool tHasAlternateStack = false;

// Text built by hand: a signal handler may not format with the C library.
struct Line {
    char text[256];
    std::size_t size = 0;
    void Add(const char* piece) {
        while (*piece && size < sizeof text) text[size++] = *piece++;
    }
    void AddNumber(std::uintptr_t value, unsigned base) {
        char digits[32];
        std::size_t n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        while (n > 0 && size < sizeof text) text[size++] = digits[--n];
    }
};

// The fault is the running fiber's overflow when it hit the guard page below the fiber's stack,
// or when the stack pointer itself has left the stack downwards (a frame larger than the guard).
bool OverflowOf(const Fiber& fiber, const siginfo_t* info, const void* context) {
    const FiberStack& stack = FiberControl::StackOf(fiber);
    const auto bottom = reinterpret_cast<std::uintptr_t>(stack.Bottom());
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address < bottom && address + page >= bottom) return true;
#if defined(__x86_64__)
    const auto* machine = static_cast<const ucontext_t*>(context);
    const auto sp = static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RSP]);
    return sp < bottom && sp + kAlternateStack >= bottom;
#else
    (void)context;
    return false;
#endif
}

void OnFault(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    if (const Fiber* fiber = tCurrentFiber; fiber && OverflowOf(*fiber, info, context)) {
        Line line;
        line.Add("orn: the fiber 0x");
        line.AddNumber(reinterpret_cast<std::uintptr_t>(fiber), 16);
        line.Add(" overflowed its stack of ");
        line.AddNumber(FiberControl::StackOf(*fiber).Size(), 10);
        line.Add(" bytes; make it with a larger stack size (MakeFiber)\n");
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line.text, line.size);
    }
    errno = saved;
    // Handed on as if this handler were not there. The default action: back in place, so that
    // the faulting instruction, run again on return, ends the process by SIGSEGV.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        gPrevious.sa_sigaction(signal, info, context);
        return;
    }
    if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void GiveThreadAnAlternateStack() {
    if (tHasAlternateStack) return;
    tHasAlternateStack = true;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    // Never freed: the thread may take the fault at any time until it ends.
    void* memory =
        mmap(nullptr, kAlternateStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t alternate{};
    alternate.ss_sp = memory;
    alternate.ss_size = kAlternateStack;
    if (sigaltstack(&alternate, nullptr) != 0) munmap(memory, kAlternateStack);
}

}  // namespace

void WatchFiberStackOverflow() {
    GiveThreadAnAlternateStack();
    if (gInstalled.exchange(true)) return;
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(SIGSEGV, &action, &gPrevious);
}

}  // namespace ORN::imp
