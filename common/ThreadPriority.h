#pragma once
// Search threads beyond the processor count only take turns with each other;
// at the processors' normal priority they would also take turns with the
// threads that read input and answer the interface, which then waits a whole
// round of the scheduler (hundreds of milliseconds with 256 threads on 2
// processors) to answer "isready" or to see "stop".

// Processors this process may run on (at least 1).
int processorCount();

// Lowers the calling thread's priority below the interface's threads.
// Nothing happens where threads cannot be told apart.
void yieldPriorityToInterface();
