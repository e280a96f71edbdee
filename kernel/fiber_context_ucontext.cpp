// The ucontext back end: slower (each swapcontext saves and restores the signal mask with a
// system call) but understood by every tool and every processor.
#include "kernel/fiber_context.h"

#include <ucontext.h>

#include <cstdint>
#include <cstdlib>

namespace ORN::imp {

struct UcontextContext::Regs {
    ucontext_t uc;
};

UcontextContext::UcontextContext() : regs_(new Regs{}) {}

UcontextContext::UcontextContext(std::size_t stackSize, ContextEntry entry, void* arg)
    : ContextBase(stackSize, entry, arg), regs_(new Regs{}) {
    if (getcontext(&regs_->uc) != 0) std::abort();
    regs_->uc.uc_stack.ss_sp = stack_.Bottom();
    regs_->uc.uc_stack.ss_size = stack_.Size();
    regs_->uc.uc_link = nullptr;
    // makecontext passes int arguments only: hand the pointer over in two halves.
    const auto p = reinterpret_cast<std::uintptr_t>(this);
    makecontext(&regs_->uc, reinterpret_cast<void (*)()>(&UcontextContext::Start), 2,
                static_cast<unsigned>(p >> 32), static_cast<unsigned>(p & 0xffffffffu));
}

UcontextContext::~UcontextContext() { delete regs_; }

void UcontextContext::Start(unsigned hi, unsigned lo) {
    const auto p = (static_cast<std::uintptr_t>(hi) << 32) | lo;
    Enter(reinterpret_cast<UcontextContext*>(p));
}

void UcontextContext::SwitchTo(UcontextContext& to) {
    BeforeLeave(to);
    swapcontext(&regs_->uc, &to.regs_->uc);
    AfterReturn();
}

}  // namespace ORN::imp
