/*
 * Turns user actions into series changes. SetEditText parses a cell's text and stores it as a
 * value, a label or a null, adding null points as needed. Key, mouse and navigator actions append,
 * insert and delete points, and open the colour dialog. After each change, RecalcDimensions or
 * Invalidate keeps the cached layout and the painting in step, and CallChangeHook, OnSetEditText
 * and OnChangeColor report it.
 */
#include "chart/editors/RirChartGrid.h"

#include "chart/engine/RirButtons.h"
#include "chart/series/Rir3D.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Trimmed of spaces and control characters at both ends.
bool IsBlank(const AnsiString& Text)
{
    // Any character above space makes the text non-blank; empty text is blank.
    for (char c : std::string(Text.c_str()))
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Storing cells

void TCustomChartGrid::AddNulls(TChartSeries* ASeries, int Index)
{
    // Pads with null points until Index exists; for example, Count 3 and Index 5 add three points.
    while (ASeries->Count() <= Index)
        ASeries->AddNull(AnsiString());
}

void TCustomChartGrid::SetEditText(int ACol, int ARow, const AnsiString& Value)
{
    TCustomGrid::SetEditText(ACol, ARow, Value);
    std::vector<TChartSeries*> shown = ShownSeries();
    if (shown.empty() || ARow < FirstRowNum())
        return;
    const int i = ARow - FirstRowNum();
    // Every shown series is marked, even when only one cell of one series changes.
    for (TChartSeries* s : shown)
        SetManualData(s);

    if (!FIs3D && ACol == FLabelsColumn) {
        // A label is stored in every shown series, each one padded up to the row.
        for (TChartSeries* s : shown) {
            AddNulls(s, i);
            s->SetXLabel(i, Value);
        }
        Invalidate();
        if (OnSetEditText)
            OnSetEditText(this, ACol, ARow, Value);
        return;
    }
    // Text typed into the colours column is not stored; only the event is raised.
    if (!FIs3D && ACol == FColorsColumn) {
        if (OnSetEditText)
            OnSetEditText(this, ACol, ARow, Value);
        return;
    }

    TChartValueList* list = nullptr;
    TChartSeries* s = GetSeries(ACol, list);
    if (!s)
        return;
    int point = i;
    if (FIs3D) {
        point = Point3D(ACol, ARow);
        if (point < 0)
            return;
        // Matrix cells need an existing point, so nothing is padded; the Y list takes the value.
        list = s->YValues();
    } else {
        if (!list)
            return;
        AddNulls(s, i);
    }

    if (IsBlank(Value)) {
        // An emptied cell of a finished edit makes the point null; while typing it is only on its way
        // to a new text.
        if (!EditorMode()) {
            s->SetValueColor(point, clNone);
            Invalidate();
        }
    } else {
        double v = 0;
        // The trimmed text is parsed as a date and time on date-time lists, otherwise as a number.
        bool ok = list->GetDateTime() ? TryStrToDateTime(Value.Trim(), v) : TryStrToFloat(Value.Trim(), v);
        // A text that is no number leaves the value as it was.
        if (!ok)
            return;
        const bool wasNull = s->IsNull(point);
        list->SetValue(point, v);
        if (wasNull) {
            // Clears the clNone colour that a blank edit uses to make a point null.
            s->SetValueColor(point, clDefault);
            // The colours column shows the point's new colour.
            if (FShowColors)
                Invalidate();
        }
    }
    s->RefreshSeries();
    s->Repaint();
    Invalidate();
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

// ---------------------------------------------------------------------------------------------------
// Editing

bool TCustomChartGrid::IsNewCell(int ACol, int ARow)
{
    // A cell is new when it has no matrix point, lies past the series' end or holds a null.
    if (FIs3D)
        return Point3D(ACol, ARow) < 0;
    TChartSeries* s = GetSeries(ACol);
    const int i = ARow - FirstRowNum();
    return !s || i >= s->Count() || s->IsNull(i);
}

bool TCustomChartGrid::CanEditShow()
{
    // Heading rows, column 0 and the colours column are never edited in place.
    if (!TCustomGrid::CanEditShow() || Col() == FColorsColumn || Col() < 1 || Row() < FirstRowNum())
        return false;
    // Without points a matrix has no cell to edit.
    if (FIs3D && Point3D(Col(), Row()) < 0)
        return false;
    bool allow = true;
    if (OnEditingCell)
        OnEditingCell(this, Col(), Row(), allow);
    if (!allow)
        return false;
    FNewCell = IsNewCell(Col(), Row());
    // Remembers the text shown before editing; new cells start from empty.
    FSavedText = FNewCell ? AnsiString() : GetEditText(Col(), Row());
    return true;
}

bool TCustomChartGrid::CanEditModify()
{
    // Navigator buttons follow every modification.
    if (FNavigator)
        FNavigator->EnableButtons();
    return TCustomGrid::CanEditModify();
}

void TCustomChartGrid::EditorModeChanged()
{
    CallChangeHook();
}

void TCustomChartGrid::StartEditing()
{
    if (!Options().Contains(goEditing) || EditorMode() || Col() < 1)
        return;
    TChartSeries* s = GetSeries(Col());
    // Series fed by data sources are not edited by hand.
    if (!s || s->DataSources()->Count() > 0)
        return;
    SetEditorMode(true);
}

void TCustomChartGrid::StopEditing(bool Cancel)
{
    if (!EditorMode())
        return;
    // A cancelled edit stores nothing: the value keeps its full precision, not the shown text's,
    // and a new cell gets no point.
    if (Cancel && InplaceEditor())
        InplaceEditor()->Revert();
    SetEditorMode(false);
}

// ---------------------------------------------------------------------------------------------------
// Rows

TChartSeries* TCustomChartGrid::ColorSeries()
{
    // The colours column shows the colours of the series in the column after it; when hidden, -1
    // gives null. With colours in column 1 and labels in column 2, that is the first shown series.
    return GetSeries(FColorsColumn > 0 ? FColorsColumn + 1 : -1);
}

void TCustomChartGrid::AppendRow()
{
    if (!Options().Contains(goEditing) || FIs3D)
        return;
    // Only this one series grows; the row count then follows the longest series.
    TChartSeries* s = Col() == FColorsColumn ? ColorSeries() : GetSeries(Col());
    if (!s)
        return;
    SetManualData(s);
    s->AddNull(AnsiString());
    RecalcDimensions();
    SetRow(RowCount() - 1);
    CallChangeHook();
}

void TCustomChartGrid::Insert()
{
    // The matrix rows of a grid series are not point positions.
    if (!Options().Contains(goEditing) || FIs3D)
        return;
    std::vector<TChartSeries*> shown = ShownSeries();
    if (shown.empty())
        return;
    for (TChartSeries* s : shown) {
        SetManualData(s);
        // Each shown series gets a null point with X equal to its count, so every series grows by
        // one row at the end.
        s->AddNullXY(s->Count(), 0, AnsiString());
    }
    RecalcDimensions();
    SetRow(RowCount() - 1);
    Invalidate();
    CallChangeHook();
}

void TCustomChartGrid::Delete()
{
    if (!Options().Contains(goEditing) || FIs3D)
        return;
    const int i = Row() - FirstRowNum();
    if (i < 0)
        return;
    std::vector<TChartSeries*> shown = ShownSeries();
    for (std::size_t n = 0; n < shown.size(); ++n) {
        TChartSeries* s = shown[n];
        // Series shorter than the row are skipped.
        if (i >= s->Count())
            continue;
        s->Delete(i);
        bool withX = n < FXFlags.size() && FXFlags[n];
        // When X is not shown, FillSequence refills the series' not-mandatory list after the
        // deletion.
        if (!withX)
            s->NotMandatoryValues()->FillSequence();
        s->Repaint();
    }
    // Keeps one empty data row when the last point went.
    RecalcDimensions();
    Invalidate();
    CallChangeHook();
}

// ---------------------------------------------------------------------------------------------------
// Colours

void TCustomChartGrid::ChangeColor()
{
    // Only acts on a data row of the colours column.
    if (Col() != FColorsColumn || FColorsColumn < 0 || Row() < FirstRowNum())
        return;
    TChartSeries* s = ColorSeries();
    const int i = Row() - FirstRowNum();
    if (!s || i >= s->Count())
        return;
    TColor color = s->GetValueColor(i);
    // The colour is applied only when the dialog returns true.
    if (EditColorDialog(this, color))
        ChangeColor(s, color);
}

void TCustomChartGrid::ChangeColor(TColor AColor)
{
    if (TChartSeries* s = ColorSeries())
        ChangeColor(s, AColor);
}

void TCustomChartGrid::ChangeColor(TChartSeries* ASeries, TColor AColor)
{
    const int i = Row() - FirstRowNum();
    // Acts on the current row; a row past the series' end changes nothing.
    if (!ASeries || i < 0 || i >= ASeries->Count())
        return;
    ASeries->SetValueColor(i, AColor);
    SetManualData(ASeries);
    // Only this cell is repainted.
    InvalidateCell(Col(), Row());
    if (OnChangeColor)
        OnChangeColor(this);
}

// ---------------------------------------------------------------------------------------------------
// Keys and mouse

bool TCustomChartGrid::DoKeyDown(unsigned short& Key, TShiftState Shift)
{
    return TCustomGrid::DoKeyDown(Key, Shift);
}

void TCustomChartGrid::KeyDown(unsigned short& Key, TShiftState Shift)
{
    // Ctrl combinations go straight to the base grid.
    if (Shift.Contains(ssCtrl)) {
        TCustomGrid::KeyDown(Key, Shift);
        return;
    }
    const bool onColors = Col() == FColorsColumn && FColorsColumn > 0;
    switch (Key) {
    case VK_INSERT:
        Insert();
        Key = 0;
        return;
    case VK_DELETE:
        if (!EditorMode()) {
            // Outside editing, Delete opens an empty editor instead of deleting a point; inside
            // editing, the key goes on to the editor.
            StartEditing();
            // The key that opened the editor empties it, as it would a selected text.
            if (EditorMode() && InplaceEditor())
                InplaceEditor()->SetText(AnsiString());
            Key = 0;
            return;
        }
        break;
    case VK_F2:
        if (onColors)
            ChangeColor();
        else
            StartEditing();
        Key = 0;
        return;
    case VK_DOWN:
        // Down on the last row commits any edit and appends a null point to the current column's
        // series.
        if (Row() == RowCount() - 1 && !FIs3D) {
            StopEditing(false);
            AppendRow();
            Key = 0;
            return;
        }
        break;
    case VK_UP:
        if (Row() == RowCount() - 1 && !FIs3D && !EditorMode()) {
            TChartSeries* s = onColors ? ColorSeries() : GetSeries(Col());
            const int i = Row() - FirstRowNum();
            // Up from a last row whose point is null and unlabelled removes that point, undoing an
            // append.
            if (s && i >= 0 && i < s->Count() && s->IsNull(i) && s->GetXLabel(i).IsEmpty()) {
                s->Delete(i);
                RecalcDimensions();
                Invalidate();
                CallChangeHook();
                Key = 0;
                return;
            }
        }
        break;
    case VK_RETURN:
    case VK_SPACE:
        // Enter and Space on the colours column open the colour dialog.
        if (onColors) {
            ChangeColor();
            Key = 0;
            return;
        }
        break;
    case VK_ESCAPE:
        // Outside editing the key stays free for the dialog's Cancel button.
        if (EditorMode()) {
            StopEditing(true);
            Key = 0;
            return;
        }
        break;
    default: break;
    }
    TCustomGrid::KeyDown(Key, Shift);
}

void TCustomChartGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && GridState() == gsNormal && !Shift.Contains(ssDouble)) {
        int col = -1, row = -1;
        MouseToCell(X, Y, col, row);
        // A heading selects its whole column of data.
        if (col > 1 && row >= 0 && row < FirstRowNum())
            SetSelection(TGridRect {col, FirstRowNum(), col, RowCount() - 1});
    }
    if (FNavigator)
        FNavigator->EnableButtons();
}

void TCustomChartGrid::DblClick()
{
    // A double click on the colours column opens the colour dialog instead of the editor.
    if (Col() == FColorsColumn && FColorsColumn > 0 && Options().Contains(goEditing))
        ChangeColor();
    else
        TCustomGrid::DblClick();
}

bool TCustomChartGrid::SelectCell(int ACol, int ARow)
{
    // Heading rows and column 0 cannot be selected; SelectHook hears of every allowed selection.
    if (ACol < 1 || ARow < FirstRowNum())
        return false;
    if (SelectHook)
        SelectHook(ACol, ARow);
    return true;
}
