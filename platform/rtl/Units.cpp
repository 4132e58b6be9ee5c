#include "platform/rtl/Units.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Units started and not yet finalised, in start order. Names identify units, so that one table
// run twice (or two tables naming the same unit) starts each unit once.
struct UnitState {
    std::mutex lock;
    std::vector<std::string> started;
};

UnitState& State()
{
    static UnitState state;
    return state;
}

bool Started(const std::vector<std::string>& started, const char* name)
{
    for (const std::string& s : started)
        if (s == name)
            return true;
    return false;
}

int CountOf(const UnitEntry* table)
{
    int n = 0;
    while (table && table[n].name)
        ++n;
    return n;
}

} // namespace

void InitializeUnits(const UnitEntry* table, int count)
{
    for (int i = 0; i < count; ++i) {
        const UnitEntry& u = table[i];
        if (!u.name)
            break;
        {
            std::lock_guard<std::mutex> guard(State().lock);
            if (Started(State().started, u.name))
                continue;
        }
        // Not under the lock: a unit's start-up may itself ask whether others have started.
        if (u.initialize)
            u.initialize();
        std::lock_guard<std::mutex> guard(State().lock);
        State().started.push_back(u.name);
    }
}

void InitializeUnits(const UnitEntry* table)
{
    InitializeUnits(table, CountOf(table));
}

void FinalizeUnits(const UnitEntry* table, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        const UnitEntry& u = table[i];
        if (!u.name)
            continue;
        {
            std::lock_guard<std::mutex> guard(State().lock);
            auto& started = State().started;
            bool found = false;
            for (auto it = started.begin(); it != started.end(); ++it)
                if (*it == u.name) {
                    started.erase(it);
                    found = true;
                    break;
                }
            if (!found)
                continue;
        }
        // Shut-down goes on past a failing unit: the others still release what they hold.
        if (u.finalize) {
            try {
                u.finalize();
            } catch (...) {
            }
        }
    }
}

void FinalizeUnits(const UnitEntry* table)
{
    FinalizeUnits(table, CountOf(table));
}

bool UnitInitialized(const char* name)
{
    std::lock_guard<std::mutex> guard(State().lock);
    return name && Started(State().started, name);
}
