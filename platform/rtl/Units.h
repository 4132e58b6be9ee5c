#pragma once

// The unit start-up table: each unit of the program that needs start-up or shut-down work lists
// its functions here, and the program runs them in order at start and in reverse at the end.

struct UnitEntry {
    const char* name;
    void (*initialize)(); // may be null
    void (*finalize)(); // may be null
};

// Runs each unit's initialize once, in table order; the table ends at an entry whose name is null
// (or use the count overload). Calling it again for the same table does nothing. When an
// initialize throws, the units started so far stay started (FinalizeUnits ends them).
void InitializeUnits(const UnitEntry* table);
void InitializeUnits(const UnitEntry* table, int count);
// Runs finalize, in reverse order, for the units of the table that were initialised; calling it
// again does nothing. A throwing finalizer does not keep the others from running.
void FinalizeUnits(const UnitEntry* table);
void FinalizeUnits(const UnitEntry* table, int count);
// A run of consecutive entries of a start-up table, started and ended as a table of its own.
struct UnitSlice {
    const UnitEntry* table;
    int count;
};
inline void InitializeUnits(UnitSlice slice)
{
    InitializeUnits(slice.table, slice.count);
}
inline void FinalizeUnits(UnitSlice slice)
{
    FinalizeUnits(slice.table, slice.count);
}
// Whether the named unit's initialize has run (and its finalize has not).
bool UnitInitialized(const char* name);
