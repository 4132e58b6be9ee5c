// The bar series core: settings, the slot of a series among its sibling bar series, bar width and
// margins, depth, stacking, the per-bar gradient, bevel, tick lines and transparency, the click
// dispatch, the gallery sub-styles and the sample values.

#include "chart/series/Series.h"

#include "chart/series/Series/PublishedSeries.h"

#include <algorithm>
#include <cmath>

namespace {
// Implements the shared core of bar series: published settings, setters that repaint, and the
// per-drawing layout that places each bar among its sibling series of the same class. SetOtherBars
// keeps MultiBar and SideMargins equal across those siblings. Before each drawing,
// DoBeforeDrawChart counts the columns (NumBars), this series' column (BarOrder) and the slots on
// the axis (MaxBarPoints); InternalApplyBarMargin and BarMargin turn these into pixel widths.
// PointOrigin gives each point's base value for stacking, and both bar positions and axis limits
// are computed from it. Self-stacking reads prefix sums cached in FSelfStackSums.
const char* const kBarStyleNames[] = {"bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse",
    "bsArrow", "bsRectGradient", "bsCone", "bsBevel", "bsSlantCube", "bsDiamond", "bsInvArrow", "bsInvCone"};
const char* const kMultiBarNames[]
    = {"mbNone", "mbSide", "mbStacked", "mbStacked100", "mbSideAll", "mbSelfStack"};
} // namespace

// The counts are the array lengths above and must change together with them.
const TEnumInfo BarStyleNames {kBarStyleNames, 13};
const TEnumInfo MultiBarNames {kMultiBarNames, 6};

// ---------------------------------------------------------------------------------------------------
// TBarSeriesGradient

KELVANOR_PUBLISHED(TBarSeriesGradient)
{
    using G = TBarSeriesGradient;
    // The bar types choose their own direction, so none is the stored default.
    p.Property("Direction", &G::Direction, &G::SetDirection, &GradientDirectionNames).NoDefault();
    p.Property("Relative", &G::Relative, &G::SetRelative).Default(false);
    p.Property("Visible", &G::Visible, &G::SetVisible).Default(true);
}

TBarSeriesGradient::TBarSeriesGradient(TNotifyEvent changeHandler)
    : TCustomRirGradient(changeHandler)
{
}

// Relative is copied only from another bar gradient; any other gradient source passes only its
// base settings.
void TBarSeriesGradient::Assign(TPersistent* source)
{
    if (auto* src = dynamic_cast<TBarSeriesGradient*>(source))
        FRelative = src->FRelative;
    TCustomRirGradient::Assign(source);
}

void TBarSeriesGradient::SetRelative(bool value)
{
    SetBooleanProperty(FRelative, value);
}

// ---------------------------------------------------------------------------------------------------
// TCustomBarSeries: settings

KELVANOR_PUBLISHED(TCustomBarSeries)
{
    using S = TCustomBarSeries;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("BarBrush", &S::GetBarBrush, &S::SetBrush);
    p.Property("BarPen", &S::GetBarPen, &S::SetPen);
    p.Property("BevelSize", &S::BevelSize, &S::SetBevelSize).Default(1);
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(false);
    PublishSeriesBasics(p);
    PublishSeriesAxes(p);
    p.Property("AutoBarSize", &S::AutoBarSize, &S::SetAutoBarSize).Default(false);
    p.Property("AutoMarkPosition", &S::AutoMarkPosition, &S::SetAutoMarkPosition).Default(true);
    p.Property("BarStyle", &S::BarStyle, &S::SetBarStyle, &BarStyleNames).Default(bsRectangle);
    p.Property("BarWidthPercent", &S::BarWidthPercent, &S::SetBarWidthPercent).Default(70);
    p.Property("Dark3D", &S::Dark3D, &S::SetDark3D).Default(true);
    p.Property("DepthPercent", &S::DepthPercent, &S::SetDepthPercent).Default(100);
    p.Property("Gradient", &S::Gradient, &S::SetGradient);
    p.Property("MultiBar", &S::MultiBar, &S::SetMultiBar, &MultiBarNames).Default(mbSide);
    p.Property("OffsetPercent", &S::OffsetPercent, &S::SetOffsetPercent).Default(0);
    p.Property("SideMargins", &S::SideMargins, &S::SetSideMargins).Default(true);
    p.Property("StackGroup", &S::StackGroup, &S::SetStackGroup).Default(0);
    p.Property("TickLines", &S::TickLines, &S::SetTickLines);
    p.Property("UseYOrigin", &S::UseYOrigin, &S::SetUseOrigin).Default(true);
    p.Property("YOrigin", &S::YOrigin, &S::SetOrigin).Default(0.0);
    PublishSeriesValueLists(p);
    p.Event("OnGetBarStyle", &S::OnGetBarStyle);
}

// Sets up a new bar series with a visible gradient, visible marks with a 20-pixel callout, and a
// tick-line pen.
TCustomBarSeries::TCustomBarSeries(TComponent* AOwner)
    : TChartSeries(AOwner)
{
    // One handler serves both the gradient and the tick-line pen, so a change to either reaches
    // CanvasChanged.
    const TNotifyEvent changed(this, &TCustomChartElement::CanvasChanged);
    FGradient = new TBarSeriesGradient(changed);
    FGradient->SetVisible(true);
    TMarksCallout* callout = Marks()->GetCallout();
    // The length and DefaultLength are both set to 20, so the value in force matches the stored
    // default.
    callout->SetLength(20);
    callout->DefaultLength = 20;
    // Marks are visible and DefaultVisible is set to match.
    Marks()->SetVisible(true);
    Marks()->DefaultVisible = true;
    FTickLines = new TChartHiddenPen(changed);
}

TCustomBarSeries::~TCustomBarSeries()
{
    // Leave the chart while the series is whole: the chart's listeners may still look at it.
    SetParentChart(nullptr);
    // The owned gradient and tick-line pen are freed only after the series has left its chart, and
    // both pointers are nulled.
    delete FTickLines;
    FTickLines = nullptr;
    delete FGradient;
    FGradient = nullptr;
}

// Copies the bar settings from another bar series, then the base settings.
void TCustomBarSeries::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TCustomBarSeries*>(Source)) {
        FAutoMarkPosition = src->FAutoMarkPosition;
        FBarWidthPercent = src->FBarWidthPercent;
        FBarStyle = src->FBarStyle;
        FBevelSize = src->FBevelSize;
        FCustomBarSize = src->FCustomBarSize;
        FDark3D = src->FDark3D;
        FDepthPercent = src->FDepthPercent;
        // Gradient and tick lines go through their setters rather than taking the source's
        // pointers; every other field is written directly, so no repaint and no SetOtherBars run
        // for each field.
        SetGradient(src->FGradient);
        FMultiBar = src->FMultiBar;
        FOffsetPercent = src->FOffsetPercent;
        FYOrigin = src->FYOrigin;
        FSideMargins = src->FSideMargins;
        FStackGroup = src->FStackGroup;
        SetTickLines(src->FTickLines);
        FTransparency = src->FTransparency;
        FUseYOrigin = src->FUseYOrigin;
    }
    TChartSeries::Assign(Source);
}

void TCustomBarSeries::SetBarStyle(TBarStyle Value)
{
    // Repaints only when the style actually changes; setting the same value does nothing.
    if (FBarStyle != Value) {
        FBarStyle = Value;
        Repaint();
    }
}

void TCustomBarSeries::SetTransparency(TRirTransparency Value)
{
    if (FTransparency != Value) {
        FTransparency = Value;
        Repaint();
    }
}

// A new placement is pushed to every same-class bar series in the chart, including this one,
// before the repaint.
void TCustomBarSeries::SetMultiBar(TMultiBar Value)
{
    if (FMultiBar == Value)
        return;
    FMultiBar = Value;
    SetOtherBars(true);
    Repaint();
}

// SetOtherBars runs even when the value did not change, so the siblings get this series' MultiBar
// as well.
void TCustomBarSeries::SetSideMargins(bool Value)
{
    SetBooleanProperty(FSideMargins, Value);
    SetOtherBars(true);
}

// After joining a chart, the series adopts the placement of the first same-class bar there. If it
// is itself the first, it keeps its own placement. With no chart, only CalcVisibleRange is reset.
void TCustomBarSeries::SetParentChart(TCustomAxisPanel* Value)
{
    TChartSeries::SetParentChart(Value);
    SetOtherBars(false);
}

// With SetOthers true, copies MultiBar and SideMargins to all same-class series in the chart,
// active or not. With false, copies them from the first such series and stops. Series of another
// bar class are never touched.
void TCustomBarSeries::SetOtherBars(bool SetOthers)
{
    TCustomAxisPanel* chart = ParentChart();
    if (chart) {
        for (int t = 0; t < chart->SeriesCount(); ++t) {
            auto* bar = dynamic_cast<TCustomBarSeries*>(chart->GetSeries(t));
            if (!bar || !SameClass(bar))
                continue;
            if (SetOthers) {
                bar->FMultiBar = FMultiBar;
                bar->FSideMargins = FSideMargins;
                // A self-stacked series needs all its points, whatever the visible range.
                bar->CalcVisibleRange = bar->FMultiBar != mbSelfStack;
            } else {
                FMultiBar = bar->FMultiBar;
                FSideMargins = bar->FSideMargins;
                break;
            }
        }
    }
    // A series that adopts the placement of the others (or keeps its own) needs the same range rule.
    CalcVisibleRange = FMultiBar != mbSelfStack;
}

// OnGetBarStyle may replace the series' BarStyle for one point; without a handler every point uses
// BarStyle.
TBarStyle TCustomBarSeries::GetBarStyle(int ValueIndex)
{
    TBarStyle result = FBarStyle;
    if (OnGetBarStyle)
        OnGetBarStyle(this, ValueIndex, result);
    return result;
}

// Reads the parent chart without a check, so callers need a chart.
TCanvas3D* TCustomBarSeries::ChartCanvas() const
{
    return ParentChart()->Canvas;
}

bool TCustomBarSeries::Is3D() const
{
    return ParentChart() && ParentChart()->View3D();
}

bool TCustomBarSeries::IsOrthogonal() const
{
    // Without a chart or 3-D options the view counts as orthogonal.
    TView3DOptions* options = ParentChart() ? ParentChart()->View3DOptions() : nullptr;
    return !options || options->Orthogonal();
}

// Returns the active series of exactly this class, in the chart's series order. This series is
// included when it is active. Other bar classes do not share slots with it.
std::vector<TCustomBarSeries*> TCustomBarSeries::ActiveSiblings() const
{
    std::vector<TCustomBarSeries*> result;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return result;
    for (int t = 0; t < chart->SeriesCount(); ++t) {
        auto* bar = dynamic_cast<TCustomBarSeries*>(chart->GetSeries(t));
        if (bar && bar->Active() && SameClass(bar))
            result.push_back(bar);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Slots, width, margins, depth

void TCustomBarSeries::DoBeforeDrawChart()
{
    // Works out this series' column among its siblings before each drawing. Example: active side
    // series A (5 points), this B (8), C (3), mbSide, SideMargins on: A gives BarOrder 2 and
    // PreviousPoints 5; B and C raise NumBars to 3; MaxBarPoints = 8 + 1 = 9.
    TChartSeries::DoBeforeDrawChart();
    BarOrder = 1;
    PreviousPoints = 0;
    NumBars = 0;
    MaxBarPoints = -1;
    std::vector<int> stackGroups;
    bool passed = false;
    int mostPoints = -1;
    for (TCustomBarSeries* s : ActiveSiblings()) {
        // The passed flag is set before this series is counted. This series therefore counts in
        // NumBars, but only the series before it raise BarOrder and PreviousPoints.
        passed = passed || s == this;
        const int n = s->Count();
        mostPoints = std::max(mostPoints, n);
        // The switch reads this series' FMultiBar, not s's; SetOtherBars is what keeps the
        // siblings equal.
        switch (FMultiBar) {
        case mbNone:
        case mbSelfStack: NumBars = 1; break;
        case mbSide:
        case mbSideAll:
            ++NumBars;
            if (!passed)
                ++BarOrder;
            break;
        case mbStacked:
        case mbStacked100:
            // Stacked series share a column per stack group. NumBars counts the distinct groups.
            if (std::find(stackGroups.begin(), stackGroups.end(), s->FStackGroup) == stackGroups.end()) {
                stackGroups.push_back(s->FStackGroup);
                ++NumBars;
                if (!passed)
                    ++BarOrder;
            }
            break;
        }
        if (!passed)
            PreviousPoints += n;
    }
    // The slot count is the largest point count plus one spare slot for the side margins, added
    // once (not to whichever series happened to set the largest count).
    if (mostPoints >= 0)
        MaxBarPoints = mostPoints + (FSideMargins ? 1 : 0);
    // For stacked modes, BarOrder becomes the position of this series' group among the groups
    // first seen. Example: A group 0, B group 1, this C group 0 gives groups [0,1] and BarOrder 1,
    // the same column as A.
    const auto group = std::find(stackGroups.begin(), stackGroups.end(), FStackGroup);
    if (group != stackGroups.end())
        BarOrder = static_cast<int>(group - stackGroups.begin()) + 1;
    // On a paged chart, the slot count is the page size, and no spare slot is added for the
    // margins.
    if (TCustomAxisPanel* chart = ParentChart(); chart && chart->MaxPointsPerPage() > 0)
        MaxBarPoints = chart->MaxPointsPerPage();
    // The self-stack sums are rebuilt for every drawing, from the values current now.
    BuildSelfStackSums();
}

// Sets BarSize and moves both ends A and B by the bar margin. A custom size wins over the
// automatic one.
void TCustomBarSeries::InternalApplyBarMargin(int& A, int& B)
{
    if (FCustomBarSize != 0) {
        // Kept within the pixels the axes give, so that positions plus a bar stay integers.
        BarSize = std::clamp(FCustomBarSize, -RirAxisPixelLimit, RirAxisPixelLimit);
    } else if (MaxBarPoints > 0 && NumBars > 0) {
        // Bars are measured along the axis that does not carry the mandatory values: the
        // horizontal axis when Y is mandatory.
        TChartAxis* axis = YIsMandatory() ? GetHorizAxis() : GetVertAxis();
        const int length = axis ? axis->AxisSize : 0;
        int slot;
        // With AutoBarSize, a slot is the axis length over the value range plus two. Example: axis
        // 0..10 over 600 px gives 600 / 12 = 50 px per slot.
        if (FAutoBarSize && axis)
            slot = RirRoundPixel(length / (2.0 + axis->Maximum() - axis->Minimum()));
        else
            slot = length / MaxBarPoints;
        // Example: a 600-px axis and 9 slots give 66 px per slot. At 70 percent that is 46.2,
        // about 46 px; shared by 3 columns with integer division, 15 px, which then goes to 16.
        BarSize = RirRoundPixel(FBarWidthPercent * 0.01 * slot) / NumBars;
        // Bars of an even width centre on their point.
        if (BarSize > 0 && BarSize % 2 == 1)
            ++BarSize;
    } else {
        // No slot, or no column to share it (a paged chart before any series was counted).
        BarSize = 0;
    }
    // Both ends move by the same margin, so the plot area keeps its width and gains room for the
    // outermost bars.
    const int margin = BarMargin();
    A += margin;
    B += margin;
}

namespace {
// A pixel sum that stays within the pixels the axes give.
int ClampedPixel(long long Value)
{
    return static_cast<int>(std::clamp<long long>(Value, -RirAxisPixelLimit, RirAxisPixelLimit));
}
} // namespace

// The margin is one bar for mbSideAll and a whole group of NumBars bars otherwise, halved without
// side margins. Example: BarSize 16 and 3 bars give 48 px, or 24 px without margins. The product
// is formed in 64 bits before the clamp.
int TCustomBarSeries::BarMargin() const
{
    long long result = FMultiBar == mbSideAll ? BarSize : static_cast<long long>(BarSize) * NumBars;
    if (!FSideMargins)
        result /= 2;
    return ClampedPixel(result);
}

// Shifts a bar by OffsetPercent of its width. Example: 50 percent of a 16-px bar adds 8 px.
int TCustomBarSeries::ApplyBarOffset(int Position) const
{
    if (FOffsetPercent == 0)
        return Position;
    return ClampedPixel(static_cast<long long>(Position) + RirRoundPixel(FOffsetPercent * 0.01 * BarSize));
}

void TCustomBarSeries::CalcDepthPositions()
{
    TChartSeries::CalcDepthPositions();
    if (FDepthPercent != 0) {
        // Trims the depth equally at front and back. Example: a depth of 40 at 50 percent gives d
        // = 40 × 0.005 × 50 = 10, leaving 20. DepthPercent 0 is skipped, so it keeps the full
        // depth just like 100 does.
        const int d = RirRoundPixel((EndZ - StartZ) * 0.005 * (100.0 - FDepthPercent));
        StartZ += d;
        EndZ -= d;
    }
}

void TCustomBarSeries::CalcZOrder()
{
    if (FMultiBar != mbNone) {
        // Side-by-side and stacked bars share the depth plane of the first of them.
        for (TCustomBarSeries* s : ActiveSiblings()) {
            if (s == this)
                break;
            AutoZOrder = s->GetZOrder();
            return;
        }
    }
    TChartSeries::CalcZOrder();
}

void TCustomBarSeries::CalcFirstLastVisibleIndex()
{
    TCustomAxisPanel* chart = ParentChart();
    // With one point per page, only the point of the current page is visible; pages count from 1.
    // Example: page 3 shows index 2. A page past the points leaves both indexes at -1.
    if (chart && chart->MaxPointsPerPage() == 1) {
        const int index = chart->Page() - 1;
        FirstVisibleIndex = LastVisibleIndex = index >= 0 && index < Count() ? index : -1;
        return;
    }
    TChartSeries::CalcFirstLastVisibleIndex();
}

// ---------------------------------------------------------------------------------------------------
// Stacking

void TCustomBarSeries::BuildSelfStackSums()
{
    // Only mbSelfStack keeps sums; every other mode leaves the vector empty.
    FSelfStackSums.clear();
    if (FMultiBar != mbSelfStack)
        return;
    TChartValueList* values = MandatoryValues();
    const int n = Count();
    // Holds n + 1 prefix sums: entry i is the total of the points before i, and the last entry is
    // the grand total. Example: values 3, 5, 2 give [0, 3, 8, 10].
    FSelfStackSums.resize(static_cast<std::size_t>(n) + 1);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        FSelfStackSums[static_cast<std::size_t>(i)] = sum;
        sum += values->GetValue(i);
    }
    FSelfStackSums[static_cast<std::size_t>(n)] = sum;
}

// Returns the base value a point stands on. For mbStacked and mbStacked100 it is the sum of the
// same point in the earlier same-class, active series of the same stack group that have that
// point; with SumAll, all such series including this one count. Without a chart it returns 0.
double TCustomBarSeries::PointOrigin(int ValueIndex, bool SumAll)
{
    switch (FMultiBar) {
    case mbStacked:
    case mbStacked100: {
        const double own = MandatoryValues()->GetValue(ValueIndex);
        double sum = 0;
        TCustomAxisPanel* chart = ParentChart();
        if (!chart)
            return sum;
        for (int t = 0; t < chart->SeriesCount(); ++t) {
            TChartSeries* series = chart->GetSeries(t);
            // The identity test comes before the class test, so the loop stops at this series even
            // when later siblings exist.
            if (!SumAll && series == this)
                break;
            auto* bar = dynamic_cast<TCustomBarSeries*>(series);
            if (!bar || !bar->Active() || !SameClass(bar) || bar->Count() <= ValueIndex
                || bar->FStackGroup != FStackGroup)
                continue;
            // Positive and negative bars stack apart, each from the origin of its own sign.
            const double value = bar->GetOriginValue(ValueIndex);
            // Example: own value 4, earlier values 3, -2 and 5 give a sum of 8; with own value -1
            // only the -2 counts. A value of 0 never adds.
            if ((own >= 0 && value > 0) || (own < 0 && value < 0))
                sum += value;
        }
        return sum;
    }
    case mbSelfStack: {
        // The sums of the last drawing; rebuilt when the points were added or removed since.
        if (static_cast<int>(FSelfStackSums.size()) != Count() + 1)
            BuildSelfStackSums();
        // Indexes outside the sums give 0.
        if (ValueIndex < 0 || ValueIndex >= static_cast<int>(FSelfStackSums.size()))
            return 0;
        return FSelfStackSums[static_cast<std::size_t>(ValueIndex)];
    }
    default: return FYOrigin;
    }
}

// Converts a point's base value into a pixel. The stacked and self-stacked modes always use the
// stack origin; the other modes use YOrigin only with UseYOrigin, and otherwise the caller's
// default position.
int TCustomBarSeries::InternalGetOriginPos(int ValueIndex, int DefaultPosition)
{
    const double origin = PointOrigin(ValueIndex, false);
    switch (FMultiBar) {
    case mbStacked:
    case mbSelfStack: return CalcPosValue(origin);
    case mbStacked100: {
        // A stack that sums to 0 has no shares: its bars stand at the pixel of value 0.
        const double total = PointOrigin(ValueIndex, true);
        // Stacked-100 bars are placed in percent of their stack. Example: an origin of 8 in a
        // stack totalling 12 stands at 66.7 percent. MaxMandatoryValue and MinMandatoryValue fix
        // the range at 0..100.
        return CalcPosValue(total == 0 ? 0.0 : origin * 100.0 / total);
    }
    default: return FUseYOrigin ? CalcPosValue(origin) : DefaultPosition;
    }
}

// Widens the caller's maximum to the top of the stacked data. mbStacked takes the highest origin
// plus value over this series' own points; mbSelfStack takes the grand total, for example 10 for
// values 3, 5, 2. Finally the result is raised to YOrigin when UseYOrigin is set.
double TCustomBarSeries::MaxMandatoryValue(double Value)
{
    if (FMultiBar == mbStacked100)
        return 100;
    double result = Value;
    TChartValueList* values = MandatoryValues();
    if (FMultiBar == mbSelfStack) {
        result = values->GetTotal();
    } else if (FMultiBar == mbStacked) {
        for (int i = 0; i < Count(); ++i)
            result = std::max(result, PointOrigin(i, false) + values->GetValue(i));
    }
    if (FUseYOrigin && result < FYOrigin)
        result = FYOrigin;
    return result;
}

// Mirrors MaxMandatoryValue: it lowers the caller's minimum to the lowest stack top, and then to
// YOrigin when UseYOrigin is set.
double TCustomBarSeries::MinMandatoryValue(double Value)
{
    if (FMultiBar == mbStacked100)
        return 0;
    double result = Value;
    if (FMultiBar == mbStacked || FMultiBar == mbSelfStack) {
        TChartValueList* values = MandatoryValues();
        for (int i = 0; i < Count(); ++i)
            result = std::min(result, PointOrigin(i, false) + values->GetValue(i));
    }
    if (FUseYOrigin && result > FYOrigin)
        result = FYOrigin;
    return result;
}

int TCustomBarSeries::CalcMarkLength(int ValueIndex)
{
    TSeriesMarks* marks = Marks();
    // No points, hidden marks or no chart give a length of 0.
    if (Count() == 0 || !marks->Visible() || !ParentChart())
        return 0;
    ChartCanvas()->AssignFont(marks->Font());
    // The marks font is assigned to the canvas first. The length is the text's length plus the
    // callout, plus the frame width twice (once on each side) when the frame shows.
    int result = InternalCalcMarkLength(ValueIndex) + marks->GetCallout()->Length();
    if (marks->Frame()->Visible())
        result += 2 * marks->Frame()->Width();
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Drawing of one bar

void TCustomBarSeries::SetPenBrushBar(TColor AColor)
{
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    canvas->AssignVisiblePen(Pen());
    TColor back = Brush()->Color();
    if (back == clDefault)
        back = chart->Color();
    chart->SetBrushCanvas(AColor, Brush(), back);
}

void TCustomBarSeries::BarRectangle(TColor /*AColor*/, int ALeft, int ATop, int ARight, int ABottom)
{
    TCanvas3D* canvas = ChartCanvas();
    // Only a solid brush is adjusted; any other brush draws the plain rectangle.
    if (canvas->Brush->Style() == bsSolid) {
        const auto penInBrushColor = [canvas] {
            canvas->Pen->SetColor(canvas->Brush->Color());
            if (canvas->Pen->Style() == psClear)
                canvas->Pen->SetStyle(psSolid);
        };
        // A bar with no width or no height gets a line in the brush colour, with the pen made
        // solid if it was clear, so that it still shows.
        if (ARight == ALeft || ATop == ABottom) {
            penInBrushColor();
            canvas->Line(ALeft, ATop, ARight, ABottom);
        } else if (canvas->Pen->Width() > std::abs(ARight - ALeft)
            || canvas->Pen->Width() > std::abs(ABottom - ATop)) {
            // A pen wider than the bar would hide it. The pen takes the brush colour and the brush
            // is cleared, so the outline alone paints the bar, and the brush stays cleared on the
            // canvas afterwards.
            penInBrushColor();
            canvas->Brush->SetStyle(bsClear);
        }
    }
    canvas->Rectangle(ALeft, ATop, ARight, ABottom);
}

// Without Relative, the gradient ends in the bar's colour. With Relative, the end colour lies
// between the start colour and the bar colour by the bar's share of the value range.
void TCustomBarSeries::CalcGradientColor(int ValueIndex)
{
    if (!FGradient->Relative()) {
        FGradient->SetEndColor(CurrentBarColor);
        return;
    }
    TChartValueList* values = MandatoryValues();
    // The range starts at YOrigin when UseYOrigin is set, otherwise at the lowest value.
    const double low = FUseYOrigin ? FYOrigin : values->GetMinValue();
    const double high = values->GetMaxValue();
    // The share of the bar's height in the value range, kept within 0..1 so that no colour channel
    // runs past its byte; a range without height gives the start colour.
    double f = 0;
    if (high != low && ValueIndex >= 0 && ValueIndex < Count())
        f = std::clamp((values->GetValue(ValueIndex) - low) / (high - low), 0.0, 1.0);
    const TRGB start = RGBValue(FGradient->StartColor());
    const TRGB bar = RGBValue(CurrentBarColor);
    // Example: with low 0, high 10 and a value of 5, f is 0.5, so a start red of 0 and a bar red
    // of 200 give 100.
    const auto channel = [f](int s, int b) { return s + RirRoundPixel((b - s) * f); };
    const int red = channel(start.Red, bar.Red);
    const int green = channel(start.Green, bar.Green);
    const int blue = channel(start.Blue, bar.Blue);
    // The channels are packed with red in the lowest byte, then green, then blue.
    FGradient->SetEndColor(static_cast<TColor>(red + green * 256 + blue * 65536));
}

// Fills the bar rectangle with the gradient. When the pen shows, the area shrinks by the pen width
// so the outline stays visible.
void TCustomBarSeries::BarGradient(int ValueIndex, TRect R)
{
    CalcGradientColor(ValueIndex);
    TCanvas3D* canvas = ChartCanvas();
    const bool pen = Pen()->Visible();
    const int w = Pen()->Width();
    // In perspective 3-D the gradient fills the four projected corners at the front plane, each
    // moved w pixels on both axes.
    if (Is3D() && !IsOrthogonal()) {
        TFourPoints points = canvas->FourPointsFromRect(R, StartZ);
        if (pen) {
            points[0].X += w;
            points[0].Y += w;
            points[1].X -= w;
            points[1].Y += w;
            points[2].X -= w;
            points[2].Y -= w;
            points[3].X += w;
            points[3].Y -= w;
        }
        FGradient->Draw(canvas, points.data());
    } else if (Is3D()) {
        if (pen) {
            ++R.Left;
            ++R.Top;
            // Orthogonal 3-D trims one pixel less on the right and bottom than 2-D does.
            R.Right -= w - 1;
            R.Bottom -= w - 1;
        }
        FGradient->Draw(canvas, canvas->CalcRect3D(R, StartZ), 0);
    } else {
        if (pen) {
            ++R.Left;
            ++R.Top;
            R.Right -= w;
            R.Bottom -= w;
        }
        FGradient->Draw(canvas, R, 0);
    }
}

void TCustomBarSeries::DrawBevel()
{
    // In perspective 3-D no bevel is drawn.
    if (Is3D() && !IsOrthogonal())
        return;
    // The bevel lies inside the pen; in 3-D its right and bottom edges move out again by one
    // pixel.
    TRect r = BarBounds;
    if (Pen()->Visible()) {
        const int w = Pen()->Width();
        InflateRect(r, -w, -w);
        if (Is3D()) {
            ++r.Right;
            ++r.Bottom;
        }
    }
    // The two edge colours are a brighter and a darker shade of the bar colour, and the bevel is
    // BevelSize wide.
    ChartCanvas()->Frame3D(r, ApplyBright(CurrentBarColor, DarkerColorQuantity),
        ApplyDark(CurrentBarColor, DarkColorQuantity), FBevelSize);
}

void TCustomBarSeries::DrawTickLines(int StartPos, int EndPos, TBarStyle AStyle)
{
    if (!FTickLines->Visible())
        return;
    TChartAxis* axis = MandatoryAxis();
    if (!axis)
        return;
    ChartCanvas()->AssignVisiblePen(FTickLines);
    // Only ticks strictly inside the bar get a line, so ticks at the bar's two ends are skipped.
    // Nothing is drawn without a mandatory axis.
    for (int p : axis->TickPixels)
        if (p > StartPos && p < EndPos)
            DrawTickLine(p, AStyle);
}

TRirBlend* TCustomBarSeries::CreateBlend()
{
    TCanvas3D* canvas = ChartCanvas();
    // In 3-D the blended area spans both the front and the back face of the bar box.
    TRect area = BarBounds;
    if (Is3D()) {
        const TRect front = OrientRectangle(canvas->CalcRect3D(BarBounds, StartZ));
        const TRect back = OrientRectangle(canvas->CalcRect3D(BarBounds, EndZ));
        UnionRect(area, front, back);
    }
    return canvas->BeginBlending(area, FTransparency);
}

// ---------------------------------------------------------------------------------------------------
// Legend and clicks

void TCustomBarSeries::DrawLegendShape(int ValueIndex, const TRect& Rect)
{
    // A bitmap in the brush image goes to the canvas brush, so the legend shows the same pattern
    // as the bars.
    TPicture* image = Brush()->Image();
    if (image && image->Graphic()) {
        if (TBitmap* bitmap = image->Bitmap())
            ChartCanvas()->Brush->SetBitmap(bitmap);
    }
    TChartSeries::DrawLegendShape(ValueIndex, Rect);
}

void TCustomBarSeries::PrepareLegendCanvas(int /*ValueIndex*/, TColor& BackColor, TBrushStyle& BrushStyle)
{
    // Without a chart, the caller's colour and style are left unchanged.
    if (!ParentChart())
        return;
    ChartCanvas()->AssignVisiblePen(Pen());
    BrushStyle = Brush()->Style();
    BackColor = Brush()->Color();
    if (BackColor == clDefault)
        BackColor = ParentChart()->Color();
}

// Returns the index of the first visible point whose bar contains the point, or -1. When bars
// overlap, the lower index wins. The last index is limited to the existing points.
int TCustomBarSeries::Clicked(int X, int Y)
{
    if (FirstVisibleIndex < 0 || LastVisibleIndex < 0)
        return -1;
    const int last = std::min(LastVisibleIndex, Count() - 1);
    for (int i = FirstVisibleIndex; i <= last; ++i)
        if (InternalClicked(i, TPoint(X, Y)))
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// Gallery and samples

void TCustomBarSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TChartSeries::CreateSubGallery(AddSubChart);
    if (!AddSubChart)
        return;
    // SetSubGallery picks entries by position: these five are 1..5, the three stack entries 6..8
    // when they are offered, then Sides and SideAll.
    for (const AnsiString* text :
        {&RirMsg_Colors, &RirMsg_Pyramid, &RirMsg_Ellipse, &RirMsg_InvPyramid, &RirMsg_Gradient})
        AddSubChart(*text);
    if (SubGalleryStack())
        for (const AnsiString* text : {&RirMsg_Stack, &RirMsg_Stack100, &RirMsg_SelfStack})
            AddSubChart(*text);
    AddSubChart(RirMsg_Sides);
    AddSubChart(RirMsg_SideAll);
}

void TCustomBarSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    auto* bar = dynamic_cast<TCustomBarSeries*>(ASeries);
    if (!bar)
        return;
    // Index 0 leaves the series as it is; 1..5 set colours or a bar style.
    switch (Index) {
    case 0: return;
    case 1: bar->SetColorEachPoint(true); return;
    case 2: bar->SetBarStyle(bsPyramid); return;
    case 3: bar->SetBarStyle(bsEllipse); return;
    case 4: bar->SetBarStyle(bsInvPyramid); return;
    case 5: bar->SetBarStyle(bsRectGradient); return;
    default: break;
    }
    // The placement styles need a second series to show.
    TCustomAxisPanel* chart = bar->ParentChart();
    // With a single series, a second one of the same class is added with two sample values and
    // hidden marks. The recursive call gives it the same style, and it stops there because the
    // chart then holds two series.
    if (chart && chart->SeriesCount() == 1) {
        bar->FillSampleValues(2);
        if (auto* other = dynamic_cast<TCustomBarSeries*>(chart->AddSeries(bar->ClassType()))) {
            other->SetName(GetNewSeriesName(chart->Owner()));
            other->SetTitle(AnsiString());
            other->FillSampleValues(2);
            other->Marks()->SetVisible(false);
            other->SetBarWidthPercent(bar->BarWidthPercent());
            bar->Marks()->SetVisible(false);
            SetSubGallery(other, Index);
        }
    }
    // Without stack entries, Sides and SideAll come at 6 and 7, so shifting by 3 maps them to 9
    // and 10.
    if (!bar->SubGalleryStack())
        Index += 3;
    switch (Index) {
    case 6: bar->SetMultiBar(mbStacked); break;
    case 7: bar->SetMultiBar(mbStacked100); break;
    case 8: bar->SetMultiBar(mbSelfStack); break;
    case 9: bar->SetMultiBar(mbSide); break;
    case 10: bar->SetMultiBar(mbSideAll); break;
    default: TChartSeries::SetSubGallery(ASeries, Index); break;
    }
}

// Gallery previews use 85 percent wide gradient bars without placement. SetMultiBar also passes
// mbNone on to the siblings.
void TCustomBarSeries::PrepareForGallery(bool IsEnabled)
{
    TChartSeries::PrepareForGallery(IsEnabled);
    SetBarWidthPercent(85);
    SetBarStyle(bsRectGradient);
    FGradient->SetVisible(true);
    SetMultiBar(mbNone);
}

// With at least two series, the first other bar series (of any bar class) that has points gives
// the count. Otherwise 6 points are used.
int TCustomBarSeries::NumSampleValues()
{
    // Sample bars line up with the bars already in the chart.
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->SeriesCount() >= 2) {
        for (int t = 0; t < chart->SeriesCount(); ++t) {
            TChartSeries* series = chart->GetSeries(t);
            if (series != this && series->Is<TCustomBarSeries>() && series->Count() > 0)
                return series->Count();
        }
    }
    return 6;
}

// The caller's OnlyMandatory reaches the base only when another same-class series in the chart
// passes HasNoMandatoryValues. In every other case the base adds mandatory values only.
void TCustomBarSeries::AddSampleValues(int NumValues, bool OnlyMandatory)
{
    bool stepped = false;
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (int t = 0; t < chart->SeriesCount() && !stepped; ++t) {
            TChartSeries* series = chart->GetSeries(t);
            stepped = series != this && SameClass(series) && HasNoMandatoryValues(series);
        }
    }
    TChartSeries::AddSampleValues(NumValues, stepped ? OnlyMandatory : true);
}
