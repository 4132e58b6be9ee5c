// The step between value labels: the smallest regular step (1-2-5 times a power of ten, a power
// of the logarithmic base, or a standard date-time step) at which the labels still fit.

#include "chart/engine/RirEngine.h"

#include <algorithm>
#include <cmath>

namespace {

// No step search grows a step more often than this; the regular sequences reach any double range
// within about a thousand steps.
constexpr int kMaxStepGrowth = 10000;
// Neighbouring labels compared when a step is checked for labels that read the same; an axis
// never has room for more.
constexpr int kMaxComparedLabels = 1000;

// The time steps a reader counts labels in, below one day. The step table alone leaps from one
// minute to five and from two hours to six: a recording of eight minutes would get one label at
// five minutes where labels every two or four minutes fit, so the round steps in between are
// taken too, and no step is more than twice the one below it.
constexpr double kTimeLabelSteps[]
    = {1.0 / 86400, 2.0 / 86400, 3.0 / 86400, 4.0 / 86400, 5.0 / 86400, 10.0 / 86400, 15.0 / 86400,
        20.0 / 86400, 30.0 / 86400, 1.0 / 1440, 2.0 / 1440, 3.0 / 1440, 4.0 / 1440, 5.0 / 1440, 10.0 / 1440,
        15.0 / 1440, 20.0 / 1440, 30.0 / 1440, 1.0 / 24, 2.0 / 24, 3.0 / 24, 4.0 / 24, 6.0 / 24, 12.0 / 24};

} // namespace

double TChartAxis::NextLabelStep(double Value)
{
    if (!std::isfinite(Value))
        return Value;
    if (Value < 1e-300)
        return 1e-300;
    // Mantissa in [1, 10) and its power of ten; the 1-2-5 step of the mantissa, scaled back.
    double scale = std::pow(10.0, std::floor(std::log10(Value)));
    double x = Value / scale;
    if (x >= 10) {
        x /= 10;
        scale *= 10;
    } else if (x < 1) {
        x *= 10;
        scale /= 10;
    }
    double next = x < 2 ? 2 : x < 5 ? 5 : 10;
    // A mantissa a hair below 2, 5 or 10 in binary may give back the value itself: one notch up.
    if (!(next * scale > Value))
        next = next == 2 ? 5 : next == 5 ? 10 : 20;
    return next * scale;
}

double TChartAxis::NextTimeLabelStep(double Value)
{
    if (Value >= DateTimeStep[dtOneYear])
        return Value * 2;
    // Below a second the steps are 1-2-5 of days, up to the second itself: a step of 1.728
    // seconds would label odd times.
    if (Value < DateTimeStep[dtOneSecond])
        return std::min(NextLabelStep(Value), DateTimeStep[dtOneSecond]);
    for (double step : kTimeLabelSteps)
        if (step > Value)
            return step;
    return NextDateTimeStep(Value);
}

double TChartAxis::RoundLogPower(double Value) const
{
    return std::pow(FLogarithmicBase, RirRoundPixel(std::log(Value) / std::log(FLogarithmicBase)));
}

double TChartAxis::CalcIncrement()
{
    const int s = std::max(
        InternalLabelSize(ScaleMaximum, FHorizontal), InternalLabelSize(ScaleMinimum, FHorizontal));
    double step = CalcXYIncrement(s);
    if (FLabelsAlternate)
        step = FLogarithmic ? step / FLogarithmicBase : step * 0.5;
    return DistinctLabelStep(step);
}

double TChartAxis::DistinctLabelStep(double Step)
{
    // A step finer than the format tells apart (a zoom into tenths of a degree on labels of whole
    // degrees, seconds split on labels of whole seconds) writes one text many times over; the
    // next wider step is taken until neighbours differ, at most one past the range, which leaves
    // one label. Logarithmic labels step by powers and never repeat.
    if (FLogarithmic || !(Step > 0) || ScaleRangeIsZero || !(ScaleMinimum < ScaleMaximum))
        return Step;
    for (int turn = 0; turn < kMaxStepGrowth && Step <= ScaleRange; ++turn) {
        // The values the label loop writes: from the maximum (or the step's multiple below it) down.
        double value = ScaleMaximum;
        if (FRoundFirstLabel && FloatToStr(ScaleMinimum) != FloatToStr(ScaleMaximum))
            value = std::trunc(ScaleMaximum / Step) * Step;
        while (value > ScaleMaximum)
            value -= Step;
        bool repeats = false;
        AnsiString above = FormattedLabel(value);
        for (int i = 0; i < kMaxComparedLabels && !repeats; ++i) {
            value -= Step;
            if (value < ScaleMinimum)
                break;
            const AnsiString text = FormattedLabel(value);
            repeats = !text.IsEmpty() && text == above;
            above = text;
        }
        if (!repeats)
            break;
        Step = IsDateTimeAxis ? NextTimeLabelStep(Step) : NextLabelStep(Step);
    }
    return Step;
}

double TChartAxis::CalcXYIncrement(int MaxLabelSize)
{
    int n = 1;
    int s = 0;
    if (MaxLabelSize >= 1) {
        s = MaxLabelSize;
        if (FLabelsSeparation > 0)
            s += RirRoundPixel(FLabelsSeparation * 0.01 * s);
        n = RirRoundPixel(static_cast<double>(AxisSize) / s);
    }
    const double step = CalcLabelsIncrement(n);
    return IsDateTimeAxis ? SeparatedTimeStep(step, s) : step;
}

double TChartAxis::SeparatedTimeStep(double Step, int LabelPitch)
{
    // The label count above is rounded on both sides, and lets labels stand closer than their
    // size and separation ask: on a narrow time axis 8 pixels apart where 22 were asked. The next
    // round step is taken until neighbours keep that distance; a step past the range would leave
    // one label at most, and the last one within it stays.
    if (LabelPitch < 1 || !(Step > 0) || !(ScaleRange > 0) || AxisSize < 1)
        return Step;
    for (int turn = 0; turn < kMaxStepGrowth; ++turn) {
        if (AxisSize * Step >= LabelPitch * ScaleRange)
            break;
        const double next = NextTimeLabelStep(Step);
        if (!(next <= ScaleRange))
            break;
        Step = next;
    }
    return Step;
}

double TChartAxis::CalcLabelsIncrement(int MaxNumLabels)
{
    if (MaxNumLabels < 1)
        return IsDateTimeAxis ? DateTimeStep[dtOneMicroSecond] : MinAxisIncrement;
    if (IsDateTimeAxis)
        return CalcDateTimeIncrement(MaxNumLabels);

    double r;
    if (FDesiredIncrement > 0)
        r = FDesiredIncrement;
    else if (ScaleRange == 0)
        r = 1;
    else {
        r = std::fabs(ScaleRange) / (MaxNumLabels + 1);
        if (FLogarithmic)
            r = RoundLogPower(r);
    }

    // Point indexes are never split by a label step on the axis of a series' X (or Y) positions
    // when they fit anyway.
    if (ScaleRange >= 1 && FParentChart) {
        for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
            TChartSeries* s = FParentChart->GetSeries(i);
            if (!s->Active() || !s->AssociatedToAxis(this))
                continue;
            const bool showsNonMandatory = FHorizontal ? s->YIsMandatory() : !s->YIsMandatory();
            if (showsNonMandatory && s->Count() <= MaxNumLabels) {
                r = std::max(r, 1.0);
                break;
            }
        }
    }

    if (FLabelsSeparation > 0) {
        // A base below 1 would shrink the step on every turn; its inverse grows it the same way.
        const double logGrowth = std::max(FLogarithmicBase, 1.0 / FLogarithmicBase);
        for (int turn = 0; turn < kMaxStepGrowth; ++turn) {
            bool grow;
            if (std::fabs(ScaleRange / r) >= 2147483647.0)
                grow = true;
            else
                grow = RirRoundPixel(ScaleRange / r) > MaxNumLabels;
            if (!grow)
                break;
            r = FLogarithmic ? r * logGrowth : NextLabelStep(r);
            if (r > ScaleRange || std::isinf(r))
                break;
        }
    }

    if (std::isinf(r))
        return ScaleRange;
    return std::max(r, MinAxisIncrement);
}

double TChartAxis::CalcDateTimeIncrement(int MaxNumLabels)
{
    const double micro = DateTimeStep[dtOneMicroSecond];
    double r = std::max(micro, FDesiredIncrement);
    if (r > 0 && MaxNumLabels > 0) {
        if (ScaleRange / r > 1e6)
            r = ScaleRange / 1e6;
        for (int turn = 0; turn < kMaxStepGrowth; ++turn) {
            if (RirRoundPixel(ScaleRange / r) <= MaxNumLabels)
                break;
            const double next = NextTimeLabelStep(r);
            // With room for two labels or more a round step within the range always fits. With room
            // for one the next step may be longer than the range and leave no label in it at all,
            // while the last one within it gives more labels than fit: a step of the whole range
            // labels one point of it, and its labels never crowd.
            if (next > ScaleRange && r <= ScaleRange && MaxNumLabels >= 1) {
                r = ScaleRange;
                break;
            }
            r = next;
        }
    }
    return std::max(micro, r);
}

void TChartAxis::IncDecDateTime(bool Increment, double& Value, double AnIncrement, TDateTimeStep Step) const
{
    const bool exact = FExactDateTime && IsDateTimeAxis && Step >= dtHalfMonth && Step <= dtOneYear;
    RirDateTimeIncrement(exact, Increment, Value, AnIncrement, Step);
}
