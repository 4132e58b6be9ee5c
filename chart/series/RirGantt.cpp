/*
 * Gantt series built on the point series. Each task keeps its start in the X values, its row in
 * the Y values, and its end and successor index in two extra value lists. Adding runs AddGantt →
 * AddGanttColor → AddXY → the point series' AddXY, and the end and successor values are set on
 * their lists before the base add runs. Drawing turns start and end into a rectangle pointer and
 * follows NextTaskIndex to draw the connector. StartupCount guards gallery registration across
 * repeated start-ups.
 */
#include "chart/series/RirGantt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

KELVANOR_PUBLISHED(TGanttSeries)
{
    using S = TGanttSeries;
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(true);
    p.Property("ConnectingPen", &S::GetConnectingPen, &S::SetConnectingPen);
    p.Property("StartValues", &S::StartValues, &S::SetStartValues);
    p.Property("EndValues", &S::EndValues, &S::SetEndValues);
    p.Property("NextTask", &S::NextTask, &S::SetNextTask);
}

TGanttSeries::TGanttSeries(TComponent* AOwner)
    : TPointSeries(AOwner)
{
    SetHorizontal();
    ClickableLine = false;
    CalcVisibleRange = false;
    XValues()->SetName(RirMsg_ValuesGanttStart);
    // Start and end lists are both date-time, so a task's two edges share one kind of axis value.
    XValues()->InitDateTime(true);
    SetColorEachPoint(true);
    FEndValues = new TChartValueList(this, RirMsg_ValuesGanttEnd);
    FEndValues->InitDateTime(true);
    FNextTask = new TChartValueList(this, RirMsg_ValuesGanttNextTask);
    // DrawValue stretches this rectangle pointer from the start pixel to the end pixel.
    FPointer->SetStyle(psRectangle);
}

void TGanttSeries::Assign(TPersistent* Source)
{
    // Only another Gantt series brings a connecting pen. The base Assign runs afterwards for every
    // source.
    if (auto* s = dynamic_cast<TGanttSeries*>(Source))
        SetConnectingPen(s->ConnectingPen());
    TPointSeries::Assign(Source);
}

int TGanttSeries::AddXY(double AXValue, double AYValue, const AnsiString& ALabel, TColor AColor)
{
    // Every add path passes here, so a new task reads as having no successor (-1) until its link
    // is set.
    FNextTask->PendingValue = -1;
    return TPointSeries::AddXY(AXValue, AYValue, ALabel, AColor);
}

int TGanttSeries::AddGanttColor(
    double AStart, double AEnd, double AY, const AnsiString& ALabel, TColor AColor)
{
    // The end is placed on the end list before AddXY runs, which in turn resets the successor.
    FEndValues->PendingValue = AEnd;
    return AddXY(AStart, AY, ALabel, AColor);
}

int TGanttSeries::AddGantt(double AStart, double AEnd, double AY, const AnsiString& ALabel)
{
    return AddGanttColor(AStart, AEnd, AY, ALabel, clDefault);
}

int TGanttSeries::NextTaskIndex(int ValueIndex) const
{
    const double next = FNextTask->GetValue(ValueIndex);
    // Anything that is not a number of a task (NaN, infinities) means no successor.
    if (!std::isfinite(next))
        return -1;
    // Rounds to the nearest task: 2.4 gives 2 and 2.6 gives 3. With five tasks, 5 or -1 give -1.
    const double n = std::nearbyint(next);
    return n >= 0 && n < Count() ? static_cast<int>(n) : -1;
}

double TGanttSeries::MaxXValue()
{
    const double result = TPointSeries::MaxXValue();
    // The base maximum covers starts only. A task starting at 10 and ending at 15 must widen the
    // axis to 15.
    return Count() > 0 ? std::max(result, FEndValues->GetMaxValue()) : result;
}

void TGanttSeries::DrawValue(int ValueIndex)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !FPointer->Visible())
        return;
    TCanvas3D* canvas = chart->Canvas;
    const TColor color = GetValueColor(ValueIndex);
    FPointer->PrepareCanvas(canvas, color);
    const int x0 = CalcXPos(ValueIndex);
    // x0 and x1 are the pixels of start and end. The pointer is centred between them with half the
    // span as its horizontal size. For example, 100 and 160 give half 30, drawn around 130.
    const int x1 = CalcXPosValue(FEndValues->GetValue(ValueIndex));
    const int half = (x1 - x0) / 2;
    const int y = CalcYPos(ValueIndex);
    const TSeriesPointerStyle style
        = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->Style();
    FPointer->DrawPointer(canvas, chart->View3D(), x0 + half, y, half, FPointer->VertSize(), color, style);

    const int next = NextTaskIndex(ValueIndex);
    if (!ConnectingPen()->Visible() || next == -1)
        return;
    canvas->AssignVisiblePen(ConnectingPen());
    canvas->Brush->SetStyle(bsClear);
    const int xn = CalcXPos(next);
    const int yn = CalcYPos(next);
    // The connector leaves the bar end, runs to the midpoint between that end and the next start,
    // drops to the next row, then runs to the next start. For example, 160 and 200 bend at 180.
    const int middle = x1 + (xn - x1) / 2;
    const int z = MiddleZ;
    canvas->MoveTo3D(x1, y, z);
    canvas->LineTo3D(middle, y, z);
    canvas->LineTo3D(middle, yn, z);
    canvas->LineTo3D(xn, yn, z);
}

void TGanttSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    const int end = CalcXPosValue(FEndValues->GetValue(ValueIndex));
    // Moves the mark box right by half the distance from the arrow start to the end pixel, and
    // down by half the box height.
    APosition->BoxTopLeft.X += (end - APosition->ArrowStart.X) / 2;
    APosition->BoxTopLeft.Y += APosition->BoxHeight / 2;
    TPointSeries::DrawMark(ValueIndex, St, APosition);
}

bool TGanttSeries::ClickedPointer(int ValueIndex, int PX, int PY, int X, int Y)
{
    const int end = CalcXPosValue(FEndValues->GetValue(ValueIndex));
    // A hit needs X between the start pixel PX and the end pixel, and Y strictly closer than the
    // pointer's vertical size to the row.
    return PX <= X && X <= end && std::abs(Y - PY) < FPointer->VertSize();
}

void TGanttSeries::AddSampleValues(int NumValues, bool)
{
    const AnsiString* const names[] = {&RirMsg_GanttSample1, &RirMsg_GanttSample2, &RirMsg_GanttSample3,
        &RirMsg_GanttSample4, &RirMsg_GanttSample5, &RirMsg_GanttSample6, &RirMsg_GanttSample7,
        &RirMsg_GanttSample8, &RirMsg_GanttSample9, &RirMsg_GanttSample10};
    // With NumValues 0 or less, last is negative and no task is added. Rows and labels cycle
    // through ten values.
    const int last = std::min(NumValues - 1, 10 + RandomValue(20));
    const double today = Date();
    for (int i = 0; i <= last; ++i) {
        // Each start moves 3 further per task plus a random extra, and each task lasts at least 9.
        const double start = today + 3 * i + RandomValue(5);
        const double end = start + 9 + RandomValue(16);
        const int index = AddGantt(start, end, i % 10, *names[i % 10]);
        // A refused add (index -1) gets no links.
        if (index < 0)
            continue;
        // Starts are kept in order: a task placed before others moves them, and the links to them.
        for (int j = 0; j < Count(); ++j)
            if (j != index && FNextTask->GetValue(j) >= index)
                FNextTask->SetValue(j, FNextTask->GetValue(j) + 1);
        // The first earlier task without a successor that ends before this one starts leads to it.
        for (int j = 0; j < index; ++j) {
            if (NextTaskIndex(j) == -1 && FEndValues->GetValue(j) < start) {
                // Only the first matching task gets the link, so each new task has at most one
                // predecessor here.
                FNextTask->SetValue(j, index);
                break;
            }
        }
    }
}

void TGanttSeries::PrepareForGallery(bool IsEnabled)
{
    // After the base preparation, the gallery preview gets per-point colours when enabled,
    // 3-pixel-high bars and a visible gradient.
    TPointSeries::PrepareForGallery(IsEnabled);
    SetColorEachPoint(IsEnabled);
    FPointer->SetVertSize(3);
    FPointer->Gradient()->SetVisible(true);
}

bool TGanttSeries::IsValidSourceOf(TChartSeries* Value)
{
    // Only another Gantt series can feed this one; the series itself is excluded.
    return Value != this && dynamic_cast<TGanttSeries*>(Value) != nullptr;
}

namespace {
int StartupCount = 0;
} // namespace

void InitializeRirGantt()
{
    // The post-increment lets only the call that finds the count at 0 register.
    if (StartupCount++ > 0)
        return;
    RegisterRirSeries(TGanttSeries::StaticClass(), &RirMsg_GalleryGantt, &RirMsg_GalleryStandard, 1);
}

void FinalizeRirGantt()
{
    // Only lowers the count; the series stays registered, so a later first start-up registers it
    // again.
    if (StartupCount > 0)
        --StartupCount;
}
