/*
 * Publishes the fast line's settings and their defaults, copies them from another fast line, and
 * keeps the line pen's colour and the series colour equal. It widens the axis margins by the pen's
 * width and supplies the gallery variants, legend shape and marks. With AutoRepaint off, each
 * added point is drawn at once as one segment: CalcPosition sets LastDrawnX/Y to the previous
 * point's pixel, the pen is set, DoMove moves there and DrawValue draws on. Clicked hit-tests the
 * visible points and the segments between them.
 */
#include "chart/series/Series.h"

#include "chart/engine/RirCanvas3D.h"

// ---------------------------------------------------------------------------------------------------
// TCustomLineSeries

KELVANOR_CLASS_IMPL(TCustomLineSeries)

TCustomLineSeries::TCustomLineSeries(TComponent* AOwner)
    : TChartSeries(AOwner)
{
}

// ---------------------------------------------------------------------------------------------------
// TFastLineSeries: settings

KELVANOR_PUBLISHED(TFastLineSeries)
{
    using S = TFastLineSeries;
    p.Field("AutoRepaint", &S::AutoRepaint).Default(true);
    p.Property("DrawAllPoints", &S::DrawAllPoints, &S::SetDrawAll).Default(true);
    p.Property("IgnoreNulls", &S::IgnoreNulls, &S::SetIgnoreNulls).Default(true);
    p.Property("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs).Default(false);
    p.Property("LinePen", &S::GetLinePen, &S::SetLinePen);
    p.Property("Stairs", &S::Stairs, &S::SetStairs).Default(false);
    // added for channel display: forms bind the mark texts of their fast lines.
    p.template Event<void(TChartSeries*, int, AnsiString&)>("OnGetMarkText", &TChartSeries::OnGetMarkText);
}

TFastLineSeries::TFastLineSeries(TComponent* AOwner)
    : TCustomLineSeries(AOwner)
{
    // The line runs out to the right edge of the plot, and a function computed into a fast line
    // gives a level line across the source's range.
    IncludeEdgePoint = true;
    FunctionResultAsPoint = false;
}

void TFastLineSeries::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TFastLineSeries*>(Source)) {
        AutoRepaint = src->AutoRepaint;
        FDrawAllPoints = src->FDrawAllPoints;
        FFastPen = src->FFastPen;
        FIgnoreNulls = src->FIgnoreNulls;
        FInvertedStairs = src->FInvertedStairs;
        FStairs = src->FStairs;
        // The stock DC pen handle is not copied from the source, so this series fetches its own
        // whenever the copied setting turns the fast pen on.
        if (FFastPen)
            DCPenHandle = TGdiPen::Stock(DC_PEN);
    }
    TCustomLineSeries::Assign(Source);
}

void TFastLineSeries::SetFastPen(bool Value)
{
    // Without RirSetDCPenColor the call changes nothing, so FFastPen stays false on such
    // platforms.
    if (!RirSetDCPenColor)
        return;
    FFastPen = Value;
    DCPenHandle = TGdiPen::Stock(DC_PEN);
}

void TFastLineSeries::SetPen(TChartPen* Value)
{
    TCustomLineSeries::SetPen(Value);
    // SetSeriesColor sets the pen's colour in turn, so the two end up equal.
    SetSeriesColor(LinePen()->Color());
}

void TFastLineSeries::SetSeriesColor(TColor AColor)
{
    TCustomLineSeries::SetSeriesColor(AColor);
    LinePen()->SetColor(AColor);
}

namespace {
// The room a line W pixels wide needs beyond each end of an axis: W - ((W - 2) div 2).
int LineMargin(int PenWidth)
{
    // Integer division truncates toward zero: width 1 gives 1 - 0 = 1, width 2 gives 2, width 5
    // gives 5 - 1 = 4, width 6 gives 6 - 2 = 4.
    return PenWidth - (PenWidth - 2) / 2;
}
} // namespace

void TFastLineSeries::CalcHorizMargins(int& Left, int& Right)
{
    TCustomLineSeries::CalcHorizMargins(Left, Right);
    const int m = LineMargin(LinePen()->Width());
    Left += m;
    Right += m;
}

void TFastLineSeries::CalcVerticalMargins(int& Top, int& Bottom)
{
    TCustomLineSeries::CalcVerticalMargins(Top, Bottom);
    const int m = LineMargin(LinePen()->Width());
    Top += m;
    Bottom += m;
}

// ---------------------------------------------------------------------------------------------------
// Gallery, legend and marks

void TFastLineSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustomLineSeries::CreateSubGallery(AddSubChart);
    if (!AddSubChart)
        return;
    // SetSubGallery treats index 1 as marks, 2 as dotted and 3 as stairs, the order in which they
    // are added here.
    AddSubChart(RirMsg_Marks);
    AddSubChart(RirMsg_Dotted);
    AddSubChart(RirMsg_Stairs);
}

void TFastLineSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    if (!ASeries)
        return;
    switch (Index) {
    case 1: ASeries->Marks()->SetVisible(true); break;
    case 2: ASeries->Pen()->SetSmallDots(true); break;
    case 3:
        // Stairs exist only on a fast line; for another series index 3 does nothing.
        if (auto* line = dynamic_cast<TFastLineSeries*>(ASeries))
            line->SetStairs(true);
        break;
    default: break;
    }
}

void TFastLineSeries::DrawLegendShape(int, const TRect& Rect)
{
    // A horizontal stroke through the middle of the legend box: Top 10 and Bottom 20 draw it at y
    // 15.
    ParentChart()->Canvas->DoHorizLine(Rect.Left, Rect.Right, (Rect.Top + Rect.Bottom) / 2);
}

void TFastLineSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle&)
{
    PrepareCanvas();
}

std::string TFastLineSeries::LegendSymbolKey()
{
    std::string key = PropertiesKey(LinePen());
    // Colour, per-point colouring and activity are appended as ints, so a change in any of them
    // gives a different key.
    for (int v : {static_cast<int>(GetSeriesColor()), int(ColorEachPoint()), int(Active())})
        AppendKeyBytes(key, v);
    return key;
}

void TFastLineSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    Marks()->ApplyArrowLength(APosition);
    TCustomLineSeries::DrawMark(ValueIndex, St, APosition);
}

// ---------------------------------------------------------------------------------------------------
// Adding points and clicks

void TFastLineSeries::NotifyNewValue(TChartSeries* Sender, int ValueIndex)
{
    if (AutoRepaint) {
        TCustomLineSeries::NotifyNewValue(Sender, ValueIndex);
        return;
    }
    TCustomAxisPanel* chart = ParentChart();
    // A hidden series draws nothing, not even its newest segment.
    if (!chart || !Active())
        return;
    // For index 0 the start is the point's own pixel, so DrawValue finds it on the last drawn
    // pixel and draws nothing.
    CalcPosition(ValueIndex > 0 ? ValueIndex - 1 : 0, LastDrawnX, LastDrawnY);
    TCanvas3D* canvas = chart->Canvas;
    // A hidden line pen stays hidden: only a visible one is replaced by the recoloured DC pen.
    if (FFastPen && DCPenHandle && RirSetDCPenColor && LinePen()->Visible()) {
        HDC dc = canvas->GetHandle();
        dc->SelectPen(DCPenHandle);
        // On a monochrome canvas the DC pen is coloured black whatever the pen's colour.
        RirSetDCPenColor(dc, ColorToRGB(canvas->GetMonochrome() ? clBlack : LinePen()->Color()));
    } else {
        canvas->AssignVisiblePen(LinePen());
    }
    // The canvas pen must sit at LastDrawnX/Y before DrawValue, which draws from there and then
    // updates them.
    DoMove(LastDrawnX, LastDrawnY);
    DrawValue(ValueIndex);
}

void TFastLineSeries::NotifyNewValues(int First, int Quantity)
{
    if (AutoRepaint) {
        TCustomLineSeries::NotifyNewValues(First, Quantity);
        return;
    }
    // Each point recomputes its predecessor's pixel, so the segments join up even if other drawing
    // moved the pen between them.
    for (int i = First; i < First + Quantity; ++i)
        NotifyNewValue(this, i);
}

int TFastLineSeries::Clicked(int X, int Y)
{
    // Nothing is visible, so nothing can be hit.
    if (FirstVisibleIndex == -1 || LastVisibleIndex == -1)
        return -1;
    // The click is projected at the series' middle depth so that it can be compared with
    // CalcXPos/CalcYPos pixels.
    if (TCustomAxisPanel* chart = ParentChart())
        chart->Canvas->Calculate2DPosition(X, Y, MiddleZ);
    const TPoint p(X, Y);
    int oldX = 0;
    int oldY = 0;
    for (int i = FirstVisibleIndex; i <= LastVisibleIndex; ++i) {
        const int x = CalcXPos(i);
        const int y = CalcYPos(i);
        // An exact pixel match is checked before the segment test, so a click on a segment's end
        // returns the later point.
        if (x == X && y == Y)
            return i;
        // From the second visible point on, the segment from the previous point is tested; a hit
        // returns that segment's first point.
        if (i > FirstVisibleIndex && PointInLine(p, x, y, oldX, oldY, 0))
            return i - 1;
        oldX = x;
        oldY = y;
    }
    return -1;
}
