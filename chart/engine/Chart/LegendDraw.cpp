// The legend's layout in columns and rows, its drawing, the room it takes from the chart
// rectangle, the item under a point and the check-box click; and the series symbol painted into
// any canvas.

#include "chart/engine/Chart.h"
#include "chart/engine/RirHtml.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

bool Overlaps(const TRect& a, const TRect& b)
{
    TRect common;
    return IntersectRect(common, a, b);
}

// Whether text column Column of a point item ends at its column's right edge.
bool RightAligned(int Column, TLegendTextStyle Style)
{
    if (Column == 0)
        return Style == ltsLeftValue || Style == ltsLeftPercent || Style == ltsXValue || Style == ltsValue
            || Style == ltsPercent || Style == ltsXAndValue || Style == ltsXAndPercent;
    return Style == ltsRightValue || Style == ltsRightPercent || Style == ltsXAndValue
        || Style == ltsXAndPercent;
}
} // namespace

int TCustomChartLegend::FrameWidth() const
{
    if (FBevel != bvNone)
        return FBevelWidth;
    return FPen->Visible() ? FPen->Width() : 0;
}

int TCustomChartLegend::CountItems()
{
    if (ResolvedStyle == lsValues) {
        TChartSeries* series = GetLegendSeries();
        return series && series->ShowInLegend() ? series->CountLegendItems() : 0;
    }
    int count = 0;
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        TChartSeries* series = FChart->GetSeries(i);
        if (series->ShowInLegend() && (series->Active() || FCheckBoxes))
            ++count;
    }
    return count;
}

void TCustomChartLegend::BuildItemTexts(int First, int Last)
{
    const AnsiString separator(RirColumnSeparator);
    FTextsFirst = First;
    FItemTexts.assign(static_cast<std::size_t>(std::max(0, Last - First + 1)), {});
    for (int i = First; i <= Last; ++i) {
        AnsiString text = FChart->InternalFormattedLegend(this, i);
        auto& columns = FItemTexts[static_cast<std::size_t>(i - First)];
        int filled = 0;
        for (int at = text.Pos(separator); at > 0 && filled < 2; at = text.Pos(separator)) {
            columns[static_cast<std::size_t>(filled++)] = text.SubString(1, at - 1);
            text.Delete(1, at);
        }
        if (!text.IsEmpty() && filled < 2)
            columns[static_cast<std::size_t>(filled)] = text;
    }
}

int TCustomChartLegend::CalcTextWidth()
{
    if (AutoColumnWidths) {
        ColumnWidths = {0, 0};
        for (const auto& columns : FItemTexts)
            for (std::size_t c = 0; c < 2; ++c)
                ColumnWidths[c] = std::max(ColumnWidths[c], ColumnTextWidth(columns[c]));
    }
    return 2 * FSpaceWidth - 1 + ColumnWidths[0] + ColumnWidths[1];
}

void TCustomChartLegend::DrawLegend()
{
    TCustomChart* chart = FChart;
    if (!chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;

    FLaidOutAlignment = PlacedAlignment();
    CalcLegendStyle();
    const int perPage = chart->MaxPointsPerPage();
    const bool pageOnly = ResolvedStyle == lsValues && FCurrentPage && perPage > 0;
    if (pageOnly)
        FFirstValue = (chart->Page() - 1) * perPage;
    else if (perPage > 0 && ResolvedStyle != lsValues)
        FFirstValue = 0;

    const int listed = CountItems();
    ShownItemCount = std::max(0, listed - FFirstValue);
    if (pageOnly)
        ShownItemCount = std::min(ShownItemCount, perPage);
    ItemsPerStep = 1;
    FirstShownValue = FFirstValue;
    // A view never ends before the last item while items before it are left out: a legend
    // scrolled towards its end that has more room shows the last full view, and every item from
    // the first once they all fit. Only the drawings on the chart's own control, where the legend
    // is scrolled, keep that place; drawings elsewhere (pictures, printouts, a window measuring its
    // layout) are laid out at other sizes and leave FirstValue as it was.
    struct TKeepRequested {
        int& Field;
        int Requested;
        bool Keep;
        ~TKeepRequested()
        {
            if (Keep)
                Field = Requested;
        }
    } requested {FFirstValue, FFirstValue, !chart->DrawingOwnCanvas()};
    // Room: the steps the layout holds.
    const auto keepViewFull = [&](int Room) {
        if (pageOnly || Room <= 0)
            return;
        const int steps = (listed + ItemsPerStep - 1) / ItemsPerStep;
        FFirstValue = std::min(FFirstValue, std::max(0, steps - Room) * ItemsPerStep);
        FirstShownValue = FFirstValue;
        ShownItemCount = std::max(0, listed - FFirstValue);
    };

    chart->LegendBackColor = FColor;
    canvas->AssignFont(FFont);
    FSpaceWidth = canvas->TextWidth(" ");
    FItemHeight = CalcItemHeight();
    const int ih = FItemHeight;
    TitleShown = FTitle->Visible() && FTitle->Text()->Count() > 0;
    if (TitleShown) {
        FTitle->CalcHeight();
        canvas->AssignFont(FFont);
    }
    const int fw = FrameWidth();
    const TRect& cr = chart->ChartRect;
    const TRect& bounds = chart->DrawBounds;

    if (GetVertical()) {
        if (!FCustomPosition)
            ShapeBounds.Top = bounds.Top + RirRoundPixel(FTopPos * (bounds.Bottom - bounds.Top) * 0.01);
        ColumnCount = 1;
        const int s = FirstItemTop();
        const int room = cr.Bottom <= s || ih <= 0
            ? 0
            : std::max(0, (chart->ChartRectHeight - 2 * fw - s + cr.Top) / ih);
        keepViewFull(room);
        RowCount = std::min(room, ShownItemCount);
        LastShownValue = std::min(ShownItemCount, RowCount) + FFirstValue - 1;
        BuildItemTexts(FFirstValue, LastShownValue);
    } else {
        // The columns are as wide, and as many, as the whole list needs, so that scrolling keeps
        // each item in its column and the box (with the scroll bar under it) in its place. A
        // legend showing one page of a series' points measures that page.
        const int items = pageOnly ? ShownItemCount : listed;
        if (pageOnly)
            BuildItemTexts(FFirstValue, FFirstValue + ShownItemCount - 1);
        else
            BuildItemTexts(0, listed - 1);
        FTextWidth = CalcTextWidth();
        SymbolPixelWidth = FSymbol->CalcWidth(FTextWidth);
        const int iw = SymbolPixelWidth + FTextWidth + 8 + (HasCheckBoxes() ? 27 : 0);
        if (cr.Right <= 8 || iw <= 0)
            ColumnCount = 0;
        else
            ColumnCount = std::clamp((chart->ChartRectWidth - 2 * fw - 8) / iw, 0, items);
        const auto rowsOf = [this](int Count) {
            return std::max(0, std::min((Count + ColumnCount - 1) / ColumnCount, PlacedMaxNumRows()));
        };
        if (ColumnCount > 0) {
            // Rows of several columns scroll by rows, as lines of text do: a step of one item
            // would move every item to another column.
            const int rows = rowsOf(items);
            if (rows > 1 && ColumnCount > 1)
                ItemsPerStep = ColumnCount;
            keepViewFull(ItemsPerStep > 1 ? rows : ColumnCount * rows);
            RowCount = rowsOf(ShownItemCount);
        } else {
            RowCount = 0;
        }
        LastShownValue = std::min(ShownItemCount, ColumnCount * RowCount) + FFirstValue - 1;
        // Under the chart, the room that tools (a scroll bar) take below the box: asked once the
        // counts are known, which tell whether a scroll bar shows.
        if (!FCustomPosition) {
            if (PlacedAlignment() == laBottom) {
                int z = (chart->Shadow() ? chart->Shadow()->VertSize() : 0) + fw + 1;
                if (CalcSizeHook)
                    CalcSizeHook(this, z);
                ShapeBounds.Bottom = cr.Bottom - z;
            } else {
                ShapeBounds.Top = cr.Top + fw + 1;
            }
        }
    }

    if (LastShownValue >= FFirstValue) {
        int h = ih * RowCount + 2;
        if (TitleShown) {
            h += FTitle->GetHeight() + 2;
            if (!FTitle->Transparent() && FTitle->Shadow())
                h += std::abs(FTitle->Shadow()->VertSize());
        }
        if (PlacedAlignment() == laBottom && !FCustomPosition)
            ShapeBounds.Top = ShapeBounds.Bottom - h;
        else
            ShapeBounds.Bottom = ShapeBounds.Top + h;

        const bool checkBoxes = HasCheckBoxes();
        int x = 0;
        if (GetVertical()) {
            FTextWidth = CalcTextWidth();
            int w = FTextWidth + 10;
            SymbolPixelWidth = FSymbol->CalcWidth(w);
            w += SymbolPixelWidth;
            if (CalcSizeHook)
                CalcSizeHook(this, w);
            if (TitleShown) {
                w = std::max(w, FTitle->TotalWidth());
                canvas->AssignFont(FFont);
            }
            FitBesideChart(w, checkBoxes ? 15 : 0);
            if (PlacedAlignment() == laRight && !FCustomPosition) {
                const int shadow = FShadow ? FShadow->HorizSize() : 0;
                ShapeBounds.Right = cr.Right - (shadow + fw + 1);
                ShapeBounds.Left = ShapeBounds.Right - w - (checkBoxes ? 15 : 0);
            } else if (!FCustomPosition) {
                ShapeBounds.Left = cr.Left + fw + 1;
            }
            x = ShapeBounds.Left;
            if (checkBoxes) {
                FCheckBoxX = ShapeBounds.Left + 4;
                x = FCheckBoxX + 11;
            }
            ShapeBounds.Right = x + w;
        } else {
            int w = (ColumnCount - 1) * 6 + 4 + (FTextWidth + SymbolPixelWidth) * ColumnCount + 12;
            if (checkBoxes)
                w += ColumnCount * 13 + 8;
            w = std::min(w, chart->ChartRectWidth);
            const int hw = w / 2;
            if (!FCustomPosition)
                ShapeBounds.Left = RirRoundPixel(FTopPos * (bounds.Right - bounds.Left - 2 * hw) * 0.01)
                    + chart->ChartRectCenterX - hw;
            ShapeBounds.Right = ShapeBounds.Left + 2 * hw;
            x = ShapeBounds.Left;
            if (checkBoxes) {
                FCheckBoxX = ShapeBounds.Left + 4;
                x += 15;
            }
        }

        if (FSymbol->Position() == spRight) {
            FTextX = x + 6;
            FSymbolX = FTextX + FTextWidth;
        } else {
            FSymbolX = x + 6;
            FTextX = FSymbolX + SymbolPixelWidth + 4;
        }

        if (chart->OnGetLegendRect)
            chart->OnGetLegendRect(chart, ShapeBounds);
        // Drawings elsewhere (pictures, printouts) leave what is kept of the panel's own alone.
        const bool own = chart->DrawingOwnCanvas();
        const std::string key = own ? DrawingKey() : std::string();
        HDC dc = key.empty() ? nullptr : canvas->GetHandle();
        if (FKept.PutBack(dc, key)) {
            // The canvas as the drawing leaves it, for what is drawn after the legend.
            canvas->AssignFont(FFont);
            canvas->SetTextAlign(TA_LEFT | TA_TOP);
            canvas->SetBackMode(cbmTransparent);
            // The next drawing need not paint the panel's background under it: nothing but a
            // handler before the drawing draws there before the legend.
            if (!chart->OnBeforeDrawChart && !CustomPosition())
                chart->CoverBackground(FKept.Area(), TCustomRirPanel::bcLegend);
        } else {
            chart->FillBackgroundHole(TCustomRirPanel::bcLegend);
            DrawBoxAndItems();
            if (own) {
                // Nothing is kept from over a background left out (see CoverBackground): should
                // the drawing be made again whole, it would be put back as it lies now.
                TRect area;
                const bool keep = DrawnArea(area) && !Overlaps(area, chart->BackgroundHole());
                FKept.Drawn(dc, key, keep, area);
            }
        }

        TakeChartRoom();
    }
    chart->ReCalcWidthHeight();
    // Outside legend drawing series draw their symbols with their own pen and background.
    chart->LegendSymbolPen = nullptr;
    chart->LegendBackColor = clDefault;
}

void TCustomChartLegend::DrawBoxAndItems()
{
    TCanvas3D* canvas = FChart->Canvas;
    Draw();
    if (TitleShown) {
        FTitle->CalcShapeBounds(ShapeBounds);
        FTitle->Draw();
        FTitle->DrawText();
        canvas->AssignFont(FFont);
    }

    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    canvas->SetBackMode(cbmTransparent);
    if (FInverted)
        for (int i = LastShownValue; i >= FFirstValue; --i)
            DrawItem(i, LastShownValue - i);
    else
        for (int i = FFirstValue; i <= LastShownValue; ++i)
            DrawItem(i, i - FFirstValue);
}

std::string TCustomChartLegend::DrawingKey()
{
    TCustomChart* chart = FChart;
    if (!GetVertical() || (ResolvedStyle != lsSeries && ResolvedStyle != lsLastValues) || chart->View3D()
        || chart->OnGetLegendPos || FSymbol->OnDraw || chart->HasBackImage()
        || chart->Canvas->GetMonochrome())
        return std::string();
    // The key is made of the streamed settings, and a brush's picture is not streamed: a box
    // filled with one is drawn every time.
    if (Brush()->HasPicture() || (TitleShown && FTitle->Brush()->HasPicture()))
        return std::string();
    // What a handler draws before the chart lies under the legend: a box or shadow that lets it
    // show through is drawn every time, opaque ones cover it.
    if (chart->OnBeforeDrawChart
        && (Transparent() || Transparency() > 0
            || (FShadow && FShadow->GetSize() != 0 && FShadow->Transparency() > 0)))
        return std::string();
    std::string key = PropertiesKey(this);
    // The title's fill and frame are not among its published settings, but the frame editor sets
    // them.
    if (TitleShown) {
        key += PropertiesKey(FTitle->Brush());
        key += PropertiesKey(FTitle->Frame());
    }
    const auto add = [&key](long long value) { AppendKeyBytes(key, value); };
    for (int v : {ShapeBounds.Left, ShapeBounds.Top, ShapeBounds.Right, ShapeBounds.Bottom, FTextX, FSymbolX,
             FCheckBoxX, SymbolPixelWidth, FTextWidth, ColumnWidths[0], ColumnWidths[1], FItemHeight,
             FSpaceWidth, FFirstValue, LastShownValue, ShownItemCount, RowCount, ColumnCount, int(TitleShown),
             int(ResolvedStyle)})
        add(v);
    // The panel behind the box (the frame and the bevels lie outside).
    chart->AppendBackgroundKey(key);
    for (int i = FFirstValue; i <= LastShownValue; ++i) {
        // Each part with its length, so that no two different legends make the same key.
        for (const AnsiString& text : FItemTexts[static_cast<std::size_t>(i - FTextsFirst)]) {
            add(text.Length());
            key += text.str();
        }
        TChartSeries* series = FCheckBoxes ? chart->SeriesLegend(i, false) : chart->ActiveSeriesLegend(i);
        if (!series) {
            key += '-';
            continue;
        }
        const std::string symbol = series->LegendSymbolKey();
        if (symbol.empty())
            return std::string();
        key += '+';
        add(static_cast<long long>(symbol.size()));
        key += symbol;
    }
    return key;
}

TRect TCustomChartLegend::BoxWithShadow() const
{
    TRect box = ShapeBounds;
    if (FShadow) {
        const int h = FShadow->HorizSize();
        const int v = FShadow->VertSize();
        box = TRect(box.Left + std::min(h, 0), box.Top + std::min(v, 0), box.Right + std::max(h, 0),
            box.Bottom + std::max(v, 0));
    }
    return box;
}

TRect TCustomChartLegend::CoveredArea() const
{
    const TRect box = BoxWithShadow();
    const int margin = FrameWidth() + 2;
    return TRect(box.Left - margin, box.Top - margin, box.Right + margin, box.Bottom + margin);
}

bool TCustomChartLegend::DrawnArea(TRect& Area) const
{
    // The box and its shadow, and the frame's pen around them; all inside the chart's room, where
    // nothing but the panel's background lies under them.
    const TRect box = BoxWithShadow();
    const TRect covered = CoveredArea();
    const TRect& room = FChart->ChartRect;
    if (box.Left < room.Left || box.Top < room.Top || box.Right > room.Right || box.Bottom > room.Bottom)
        return false;
    Area = TRect(std::max(room.Left, covered.Left), std::max(room.Top, covered.Top),
        std::min(room.Right, covered.Right), std::min(room.Bottom, covered.Bottom));
    return true;
}

void TCustomChartLegend::FitBesideChart(int& Width, int BoxExtra)
{
    if (!FResizeChart || FCustomPosition)
        return;
    const int room = FChart->ChartRectWidth;
    const int wanted = room * 2 / 5;
    if (Width + BoxExtra <= wanted)
        return;

    // What the items need at the least: their texts without trailing blanks (they draw nothing)
    // and a symbol a few pixels wide; the margins and what tools reserve stay.
    TCanvas3D* canvas = FChart->Canvas;
    std::array<int, 2> trimmed = ColumnWidths;
    if (AutoColumnWidths) {
        trimmed = {0, 0};
        for (const auto& columns : FItemTexts)
            for (std::size_t c = 0; c < 2; ++c)
                trimmed[c] = std::max(trimmed[c], ColumnTextWidth(columns[c].TrimRight()));
    }
    const int spacing = 2 * FSpaceWidth - 1;
    const int trimmedText = spacing + trimmed[0] + trimmed[1];
    int reserved = 0;
    if (CalcSizeHook)
        CalcSizeHook(this, reserved);
    const int fixed = 10 + reserved + BoxExtra;
    const int symbolMin = std::min(SymbolPixelWidth, MinFittedSymbolWidth);
    // Up to two fifths of the chart's width in any case, up to a little over half of it when the
    // texts need that much; beyond that the texts are cut.
    const int limit = std::max(wanted, std::min(fixed + symbolMin + trimmedText, room * 11 / 20));
    if (Width + BoxExtra <= limit)
        return;

    const int avail = std::max(0, limit - fixed);
    int text = std::min(FTextWidth, std::max(trimmedText, avail - SymbolPixelWidth));
    SymbolPixelWidth = std::clamp(avail - text, symbolMin, SymbolPixelWidth);
    text = std::clamp(avail - SymbolPixelWidth, 0, text);
    if (text < FTextWidth) {
        ColumnWidths[0] = std::clamp(text - spacing, 0, trimmed[0]);
        ColumnWidths[1] = std::clamp(text - spacing - ColumnWidths[0], 0, trimmed[1]);
        for (auto& columns : FItemTexts)
            for (std::size_t c = 0; c < 2; ++c)
                columns[c] = CutToWidth(columns[c], ColumnWidths[c]);
        FTextWidth = text;
    }
    Width = FTextWidth + 10 + SymbolPixelWidth + reserved;
    canvas->AssignFont(FFont);
}

int TCustomChartLegend::ColumnTextWidth(const AnsiString& Text)
{
    if (Text.IsEmpty())
        return 0;
    TCanvas3D* canvas = FChart->Canvas;
    return FTextFormat == ttfHtml ? HtmlTextExtent(canvas, Text).cx : canvas->TextWidth(Text);
}

AnsiString TCustomChartLegend::CutToWidth(const AnsiString& Text, int Width)
{
    AnsiString result = Text;
    if (ColumnTextWidth(result) <= Width)
        return result;
    result = result.TrimRight();
    while (!result.IsEmpty() && ColumnTextWidth(result) > Width)
        result.SetLength(result.Length() - 1);
    return result;
}

void TCustomChartLegend::DrawItem(int Index, int Position)
{
    if (Position >= ShownItemCount)
        return;
    TCustomChart* chart = FChart;
    TCanvas3D* canvas = chart->Canvas;
    const bool checkBoxes = HasCheckBoxes();
    const int ih = FItemHeight;

    canvas->Brush->SetColor(FColor);
    canvas->Brush->SetStyle(bsClear);
    PrepareSymbolPen();

    int x = FTextX;
    int y = FirstItemTop() + 1;
    int sx = FSymbolX;
    int row = Position;
    int co = 0;
    if (!GetVertical()) {
        row = Position / ColumnCount;
        co = (Position % ColumnCount) * (FTextWidth + SymbolPixelWidth + 6 + (checkBoxes ? 15 : 0));
        x += co;
        sx += co;
    }
    y += ih * row + FVertSpacing / 2;
    if (chart->OnGetLegendPos)
        chart->OnGetLegendPos(chart, Index, x, y, sx);

    if (FFontSeriesColor) {
        if (ResolvedStyle == lsValues) {
            if (TChartSeries* series = GetLegendSeries())
                canvas->Font->SetColor(series->LegendItemColor(Index));
        } else if (TChartSeries* series = chart->SeriesLegend(Index, !FCheckBoxes)) {
            canvas->Font->SetColor(series->GetSeriesColor());
        }
    }

    const bool html = FTextFormat == ttfHtml;
    const int textY = checkBoxes ? y + 1 : y;
    const auto& columns = FItemTexts[static_cast<std::size_t>(Index - FTextsFirst)];
    for (std::size_t c = 0; c < 2; ++c) {
        const AnsiString& text = columns[c];
        if (ResolvedStyle != lsSeries && RightAligned(static_cast<int>(c), FTextStyle)) {
            x += ColumnWidths[c];
            if (!text.IsEmpty()) {
                const int w = html ? HtmlTextExtent(canvas, text).cx : canvas->TextWidth(text);
                canvas->TextOut(x - w, textY, text, html);
            }
        } else {
            if (!text.IsEmpty())
                canvas->TextOut(x, textY, text, html);
            x += ColumnWidths[c];
        }
        x += FSpaceWidth;
    }

    TRect r(sx, y, sx + SymbolPixelWidth, y + ih + 1);
    if (!(FSymbol->Continuous() && Position > 0))
        r.Top += 2;
    if (!(FSymbol->Continuous() && Position == LastShownValue - FFirstValue))
        r.Bottom -= FVertSpacing + 3;

    if (ResolvedStyle == lsValues) {
        TChartSeries* series = GetLegendSeries();
        DrawSymbol(series, series ? series->LegendToValueIndex(Index) : -1, r);
    } else if (FCheckBoxes) {
        // An item may outlive its series between a layout and a later change of the series list.
        if (TChartSeries* series = chart->SeriesLegend(Index, false)) {
            RirDrawCheckBox(FCheckBoxX + co, y + (ih - FVertSpacing - 11) / 2 - 1, canvas->Canvas,
                series->Active(), FColor, FCheckBoxesStyle == cbsCheck);
            DrawSymbol(series, -1, r);
        }
    } else if (TChartSeries* series = chart->ActiveSeriesLegend(Index)) {
        DrawSymbol(series, -1, r);
    }

    if (Position > 0 && FDividingLines->Visible()) {
        canvas->AssignVisiblePen(FDividingLines);
        canvas->SetBackMode(cbmTransparent);
        if (GetVertical()) {
            const int ly = y - FVertSpacing / 2;
            canvas->Line(ShapeBounds.Left, ly, ShapeBounds.Right, ly);
        } else {
            const int lx = ShapeBounds.Left + co + 2;
            canvas->Line(lx, ShapeBounds.Top, lx, ShapeBounds.Bottom);
        }
    }
}

void TCustomChartLegend::DrawSymbol(TChartSeries* ASeries, int ValueIndex, TRect R)
{
    if (SymbolPixelWidth > 0) {
        if (!ASeries) {
            TCanvas3D* canvas = FChart->Canvas;
            canvas->Brush->SetStyle(bsSolid);
            canvas->Brush->SetColor(clWhite);
            canvas->AssignVisiblePen(FSymbol->Pen());
            canvas->Rectangle(R);
        } else {
            ASeries->DrawLegend(ValueIndex, R);
        }
    }
    if (FSymbol->OnDraw)
        FSymbol->OnDraw(FSymbol, ASeries, ValueIndex, R);
}

void TCustomChartLegend::TakeChartRoom()
{
    if (!FResizeChart || FCustomPosition)
        return;
    TCustomChart* chart = FChart;
    TRect& cr = chart->ChartRect;
    switch (PlacedAlignment()) {
    case laLeft: cr.Left = ShapeBounds.Right; break;
    case laRight: cr.Right = ShapeBounds.Left; break;
    case laTop: cr.Top = ShapeBounds.Bottom + (chart->Shadow() ? chart->Shadow()->VertSize() : 0); break;
    case laBottom: cr.Bottom = ShapeBounds.Top; break;
    }
    if (GetVertical()) {
        const int margin = FHorizMargin != 0 ? FHorizMargin : 3 * chart->ChartRectWidth / 100;
        if (PlacedAlignment() == laRight)
            cr.Right -= margin;
        else
            cr.Left += margin;
    } else {
        const int margin = FVertMargin != 0 ? FVertMargin : 4 * chart->ChartRectHeight / 100;
        if (PlacedAlignment() == laTop)
            cr.Top += margin;
        else
            cr.Bottom -= margin;
    }
}

// ---------------------------------------------------------------------------------------------------
// Mouse

int TCustomChartLegend::Clicked(int X, int Y)
{
    TRect r = ShapeBounds;
    if (CalcSizeHook) {
        int size = 0;
        CalcSizeHook(this, size);
        r.Right -= size;
    }
    if (!PointInRect(r, X, Y))
        return -1;
    TCanvas3D* canvas = ParentCanvas();
    if (!canvas)
        return -1;
    canvas->AssignFont(FFont);
    const int ih = CalcItemHeight();

    int row = -1;
    for (int r0 = 0; r0 < RowCount; ++r0) {
        const int t = FirstItemTop() + 1 + ih * r0;
        if (Y >= t && Y <= t + ih) {
            row = FInverted ? RowCount - r0 - 1 : r0;
            break;
        }
    }

    if (FLaidOutAlignment == laLeft || FLaidOutAlignment == laRight)
        return row == -1 ? -1 : row + FirstShownValue;

    if (ColumnCount < 1)
        return -1;
    const int cw = (ShapeBounds.Right - ShapeBounds.Left) / ColumnCount;
    int result = -1;
    for (int c = 0; c < ColumnCount; ++c) {
        const int left = ShapeBounds.Left + 1 + c * cw;
        if (X < left || X > left + cw || row == -1)
            continue;
        const int k = ColumnCount * row + (FInverted ? ColumnCount - c - 1 : c);
        result = k > ShownItemCount - 1 ? -1 : k + FirstShownValue;
    }
    return result;
}

bool TCustomChartLegend::DoMouseDown(int /*X*/, int /*Y*/, int Index)
{
    if (!HasCheckBoxes() || Index == -1 || !FChart)
        return false;
    if (FCheckBoxesStyle == cbsCheck) {
        // The index comes from the last layout; the series list may have changed since.
        TChartSeries* series = FChart->SeriesLegend(Index, false);
        if (!series)
            return false;
        series->SetActive(!series->Active());
        return true;
    }
    for (int i = 0; i < FChart->SeriesCount(); ++i)
        if (TChartSeries* series = FChart->SeriesLegend(i, false))
            series->SetActive(i == Index);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// A series symbol on any canvas

void PaintSeriesLegend(TChartSeries* ASeries, TCanvas* ACanvas, const TRect& R, TCustomChart* AChart)
{
    if (!ASeries || !ACanvas)
        return;
    auto* chart = dynamic_cast<TCustomChart*>(ASeries->ParentChart());
    std::unique_ptr<TCustomChart> temporary;
    if (!chart)
        chart = AChart;
    if (!chart) {
        temporary = std::make_unique<TCustomChart>(nullptr);
        chart = temporary.get();
    }
    const bool attached = !ASeries->ParentChart();
    if (attached)
        ASeries->SetParentChart(chart);

    TCustomChartLegend* legend = chart->Legend();
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(legend ? legend->Color() : clWhite);
    if (legend)
        legend->PrepareSymbolPen();

    TCanvas3D* canvas = chart->Canvas;
    if (canvas && !canvas->GetSupportsFullRotation()) {
        TCanvas* own = canvas->Canvas;
        canvas->SetCanvas(ACanvas);
        try {
            ASeries->DrawLegend(-1, R);
        } catch (...) {
            canvas->SetCanvas(own);
            chart->LegendSymbolPen = nullptr;
            if (attached)
                ASeries->SetParentChart(nullptr);
            throw;
        }
        canvas->SetCanvas(own);
    }
    chart->LegendSymbolPen = nullptr;
    if (attached)
        ASeries->SetParentChart(nullptr);
}
