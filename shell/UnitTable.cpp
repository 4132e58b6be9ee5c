#include "shell/UnitTable.h"

#include "chart/ChartUnits.h"
#include "comm/Zcomm.h"
#include "comm/Zsocket.h"
#include "services/classlanguage.h"

#include <array>
#include <iterator>

namespace {

// The program's own units, after the chart library's, with its text table last.
constexpr UnitEntry OwnUnits[] = {
    {"Zsocket", InitializeZsocket, FinalizeZsocket},
    {"Zcomm", InitializeZcomm, FinalizeZcomm},
    {"classlanguage", InitializeClassLanguage, FinalizeClassLanguage},
};

// The chart library's table (the toolkit, then the chart units), then the program's own, then the
// entry without a name that ends it.
constexpr auto Table = [] {
    std::array<UnitEntry, ChartUnitCount + std::size(OwnUnits) + 1> table {};
    int n = 0;
    for (int i = 0; i < ChartUnitCount; ++i)
        table[n++] = ChartUnits[i];
    for (const UnitEntry& unit : OwnUnits)
        table[n++] = unit;
    return table;
}();

} // namespace

const UnitEntry* const ProgramUnits = Table.data();
const int ProgramUnitCount = static_cast<int>(Table.size()) - 1;
