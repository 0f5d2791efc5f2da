#include "common/ThreadPriority.h"

#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
// Nice value of a thread that yields: far enough below the interface's that
// a woken reader preempts it at once.
constexpr int YIELDING_NICE = 19;
}  // namespace

int processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

void yieldPriorityToInterface() {
#if defined(__linux__)
    // Linux keeps a nice value per thread; the thread id names it.
    const id_t thread = id_t(syscall(SYS_gettid));
    const int current = getpriority(PRIO_PROCESS, thread);
    if (current < YIELDING_NICE) setpriority(PRIO_PROCESS, thread, YIELDING_NICE);
#endif
}
