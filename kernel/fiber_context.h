// Execution contexts for the kernel's fibers: one small interface, two back ends.
//
// `AsmContext` switches with hand-written x86_64 code inlined where it switches (the stack
// pointer, rbp, MXCSR and the x87 control word; the compiler saves whatever else it keeps
// across the switch: about 6-7 ns a switch). `UcontextContext` uses
// getcontext/makecontext/swapcontext: portable and understood by sanitizers, but every switch
// costs two signal-mask system calls (about 1 us here). `FiberContext` is the one the kernel
// uses, chosen at build time (ORN_FIBER_UCONTEXT selects ucontext; so does a processor other
// than x86_64).
//
// Both back ends share what is not about registers: the stack (mmap with a guard page), the
// C++ runtime's per-thread exception state (saved with each switch, so that a fiber that waits
// inside a catch block does not corrupt another fiber's view of "the exception being handled"),
// and the sanitizers' fiber notifications.
//
// Contract: a context is switched only on the thread that made it. A context made by the
// default constructor stands for the calling thread's own stack (the "main" context) and is
// filled by the first switch away from it. An entry routine must never return; it leaves its
// context by switching away for good, after which the context may be destroyed while
// suspended (its stack is freed without unwinding).
#pragma once

#include <cstddef>

namespace ORN::imp {

using ContextEntry = void (*)(void* arg);

// Default stack of a fiber when the caller gives 0.
inline constexpr std::size_t kDefaultFiberStack = 1024 * 1024;

// An mmap'ed stack with a PROT_NONE guard page below it; pages are committed on first touch.
class FiberStack {
public:
    FiberStack() = default;  // no stack: the thread's own
    // 0 selects kDefaultFiberStack. Throws std::system_error with the system's reason when the
    // stack cannot be mapped (no memory, or the process's count of mappings at its limit).
    explicit FiberStack(std::size_t size);
    ~FiberStack();
    FiberStack(const FiberStack&) = delete;
    FiberStack& operator=(const FiberStack&) = delete;

    void* Bottom() const { return usable_; }  // lowest usable address
    std::size_t Size() const { return usableSize_; }
    void* Top() const { return static_cast<char*>(usable_) + usableSize_; }

private:
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    void* usable_ = nullptr;
    std::size_t usableSize_ = 0;
};

#if defined(__SANITIZE_ADDRESS__)
#define ORN_ASAN_FIBERS 1
#endif

// What every back end keeps beside its registers.
class ContextBase {
public:
    ContextBase(const ContextBase&) = delete;
    ContextBase& operator=(const ContextBase&) = delete;

    // The context's own stack; none (size 0) for a thread's own context.
    const FiberStack& Stack() const { return stack_; }

protected:
    ContextBase();
    ContextBase(std::size_t stackSize, ContextEntry entry, void* arg);
#if defined(__SANITIZE_THREAD__)
    ~ContextBase();
#endif

    // Around the register switch: save this context's runtime state, tell the sanitizer where
    // we go; after coming back, restore it. Inline: they sit on every fiber switch.
    void BeforeLeave(ContextBase& to) {
        exceptions_ = *ehGlobals_;
#if ORN_ASAN_FIBERS
        AsanStartSwitch(to);
#elif defined(__SANITIZE_THREAD__)
        TsanSwitch(to);
#else
        (void)to;
#endif
    }
    void AfterReturn() {
#if ORN_ASAN_FIBERS
        AsanFinishSwitch();
#endif
        *ehGlobals_ = exceptions_;
    }
    // First code on a new stack: finish the sanitizer switch, fresh exception state, run the
    // entry. Deliberately not [[noreturn]]: the sanitizer would then treat the call as leaving
    // the old stack before it has been told about the new one.
    static void Enter(ContextBase* self);

    FiberStack stack_;
    ContextEntry entry_ = nullptr;
    void* arg_ = nullptr;

private:
    // The C++ runtime's per-thread record of the exceptions being handled (its layout is part of
    // the Itanium C++ ABI): the innermost caught exception and the count of uncaught ones.
    struct ExceptionState {
        void* caught = nullptr;
        unsigned uncaught = 0;
    };
#if ORN_ASAN_FIBERS
    void AsanStartSwitch(ContextBase& to);
    void AsanFinishSwitch();
#elif defined(__SANITIZE_THREAD__)
    void TsanSwitch(ContextBase& to);
#endif

    ExceptionState exceptions_;
    ExceptionState* ehGlobals_;  // the runtime's record of the thread that made this context
    // Sanitizer bookkeeping: this context's stack as the sanitizer sees it, and its fake stack.
    const void* asanBottom_ = nullptr;
    std::size_t asanSize_ = 0;
    void* asanFakeStack_ = nullptr;
#if defined(__SANITIZE_THREAD__)
    void* tsanFiber_;         // ThreadSanitizer's record of this context
    bool tsanOwned_ = false;  // made for this context (not the thread's own)
#endif
};

#if defined(__x86_64__)
class AsmContext : public ContextBase {
public:
    AsmContext() = default;                                            // the calling thread's own
    AsmContext(std::size_t stackSize, ContextEntry entry, void* arg);  // not started yet
    // Suspends the running context into *this and resumes `to`; returns when something
    // switches back to *this.
    //
    // The switch is inline assembly that jumps, never a call: it pushes a resume address, the
    // floating-point control words and rbp, stores the stack pointer, loads the other one and
    // jumps to the address found there. A called switch routine would return into the other
    // context, so its return (and the caller's next ones) would miss the processor's
    // return-address prediction on every switch; an indirect jump is predicted from the jumps
    // seen before, and fibers that wait at one place in their loop all resume at one address.
    // Every other register is declared clobbered, so the compiler keeps only what it needs
    // across the switch, on the stack; the red zone below the stack pointer is skipped, since
    // the compiler may keep data there in a function that makes no calls.
    void SwitchTo(AsmContext& to) {
        BeforeLeave(to);
        void** save = &sp_;
        void* load = to.sp_;
        asm volatile(
            "leaq -128(%%rsp), %%rsp\n\t"
            "pushq %%rbp\n\t"
            "subq $8, %%rsp\n\t"
            "stmxcsr (%%rsp)\n\t"
            "fnstcw 4(%%rsp)\n\t"
            "leaq 1f(%%rip), %%rax\n\t"
            "pushq %%rax\n\t"
            "movq %%rsp, (%0)\n\t"
            "movq %1, %%rsp\n\t"
            "popq %%rax\n\t"
            "jmpq *%%rax\n"
            "1:\n\t"
            "ldmxcsr (%%rsp)\n\t"
            "fldcw 4(%%rsp)\n\t"
            "addq $8, %%rsp\n\t"
            "popq %%rbp\n\t"
            "leaq 128(%%rsp), %%rsp"
            : "+D"(save), "+S"(load)
            :
            : "rax", "rbx", "rcx", "rdx", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
              "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
              "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "st", "st(1)", "st(2)", "st(3)",
              "st(4)", "st(5)", "st(6)", "st(7)", "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6",
              "mm7", "cc", "memory");
        AfterReturn();
    }

private:
    static void Start(void* self);
    void* sp_ = nullptr;
};
#endif

class UcontextContext : public ContextBase {
public:
    UcontextContext();
    UcontextContext(std::size_t stackSize, ContextEntry entry, void* arg);
    ~UcontextContext();
    void SwitchTo(UcontextContext& to);

private:
    static void Start(unsigned hi, unsigned lo);
    struct Regs;
    Regs* regs_;  // owns: ucontext_t is large and its header should stay out of ours
};

#if defined(ORN_FIBER_UCONTEXT) || !defined(__x86_64__)
using FiberContext = UcontextContext;
#else
using FiberContext = AsmContext;
#endif

}  // namespace ORN::imp
