// The hand-written x86_64 back end. A suspended context is nothing but its stack pointer: the
// switch pushes the System V callee-saved registers and the floating-point control words onto
// the running stack, stores the stack pointer, loads the other one and pops the same frame.
#include "kernel/fiber_context.h"

#if defined(__x86_64__)

#include <cstdint>

extern "C" void orn_context_trampoline();

// Frame layout, from the saved stack pointer upwards:
//   +0 MXCSR (4 bytes), x87 control word (2 bytes), padding
//   +8 r15, +16 r14, +24 r13, +32 r12, +40 rbx, +48 rbp, +56 return address
asm(R"(
    .text
    .globl orn_context_switch
    .type orn_context_switch, @function
orn_context_switch:
    .cfi_startproc
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .cfi_endproc
    .size orn_context_switch, .-orn_context_switch

    .globl orn_context_trampoline
    .type orn_context_trampoline, @function
    .hidden orn_context_trampoline
orn_context_trampoline:
    .cfi_startproc
    .cfi_undefined rip
    movq %r13, %rdi
    andq $-16, %rsp
    callq *%r12
    ud2
    .cfi_endproc
    .size orn_context_trampoline, .-orn_context_trampoline
)");

namespace ORN::imp {

AsmContext::AsmContext(std::size_t stackSize, ContextEntry entry, void* arg)
    : ContextBase(stackSize, entry, arg) {
    // The first switch to this context pops a frame that "returns" into the trampoline with
    // r12 = Start and r13 = this; the trampoline then calls Start(this) on an aligned stack.
    auto top = reinterpret_cast<std::uintptr_t>(stack_.Top()) & ~std::uintptr_t{15};
    auto* frame = reinterpret_cast<std::uint64_t*>(top - 16 - 7 * 8);
    std::uint32_t mxcsr;
    std::uint16_t fpucw;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(fpucw));
    frame[0] = mxcsr | (std::uint64_t{fpucw} << 32);
    frame[1] = 0;                                                 // r15
    frame[2] = 0;                                                 // r14
    frame[3] = reinterpret_cast<std::uint64_t>(this);             // r13
    frame[4] = reinterpret_cast<std::uint64_t>(&AsmContext::Start);  // r12
    frame[5] = 0;                                                 // rbx
    frame[6] = 0;                                                 // rbp
    frame[7] = reinterpret_cast<std::uint64_t>(&orn_context_trampoline);
    sp_ = frame;
}

void AsmContext::Start(void* self) {
    Enter(static_cast<AsmContext*>(self));
}

}  // namespace ORN::imp

#endif
