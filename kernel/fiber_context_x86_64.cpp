// The hand-written x86_64 back end. A suspended context is nothing but its stack pointer: the
// switch (inline in fiber_context.h) pushes rbp, the floating-point control words and the address
// to resume at onto the running stack and stores the stack pointer; resuming loads it, pops the
// address and jumps there. Every other register is the compiler's to save around the switch.
#include "kernel/fiber_context.h"

#if defined(__x86_64__)

#include <cstdint>

extern "C" void orn_context_trampoline();

// The first resume of a new context pops the trampoline's address and jumps to it, with the
// stack pointer at the rest of the frame the constructor built:
//   +0 MXCSR (4 bytes), x87 control word (2 bytes), padding
//   +8 rbp (0), +16 the context, +24 the routine to call with it (Start)
// The trampoline loads the control words, then calls Start(context) on an aligned stack; the
// call never returns.
asm(R"(
    .text
    .globl orn_context_trampoline
    .type orn_context_trampoline, @function
    .hidden orn_context_trampoline
orn_context_trampoline:
    .cfi_startproc
    .cfi_undefined rip
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    movq 16(%rsp), %rdi
    movq 24(%rsp), %rax
    xorl %ebp, %ebp
    andq $-16, %rsp
    callq *%rax
    ud2
    .cfi_endproc
    .size orn_context_trampoline, .-orn_context_trampoline
)");

namespace ORN::imp {

AsmContext::AsmContext(std::size_t stackSize, ContextEntry entry, void* arg)
    : ContextBase(stackSize, entry, arg) {
    auto top = reinterpret_cast<std::uintptr_t>(stack_.Top()) & ~std::uintptr_t{15};
    auto* frame = reinterpret_cast<std::uint64_t*>(top - 16 - 5 * 8);
    std::uint32_t mxcsr;
    std::uint16_t fpucw;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(fpucw));
    frame[0] = reinterpret_cast<std::uint64_t>(&orn_context_trampoline);  // resume address
    frame[1] = mxcsr | (std::uint64_t{fpucw} << 32);
    frame[2] = 0;  // rbp
    frame[3] = reinterpret_cast<std::uint64_t>(this);
    frame[4] = reinterpret_cast<std::uint64_t>(&AsmContext::Start);
    sp_ = frame;
}

void AsmContext::Start(void* self) { Enter(static_cast<AsmContext*>(self)); }

}  // namespace ORN::imp

#endif
