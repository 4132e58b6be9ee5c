/*
 * Implements four tools. A rotate tool turns the 3D view by mouse drags, optionally drawing a wire
 * outline in xor mode instead of repainting. An image tool stretches a picture over a series' or
 * axes' extent before the series are drawn. A series animation tool replays a series' values
 * growing from a start value, inside a nested TRun component that backs the values up and watches
 * the tool and the series for being freed while messages are handled. A clip series tool hooks one
 * series' before and after drawing events to clip it to its axes, and clears them only while they
 * still point to it.
 */
#include "chart/series/RirTools.h"

#include "chart/engine/RirCanvas3D.h"
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

namespace {
const char* const kRotateStyleNames[] = {"rsAll", "rsRotation", "rsElevation"};
const char* const kLoopNames[] = {"salNo", "salOneWay", "salCircular"};
// Names for the Button property, in TMouseButton order.
const char* const kMouseButtonNames[] = {"mbLeft", "mbRight", "mbMiddle"};
const TEnumInfo MouseButtonNames {kMouseButtonNames, 3};

// Brings an angle into range by one step: 370 gives 10 and -5 gives 355; 360 itself is kept.
int NormaliseAngle(int A)
{
    if (A > 360)
        return A - 360;
    if (A < 0)
        return A + 360;
    return A;
}
} // namespace

const TEnumInfo RotateToolStylesNames {kRotateStyleNames, 3};
const TEnumInfo SeriesAnimationLoopNames {kLoopNames, 3};

// ---------------------------------------------------------------------------------------------------
// TRotateTool

KELVANOR_PUBLISHED(TRotateTool)
{
    using T = TRotateTool;
    p.Property("Active", &T::Active, &T::SetActive).Default(true);
    p.Property("Button", &T::Button, &T::SetButton, &MouseButtonNames).Default(mbLeft);
    p.Property("Inverted", &T::Inverted, &T::SetInverted).Default(false);
    p.Property("Pen", &T::Pen, &T::SetPen);
    p.Property("Style", &T::Style, &T::SetStyle, &RotateToolStylesNames).Default(rsAll);
    p.Event("OnRotate", &T::OnRotate);
}

TRotateTool::TRotateTool(TComponent* AOwner)
    : TRirCustomTool(AOwner)
{
    // The outline pen starts hidden; xor mode makes an outline drawn twice erase itself.
    Pen()->Hide();
    Pen()->DefaultVisible = false;
    Pen()->SetMode(pmXor);
    Pen()->SetColor(clWhite);
}

int TRotateTool::RotationChange(bool FullRotation, int A, int D)
{
    // Example: A 350 with D 20 gives 10, and A 5 with D -10 gives 355; with FullRotation that
    // decrease stops at 0.
    if (D == 0)
        return A;
    if (D > 0) {
        const int r = A + D;
        return r > 360 ? r - 360 : r;
    }
    if (FullRotation)
        return std::max(0, A + D);
    const int r = A + D;
    return r < 0 ? r + 360 : r;
}

int TRotateTool::ElevationChange(bool FullRotation, int A, int D)
{
    if (D == 0)
        return A;
    // Example: A 350 with D 20 gives 360; A 280 with D -20 gives 270 without full rotation.
    if (D > 0)
        return std::min(360, A + D);
    // A downward step goes as far as the lowest elevation the view allows, not straight to it.
    return std::max(A + D, FullRotation ? 0 : 270);
}

void TRotateTool::DrawOutline()
{
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    canvas->Brush->SetStyle(bsClear);
    canvas->AssignVisiblePen(Pen());
    const TRect& r = chart->ChartRect;
    const int d = chart->DepthOffsetX;
    // The plot rectangle at the front (depth 0) and at the back (DepthOffsetX), joined at its four
    // corners, makes a wire box of the plot volume.
    canvas->RectangleWithZ(r, 0);
    canvas->RectangleWithZ(r, d);
    const TPoint corners[] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
    for (const TPoint& c : corners) {
        canvas->MoveTo3D(c.X, c.Y, 0);
        canvas->LineTo3D(c.X, c.Y, d);
    }
    // Copy mode again, so the chart's own drawing is not xor'd.
    canvas->Pen->SetMode(pmCopy);
}

void TRotateTool::ChartMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRirCustomTool::ChartMouseEvent(Event, Button, Shift, X, Y);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    switch (Event) {
    case cmeDown:
        // Only the configured button starts a rotation.
        if (Button != FButton)
            return;
        FDragging = true;
        FOldX = X;
        FOldY = Y;
        // No outline is on screen yet: the first move saves AutoRepaint instead of erasing.
        FFirstTime = true;
        FRepaintSaved = false;
        chart->MouseCancelled = true;
        return;
    case cmeMove: {
        if (!FDragging)
            return;
        // Clamped to 1 so the division below never divides by zero.
        const int width = std::max(1, chart->Width());
        const int height = std::max(1, chart->Height());
        // The chart's full width or height counts as 90 degrees: 200 pixels to the right on a
        // 400-pixel-wide chart turn it 45 degrees, and moving up raises the elevation.
        int dRotation = RirRoundPixel((X - FOldX) * 90.0 / width);
        int dElevation = RirRoundPixel((FOldY - Y) * 90.0 / height);
        if (FInverted) {
            dRotation = -dRotation;
            dElevation = -dElevation;
        }
        const bool outline = Pen()->Visible() && chart->Canvas;
        if (outline) {
            if (FFirstTime) {
                // The first outlined move switches AutoRepaint off and keeps its old value for the
                // release; later moves first erase the previous outline.
                FOldRepaint = chart->AutoRepaint;
                FRepaintSaved = true;
                chart->AutoRepaint = false;
                FFirstTime = false;
            } else {
                DrawOutline();
            }
        }
        // Each move switches the chart to a 3D view that is not orthogonal.
        chart->SetView3D(true);
        TView3DOptions* options = chart->View3DOptions();
        options->SetOrthogonal(false);
        const bool full = chart->Canvas && chart->Canvas->GetSupportsFullRotation();
        const bool rotation = FStyle == rsAll || FStyle == rsRotation;
        const bool elevation = FStyle == rsAll || FStyle == rsElevation;
        // Canvases with full rotation wrap both angles; others use the limited steps, elevation
        // kept between 270 and 360.
        if (full) {
            if (rotation)
                options->SetRotation(NormaliseAngle(options->Rotation() + dRotation));
            if (elevation)
                options->SetElevation(NormaliseAngle(options->Elevation() + dElevation));
        } else {
            if (rotation)
                options->SetRotation(RotationChange(false, options->Rotation(), dRotation));
            if (elevation)
                options->SetElevation(ElevationChange(false, options->Elevation(), dElevation));
        }
        FOldX = X;
        FOldY = Y;
        chart->MouseCancelled = true;
        if (outline) {
            // The projection is recomputed at once, so the outline drawn next shows the new angles
            // before any repaint.
            chart->Canvas->IsOrthogonal = false;
            if (auto* canvas = dynamic_cast<TRirCanvas3D*>(chart->Canvas)) {
                canvas->CalcTrigValues();
                canvas->CalcPerspective(chart->ChartRect);
            }
            DrawOutline();
        }
        if (OnRotate)
            OnRotate(this);
        return;
    }
    case cmeUp:
        if (!FDragging)
            return;
        FDragging = false;
        // With the outline on, the chart is redrawn only now, at the end of the drag.
        if (Pen()->Visible()) {
            // Only a drag that switched the repaint off puts it back.
            if (FRepaintSaved)
                chart->AutoRepaint = FOldRepaint;
            FRepaintSaved = false;
            chart->Invalidate();
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// TChartImageTool

KELVANOR_PUBLISHED(TChartImageTool)
{
    using T = TChartImageTool;
    p.Property("Active", &T::Active, &T::SetActive).Default(true);
    p.Property("Picture", &T::Picture, &T::SetPicture);
}

TChartImageTool::TChartImageTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
    FPicture = new TPicture;
    // Any change of the picture calls CanvasChanged.
    FPicture->OnChange = TNotifyEvent(this, &TChartImageTool::CanvasChanged);
}

TChartImageTool::~TChartImageTool()
{
    delete FPicture;
    FPicture = nullptr;
}

void TChartImageTool::SetSeries(TChartSeries* Value)
{
    TRirCustomToolSeries::SetSeries(Value);
    Repaint();
}

TRect TChartImageTool::ImageRect() const
{
    // With a series on a chart the image spans the series' values, the smallest X at the left and
    // the largest Y at the top; otherwise it spans the tool's axes, or an empty rectangle when
    // either axis is missing.
    if (FSeries && FSeries->ParentChart()) {
        return TRect(FSeries->CalcXPosValue(FSeries->MinXValue()),
            FSeries->CalcYPosValue(FSeries->MaxYValue()), FSeries->CalcXPosValue(FSeries->MaxXValue()),
            FSeries->CalcYPosValue(FSeries->MinYValue()));
    }
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    if (!h || !v)
        return TRect(0, 0, 0, 0);
    return TRect(h->CalcPosValue(h->Minimum()), v->CalcPosValue(v->Maximum()), h->CalcPosValue(h->Maximum()),
        v->CalcPosValue(v->Minimum()));
}

void TChartImageTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomToolSeries::ChartEvent(Event);
    TCustomAxisPanel* chart = ParentChart();
    // Drawn only at the before-series event, so the image lies under the series; an empty picture
    // draws nothing.
    if (Event != cteBeforeDrawSeries || !chart || !chart->Canvas)
        return;
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty())
        return;
    const TRect r = ImageRect();
    TCanvas3D* canvas = chart->Canvas;
    const int d = chart->DepthOffsetX;
    const bool clip = chart->CanClip();
    // Clipping to the plot cube keeps an image larger than the visible range inside the chart
    // rectangle; it is undone after drawing.
    if (clip)
        canvas->ClipCube(chart->ChartRect, 0, d);
    // A perspective view draws at depth d through the 3D canvas; otherwise the rectangle is
    // projected to 2D first.
    if (chart->View3D() && !chart->View3DOptions()->Orthogonal())
        canvas->StretchDraw(r, graphic, d);
    else
        canvas->StretchDraw(canvas->CalcRect3D(r, d), graphic);
    if (clip)
        canvas->UnClipRectangle();
}

// ---------------------------------------------------------------------------------------------------
// TSeriesAnimationTool

KELVANOR_PUBLISHED(TSeriesAnimationTool)
{
    using T = TSeriesAnimationTool;
    p.Property("DrawEvery", &T::DrawEvery, &T::SetDrawEvery).Default(0);
    p.Property("Loop", &T::Loop, &T::SetLoop, &SeriesAnimationLoopNames).Default(salNo);
    p.Property("StartAtMin", &T::StartAtMin, &T::SetStartAtMin).Default(true);
    p.Property("StartValue", &T::StartValue, &T::SetStartValue).Default(0.0);
    p.Property("Steps", &T::Steps, &T::SetSteps).Default(100);
    p.Event("OnStep", &T::OnStep);
}

TSeriesAnimationTool::TSeriesAnimationTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
}

// One run of Execute. The pending messages handled after each step may free the series, its chart
// or the tool itself, or change the series' points: the run watches the tool and the series for
// their destruction, compares the point count after every step, and touches nothing that is gone.
class TSeriesAnimationTool::TRun : public TComponent {
public:
    // Values and keys are copied in pairs, so index i of both vectors belongs to the same point.
    TRun(TSeriesAnimationTool* Tool, TChartSeries* Series)
        : TComponent(nullptr)
        , tool(Tool)
        , series(Series)
    {
        FreeNotification(Tool);
        FreeNotification(Series);
        TChartValueList* values = Series->MandatoryValues();
        TChartValueList* keys = Series->NotMandatoryValues();
        const int count = values->Count();
        backup.reserve(static_cast<std::size_t>(count));
        backupKeys.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            backup.push_back(values->GetValue(i));
            backupKeys.push_back(keys->GetValue(i));
        }
        // Settings are copied at the start, so changing them during a run has no effect on it; at
        // least 1 step keeps 1.0 / steps finite.
        steps = std::max(1, Tool->FSteps);
        drawEvery = std::max(0, Tool->FDrawEvery);
        loop = Tool->FLoop;
        startAtMin = Tool->FStartAtMin;
        startValue = Tool->FStartValue;
    }

    // False once the tool or the series is gone, or the series holds another number of points.
    bool Intact() const { return tool && series && series->Count() == static_cast<int>(backup.size()); }

    // The chart repaints and the application handles what is pending.
    void Refresh()
    {
        if (series && series->ParentChart())
            series->ParentChart()->Invalidate();
        if (Application)
            Application->ProcessMessages();
    }

    // The series' own values again. Points are matched by their other value when the count
    // changed meanwhile, so that values go back to the points they belong to.
    void Restore()
    {
        if (!series)
            return;
        TChartValueList* values = series->MandatoryValues();
        const int count = values->Count();
        const int saved = static_cast<int>(backup.size());
        // Same count: the values go back by index.
        if (count == saved) {
            for (int i = 0; i < count; ++i)
                values->StoreValue(i, backup[static_cast<std::size_t>(i)]);
        } else {
            TChartValueList* keys = series->NotMandatoryValues();
            int j = 0;
            // Both lists are walked forward together: each point takes the first saved value whose
            // key matches after the last match. Saved keys 1, 2, 3 with key 2 deleted: the point
            // keyed 3 finds k = 2.
            for (int i = 0; i < count && j < saved; ++i) {
                const double key = keys->GetValue(i);
                int k = j;
                while (k < saved && backupKeys[static_cast<std::size_t>(k)] != key)
                    ++k;
                if (k == saved)
                    continue; // a point added meanwhile keeps its value
                values->StoreValue(i, backup[static_cast<std::size_t>(k)]);
                j = k + 1;
            }
        }
        series->Repaint();
    }

    // Sets every point of the range [From, To] to its value at step S; false when the run has to
    // end (stopped, or something it works on is gone or changed).
    bool Step(int From, int To, int S, bool Backward, double Start)
    {
        TChartValueList* values = series->MandatoryValues();
        // Forward: Start + f * (source - Start), from Start at S 0 to source at S = steps; Start
        // 0, source 10, steps 100 and S 25 give 2.5. Backward: source * (steps - S) / steps,
        // falling to 0.
        const double f = S * (1.0 / steps);
        for (int i = From; i <= To; ++i) {
            const double source = backup[static_cast<std::size_t>(i)];
            const double v
                = Backward ? ((steps - S) * (1.0 / steps)) * source : f * source + (Start - Start * f);
            values->StoreValue(i, v);
        }
        if (tool->OnStep) {
            // A copy: the handler may free the tool, and with it the event it runs from.
            const TSeriesAnimationStep onStep = tool->OnStep;
            onStep(tool, S);
            if (!Intact())
                return false;
        }
        Refresh();
        // Checked after the repaint and message handling, which may stop the run or free what it
        // uses.
        return Intact() && !tool->FStopped;
    }

    // One pass; false when the run has to end.
    bool Pass(bool Forward)
    {
        const int count = static_cast<int>(backup.size());
        double start = startValue;
        // StartAtMin starts from the lowest saved value; an empty series starts at 0.
        if (startAtMin) {
            start = count > 0 ? backup.front() : 0;
            for (double v : backup)
                start = std::min(start, v);
        }
        TChartValueList* values = series->MandatoryValues();
        // Every point first jumps to the start value, and that is shown before the steps.
        for (int i = 0; i < count; ++i)
            values->StoreValue(i, start);
        Refresh();
        if (!Intact() || tool->FStopped)
            return false;
        const bool backward = !Forward && loop == salCircular;
        // DrawEvery 0 animates all points together; 10 points with DrawEvery 3 run the blocks 0-2,
        // 3-5, 6-8 and 9, each through steps + 1 values of S.
        const int block = drawEvery == 0 ? std::max(1, count) : drawEvery;
        for (int from = 0; from < count; from += block) {
            const int to = std::min(from + block - 1, count - 1);
            for (int s = 0; s <= steps; ++s)
                if (!Step(from, to, s, backward, start))
                    return false;
        }
        // A completed pass ends on the series' own values.
        Restore();
        Refresh();
        return Intact();
    }

    TSeriesAnimationTool* tool;
    TChartSeries* series;
    std::vector<double> backup;
    std::vector<double> backupKeys;
    int steps = 1;
    int drawEvery = 0;
    TSeriesAnimationLoop loop = salNo;
    bool startAtMin = true;
    double startValue = 0;

protected:
    // Clears the link to a freed tool or series, so Intact and Restore see it gone.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove)
            return;
        if (AComponent == tool)
            tool = nullptr;
        if (AComponent == series)
            series = nullptr;
    }
};

void TSeriesAnimationTool::Execute()
{
    // A call without a series, or while FStopped is false because a run is going, returns at once.
    if (!FSeries || !FStopped)
        return;
    TRun run(this, FSeries);
    FStopped = false;
    // Holds back the series' change notifications for the run; finish pairs it with EndUpdate.
    run.series->BeginUpdate();
    // Whatever ends the run (its end, Stop, a failing step, or objects freed meanwhile), the series
    // gets its own values back and its notifications resume.
    const auto finish = [&run] {
        run.Restore();
        if (run.tool)
            run.tool->FStopped = true;
        if (run.series)
            run.series->EndUpdate();
    };
    try {
        bool forward = true;
        // Looping runs alternate direction each pass; salNo ends after one pass, and Stop or a
        // failed pass ends the loop at once.
        while (run.Pass(forward) && run.loop != salNo && !FStopped)
            forward = !forward;
    } catch (...) {
        // The values and the update state are restored before the exception goes on.
        finish();
        throw;
    }
    finish();
}

// ---------------------------------------------------------------------------------------------------
// TClipSeriesTool

KELVANOR_PUBLISHED(TClipSeriesTool)
{
    using T = TClipSeriesTool;
    p.Property("Active", &T::Active, &T::SetActive).Default(true);
}

TClipSeriesTool::TClipSeriesTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
}

TClipSeriesTool::~TClipSeriesTool()
{
    // The series is not left calling into a freed tool.
    ReleaseEvents(FSeries);
}

void TClipSeriesTool::ReleaseEvents(TChartSeries* Series)
{
    if (!Series)
        return;
    // Only handlers that still point to this tool are removed; ones set by others since stay.
    if (Series->BeforeDrawValues == TNotifyEvent(this, &TClipSeriesTool::AddClip))
        Series->BeforeDrawValues = nullptr;
    if (Series->AfterDrawValues == TNotifyEvent(this, &TClipSeriesTool::RemoveClip))
        Series->AfterDrawValues = nullptr;
}

void TClipSeriesTool::SetSeries(TChartSeries* Value)
{
    // Binding the same series again releases nothing; its handlers are set once more below.
    if (Value != FSeries)
        ReleaseEvents(FSeries);
    TRirCustomToolSeries::SetSeries(Value);
    if (FSeries) {
        // Any handlers the series had in these two events are replaced.
        FSeries->BeforeDrawValues = TNotifyEvent(this, &TClipSeriesTool::AddClip);
        FSeries->AfterDrawValues = TNotifyEvent(this, &TClipSeriesTool::RemoveClip);
    }
}

void TClipSeriesTool::Notification(TComponent* AComponent, TOperation Operation)
{
    // A series being freed takes its events with it (and is no longer whole enough to be asked):
    // only the link goes.
    if (Operation == opRemove && AComponent == FSeries) {
        FSeries = nullptr;
        FClipped = false;
    }
    TRirCustomToolSeries::Notification(AComponent, Operation);
}

void TClipSeriesTool::AddClip(TObject*)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!FSeries || !chart || !chart->Canvas || !chart->CanClip())
        return;
    TChartAxis* h = FSeries->GetHorizAxis();
    TChartAxis* v = FSeries->GetVertAxis();
    if (!h || !v)
        return;
    // Clips to the box between the start and end pixels of the series' own axes.
    chart->Canvas->ClipRectangle(TRect(h->StartPixel, v->StartPixel, h->EndPixel, v->EndPixel));
    // Pairs this clip with RemoveClip: when a clip is skipped the flag stays false and no unclip
    // follows.
    FClipped = true;
}

void TClipSeriesTool::RemoveClip(TObject*)
{
    if (!FClipped)
        return;
    // Only the clipping this tool set is removed: later drawings keep what others clip.
    FClipped = false;
    if (TCustomAxisPanel* chart = ParentChart(); chart && chart->Canvas)
        chart->Canvas->UnClipRectangle();
}
