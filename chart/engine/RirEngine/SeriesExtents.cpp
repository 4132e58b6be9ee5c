// TChartSeries: the axes a series is drawn against, its values as pixels and back, its extents,
// the range of points that falls inside the visible axis range, its depth in 3-D, the mouse test
// and the gallery preparation.

#include "chart/engine/RirEngine.h"

#include <algorithm>

namespace {
// The order of the names must follow the enumeration values, since TEnumInfo pairs each name with
// its position.
const char* const kHorizAxisNames[] = {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"};
const char* const kVertAxisNames[] = {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"};
} // namespace

const TEnumInfo HorizAxisNames {kHorizAxisNames, 4};
const TEnumInfo VertAxisNames {kVertAxisNames, 4};

// When set, CanAddRandomPoints allows sample points outside design time too.
bool RirRandomAtRunTime = false;

// ---------------------------------------------------------------------------------------------------
// Axis binding

void TChartSeries::RecalcGetAxis()
{
    // Turns the stored axis choice into the axis actually used: aBothHorizAxis and a custom choice
    // without an axis fall back to the bottom axis, and aBothVertAxis and a custom choice without
    // an axis fall back to the left one; without a chart both are null.
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) {
        FGetHorizAxis = nullptr;
        FGetVertAxis = nullptr;
        return;
    }
    if (FHorizAxis == aTopAxis)
        FGetHorizAxis = chart->TopAxis();
    else if (FHorizAxis == aCustomHorizAxis && FCustomHorizAxis)
        FGetHorizAxis = FCustomHorizAxis;
    else
        FGetHorizAxis = chart->BottomAxis();
    if (FVertAxis == aRightAxis)
        FGetVertAxis = chart->RightAxis();
    else if (FVertAxis == aCustomVertAxis && FCustomVertAxis)
        FGetVertAxis = FCustomVertAxis;
    else
        FGetVertAxis = chart->LeftAxis();
}

void TChartSeries::SetHorizAxis(THorizAxis Value)
{
    // Setting the current value again does nothing, not even a repaint.
    if (FHorizAxis == Value)
        return;
    FHorizAxis = Value;
    // While a form is read the custom axis may be bound before the choice arrives.
    if (Value != aCustomHorizAxis && !ComponentState().Contains(csLoading))
        FCustomHorizAxis = nullptr;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis Value)
{
    if (FVertAxis == Value)
        return;
    FVertAxis = Value;
    if (Value != aCustomVertAxis && !ComponentState().Contains(csLoading))
        FCustomVertAxis = nullptr;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis* Axis)
{
    // Passing nullptr resets the choice to the bottom axis rather than leaving a custom choice
    // with no axis.
    FCustomHorizAxis = Axis;
    FHorizAxis = Axis ? aCustomHorizAxis : aBottomAxis;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* Axis)
{
    // Passing nullptr resets the choice to the left axis.
    FCustomVertAxis = Axis;
    FVertAxis = Axis ? aCustomVertAxis : aLeftAxis;
    RecalcGetAxis();
    Repaint();
}

// A "both" choice ties the series to any horizontal or vertical axis; otherwise only the axis
// RecalcGetAxis resolved counts, and series that use no axes never match.
bool TChartSeries::AssociatedToAxis(TChartAxis* Axis)
{
    if (!UseAxis() || !Axis)
        return false;
    if (Axis->Horizontal())
        return FHorizAxis == aBothHorizAxis || Axis == GetHorizAxis();
    return FVertAxis == aBothVertAxis || Axis == GetVertAxis();
}

TChartValueList* TChartSeries::ValueListOfAxis(TChartAxis* Axis)
{
    if (!AssociatedToAxis(Axis))
        return nullptr;
    // Horizontal axes map to the X list and vertical axes to the Y list, whichever of them is
    // mandatory.
    return Axis->Horizontal() ? XValues() : YValues();
}

// ---------------------------------------------------------------------------------------------------
// Values and pixels

int TChartSeries::CalcXPos(int ValueIndex)
{
    return GetHorizAxis()->CalcXPosValue(XValues()->GetValue(ValueIndex));
}

int TChartSeries::CalcYPos(int ValueIndex)
{
    return GetVertAxis()->CalcYPosValue(YValues()->GetValue(ValueIndex));
}

int TChartSeries::CalcXPosValue(double Value)
{
    return GetHorizAxis()->CalcXPosValue(Value);
}

int TChartSeries::CalcYPosValue(double Value)
{
    return GetVertAxis()->CalcYPosValue(Value);
}

// Measures the value along the axis of the mandatory list: vertical when Y is mandatory,
// horizontal otherwise.
int TChartSeries::CalcPosValue(double Value)
{
    return YIsMandatory() ? CalcYPosValue(Value) : CalcXPosValue(Value);
}

int TChartSeries::CalcXSizeValue(double Value)
{
    return GetHorizAxis()->CalcSizeValue(Value);
}

int TChartSeries::CalcYSizeValue(double Value)
{
    return GetVertAxis()->CalcSizeValue(Value);
}

double TChartSeries::XScreenToValue(int ScreenPos)
{
    return GetHorizAxis()->CalcPosPoint(ScreenPos);
}

double TChartSeries::YScreenToValue(int ScreenPos)
{
    return GetVertAxis()->CalcPosPoint(ScreenPos);
}

AnsiString TChartSeries::XValueToText(double Value)
{
    return GetHorizAxis()->LabelValue(Value);
}

AnsiString TChartSeries::YValueToText(double Value)
{
    return GetVertAxis()->LabelValue(Value);
}

void TChartSeries::GetCursorValues(double& X, double& Y)
{
    // The chart's cursor position is turned into values through the series' own axes, so two
    // series on different axes report different values for the same pixel.
    const TPoint p = ParentChart()->GetCursorPos();
    X = XScreenToValue(p.X);
    Y = YScreenToValue(p.Y);
}

int TChartSeries::GetCursorValueIndex()
{
    // Gives the index of the point under the cursor, or -1 as Clicked does when none is hit.
    return Clicked(ParentChart()->GetCursorPos());
}

// ---------------------------------------------------------------------------------------------------
// Extents

double TChartSeries::MaxXValue()
{
    return XValues()->GetMaxValue();
}

double TChartSeries::MinXValue()
{
    return XValues()->GetMinValue();
}

double TChartSeries::MaxYValue()
{
    return YValues()->GetMaxValue();
}

double TChartSeries::MinYValue()
{
    return YValues()->GetMinValue();
}

// The series sits at a single depth, so its largest and smallest Z are both its Z order.
double TChartSeries::MaxZValue()
{
    return GetZOrder();
}

double TChartSeries::MinZValue()
{
    return GetZOrder();
}

double TChartSeries::GetOriginValue(int ValueIndex)
{
    return GetMarkValue(ValueIndex);
}

double TChartSeries::GetMarkValue(int ValueIndex)
{
    // Marks, legends and tools pass indexes of their own; one outside the points must not read
    // beyond the values.
    if (ValueIndex < 0 || ValueIndex >= Count())
        throw ChartException(Format(RirMsg_SeriesDelete, ValueIndex, Count() - 1));
    // Origin and mark values are both the mandatory value of the point.
    return MandatoryValues()->GetValue(ValueIndex);
}

// ---------------------------------------------------------------------------------------------------
// Visible range and drawing order

void TChartSeries::CalcFirstLastVisibleIndex()
{
    // Both indexes at -1 mean no point is visible; DrawAllValues then draws nothing.
    FirstVisibleIndex = -1;
    LastVisibleIndex = -1;
    const int count = Count();
    if (count == 0)
        return;
    TChartValueList* values = NotMandatoryValues();
    TChartAxis* axis = YIsMandatory() ? GetHorizAxis() : GetVertAxis();
    TCustomAxisPanel* chart = ParentChart();
    // The scan below needs rising values: a descending list (or a series outside a chart) shows
    // every point rather than none.
    if (!CalcVisibleRange || values->GetOrder() != loAscending || !axis || !chart) {
        FirstVisibleIndex = 0;
        LastVisibleIndex = count - 1;
        return;
    }

    // The pixel edges of the chart area are turned into values, swapped when the axis is inverted
    // so that lower is always the smaller value.
    const TRect r = chart->ChartRect;
    const bool inverted = axis->Inverted();
    double lower;
    double upper;
    if (YIsMandatory()) {
        lower = axis->CalcPosPoint(inverted ? r.Right : r.Left);
        upper = axis->CalcPosPoint(inverted ? r.Left : r.Right);
    } else {
        lower = axis->CalcPosPoint(inverted ? r.Top : r.Bottom);
        upper = axis->CalcPosPoint(inverted ? r.Bottom : r.Top);
    }

    int first = 0;
    // With values 0, 10, 20, 30, 40, a lower bound of 5 and an upper bound of 25, this stops at
    // index 1; if every value is below lower the indexes stay at -1.
    while (first < count && values->GetValue(first) < lower)
        ++first;
    if (first == count)
        return;
    FirstVisibleIndex = first;

    if (values->GetValue(count - 1) <= upper) {
        LastVisibleIndex = count - 1;
        return;
    }
    int last = first;
    // Continuing the example, the scan stops at index 3 (30 is not below 25); without
    // IncludeEdgePoint it steps back to 2, so points 1 to 2 are visible, and with it the first
    // point past the edge is kept.
    while (last < count - 1 && values->GetValue(last) < upper)
        ++last;
    if (!IncludeEdgePoint && values->GetValue(last) > upper)
        --last;
    LastVisibleIndex = last;
}

bool TChartSeries::DrawValuesForward()
{
    if (YIsMandatory()) {
        // When Y is mandatory, an inverted horizontal axis and an inverted rotation each reverse
        // the order, so both together draw forward again.
        bool result = !(GetHorizAxis() && GetHorizAxis()->Inverted());
        if (ParentChart() && ParentChart()->InvertedRotation)
            result = !result;
        return result;
    }
    return !(GetVertAxis() && GetVertAxis()->Inverted());
}

bool TChartSeries::DrawSeriesForward(int /*ValueIndex*/)
{
    return !(ParentChart() && ParentChart()->InvertedRotation);
}

int TChartSeries::FirstDisplayedIndex()
{
    return DrawValuesForward() ? FirstVisibleIndex : LastVisibleIndex;
}

void TChartSeries::DrawAllValues()
{
    if (FirstVisibleIndex < 0 || LastVisibleIndex < FirstVisibleIndex)
        return;
    // Points are drawn in the order that DrawValuesForward selects.
    if (DrawValuesForward())
        for (int i = FirstVisibleIndex; i <= LastVisibleIndex; ++i)
            DrawValue(i);
    else
        for (int i = LastVisibleIndex; i >= FirstVisibleIndex; --i)
            DrawValue(i);
}

void TChartSeries::DoBeforeDrawValues()
{
    if (BeforeDrawValues)
        BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues()
{
    if (AfterDrawValues)
        AfterDrawValues(this);
}

// Gives the indexes of the current page: with 25 points, 10 per page and page 3, First is 20 and
// Last is 24 through the remainder rule; a page past the end, such as page 5, is moved back to
// First 10, Last 19; with no paging every point is on the page.
void TChartSeries::CalcFirstLastPage(int& First, int& Last)
{
    const int n = Count();
    if (n == 0) {
        First = -1;
        Last = -1;
        return;
    }
    TCustomAxisPanel* chart = ParentChart();
    const int p = chart ? chart->MaxPointsPerPage() : 0;
    if (p <= 0) {
        First = 0;
        Last = n - 1;
        return;
    }
    // A page below 1 would give negative point indexes.
    const int page = std::max(1, chart->Page());
    long long first = static_cast<long long>(page - 1) * p;
    if (first >= n)
        first = static_cast<long long>(std::max(0, n / p - 1)) * p;
    First = static_cast<int>(first);
    Last = First + p - 1;
    if (Last >= n)
        Last = n % p + First - 1;
}

// ---------------------------------------------------------------------------------------------------
// Depth in 3-D

void TChartSeries::SetZOrder(int Value)
{
    SetIntegerProperty(FZOrder, Value);
    // AutoZOrder mirrors a fixed Z order, and the automatic value -1 yields 0 until CalcZOrder
    // assigns a slot.
    AutoZOrder = FZOrder == -1 ? 0 : FZOrder;
}

void TChartSeries::CalcZOrder()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // In 3-D each automatic series takes the next value of the chart's HighestZOrder, so slots
    // depend on the order in which series are processed; a fixed Z order only raises HighestZOrder
    // so later automatic series go behind it.
    if (FZOrder == -1) {
        if (chart->View3D()) {
            ++chart->HighestZOrder;
            AutoZOrder = chart->HighestZOrder;
        } else {
            AutoZOrder = 0;
        }
    } else if (chart->HighestZOrder < FZOrder) {
        chart->HighestZOrder = FZOrder;
    }
}

void TChartSeries::CalcDepthPositions()
{
    TCustomAxisPanel* chart = ParentChart();
    const int slot = chart ? chart->SeriesDepthX : 0;
    // With a SeriesDepthX of 10 and AutoZOrder 2, StartZ is 20 and an automatic depth gives EndZ
    // 30 and MiddleZ 25; a depth of 4 gives EndZ 24 and MiddleZ 22; marks are placed at the middle
    // depth.
    StartZ = slot * AutoZOrder;
    EndZ = StartZ + (FDepth == -1 ? slot : FDepth);
    MiddleZ = (StartZ + EndZ) / 2;
    if (Marks())
        Marks()->MarksZ = MiddleZ;
}

void TChartSeries::SetDepth(int Value)
{
    SetIntegerProperty(FDepth, Value);
}

bool TChartSeries::MoreSameZOrder()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->ZOrderEnabled)
        return false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* s = chart->GetSeries(i);
        // Inactive series and series that have their own Z values are not counted as sharing this
        // depth.
        if (s != this && s->Active() && !s->HasZValues && s->GetZOrder() == GetZOrder())
            return true;
    }
    return false;
}

bool TChartSeries::FirstInZOrder()
{
    // Inactive series are never first; outside a chart the series is first by default.
    if (!Active())
        return false;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return true;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* s = chart->GetSeries(i);
        if (s == this)
            break;
        // Only series listed before this one are checked, so the earliest active series at a given
        // Z order is the first.
        if (s->Active() && s->GetZOrder() == GetZOrder())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Mouse

bool TChartSeries::CheckMouse(int X, int Y)
{
    // Most series have neither a cursor nor handlers: skip the hit test on every mouse move.
    if (FCursor == 0 && !OnMouseEnter && !OnMouseLeave)
        return false;
    // The cursor is set on every move over a point, while OnMouseEnter fires only once until the
    // mouse leaves and OnMouseLeave fires.
    if (Clicked(X, Y) != -1) {
        if (FCursor != 0 && ParentChart())
            ParentChart()->SetCursor(FCursor);
        if (!FMouseInside) {
            FMouseInside = true;
            if (OnMouseEnter)
                OnMouseEnter(this);
        }
        return true;
    }
    if (FMouseInside) {
        FMouseInside = false;
        if (OnMouseLeave)
            OnMouseLeave(this);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Gallery

bool TChartSeries::CanAddRandomPoints()
{
    return RirRandomAtRunTime || ComponentState().Contains(csDesigning);
}

void TChartSeries::PrepareForGallery(bool IsEnabled)
{
    // Four sample points with hidden, small marks give the compact gallery preview.
    FillSampleValues(4);
    TSeriesMarks* marks = Marks();
    marks->SetVisible(false);
    marks->Font()->SetSize(7);
    marks->SetArrowLength(4);
    marks->SetDrawEvery(2);
    SetColorEachPoint(false);
    TColor color = clSilver;
    if (IsEnabled) {
        TCustomAxisPanel* chart = ParentChart();
        // The first series of the chart gets the gallery's first default colour and every other
        // one the second; a disabled entry stays silver.
        const int index = chart && chart->SeriesCount() > 0 && chart->GetSeries(0) == this ? clRirGallery1
                                                                                           : clRirGallery2;
        color = chart ? chart->GetDefaultColor(index) : GetDefaultColor(index);
    }
    SetSeriesColor(color);
}

void TChartSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    // A single "normal" sub-gallery entry is offered.
    if (AddSubChart)
        AddSubChart(RirMsg_Normal);
}
