/*
 * Paints the cells over the base grid's drawing. In row 0 of value columns, each series gets its
 * symbol over its first column and a title running on across its further columns. The colours
 * column gets a colour swatch, and all other cells show GetEditText's text, with labels aligned
 * left and values aligned right.
 */
#include "chart/editors/RirChartGrid.h"

#include "chart/series/Rir3D.h"

void TCustomChartGrid::DrawColorCell(int ARow, const TRect& Rect)
{
    TCanvas* canvas = Canvas();
    TChartSeries* s = ColorSeries();
    const int i = ARow - FirstRowNum();
    // Rows past the colour series' points, and points coloured clNone, get no swatch.
    if (!s || i < 0 || i >= s->Count())
        return;
    TColor color = s->GetValueColor(i);
    if (color == clNone)
        return;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    // Swatches stay 2 pixels inside the cell borders.
    canvas->FillRect(TRect(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2));
}

void TCustomChartGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState AState)
{
    TCustomGrid::DrawCell(ACol, ARow, Rect, AState);
    if (!FChart && !FSeries)
        return;
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsClear);

    TChartValueList* list = nullptr;
    TChartSeries* series = GetSeries(ACol, list);
    // True for columns that belong to a series list, or to the matrix series.
    const bool valueColumn = ACol > 0 && series && (FIs3D || list);
    if (ARow == 0 && valueColumn) {
        if (FSeries && !FShowFields && !FIs3D) {
            canvas->TextRect(Rect, Rect.Left + 18, Rect.Top + 4, list->GetName());
            return;
        }
        // The series' symbol over its first column, its title running on over its further ones.
        int firstCol = ACol;
        if (!FIs3D) {
            TChartValueList* before = nullptr;
            // Walks left while the previous column shows a list of the same series, to reach that
            // series' first column.
            while (firstCol > 1 && GetSeries(firstCol - 1, before) == series && before)
                --firstCol;
        } else
            firstCol = 1;
        TRect first = CellRect(firstCol, 0);
        if (first.Right <= first.Left)
            return;
        if (firstCol == ACol)
            PaintSeriesLegend(
                series, canvas, TRect(Rect.Left + 4, Rect.Top + 4, Rect.Left + 16, Rect.Top + 16), FChart);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(Font()->Color());
        // Each cell draws the title from the first column's left edge, clipped to its own
        // rectangle, so across columns it reads as one run of text.
        canvas->TextRect(Rect, first.Left + 18, Rect.Top + 4, SeriesTitleOrName(series));
        return;
    }
    if (ACol == FColorsColumn && FColorsColumn > 0) {
        if (ARow >= FirstRowNum())
            DrawColorCell(ARow, Rect);
        else if (ARow == FirstRowNum() - 1)
            canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, RirMsg_Colors);
        return;
    }
    AnsiString text = GetEditText(ACol, ARow);
    if (text.IsEmpty())
        return;
    if (ACol == FLabelsColumn)
        canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, text);
    else
        canvas->TextRect(Rect, Rect.Right - 2 - canvas->TextWidth(text), Rect.Top + 2, text);
}
