/*
 * Maps each cursor constant to its name and back through one table, kept in the order the cursor
 * lists show. The map built on that table answers lookups in both directions. GetCursorValues
 * walks the same table, so every listed name is one IdentToCursor accepts.
 */
#include "platform/forms/Controls.h"

#include <iterator>

namespace {

// In the order the cursor lists show them.
constexpr TIdentMapEntry CursorNames[] = {
    {crDefault, "crDefault"},
    {crArrow, "crArrow"},
    {crCross, "crCross"},
    {crIBeam, "crIBeam"},
    {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},
    {crNo, "crNo"},
    {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
    {crNone, "crNone"},
};

// The count comes from the array itself, so adding an entry to the table needs no other change.
constexpr TIdentMap CursorMap {CursorNames, static_cast<int>(std::size(CursorNames))};

} // namespace

const TIdentMap& CursorIdentMap()
{
    return CursorMap;
}

void GetCursorValues(const TGetStrProc& Proc)
{
    // A null callback lists nothing instead of being called.
    if (!Proc)
        return;
    for (const TIdentMapEntry& c : CursorNames)
        Proc(c.Name);
}

bool CursorToIdent(int Cursor, AnsiString& Ident)
{
    return CursorMap.IntToIdent(Cursor, Ident);
}

bool IdentToCursor(const AnsiString& Ident, int& Cursor)
{
    return CursorMap.IdentToInt(Ident, Cursor);
}
