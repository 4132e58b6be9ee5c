#pragma once

// What a benchmark reads of the process's own memory.

#include <unistd.h>

#include <cstdio>

// Resident bytes of the process: the second field of /proc/self/statm, in pages.
inline long long ResidentBytes()
{
    long long size = 0;
    long long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return resident * sysconf(_SC_PAGESIZE);
}
