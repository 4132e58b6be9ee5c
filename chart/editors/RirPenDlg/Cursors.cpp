/*
 * Maps cursor names to cursor values and back, adding the chart's own hand cursor to the toolkit's
 * built-in list. It also fills a combo box with cursor names shown without their "cr" prefix.
 * RirSetCursor and RirFillCursors both go through the two mapping functions, so the hand cursor is
 * treated the same way in each.
 */
#include "chart/editors/RirPenDlg.h"

#include "chart/engine/RirProcs.h"

namespace {
const char* const RirHandName = "crRirHand";

// The list shows cursor names without their "cr".
AnsiString WithoutPrefix(const AnsiString& Name)
{
    return Name.Length() >= 2 && Name.SubString(1, 2) == "cr" ? Name.SubString(3, Name.Length() - 2) : Name;
}
} // namespace

bool RirIdentToCursor(const AnsiString& Ident, int& Cursor)
{
    if (Ident == RirHandName) {
        Cursor = crRirHand;
        return true;
    }
    return IdentToCursor(Ident, Cursor);
}

bool RirCursorToIdent(int Cursor, AnsiString& Ident)
{
    if (Cursor == crRirHand) {
        Ident = RirHandName;
        return true;
    }
    return CursorToIdent(Cursor, Ident);
}

TCursor RirSetCursor(TCursor ACursor, const AnsiString& Name)
{
    int cursor = 0;
    // The list shows names without their prefix, so "cr" is added back before the lookup. A name
    // that neither lookup knows returns ACursor unchanged.
    return RirIdentToCursor("cr" + Name, cursor) ? cursor : ACursor;
}

void RirFillCursors(TComboFlat* ACombo, TCursor ACursor)
{
    TStrings* items = ACombo->Items();
    items->BeginUpdate();
    items->Clear();
    GetCursorValues([items](const AnsiString& S) { items->Add(WithoutPrefix(S)); });
    items->Add(WithoutPrefix(RirHandName));
    items->EndUpdate();
    AnsiString name;
    // A cursor with no name, or a name missing from the list, leaves the box with no selection.
    ACombo->SetItemIndex(RirCursorToIdent(ACursor, name) ? items->IndexOf(WithoutPrefix(name)) : -1);
}
