#include "chart/series/RirTools.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// TGridBandBrush

KELVANOR_PUBLISHED(TGridBandBrush)
{
    p.IdentProperty("BackColor", &TGridBandBrush::BackColor, &TGridBandBrush::SetBackColor, &ColorIdentMap())
        .Default(clNone);
    p.Property("Transparency", &TGridBandBrush::Transparency, &TGridBandBrush::SetTransparency).Default(0);
}

TGridBandBrush::TGridBandBrush(TNotifyEvent changeHandler)
    : TChartBrush(changeHandler)
{
}

void TGridBandBrush::SetBackColor(TColor Value)
{
    if (FBackColor == Value)
        return;
    FBackColor = Value;
    Changed();
}

void TGridBandBrush::SetTransparency(TRirTransparency Value)
{
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------------------
// TGridBandTool

KELVANOR_PUBLISHED(TGridBandTool)
{
    p.Property("Band1", &TGridBandTool::Band1, &TGridBandTool::SetBand1);
    p.Property("Band2", &TGridBandTool::Band2, &TGridBandTool::SetBand2);
}

TGridBandTool::TGridBandTool(TComponent* AOwner)
    : TRirCustomToolAxis(AOwner)
{
    FBand1 = new TGridBandBrush(TNotifyEvent(this, &TGridBandTool::CanvasChanged));
    FBand2 = new TGridBandBrush(TNotifyEvent(this, &TGridBandTool::CanvasChanged));
    FBand1->SetBackColor(clNone);
    FBand2->SetBackColor(clNone);
}

TGridBandTool::~TGridBandTool()
{
    ReleaseHook(FAxis);
    delete FBand2;
    FBand2 = nullptr;
    delete FBand1;
    FBand1 = nullptr;
}

void TGridBandTool::ReleaseHook(TChartAxis* Axis)
{
    // An axis the chart no longer lists (a custom axis freed meanwhile) is not touched.
    TCustomAxisPanel* chart = ParentChart();
    if (!Axis || !chart || !chart->Axes() || chart->Axes()->IndexOf(Axis) < 0)
        return;
    if (Axis->OnDrawGrids == TAxisDrawGrids(this, &TGridBandTool::DrawGrids))
        Axis->OnDrawGrids = nullptr;
}

void TGridBandTool::SetAxis(TChartAxis* Value)
{
    ReleaseHook(FAxis);
    TRirCustomToolAxis::SetAxis(Value);
    if (Value)
        Value->OnDrawGrids = TAxisDrawGrids(this, &TGridBandTool::DrawGrids);
}

void TGridBandTool::SetParentChart(TCustomAxisPanel* Value)
{
    if (Value != ParentChart())
        ReleaseHook(FAxis);
    TRirCustomToolAxis::SetParentChart(Value);
}

TColor TGridBandTool::BandBackColor(TGridBandBrush* Band) const
{
    if (Band->BackColor() != clNone)
        return Band->BackColor();
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    return chart ? chart->GetBackWall()->Color() : clNone;
}

void TGridBandTool::DrawGrids(TChartAxis* Sender)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!Active() || !Sender || !chart || !chart->Canvas)
        return;
    const std::vector<int>& ticks = Sender->TickPixels;
    if (ticks.size() < 2 || (FBand1->Style() == bsClear && FBand2->Style() == bsClear))
        return;

    TCanvas3D* canvas = chart->Canvas;
    // Bands that let the chart show through mix it back in; opaque ones need no copy of it.
    std::unique_ptr<TRirBlend> blender;
    const auto blend = [&]() -> TRirBlend* {
        if (!blender)
            blender.reset(canvas->BeginBlending(TRect(), 0));
        return blender.get();
    };
    canvas->Pen->SetStyle(psClear);
    const bool horizontal = Sender->Horizontal();
    const bool view3D = chart->View3D();
    const int depth = chart->DepthOffsetX;
    TGridBandBrush* band = FBand1;
    // Bands that are all solid and opaque hide the panel's background under the stretch of the
    // axis they fill.
    const auto solid = [](const TGridBandBrush* b) {
        TPicture* image = b->Image();
        return b->Style() == bsSolid && b->Transparency() <= 0 && b->Color() != clNone
            && !(image && image->Graphic() && !image->Graphic()->Empty());
    };
    const bool opaque = !view3D && solid(FBand1) && solid(FBand2);
    int filledFrom = 0;
    int filledTo = 0;
    bool filled = false;

    const auto paint = [&](int a, int b) {
        if (opaque) {
            filledFrom = filled ? std::min({filledFrom, a, b}) : std::min(a, b);
            filledTo = filled ? std::max({filledTo, a, b}) : std::max(a, b);
            filled = true;
        }
        if (band->Style() != bsClear) {
            canvas->AssignBrushColor(band, band->Color(), BandBackColor(band));
            if (a > b)
                std::swap(a, b);
            const TRect& c = chart->ChartRect;
            TRect r = horizontal ? TRect(a, c.Top + 1, b, c.Bottom) : TRect(c.Left + 1, a, c.Right, b + 1);
            const TRirTransparency transparency = band->Transparency();
            canvas->Pen->SetStyle(psClear);
            if (view3D) {
                if (transparency > 0)
                    blend()->SetRectangle(canvas->CalcRect3D(r, depth));
                canvas->RectangleWithZ(r, depth);
                if (transparency > 0)
                    blend()->DoBlend(transparency);
            } else {
                const TRect area = r;
                ++r.Right;
                if (transparency <= 0) {
                    canvas->Rectangle(r);
                } else if (!blend()->BlendedRectangle(area, r, transparency)) {
                    blend()->SetRectangle(area);
                    canvas->Rectangle(r);
                    blend()->DoBlend(transparency);
                }
            }
        }
        band = band == FBand1 ? FBand2 : FBand1;
    };

    // Value labels are laid out from the maximum down: on a horizontal axis from its end (right)
    // towards its start, on a vertical one from its start (top) down. Lists in the other direction
    // (inverted or logarithmic axes, labels in point order) take their outer bands at the mirrored
    // ends, so that those bands cover only the space beyond the outermost ticks.
    const int first = ticks.front();
    const int last = ticks.back();
    const bool fromEnd = horizontal ? first >= last : first <= last;
    // The axis end beside the first tick and the one beside the last, as the bands take them.
    int nearFirst = 0;
    int nearLast = 0;
    if (horizontal) {
        nearFirst = fromEnd ? Sender->EndPixel - 1 : Sender->StartPixel;
        nearLast = fromEnd ? Sender->StartPixel : Sender->EndPixel - 1;
    } else {
        nearFirst = fromEnd ? Sender->StartPixel + 1 : Sender->EndPixel;
        nearLast = fromEnd ? Sender->EndPixel : Sender->StartPixel + 1;
    }
    if (horizontal ? (fromEnd ? Sender->EndPixel > first : Sender->StartPixel < first)
                   : (fromEnd ? Sender->StartPixel < first : Sender->EndPixel > first))
        paint(nearFirst, first);
    if (ticks.size() < 3)
        return;
    for (std::size_t t = 1; t < ticks.size(); ++t)
        paint(ticks[t - 1], ticks[t]);
    if (horizontal ? (fromEnd ? last > Sender->StartPixel : last < Sender->EndPixel)
                   : (fromEnd ? last < Sender->EndPixel : last > Sender->StartPixel))
        paint(last, nearLast);
    if (filled) {
        // The bands join up between their ends; two pixels are kept off every edge, where a band
        // without a pen may stop short.
        const TRect& c = chart->ChartRect;
        const TRect area = horizontal ? TRect(filledFrom, c.Top + 1, filledTo + 1, c.Bottom)
                                      : TRect(c.Left + 1, filledFrom, c.Right + 1, filledTo + 1);
        chart->CoverBackground(TRect(area.Left + 2, area.Top + 2, area.Right - 2, area.Bottom - 2));
    }
}
