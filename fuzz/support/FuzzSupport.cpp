#include "fuzz/support/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

void FuzzFail(const std::string& what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Fontconfig keeps a pattern for every font name it was asked to match in caches it never frees;
// texts with arbitrary font names would have the leak check at the end of a run report them
// against the last input.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
