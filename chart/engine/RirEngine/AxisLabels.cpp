// Axis labels: the label style, label texts, their sizes, the loops that place value, point,
// series-title and item labels, the overlap rule of point labels, and the writing of one label.

#include "chart/engine/RirEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// No label loop walks more steps than this, whatever the step and range: the linear loop draws
// nothing at all for more steps across its range, and the other loops stop there.
constexpr int kMaxLabelSteps = 10000;
// Labels taken from the chart's next-label event.
constexpr int kMaxNextLabels = 2001;
// Value labels measured one by one for the label band; a longer run is sized by its ends.
constexpr int kMaxMeasuredLabels = 1000;

bool IsRightAngle(int Angle)
{
    // Only 90 and 270 count as upright here.
    return Angle == 90 || Angle == 270;
}

bool IsFlatAngle(int Angle)
{
    // Only 0 and 180 count as flat; 360 does not.
    return Angle == 0 || Angle == 180;
}

// The lines of a text split at the line separator.
std::vector<AnsiString> SplitLines(const AnsiString& Text)
{
    // Empty text gives one empty line, and a trailing separator gives a trailing empty line. For
    // example, "ab", a separator and "c" split into "ab" and "c".
    std::vector<AnsiString> lines;
    AnsiString rest = Text;
    for (;;) {
        const int i = rest.Pos(AnsiString(RirLineSeparator));
        if (i == 0) {
            lines.push_back(rest);
            break;
        }
        lines.push_back(rest.SubString(1, i - 1));
        // The separator is one character, so the rest starts right after it.
        rest = rest.SubString(i + 1, rest.Length() - i);
    }
    return lines;
}

// The lines of a text as the chart measures them: none for no text, and no line after a last
// separator.
int LineCount(const AnsiString& Text)
{
    if (Text.IsEmpty())
        return 0;
    int separators = 0;
    for (int i = 1; i <= Text.Length(); ++i)
        if (Text[i] == RirLineSeparator)
            ++separators;
    // For example, "a", a separator and "b" count 2 lines, while "a" followed by one separator
    // counts 1.
    return separators + (Text[Text.Length()] == RirLineSeparator ? 0 : 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Label style

TAxisLabelStyle TChartAxis::CalcLabelStyle()
{
    return FLabelStyle == talAuto ? InternalCalcLabelStyle() : FLabelStyle;
}

TAxisLabelStyle TChartAxis::InternalCalcLabelStyle()
{
    // The result is talNone when no active series uses this axis and talValue when one does. It
    // becomes talText as soon as such a series has no Z values and a non-empty first point label
    // on the values this axis shows.
    TAxisLabelStyle result = talNone;
    if (!FParentChart)
        return result;
    for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* s = FParentChart->GetSeries(i);
        if (!s->Active() || !s->AssociatedToAxis(this))
            continue;
        result = talValue;
        // A horizontal axis shows the non-mandatory values of a series whose Y is mandatory; a
        // vertical axis does so for a series whose Y is not mandatory.
        const bool showsNonMandatory = FHorizontal ? s->YIsMandatory() : !s->YIsMandatory();
        if (showsNonMandatory && !s->HasZValues && s->PointLabels().Count() > 0
            && !s->PointLabels().GetLabel(0).IsEmpty())
            return talText;
    }
    return result;
}

TAxisLabelStyle TChartDepthAxis::InternalCalcLabelStyle()
{
    // Value labels are chosen when an active series has Z values or a Z range. Otherwise, and with
    // no chart, series-title text labels are used.
    if (TCustomAxisPanel* chart = ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->GetSeries(i);
            if (s->Active() && (s->HasZValues || s->MinZValue() != s->MaxZValue()))
                return talValue;
        }
    return talText;
}

// ---------------------------------------------------------------------------------------------------
// Texts and sizes

AnsiString TChartAxis::FormattedLabel(double Value)
{
    // A date-time axis uses its own format, or the default for the current range when that format
    // is empty.
    const AnsiString& format = !IsDateTimeAxis ? FAxisValuesFormat
        : FDateTimeFormat.IsEmpty()            ? DateTimeDefaultFormat(ScaleRange)
                                               : FDateTimeFormat;
    const auto formatted = [&] {
        if (!IsDateTimeAxis)
            return FormatFloat(format, Value);
        // Negative date-time values give an empty label.
        return Value >= 0 ? FormatDateTime(format, Value) : AnsiString();
    };
    // The texts are kept for one drawing number; with no chart or drawing number 0, each call
    // formats afresh.
    const unsigned drawing = FParentChart ? FParentChart->DrawingNumber() : 0;
    if (drawing == 0)
        return formatted();
    TFormattedLabels& kept = FFormattedLabels;
    // The kept texts are dropped whenever the drawing, the date-time flag or the format changes.
    if (kept.Drawing != drawing || kept.DateTime != IsDateTimeAxis || kept.Format != format) {
        kept.Drawing = drawing;
        kept.DateTime = IsDateTimeAxis;
        kept.Format = format;
        kept.Texts.clear();
    }
    // The key is the exact bit pattern of the value, so 0.0 and -0.0 are kept apart and no
    // floating-point comparison is needed.
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof Value);
    std::memcpy(&bits, &Value, sizeof bits);
    if (const auto found = kept.Texts.find(bits); found != kept.Texts.end())
        return found->second;
    AnsiString text = formatted();
    // Bounded for an axis that walks a long run of labels.
    if (kept.Texts.size() < 4096)
        kept.Texts.emplace(bits, text);
    return text;
}

AnsiString TChartAxis::LabelValue(double Value)
{
    AnsiString text = FormattedLabel(Value);
    // The chart's label event may rewrite the text, unless measuring has suspended it.
    if (FParentChart && !FSuspendGetLabel && FParentChart->OnGetAxisLabel)
        FParentChart->OnGetAxisLabel(this, nullptr, -1, text);
    // With multi-line labels every space becomes a line break, so "12 Jan" is written on two
    // lines.
    if (FLabelsMultiLine)
        text = ReplaceChar(text, ' ', RirLineSeparator);
    return text;
}

int TChartAxis::MultiLineWidth(const AnsiString& Text, int& NumLines) const
{
    NumLines = 0;
    // Without a chart or canvas the width is 0 and no lines are counted.
    if (!FParentChart || !FParentChart->Canvas)
        return 0;
    return FParentChart->MultiLineTextWidth(Text, NumLines);
}

int TChartAxis::InternalLabelSize(double Value, bool IsWidth)
{
    const AnsiString text = LabelValue(Value);
    // A width across upright text, or a height across flat text, is the font height times the line
    // count; two lines at font height 13 give 26.
    if ((IsWidth && IsRightAngle(FLabelsAngle)) || (!IsWidth && IsFlatAngle(FLabelsAngle))) {
        // The label's height across: its lines count, its width does not.
        TCanvas3D* canvas = ChartCanvas();
        return canvas && FParentChart ? canvas->GetFontHeight() * LineCount(text) : 0;
    }
    int lines = 0;
    return MultiLineWidth(text, lines);
}

int TChartAxis::MaxLabelsWidth()
{
    TCanvas3D* canvas = ChartCanvas();
    if (!canvas)
        return 0;
    int lines = 0;
    // Items replace every other label, so the widest item text wins, each measured in its own
    // font.
    if (FItems->Count() > 0) {
        int widest = 0;
        for (int i = 0; i < FItems->Count(); ++i) {
            TAxisItem* item = FItems->Get(i);
            canvas->AssignFont(item->Font());
            widest = std::max(widest, MultiLineWidth(item->Text(), lines));
        }
        return widest;
    }
    switch (CalcLabelStyle()) {
    case talValue: {
        const bool suspended = FSuspendGetLabel;
        // The label event is suspended while measuring and restored before returning.
        FSuspendGetLabel = true;
        double lo = ScaleMinimum;
        double hi = ScaleMaximum;
        // The ends are rounded down to whole steps as the label loop rounds them; a minimum of
        // 23.7 with step 5 becomes 20.
        if ((IsDateTimeAxis && FExactDateTime) || FRoundFirstLabel) {
            const double step = CalcIncrement();
            if (step != 0) {
                lo = std::trunc(lo / step) * step;
                hi = std::trunc(hi / step) * step;
            }
        }
        int w = std::max(MultiLineWidth(LabelValue(lo), lines), MultiLineWidth(LabelValue(hi), lines));
        // The ends alone can be narrower than the labels between them ("24" and "30" around "29,5"),
        // and a band sized by the ends lets those labels run into the title. Walk the values the
        // label loop prints, from the same first value down by the same step; calendar steps and
        // logarithmic scales keep the ends.
        const double step = CalcIncrement();
        // The walk runs only on a linear, non-date scale with a real range, a positive step and
        // fewer than kMaxMeasuredLabels steps.
        if (!FLogarithmic && !IsDateTimeAxis && !ScaleRangeIsZero && ScaleMinimum < ScaleMaximum && step > 0
            && std::fabs(ScaleRange / step) < kMaxMeasuredLabels) {
            double value = ScaleMaximum;
            if (FRoundFirstLabel && FloatToStr(ScaleMinimum) != FloatToStr(ScaleMaximum))
                value = std::trunc(ScaleMaximum / step) * step;
            while (value > ScaleMaximum)
                value -= step;
            // For a non-negative minimum the bound sits just below it, so a label equal to the
            // minimum still counts despite rounding; a negative minimum is used as it is.
            const double bound = ScaleMinimum < 0 ? ScaleMinimum : (ScaleMinimum - 1e-12) / (1 + 1e-12);
            for (int turn = 0; value >= bound && turn < kMaxMeasuredLabels; ++turn) {
                w = std::max(w, MultiLineWidth(LabelValue(value), lines));
                value -= step;
            }
        }
        FSuspendGetLabel = suspended;
        // One space width is added as padding.
        return w + canvas->TextWidth(" ");
    }
    case talMark: return FParentChart->MaxMarkWidth();
    case talText: return FParentChart->MaxTextWidth();
    default: return 0;
    }
}

int TChartAxis::InternalCalcSize(TRirFont* AFont, int AAngle, int FixedSize, const AnsiString& Text)
{
    // A fixed size set on the axis wins over any measurement.
    if (FixedSize != 0)
        return FixedSize;
    TCanvas3D* canvas = ChartCanvas();
    if (!canvas)
        return 0;
    canvas->AssignFont(AFont);
    // Across a horizontal axis flat text takes the font height, and across a vertical axis upright
    // text does. Otherwise the size is the text width, or the widest label when no text is given.
    const bool heightAcross = FHorizontal ? IsFlatAngle(AAngle) : IsRightAngle(AAngle);
    if (heightAcross)
        return canvas->GetFontHeight();
    if (Text.IsEmpty())
        return MaxLabelsWidth();
    int lines = 0;
    return MultiLineWidth(Text, lines);
}

int TChartAxis::SizeLabels()
{
    const int size = InternalCalcSize(LabelsFont(), FLabelsAngle, FLabelsSize, AnsiString());
    // Alternating labels use two rows, so their band is twice as deep.
    return FLabelsAlternate ? 2 * size : size;
}

// ---------------------------------------------------------------------------------------------------
// The labels of one drawing

void TChartAxis::AddTick(int APos)
{
    TickPixels.push_back(APos);
}

void TChartAxis::DrawLabels(LabelRun& Run)
{
    // With items, only the items are labelled.
    if (FItems->Count() > 0) {
        DrawItemLabels(Run);
        return;
    }
    const TAxisLabelStyle style = CalcLabelStyle();
    if (style == talNone)
        return;
    Run.Canvas->AssignFont(LabelsFont());
    Run.Step = CalcIncrement();
    Run.StepKind = dtNone;
    // The step kind starts at the kind of the desired increment and climbs until its length
    // reaches the computed step, stopping at one year.
    if (IsDateTimeAxis && FExactDateTime && FDesiredIncrement != 0) {
        int kind = FindDateTimeStep(FDesiredIncrement);
        while (kind < dtOneYear && DateTimeStep[kind] < Run.Step)
            ++kind;
        Run.StepKind = static_cast<TDateTimeStep>(kind);
    }
    // Calendar steps of half a month to a year pass this check without a positive step.
    const bool calendarStep = Run.StepKind >= dtHalfMonth && Run.StepKind <= dtOneYear;
    // Nothing is labelled without a usable step or when the scale is inverted.
    if (!(Run.Step > 0 || calendarStep) || !(ScaleMinimum <= ScaleMaximum))
        return;
    switch (style) {
    case talValue:
        // The next-label event goes first; when DrawNextLabels returns false, the default loops
        // run.
        if (FParentChart && FParentChart->OnGetNextAxisLabel && DrawNextLabels(Run))
            break;
        // Powers of the base are used only when no increment is asked for.
        if (FLogarithmic && FDesiredIncrement == 0)
            DrawLogLabels(Run);
        else
            DrawValueLabels(Run);
        break;
    case talText:
        if (IsDepthAxis)
            DrawSeriesTitleLabels(Run);
        else
            DrawPointLabels(Run, style);
        break;
    case talMark: DrawPointLabels(Run, style); break;
    default: break;
    }
}

void TChartAxis::DrawLabelAtValue(LabelRun& Run, double Value)
{
    const int p = CalcPosValue(Value);
    // Values off the axis are skipped unless labels on the axis ends are allowed.
    if (!(FLabelsOnAxis || (StartPixel < p && p < EndPixel)))
        return;
    Run.Drew = true;
    // With ticks on labels only, the tick is added in DrawTextAt instead, so ticks appear only
    // under written labels.
    if (!FTickOnLabelsOnly)
        AddTick(p);
    if (Labels())
        DrawTextAt(Run, p, LabelValue(Value), nullptr);
}

void TChartAxis::DrawValueLabels(LabelRun& Run)
{
    const double step = Run.Step;
    // The ratio must stay below kMaxLabelSteps; a zero step gives an infinite ratio, so nothing is
    // drawn.
    if (!(std::fabs(ScaleRange / step) < kMaxLabelSteps))
        return;

    double value;
    // The first value is a rounded date for exact steps of a day or more, or the maximum cut down
    // to a whole step. For example, 97 with step 10 gives 90. Otherwise it is the maximum itself.
    if (IsDateTimeAxis && FExactDateTime && Run.StepKind != dtNone && Run.StepKind >= dtOneDay)
        value = RirRoundDate(ScaleMaximum, Run.StepKind);
    else if (FRoundFirstLabel && FloatToStr(ScaleMinimum) != FloatToStr(ScaleMaximum))
        value = std::trunc(ScaleMaximum / step) * step;
    else
        value = ScaleMaximum;

    // Any first value above the maximum is stepped down until it fits.
    for (int turn = 0; value > ScaleMaximum && turn < kMaxLabelSteps; ++turn)
        IncDecDateTime(false, value, step, Run.StepKind);

    // A zero range gets a single label.
    if (ScaleRangeIsZero) {
        DrawLabelAtValue(Run, value);
        return;
    }
    double below = value;
    IncDecDateTime(false, below, step, Run.StepKind);
    // When one step down does not change the printed value, the step is lost in precision and only
    // one label is drawn.
    if (std::fabs(ScaleMaximum - ScaleMinimum) < 1e-10 || FloatToStr(value) == FloatToStr(below)) {
        DrawLabelAtValue(Run, value);
        return;
    }

    const double bound = ScaleMinimum < 0 ? ScaleMinimum : (ScaleMinimum - 1e-12) / (1 + 1e-12);
    // From the first value the loop steps down to the bound.
    for (int turn = 0; value >= bound && turn < kMaxLabelSteps; ++turn) {
        DrawLabelAtValue(Run, value);
        IncDecDateTime(false, value, step, Run.StepKind);
    }
}

void TChartAxis::DrawLogLabels(LabelRun& Run)
{
    // A zero range draws no logarithmic labels.
    if (ScaleMinimum == ScaleMaximum)
        return;
    double minimum = ScaleMinimum;
    double first;
    // The first label is at a rounded power. A zero minimum is replaced by 0.1, and a negative one
    // by a rounded power of 1e-10.
    if (minimum > 0)
        first = RoundLogPower(minimum);
    else {
        minimum = minimum == 0 ? 0.1 : RoundLogPower(1e-10);
        first = minimum;
    }
    const double base = FLogarithmicBase;

    // Minor grid lines start at the axis end: a tick one power below the first label.
    if (FMinorGrid->Visible() && first >= minimum) {
        // For example, minimum 5 with base 10 gives 10 to the power of about -0.3, which is about
        // 0.5, one power below.
        const double below = std::pow(base, std::log(minimum) / std::log(base) - 1);
        if (below < minimum)
            AddTick(CalcPosValue(below));
    }

    Run.Drew = false;
    // Each label is the previous one times the base, for example 1, 10, 100.
    if (base > 1) {
        double value = first;
        for (int turn = 0; value <= ScaleMaximum && turn < kMaxLabelSteps; ++turn) {
            if (value >= minimum)
                DrawLabelAtValue(Run, value);
            value *= base;
        }
    }
    // When no power fits, as in a range within one power, labels are added at steps of first /
    // base. For example, first 1 and base 10 give 1, 1.1, 1.2 and so on.
    if (!Run.Drew) {
        // The adding run, with the same limit on its number of steps as the linear labels.
        const double step = first / base;
        if (step > 0 && (ScaleMaximum - first) / step < kMaxLabelSteps) {
            double value = first;
            for (int turn = 0; value <= ScaleMaximum && turn < kMaxLabelSteps; ++turn) {
                if (value >= minimum)
                    DrawLabelAtValue(Run, value);
                value += step;
            }
        }
    }

    // A tick is still added at the first power when it lies past the maximum and the minor grid is
    // on.
    if (FMinorGrid->Visible() && first > ScaleMaximum)
        AddTick(CalcPosValue(first));
}

bool TChartAxis::DrawNextLabels(LabelRun& Run)
{
    double value = ScaleMinimum;
    bool stop = true;
    for (int index = 0; index < kMaxNextLabels; ++index) {
        // The event gets the index and the value: ScaleMinimum first, then whatever the event set
        // last time. It sets stop to end the run.
        FParentChart->OnGetNextAxisLabel(this, index, value, stop);
        // Stopping at index 0 returns false, so the default labels are drawn instead.
        if (stop)
            return index > 0;
        // A value more than 1e-7 outside the scale ends the run, and the labels already drawn
        // stand.
        if (value < ScaleMinimum - 1e-7 || value > ScaleMaximum + 1e-7)
            break;
        DrawLabelAtValue(Run, value);
    }
    return true;
}

void TChartAxis::DrawPointLabels(LabelRun& Run, TAxisLabelStyle Style)
{
    // The series list lives only for this run and is emptied at the end.
    AxisSeries.clear();
    for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* s = FParentChart->GetSeries(i);
        if (s->Active() && s->AssociatedToAxis(this))
            AxisSeries.push_back(s);
    }
    // The index range is the union of the visible ranges; first stays -1 when no series shows
    // anything, and then the loop does not run.
    int first = -1;
    int last = -1;
    for (TChartSeries* s : AxisSeries) {
        s->CalcFirstLastVisibleIndex();
        // A series with nothing visible adds no index.
        if (s->FirstVisibleIndex < 0)
            continue;
        first = first < 0 ? s->FirstVisibleIndex : std::min(first, s->FirstVisibleIndex);
        last = std::max(last, s->LastVisibleIndex);
    }

    TCanvas3D* canvas = Run.Canvas;
    Run.HasLast = false;
    // At each point index, the first series with non-empty text, after the label event, gives the
    // text. It also gives the value: X on a horizontal axis, Y on a vertical one.
    for (int t = std::max(first, 0); first >= 0 && t <= last; ++t) {
        AnsiString text;
        double value = 0;
        bool found = false;
        for (TChartSeries* s : AxisSeries) {
            if (s->FirstVisibleIndex < 0 || t < s->FirstVisibleIndex || t > s->LastVisibleIndex
                || t >= s->Count())
                continue;
            text = Style == talMark ? s->GetMarkText(t) : s->GetXLabel(t);
            if (FParentChart->OnGetAxisLabel)
                FParentChart->OnGetAxisLabel(this, s, t, text);
            if (!text.IsEmpty()) {
                value = FHorizontal ? s->XValues()->GetValue(t) : s->YValues()->GetValue(t);
                found = true;
                break;
            }
        }
        if (!found || value < ScaleMinimum || value > ScaleMaximum)
            continue;
        const int p = CalcPosValue(value);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (!Labels())
            continue;

        // The overlap rule: a label is drawn only clear of the last one drawn.
        int lines = 0;
        canvas->AssignFont(LabelsFont());
        const int width = MultiLineWidth(text, lines);
        // Along a vertical axis flat text takes its height, and along a horizontal axis upright
        // text does; otherwise the width counts.
        const bool across = !FHorizontal ? !IsRightAngle(FLabelsAngle) : IsRightAngle(FLabelsAngle);
        const int s = across ? canvas->GetFontHeight() * lines : width;
        int half = s / 2;
        // The first label, and every label when the separation is 0, skips the test. Separation
        // widens the half-extent by a percentage; size 40 with separation 10 gives (40 + 8) / 2 =
        // 24.
        if (Run.HasLast && FLabelsSeparation > 0) {
            half = (s + static_cast<int>(s * 0.02 * FLabelsSeparation)) / 2;
            // A label is clear only if its near edge stays beyond the far edge of the last drawn
            // label, on whichever side it lies.
            const bool clear = p < Run.LastPos ? p + half <= Run.LastPos - Run.LastHalf
                                               : p - half >= Run.LastPos + Run.LastHalf;
            if (!clear)
                continue;
        }
        Run.HasLast = true;
        Run.LastPos = p;
        Run.LastHalf = half;
        DrawTextAt(Run, p, text, nullptr);
    }
    AxisSeries.clear();
}

void TChartAxis::DrawSeriesTitleLabels(LabelRun& Run)
{
    // Nothing is labelled with no active series.
    if (FParentChart->CountActiveSeries() == 0)
        return;
    const double lo = std::trunc(ScaleMinimum);
    const double hi = std::trunc(ScaleMaximum);
    int turn = 0;
    for (double t = lo; t <= hi && turn < kMaxLabelSteps; t += 1, ++turn) {
        // Slot t is centred at ScaleMaximum - t - 0.5, so the slots run in reverse. For example, a
        // scale of 0 to 3 places t 0 to 3 at 2.5, 1.5, 0.5 and -0.5.
        const int p = CalcPosValue(ScaleMaximum - t - 0.5);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (!Labels())
            continue;
        const int index = static_cast<int>(t);
        AnsiString text = FParentChart->SeriesTitleLegend(index, true);
        if (FParentChart->OnGetAxisLabel)
            FParentChart->OnGetAxisLabel(this, nullptr, index, text);
        DrawTextAt(Run, p, text, nullptr);
    }
}

void TChartAxis::DrawItemLabels(LabelRun& Run)
{
    for (int i = 0; i < FItems->Count(); ++i) {
        TAxisItem* item = FItems->Get(i);
        const double v = item->Value();
        // Items are tested against the set minimum and maximum, not the scale.
        if (v < FMinimum || v > FMaximum)
            continue;
        const int p = CalcPosValue(v);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        // Hidden items still get their tick, and an item without text shows its formatted value.
        if (item->Visible())
            DrawTextAt(Run, p, item->Text().IsEmpty() ? LabelValue(v) : item->Text(), item);
    }
}

void TChartAxis::DrawTextAt(LabelRun& Run, int APos, const AnsiString& Text, TRirCustomShape* Format)
{
    if (FTickOnLabelsOnly)
        AddTick(APos);
    TCanvas3D* canvas = Run.Canvas;
    canvas->AssignFont(Format ? Format->Font() : LabelsFont());
    canvas->Brush->SetStyle(bsClear);
    if (IsDepthAxis) {
        canvas->SetTextAlign(DepthAxisAlign());
        // On the near side the depth labels move left by 2 plus half the width of "W".
        const int x = FOtherSide ? LabelsPixel : LabelsPixel - 2 - canvas->TextWidth("W") / 2;
        int z = APos;
        TView3DOptions* view = FParentChart->View3DOptions();
        // Orthogonal views and rotation 360 move the text half a font height in z so it centres on
        // its tick.
        if (view && (view->Orthogonal() || view->Rotation() == 360))
            z -= canvas->GetFontHeight() / 2;
        canvas->TextOut3D(x, DepthAxisPos(), z, Text);
        ++Run.Placed;
        return;
    }
    int labelsPixel = LabelsPixel;
    // With alternating labels, the labels placed first, third, fifth and so on move outward by a
    // font height on horizontal axes or by the widest label on vertical axes; the rest stay at
    // LabelsPixel.
    if (FLabelsAlternate && Run.Placed % 2 == 0)
        labelsPixel = Outward(labelsPixel, FHorizontal ? canvas->GetFontHeight() : MaxLabelsWidth());
    ++Run.Placed;
    if (FHorizontal)
        DrawAxisLabel(APos, labelsPixel, FLabelsAngle, Text, Format);
    else
        DrawAxisLabel(labelsPixel, APos, FLabelsAngle, Text, Format);
}

// ---------------------------------------------------------------------------------------------------
// Writing one label

void TChartAxis::DrawAxisLabel(int X, int Y, int Angle, const AnsiString& Text, TRirCustomShape* Format)
{
    TCanvas3D* canvas = ChartCanvas();
    if (!canvas)
        return;
    // Without a format of its own a label uses the items' shared format.
    if (!Format)
        Format = FItems->Format();

    const int f = canvas->GetFontHeight();
    const int half = f / 2;
    const bool left = !FHorizontal && !FOtherSide;
    const bool right = !FHorizontal && FOtherSide;
    const bool bottom = FHorizontal && !FOtherSide;
    // The alignment of this side, and of the other side.
    auto sideAlign = [&](bool other) {
        // On a vertical axis, left-axis text ends against the axis and right-axis text starts at
        // it; on a horizontal axis the text is centred, and an axis above the chart aligns it by
        // its bottom. Passing true gives the other side's alignment.
        if (!FHorizontal)
            return (left != other) ? TA_RIGHT : TA_LEFT;
        return (bottom != other) ? TA_CENTER : TA_CENTER | TA_BOTTOM;
    };

    int align = TA_LEFT;
    switch (Angle) {
    case 0:
    case 360:
        align = sideAlign(false);
        if (!FHorizontal) {
            // Opposite alignment anchors the text at the far edge of the label band, one band size
            // away.
            if (FLabelsAlign == alOpposite) {
                if (left) {
                    align = TA_LEFT;
                    X -= SizeLabels();
                } else {
                    align = TA_RIGHT;
                    X += SizeLabels();
                }
            }
            // With the block shift below, this centres the text on the tick. For one line with
            // font 14 at Y 100: half gives 93, the shift gives 79, and the loop adds 14, so the
            // text starts at 93 and ends at 107.
            Y -= half;
        }
        break;
    case 180:
        align = sideAlign(true);
        if (!FHorizontal)
            Y += half;
        break;
    case 90:
        if (!FHorizontal)
            align = left ? TA_CENTER | TA_BOTTOM : TA_CENTER;
        else {
            align = bottom ? TA_RIGHT : TA_LEFT;
            X -= half;
        }
        break;
    case 270:
        if (!FHorizontal)
            align = left ? TA_CENTER : TA_CENTER | TA_BOTTOM;
        else {
            align = bottom ? TA_LEFT : TA_RIGHT;
            X += half;
        }
        break;
    case 45:
        align = TA_LEFT;
        if (FHorizontal) {
            int d;
            if (bottom) {
                int lines = 0;
                // Text at 45 degrees below the axis shifts left and down by its width times sin
                // 45; above the axis it shifts by the width of "Wj".
                d = RirRoundPixel(MultiLineWidth(Text, lines) * std::sin(45 * RirPiStep));
                X -= d;
                Y += d;
            } else {
                d = canvas->TextWidth("Wj");
                X -= d;
                Y -= d;
            }
        }
        break;
    default: align = TA_LEFT; break;
    }

    std::vector<AnsiString> lines = SplitLines(Text);
    int n = static_cast<int>(lines.size());
    // At 180 and 270 the line step is negative, so the lines stack the other way.
    const int g = (Angle == 180 || Angle == 270) ? -f : f;
    // The position is moved back by one step or by the whole block, so the loop's first step lands
    // on the first line.
    if (FHorizontal) {
        if (Angle == 0 || Angle == 360)
            Y -= FOtherSide ? g * n : g;
        else if (Angle == 180)
            Y -= FOtherSide ? g : g * n;
        else if (IsRightAngle(Angle))
            X -= RirRoundPixel(g * 0.5 * (n + 1));
    } else {
        if (Angle == 0 || Angle == 360 || Angle == 180)
            Y -= RirRoundPixel(g * 0.5 * (n + 1));
        else if (Angle == 90)
            X -= right ? g : g * n;
        else if (Angle == 270)
            X -= right ? g * n : g;
    }

    // A box is drawn only for a format that is not transparent. It is as wide as the text and n
    // lines high, moved up for bottom alignment and left or centred per the alignment. It is then
    // widened by half a "W" on each side and projected when there is depth.
    if (Format && !Format->Transparent()) {
        int widest = 0;
        int count = 0;
        widest = MultiLineWidth(Text, count);
        const int height = f * n;
        TRect box(X, Y + g, X + widest, Y + g + height);
        if (align & TA_BOTTOM) {
            box.Top -= height;
            box.Bottom -= height;
        }
        // Masking with TA_CENTER leaves TA_LEFT, TA_RIGHT or TA_CENTER.
        const int horizontal = align & TA_CENTER;
        if (horizontal == TA_RIGHT) {
            box.Left = X - widest;
            box.Right = X;
        } else if (horizontal == TA_CENTER) {
            box.Left = X - widest / 2;
            box.Right = box.Left + widest;
        }
        const int w = canvas->TextWidth("W") / 2;
        box.Left -= w;
        box.Right += w;
        if (DepthPixel != 0)
            box = canvas->CalcRect3D(box, DepthPixel);
        Format->DrawRectRotated(box, Angle, DepthPixel);
        // The font is set again and the brush cleared after the box, so the text has no
        // background.
        canvas->AssignFont(Format->Font());
        canvas->Brush->SetStyle(bsClear);
    }

    canvas->SetTextAlign(align);
    AnsiString text = Text;
    int z = DepthPixel;
    // The handler may move the label, change its text, which is split again, or cancel it.
    if (OnDrawLabel) {
        bool draw = true;
        OnDrawLabel(this, X, Y, z, text, draw);
        if (!draw)
            return;
        lines = SplitLines(text);
        n = static_cast<int>(lines.size());
    }

    for (const AnsiString& line : lines) {
        // Flat lines may take an exponent; every other angle is rotated.
        if (Angle == 0 || Angle == 360) {
            Y += g;
            if (FLabelsExponent)
                DrawExponentLabel(X, Y, z, line);
            else
                canvas->TextOut3D(X, Y, z, line);
            continue;
        }
        if (Angle == 180)
            Y += g;
        else if (IsRightAngle(Angle))
            X += g;
        canvas->RotateLabel3D(X, Y, z, line, Angle);
    }
}

void TChartAxis::DrawExponentLabel(int X, int Y, int Z, const AnsiString& Text)
{
    TCanvas3D* canvas = ChartCanvas();
    // The text splits at the first E or e; text without one is written plainly.
    int at = 0;
    for (int i = 1; i <= Text.Length(); ++i)
        if (Text[i] == 'E' || Text[i] == 'e') {
            at = i;
            break;
        }
    if (at == 0) {
        canvas->TextOut3D(X, Y, Z, Text);
        return;
    }
    const AnsiString mantissa = Text.SubString(1, at - 1);
    const AnsiString exponent = Text.SubString(at + 1, Text.Length() - at);
    const int f = canvas->GetFontHeight();
    const int mantissaWidth = canvas->TextWidth(mantissa);
    TFont* font = canvas->Font;
    const int size = font->Size();
    const int align = canvas->GetTextAlign() & TA_CENTER;

    // The exponent is drawn at three quarters of the size (12 becomes 9) and raised by about half
    // a font height less 2. When left-aligned it follows the mantissa; for any other alignment it
    // sits at X and the mantissa moves left of it.
    font->SetSize(size - size / 4);
    const int exponentWidth = canvas->TextWidth(exponent);
    const int exponentY = Y - (f - 1) / 2 + 2;
    if (align == TA_LEFT) {
        canvas->TextOut3D(X + mantissaWidth + 1, exponentY, Z, exponent);
        // The full size is restored before the mantissa is written.
        font->SetSize(size);
        canvas->TextOut3D(X, Y, Z, mantissa);
    } else {
        canvas->TextOut3D(X, exponentY, Z, exponent);
        font->SetSize(size);
        canvas->TextOut3D(X - exponentWidth - 1, Y, Z, mantissa);
    }
}
