#include "common/ThreadPriority.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
// Nice value of a thread that yields where the idle class is refused: the
// lowest weight an ordinary thread can have.
constexpr int YIELDING_NICE = 19;
}  // namespace

int processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

void yieldPriorityToInterface() {
#if defined(__linux__)
    // Linux schedules each thread on its own; the thread id names it. The
    // idle class runs only on processors nothing else wants, and a woken
    // interface thread preempts it at once: nice 19 alone still lets 128
    // such threads on a processor outweigh the one thread that answers.
    const pid_t thread = pid_t(syscall(SYS_gettid));
    sched_param idle{};
    if (sched_setscheduler(thread, SCHED_IDLE, &idle) == 0) return;
    const int current = getpriority(PRIO_PROCESS, id_t(thread));
    if (current < YIELDING_NICE) setpriority(PRIO_PROCESS, id_t(thread), YIELDING_NICE);
#endif
}
