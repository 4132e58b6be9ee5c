// Drawing a row of the series list box: type icon, active check, colour sample and title.

#include "chart/editors/RirChartListBox.h"
#include "chart/engine/RirProcs.h"

// Paints in layers. The whole row is filled in the selection colour, then the sections left of the
// title are repainted in the list colour, then the icon, colour sample and check are drawn. The
// text goes last, with a clear brush so it keeps the background.
void TChartListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const bool focused = Focused();
    const bool current = Index == ItemIndex();
    // Without the focus the current row keeps showing which series the buttons act on.
    const bool selected = State.Contains(odSelected) || (!focused && current);

    TColor back = Color();
    // A current row in an unfocused list gets the inactive caption colour, a selected row the
    // highlight, and a row that only has the focus rectangle also gets the inactive caption
    // colour.
    if (selected)
        back = !focused && current ? clInactiveCaption : clHighlight;
    else if (State.Contains(odFocused))
        back = clInactiveCaption;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(back);
    canvas->FillRect(Rect);

    // Only the title shows the selection.
    TRect front = Rect;
    // With every section shown, the title starts at 26+16+26 = 68, so the plain area ends at 66.
    // If the title is the first visible section, Right is -2 and the fill is skipped.
    front.Right = SectionLeft(lbsTitle) - 2;
    if (front.Right > front.Left) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(front);
    }

    if (TChartSeries* series = GetSeries(Index)) {
        if (ShowSeriesIcon())
            RirDrawBitmapEditor(canvas, series, SectionLeft(lbsIcon), Rect.Top);
        if (ShowSeriesColor() && series->UseSeriesColor) {
            // With every section shown, the colour section starts at 42, so left is 40 and the
            // sample spans 44 to 62 across and from the row's top+4 to bottom-4.
            const int left = SectionLeft(lbsColor) - 2;
            TRect sample(left, Rect.Top, left + SectionWidth(lbsColor), Rect.Bottom);
            sample.Left += 4;
            sample.Top += 4;
            sample.Right -= 4;
            sample.Bottom -= 4;
            PaintSeriesLegend(series, canvas, sample, FChart);
        }
        if (ShowActiveCheck()) {
            // Centres a 13-pixel check: in a 24-pixel row its top is Rect.Top + 5.
            const int top = Rect.Top + (Rect.Bottom - Rect.Top - 13) / 2;
            RirDrawCheckBox(
                SectionLeft(lbsActive) + 2, top, canvas, series->Active(), Color(), FCheckStyle == cbsCheck);
        }
    }

    // The title is drawn for any row in range, even one whose object is not a series.
    if (ShowSeriesTitle() && Index >= 0 && Index < Count()) {
        canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
        canvas->Brush()->SetStyle(bsClear);
        // The text is centred on ItemHeight, using the height of "W".
        canvas->TextOut(SectionLeft(lbsTitle) + 1, Rect.Top + (ItemHeight() - canvas->TextHeight("W")) / 2,
            Items()->Get(Index));
        canvas->Brush()->SetStyle(bsSolid);
    }
}
