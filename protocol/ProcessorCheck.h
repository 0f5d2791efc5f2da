#pragma once
// Whether the processor has the population-count instruction.

// Decides from the highest standard CPUID leaf and ECX of leaf 1.
bool popcountReported(unsigned highestLeaf, unsigned leaf1Ecx);
// Asks the processor this program runs on.
bool processorHasPopcount();
