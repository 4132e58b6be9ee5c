#pragma once

// Independent pieces of one computation spread over the idle threads of a shared pool.

#include <functional>

// Calls Body(i) for every i in [0, Count), on the calling thread and on whatever pool threads are
// idle at the moment, and returns once every call has returned. The calls may run in any order and
// at the same time, so Body must touch nothing that another call writes, nor any window. The first
// exception a call throws is thrown again here, after the others ended.
void ParallelFor(int Count, const std::function<void(int)>& Body);

// At most Count helper threads per call from now on (0: the caller works alone); a negative Count
// lets every free pool thread help, which is the default.
void SetParallelHelpers(int Count);

// The most helper threads a call may have at the moment: the pool's size, or less after
// SetParallelHelpers. Work that is cut into pieces for the threads can cut no more than it needs.
int ParallelHelpersAtMost();
