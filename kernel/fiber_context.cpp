// The parts of a fiber context that do not depend on the back end: stacks, the C++ runtime's
// per-thread exception state, sanitizer notifications.
#include "kernel/fiber_context.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <system_error>

#if ORN_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// libstdc++ keeps "the exceptions being handled" in a per-thread record whose layout is part of
// the Itanium C++ ABI: a pointer to the innermost caught exception and a count of uncaught ones.
// Fibers share their thread, so each context keeps its own copy and puts it back on resume.
namespace __cxxabiv1 {
struct __cxa_eh_globals;
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept;
}  // namespace __cxxabiv1

namespace ORN::imp {
namespace {

template <class State>
State* ThreadEhGlobals() {
    return reinterpret_cast<State*>(__cxxabiv1::__cxa_get_globals());
}

// The context that started the switch now finishing on this thread; the sanitizer needs it to
// learn the stack of a context it has not seen yet (the thread's own).
#if ORN_ASAN_FIBERS
thread_local ContextBase* tSwitchingFrom = nullptr;
#endif

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

FiberStack::FiberStack(std::size_t size) {
    if (size == 0) size = kDefaultFiberStack;
    const std::size_t page = PageSize();
    usableSize_ = (size + page - 1) / page * page;
    mappingSize_ = usableSize_ + page;
    void* p = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (p == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
    // A stack overflow must fault, not overwrite the neighbouring mapping. The guard splits the
    // mapping in two, so a fiber costs the process two of its memory mappings.
    if (mprotect(p, page, PROT_NONE) != 0) {
        const int error = errno;
        munmap(p, mappingSize_);
        throw std::system_error(error, std::generic_category(), "mprotect");
    }
    mapping_ = p;
    usable_ = static_cast<char*>(p) + page;
}

FiberStack::~FiberStack() {
    if (mapping_) munmap(mapping_, mappingSize_);
}

ContextBase::ContextBase() : ehGlobals_(ThreadEhGlobals<ExceptionState>()) {
#if defined(__SANITIZE_THREAD__)
    tsanFiber_ = __tsan_get_current_fiber();
#endif
}

ContextBase::ContextBase(std::size_t stackSize, ContextEntry entry, void* arg)
    : stack_(stackSize),
      entry_(entry),
      arg_(arg),
      ehGlobals_(ThreadEhGlobals<ExceptionState>()),
      asanBottom_(stack_.Bottom()),
      asanSize_(stack_.Size()) {
#if defined(__SANITIZE_THREAD__)
    tsanFiber_ = __tsan_create_fiber(0);
    tsanOwned_ = true;
#endif
}

#if defined(__SANITIZE_THREAD__)
ContextBase::~ContextBase() {
    if (tsanOwned_) __tsan_destroy_fiber(tsanFiber_);
}
#endif

#if ORN_ASAN_FIBERS
void ContextBase::AsanStartSwitch(ContextBase& to) {
    tSwitchingFrom = this;
    __sanitizer_start_switch_fiber(&asanFakeStack_, to.asanBottom_, to.asanSize_);
}

void ContextBase::AsanFinishSwitch() {
    ContextBase* from = tSwitchingFrom;
    __sanitizer_finish_switch_fiber(asanFakeStack_, &from->asanBottom_, &from->asanSize_);
}
#elif defined(__SANITIZE_THREAD__)
// Switching with synchronisation: fibers take turns on one thread, so what one did happens
// before what the next does, and ThreadSanitizer must see it so.
void ContextBase::TsanSwitch(ContextBase& to) { __tsan_switch_to_fiber(to.tsanFiber_, 0); }
#endif

void ContextBase::Enter(ContextBase* self) {
#if ORN_ASAN_FIBERS
    ContextBase* from = tSwitchingFrom;
    __sanitizer_finish_switch_fiber(nullptr, &from->asanBottom_, &from->asanSize_);
#endif
    *self->ehGlobals_ = ExceptionState{};
    self->entry_(self->arg_);
    // An entry routine that returns has nowhere to go: the frame below it is not a caller.
    std::abort();
}

}  // namespace ORN::imp
