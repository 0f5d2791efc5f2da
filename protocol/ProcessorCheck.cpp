/*
 * Asks CPUID for bit 23 of leaf 1's ECX, which reports POPCNT, and answers false on processors
 * that are not x86.
 */
#include "protocol/ProcessorCheck.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

bool popcountReported(unsigned highestLeaf, unsigned leaf1Ecx) {
    return highestLeaf >= 1 && (leaf1Ecx & (1u << 23)) != 0;
}

bool processorHasPopcount() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    unsigned highest = __get_cpuid_max(0, nullptr);
    if (highest >= 1) __cpuid(1, eax, ebx, ecx, edx);
    return popcountReported(highest, ecx);
#else
    return false;
#endif
}
