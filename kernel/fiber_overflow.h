// What a fiber that overflows its stack leaves behind: a line on standard error that names the
// fiber and its stack size before the process ends by SIGSEGV, in place of a bare crash. Internal
// to the kernel.
#pragma once

namespace ORN::imp {

// Called where fibers are made, on the thread that runs them: gives that thread an alternate
// signal stack (unless it has one) on which the fault is handled, since the fiber's own stack is
// full, and installs the SIGSEGV handler once per process. The handler hands every fault on to
// what was installed before it (the default action, a sanitizer's or the program's own handler).
void WatchFiberStackOverflow();

}  // namespace ORN::imp
