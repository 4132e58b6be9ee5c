// A live chart is drawn again every second, mostly with the same panel background, titles and
// legend: only the axes and the plot move. Once these stages have come out the same in two drawings
// in a row on the panel's own canvas, their pixels are kept and put back instead of drawn while
// they still show the same. What they show is laid out first, without drawing, and compared as
// bytes (FrameKey).

#include "chart/engine/Chart/KeptFrame.h"

void TCustomChart::TKeptFrame::SaveCanvas(TCanvas3D& Canvas)
{
    Font.Assign(Canvas.Font);
    Pen.Assign(Canvas.Pen);
    Brush.Assign(Canvas.Brush);
    TextAlign = Canvas.GetTextAlign();
    BackMode = Canvas.GetBackMode();
    BackColor = Canvas.GetBackColor();
    HDC dc = Canvas.GetHandle();
    CharacterExtra = dc ? dc->TextCharacterExtra() : 0;
    CurrentFont = Canvas.CurrentFont;
}

void TCustomChart::TKeptFrame::RestoreCanvas(TCanvas3D& Canvas) const
{
    Canvas.Font->Assign(const_cast<TFont*>(&Font));
    Canvas.Pen->Assign(const_cast<TPen*>(&Pen));
    Canvas.Brush->Assign(const_cast<TBrush*>(&Brush));
    Canvas.SetTextAlign(TextAlign);
    Canvas.SetBackMode(BackMode);
    Canvas.SetBackColor(BackColor);
    if (HDC dc = Canvas.GetHandle(); dc && dc->TextCharacterExtra() != CharacterExtra)
        dc->SetTextCharacterExtra(CharacterExtra);
    Canvas.CurrentFont = CurrentFont;
}

bool TCustomChart::FrameMayBeKept()
{
    // Handlers and pictures that draw under the titles and legend, or place the legend's items,
    // have them drawn every time; so does a three-dimensional view.
    return DrawingOwnCanvas() && !OnBeforeDrawChart && !OnGetLegendRect && !OnGetLegendPos && !View3D()
        && !HasBackImage() && !Canvas->GetMonochrome();
}

std::string TCustomChart::FrameKey()
{
    const TRect room = ChartRect;
    Canvas->FrontPlaneBegin();
    DrawSideTitlesAndLegend(true);
    Canvas->FrontPlaneEnd();
    const bool legend = LegendShouldDraw(false);
    if (legend && FLegend->LaidOutKey().empty())
        return std::string();

    std::string key;
    const auto add = [&key](long long value) { AppendKeyBytes(key, value); };
    const auto addRect = [&add](const TRect& r) {
        for (int v : {r.Left, r.Top, r.Right, r.Bottom})
            add(v);
    };
    // Where the stages draw, the room they leave to the axes, and what the background leaves out
    // under the plot: the kept pixels there are old, and only a plot that covers them again may
    // take them. (Under a legend put back they are the legend's, left out or not.)
    for (const TRect& r : {DrawBounds, room, ChartRect, BackgroundHole(bcPlot)})
        addRect(r);
    // The panel's background, frame and bevels.
    for (long long v :
        {static_cast<long long>(Color()), static_cast<long long>(Parent() ? Parent()->Color() : clNone),
            static_cast<long long>(BevelInner()), static_cast<long long>(BevelOuter()),
            static_cast<long long>(BevelWidth()), static_cast<long long>(BorderWidth()),
            static_cast<long long>(BorderRound())})
        add(v);
    AppendKeyBytes(key, Canvas->FontZoom);
    key += PropertiesKey(Gradient());
    key += PropertiesKey(Shadow());
    key += PropertiesKey(Border());
    // The titles at the sides, each with where it was laid out.
    for (TChartTitle* title : {static_cast<TChartTitle*>(FTitle), FSubTitle, static_cast<TChartTitle*>(FFoot),
             static_cast<TChartTitle*>(FSubFoot)}) {
        if (title->CustomPosition() || !title->Visible() || title->Text()->Count() == 0) {
            key += '-';
            continue;
        }
        const std::string properties = PropertiesKey(title);
        key += '+';
        add(static_cast<long long>(properties.size()));
        key += properties;
        addRect(title->ShapeBounds);
    }
    if (legend) {
        key += '+';
        add(static_cast<long long>(FLegend->LaidOutKey().size()));
        key += FLegend->LaidOutKey();
    }
    return key;
}

void TCustomChart::DrawFrame(const TRect& UserRect)
{
    if (!FKeptFrame)
        FKeptFrame = std::make_unique<TKeptFrame>();
    TKeptFrame& kept = *FKeptFrame;
    const TRect room = ChartRect;
    const std::string key = FrameKey();
    HDC dc = key.empty() ? nullptr : Canvas->GetHandle();
    if (dc && key == kept.Key && kept.Pixels.Put(*dc)) {
        kept.RestoreCanvas(*Canvas);
        // The layout above left the chart rectangle to the axes as drawing them would.
        if (LegendShouldDraw(false))
            FLegend->CoverKeptBackground();
        kept.LastKey = key;
        return;
    }
    ChartRect = room;
    ReCalcWidthHeight();
    PanelPaint(UserRect);
    DrawTitlesAndLegend(true);
    if (dc && key == kept.LastKey && kept.Pixels.Take(*dc, DrawBounds)) {
        kept.Key = key;
        kept.SaveCanvas(*Canvas);
    } else {
        kept.Pixels.Clear();
        kept.Key.clear();
    }
    kept.LastKey = key;
}
