#pragma once

// Axes of a chart: scaling and the value/pixel conversions, the label step, label texts and their
// layout, and the drawing of line, ticks, grids and title. Included through chart/engine/RirEngine.h
// only.

#include "chart/engine/RirCanvas.h"
#include "platform/rtl/Classes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class TChartAxis;
class TChartSeries;
class TCustomAxisPanel;
class TAxisGridPen;
class TAxisItems;

// The smallest label step and the smallest range an axis works with.
constexpr double MinAxisIncrement = 1e-12;
constexpr double MinAxisRange = 1e-10;
// Pixels by which the click rectangle of an axis is widened at the axis line.
constexpr int RirAxisClickGap = 3;

// The largest pixel coordinate the clamped value-to-pixel conversions return (either sign), so
// that far-away points still give coordinates the graphics layer accepts. Set by the unit's
// start-up.
extern int RirAxisPixelLimit;

// The value-to-pixel conversion of a linear axis with the axis' figures copied out: the pixels of
// XPosValue and YPosValue (Checked: of their clamped forms), inline, for loops over many values.
struct TLinearAxisMap {
    bool Zero = true; // no range: every value on Center
    int Center = 0;
    double Minimum = 0;
    double PerValue = 0;
    bool Inverted = false;
    bool Checked = false;
    int Start = 0;
    int End = 0;

    // Start + Offset without overflowing: the unclamped conversions may meet values far outside the
    // axis, and a wrapped pixel would land on the wrong side of the chart.
    static int AddPixels(int Start, std::int64_t Offset)
    {
        const std::int64_t sum = Start + Offset;
        if (sum > INT32_MAX)
            return INT32_MAX;
        if (sum < INT32_MIN)
            return INT32_MIN;
        return static_cast<int>(sum);
    }
    // The nearest pixel within the limit (NaN: 0), as RirRoundPixel rounds; without branches, so that
    // loops over many values do not wait on them.
    static int Clamped(double Pixel)
    {
        const double limit = RirAxisPixelLimit;
        double p = Pixel > limit ? limit : Pixel;
        p = p < -limit ? -limit : p;
        p = p == p ? p : 0.0;
        return static_cast<int>(NearbyIntSmall(p));
    }

    // On a horizontal axis: from the start pixel rightwards (inverted: from the end leftwards).
    int X(double Value) const
    {
        if (Zero)
            return Center;
        if (Checked) {
            const double t = (Value - Minimum) * PerValue;
            return Clamped(Inverted ? End - t : Start + t);
        }
        const int d = RirRoundPixel((Value - Minimum) * PerValue);
        return Inverted ? AddPixels(End, -std::int64_t(d)) : AddPixels(Start, d);
    }
    // On a vertical axis: from the end pixel upwards (inverted: from the start downwards).
    int Y(double Value) const
    {
        if (Zero)
            return Center;
        if (Checked) {
            const double t = (Value - Minimum) * PerValue;
            return Clamped(Inverted ? Start + t : End - t);
        }
        const int d = RirRoundPixel((Value - Minimum) * PerValue);
        return Inverted ? AddPixels(Start, d) : AddPixels(End, -std::int64_t(d));
    }
};

// Raised by the axis setters for settings they refuse; the setting keeps its old value.
KELVANOR_EXCEPTION(AxisException, Exception);

enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };
extern const TEnumInfo AxisLabelStyleNames;

enum TAxisLabelAlign { alDefault, alOpposite };
extern const TEnumInfo AxisLabelAlignNames;

// The chart's events while its axes label themselves.
using TAxisOnGetLabel
    = Event<void(TChartAxis* Sender, TChartSeries* Series, int ValueIndex, AnsiString& LabelText)>;
using TAxisOnGetNextLabel = Event<void(TChartAxis* Sender, int LabelIndex, double& LabelValue, bool& Stop)>;
// The axis' own event just before a label is written: it may move, change or suppress it.
using TAxisDrawLabelEvent
    = Event<void(TChartAxis* Sender, int& X, int& Y, int& Z, AnsiString& Text, bool& DrawLabel)>;
// Called before the grid lines of an axis are drawn (tools paint bands between them there).
using TAxisDrawGrids = Event<void(TChartAxis* Sender)>;

// The pen of the axis line.
class TChartAxisPen : public TChartPen {
    KELVANOR_CLASS(TChartAxisPen, TChartPen)
public:
    explicit TChartAxisPen(TNotifyEvent changeHandler = nullptr);
};

// The title box of an axis.
class TChartAxisTitle : public TRirCustomShape {
    KELVANOR_CLASS(TChartAxisTitle, TRirCustomShape)
public:
    explicit TChartAxisTitle(TCustomRirPanel* AOwner = nullptr);

    // Copies caption and angle, then the box.
    void Assign(TPersistent* Source) override;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    int Angle() const { return FAngle; }
    // Stored modulo 360.
    void SetAngle(int Value);

    // The angle the chart gives this axis' title; Angle is streamed only when it differs.
    int DefaultAngle = 0;
    bool IsAngleStored() const { return FAngle != DefaultAngle; }

private:
    AnsiString FCaption;
    int FAngle = 0;
};

// One axis of a chart: turns values into pixels and back and draws its line, ticks, grid, labels
// and title. The chart owns and draws its axes; series place their points through the axes they
// are bound to, and the axis editor and tools read and set them. The standard ones (bottom, top,
// left, right, depth, depth top) live outside the chart's custom-axes collection, the others
// inside it.
class TChartAxis : public TCollectionItem {
    KELVANOR_CLASS(TChartAxis, TCollectionItem)
public:
    using TCalcPosValue = int (TChartAxis::*)(double Value) const;

    // The chart is the collection's owner; with fewer than six axes in the chart's axis list the
    // axis is a standard axis and stays outside the collection. Without a collection the axis
    // belongs to no chart.
    explicit TChartAxis(TCollection* Collection);
    // A custom axis in the chart's custom-axes collection.
    explicit TChartAxis(TCustomAxisPanel* Chart);
    // Series bound to this axis as their custom axis go back to the standard axes.
    ~TChartAxis() override;

    void Assign(TPersistent* Source) override;

    // ---- settings

    // The settings are the axis' published properties: a change repaints the chart. Values are in
    // the units of the series on the axis (days for date-times); pixel sizes are screen pixels.

    // Both limits from the series at every repaint; the one-sided forms leave the other limit as set.
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool Value);
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool Value);
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool Value);
    // The pen of the axis line; the axis owns it, the setters copy the given pen (likewise for every
    // pen, font and title below).
    TChartAxisPen* Axis() const { return FAxis; }
    void SetAxis(TChartAxisPen* Value);
    // The number format (FormatFloat) of value labels, and the date-time format of labels on a
    // date-time axis (empty: chosen from the label step).
    const AnsiString& AxisValuesFormat() const { return FAxisValuesFormat; }
    void SetAxisValuesFormat(const AnsiString& Value);
    const AnsiString& DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const AnsiString& Value);
    // Date-time labels on whole days, months and years instead of at multiples of the step from the
    // maximum.
    bool ExactDateTime() const { return FExactDateTime; }
    void SetExactDateTime(bool Value);
    TAxisGridPen* Grid() const { return FGrid; }
    void SetGrid(TAxisGridPen* Value);
    // Grid lines between the labels instead of through them.
    bool GridCentered() const;
    void SetGridCentered(bool Value);
    // The smallest step between value labels (0: as many labels as fit); a larger one is taken where
    // the labels would not fit.
    double Increment() const { return FDesiredIncrement; }
    // Raises AxisException for a negative step.
    void SetDesiredIncrement(double Value);
    void SetIncrement(double Value) { SetDesiredIncrement(Value); }
    // The maximum at the start (left, bottom) instead of the end.
    bool Inverted() const { return FInverted; }
    virtual void SetInverted(bool Value);
    // Without repaint.
    void InternalSetInverted(bool Value) { FInverted = Value; }
    // Set by the chart for the standard axes; a custom axis is vertical unless set.
    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool Value);
    // On the top or right side of the chart area (labels outward there).
    bool OtherSide() const { return FOtherSide; }
    void SetOtherSide(bool Value);
    // Fixed labels at given values, drawn instead of the computed ones when any are set; owned.
    TAxisItems* Items() const { return FItems; }
    // Whether label texts are written (ticks are drawn either way).
    bool Labels() const;
    void SetLabels(bool Value);
    // alOpposite: the labels of a vertical axis line up on the outer edge of their band instead of
    // next to the axis.
    TAxisLabelAlign LabelsAlign() const { return FLabelsAlign; }
    void SetLabelsAlign(TAxisLabelAlign Value);
    // Labels in two staggered rows, so that twice as many fit.
    bool LabelsAlternate() const { return FLabelsAlternate; }
    void SetLabelsAlternate(bool Value);
    // Degrees counter-clockwise.
    int LabelsAngle() const { return FLabelsAngle; }
    // Stored modulo 360.
    void SetLabelsAngle(int Value);
    // Exponents of "1E5"-style labels written raised ("10" with a superscript 5).
    bool LabelsExponent() const { return FLabelsExponent; }
    void SetLabelsExponent(bool Value);
    // The labels' font; owned.
    TRirFont* LabelsFont() const;
    void SetLabelsFont(TRirFont* Value);
    // Value labels broken into lines at their spaces.
    bool LabelsMultiLine() const { return FLabelsMultiLine; }
    void SetLabelsMultiLine(bool Value);
    // Labels also on and beyond the ends of the axis; off, only those strictly inside are written.
    bool LabelsOnAxis() const { return FLabelsOnAxis; }
    void SetLabelsOnAxis(bool Value);
    // The free space between labels, in percent of a label's size: the step grows until it is there.
    int LabelsSeparation() const { return FLabelsSeparation; }
    // Raises AxisException for a negative percentage.
    void SetLabelsSeparation(int Value);
    // The width (height) in pixels of the label band; 0 measures the labels.
    int LabelsSize() const { return FLabelsSize; }
    void SetLabelsSize(int Value);
    // What the labels show: nothing, values, the points' marks or the points' texts; talAuto lets
    // the series on the axis choose.
    TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TAxisLabelStyle Value);
    // Values placed by their logarithm; the base only sets the label steps.
    bool Logarithmic() const { return FLogarithmic; }
    // Raises AxisException on a date-time axis or when the limits are negative.
    void SetLogarithmic(bool Value);
    double LogarithmicBase() const { return FLogarithmicBase; }
    // Raises AxisException for 1 and for bases <= 0.
    void SetLogarithmicBase(double Value);
    double Maximum() const { return FMaximum; }
    // Raise AxisException for a maximum below the minimum (or the reverse) unless the chart is
    // being read from a stream.
    void SetMaximum(double Value);
    double Minimum() const { return FMinimum; }
    void SetMinimum(double Value);
    // Both limits, swapped when needed, automatic scaling off.
    void SetMinMax(double AMin, double AMax);
    // Pixels kept free between the maximum (minimum) and its end of the axis, on top of the room
    // the series ask for.
    int MaximumOffset() const { return FMaximumOffset; }
    void SetMaximumOffset(int Value);
    int MinimumOffset() const { return FMinimumOffset; }
    void SetMinimumOffset(int Value);
    // Grid lines at the minor ticks; hidden unless made visible.
    TChartHiddenPen* MinorGrid() const { return FMinorGrid; }
    void SetMinorGrid(TChartHiddenPen* Value);
    // Minor ticks between two labels, and their length in pixels.
    int MinorTickCount() const { return FMinorTickCount; }
    void SetMinorTickCount(int Value);
    int MinorTickLength() const { return FMinorTickLength; }
    void SetMinorTickLength(int Value);
    TDarkGrayPen* MinorTicks() const { return FMinorTicks; }
    void SetMinorTicks(TDarkGrayPen* Value);
    // Where the axis starts and ends along the chart area, in percent of its width (height).
    double StartPosition() const { return FStartPosition; }
    void SetStartPosition(double Value);
    double EndPosition() const { return FEndPosition; }
    void SetEndPosition(double Value);
    // How far the axis line stands from its edge of the chart area, into the area, in PositionUnits
    // (percent of the area or pixels).
    double PositionPercent() const { return FPositionPercent; }
    void SetPositionPercent(double Value);
    TRirUnits PositionUnits() const { return FPositionUnits; }
    void SetPosUnits(TRirUnits Value);
    void SetPositionUnits(TRirUnits Value) { SetPosUnits(Value); }
    // Labels at multiples of the step instead of counted from the maximum.
    bool RoundFirstLabel() const { return FRoundFirstLabel; }
    void SetRoundFirstLabel(bool Value);
    // Lengths in pixels of the ticks into the chart area (inner) and away from it.
    int TickInnerLength() const { return FTickInnerLength; }
    void SetTickInnerLength(int Value);
    int TickLength() const { return FTickLength; }
    void SetTickLength(int Value);
    TDarkGrayPen* Ticks() const { return FTicks; }
    void SetTicks(TDarkGrayPen* Value);
    TDarkGrayPen* TicksInner() const { return FTicksInner; }
    void SetTicksInner(TDarkGrayPen* Value);
    // Ticks and grid lines only where a label text is written.
    bool TickOnLabelsOnly() const { return FTickOnLabelsOnly; }
    void SetTickOnLabelsOnly(bool Value);
    // The title box beside the labels; owned. TitleSize: the band's pixels, 0 measures the title.
    TChartAxisTitle* Title() const { return FTitle; }
    void SetTitle(TChartAxisTitle* Value);
    int TitleSize() const { return FTitleSize; }
    void SetTitleSize(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Depth of the axis in the 3-D view, in percent of the chart's depth.
    double ZPosition() const { return FZPosition; }
    // A position of 0 is kept as 0.01.
    void SetZPosition(double Value);
    // The position as streams carry it: 0 (a new axis) is written as the 0.01 that reading it
    // gives, so that a saved chart reads back as it was saved.
    double StreamedZPosition() const { return FZPosition == 0 ? 0.01 : FZPosition; }

    // Called for every label (title included) just before it is written.
    TAxisDrawLabelEvent OnDrawLabel;

    // ---- scale state, rebuilt at every repaint

    // The chart that owns the axis; null for an axis outside a chart.
    TCustomAxisPanel* ParentChart() const { return FParentChart; }
    bool IsDepthAxis = false;
    // IsDateTime() as of the start of the last Draw or CalcRect.
    bool IsDateTimeAxis = false;
    // The limits and range drawn at the last repaint (the settings after automatic scaling and
    // offsets); ScaleRangeIsZero places every value at CenterPixel.
    double ScaleMaximum = 0;
    double ScaleMinimum = 0;
    double ScaleRange = 0;
    bool ScaleRangeIsZero = true;
    // Natural logarithms of the limits (0 for a limit <= 0).
    double LogMaximum = 0;
    double LogMinimum = 0;
    double LogRange = 0;
    // Pixels per value unit (per unit of natural logarithm on a logarithmic axis).
    double PixelsPerValue = 0;
    double PixelsPerLogValue = 0;
    // The axis' ends along the chart, its length and middle, in pixels (start left or top).
    int StartPixel = 0;
    int EndPixel = 0;
    int AxisSize = 0;
    int CenterPixel = 0;
    // The axis line across the chart: x of a vertical axis, y of a horizontal one.
    int AxisPixel = 0;
    // Edges of the label and title bands nearest to the chart area.
    int LabelsPixel = 0;
    int TitlePixel = 0;
    // CalcZPos as of the last range calculation.
    int DepthPixel = 0;
    // The conversions for a horizontal and a vertical use, chosen by SetCalcPosValue.
    TCalcPosValue CalcHorizPos = nullptr;
    TCalcPosValue CalcVertPos = nullptr;
    // Tick pixels of the last drawing, in label order.
    std::vector<int> TickPixels;
    // Scratch list of the series that label the axis with their points.
    std::vector<TChartSeries*> AxisSeries;
    TAxisDrawGrids OnDrawGrids;
    // Set by the chart while it draws the axis a second time.
    bool SkipBackGrid = false;
    bool SkipDepthGrid = false;
    // The chart's computed visibility of the axis at the last layout.
    bool IsVisible = true;
    // A custom axis takes the limits of this axis whenever the chart rescales it.
    TChartAxis* FollowAxis = nullptr;

    // ---- scaling and conversions

    // Limits from the series (automatic ends), then the range.
    void AdjustMaxMin();
    // The series' limits for the automatic ends; the others are left as passed.
    void CalcMinMax(double& AMin, double& AMax);
    // Range, pixels per value and logarithms from ScaleMinimum and ScaleMaximum.
    void InternalCalcRange();
    // Narrows the range so that the margins of R (pixels at either end) stay free.
    void AdjustMaxMinRect(const TRect& R);
    // Start and end pixels from the chart rectangle (the 3-D depth for a depth axis).
    void InternalCalcPositions();
    // AxisSize and CenterPixel from StartPixel and EndPixel, then the range.
    void RecalcSizeCenter();
    // Chooses the conversions for the axis' kind (depth, logarithmic, linear, clamped linear).
    void SetCalcPosValue();
    // Whether the first active series with a value list on this axis holds date-times.
    bool IsDateTime();

    // The pixel of a value along the axis, and as an x (y) pixel whatever the axis' direction; valid
    // after the chart's layout of the current repaint.
    int CalcPosValue(double Value) const { return (this->*FCalcPosValue)(Value); }
    int CalcXPosValue(double Value) const { return (this->*CalcHorizPos)(Value); }
    int CalcYPosValue(double Value) const { return (this->*CalcVertPos)(Value); }
    // The value at a pixel.
    double CalcPosPoint(int Value) const;
    // Pixel length of a value span (0 for spans <= 0).
    int CalcSizeValue(double Value) const;

    // The linear conversion as it stands (Checked: the clamped forms), to be used while the scale
    // does not change.
    TLinearAxisMap LinearMap(bool Checked) const
    {
        return TLinearAxisMap {ScaleRangeIsZero, CenterPixel, ScaleMinimum, PixelsPerValue, FInverted,
            Checked, StartPixel, EndPixel};
    }

    // The conversion variants.
    // Unchecked, clamped to the axis' pixel limits (Check), logarithmic, and along the depth.
    int XPosValue(double Value) const;
    int YPosValue(double Value) const;
    int XPosValueCheck(double Value) const;
    int YPosValueCheck(double Value) const;
    int LogXPosValue(double Value) const;
    int LogYPosValue(double Value) const;
    int DepthPosValue(double Value) const;

    // Moves both limits by Offset (automatic scaling off); with Check only towards series values
    // beyond the current limits.
    void Scroll(double Offset, bool Check);

    // ---- placement and hit test

    // The axis' depth in pixels (ZPosition applied to the chart's depth).
    int CalcZPos() const;
    // APos moved into R by PositionPercent.
    int ApplyPosition(int APos, const TRect& R) const;
    // The side of R the axis stands on.
    int GetRectangleEdge(const TRect& R) const;
    // Text alignment of depth-axis labels, and the depth axis' pixel on the chart area's edge.
    int DepthAxisAlign() const;
    int DepthAxisPos() const;
    // The band of the axis line and labels that a click hits (the click gap widens it).
    TRect AxisRect() const;
    // Whether a visible axis' band holds the screen point (3-D projected).
    bool Clicked(int X, int Y);

    // ---- label step

    // The step between labels at which the widest of the end labels still fits (halved for
    // alternate labels).
    double CalcIncrement();
    // The step for labels MaxLabelSize pixels long plus their separation; for at most MaxNumLabels
    // labels; for a date-time axis, a standard date-time step.
    double CalcXYIncrement(int MaxLabelSize);
    double CalcLabelsIncrement(int MaxNumLabels);
    double CalcDateTimeIncrement(int MaxNumLabels);
    // A time step widened by round steps until labels LabelPitch pixels long with their separation
    // stand that far apart at least.
    double SeparatedTimeStep(double Step, int LabelPitch);
    // The nearest whole power of the logarithmic base.
    double RoundLogPower(double Value) const;
    // Value moved one step up or down; whole months and years by the calendar.
    void IncDecDateTime(bool Increment, double& Value, double AnIncrement, TDateTimeStep Step) const;
    // The 1-2-5 step above a positive value.
    static double NextLabelStep(double Value);
    // The date-time label step above Value: the next 1-2-5 step of days up to one second; then
    // 1, 2, 3, 4, 5, 10, 15, 20 or 30 seconds or minutes, 1, 2, 3, 4, 6 or 12 hours; from one day on
    // the next longer date-time step; from one year on twice the value.
    static double NextTimeLabelStep(double Value);
    // Step widened until no two neighbouring value labels read the same in the axis' format.
    double DistinctLabelStep(double Step);

    // ---- labels

    // The label style in effect: LabelStyle, or for talAuto the one the series on the axis ask for.
    TAxisLabelStyle CalcLabelStyle();
    virtual TAxisLabelStyle InternalCalcLabelStyle();
    // The text of a value label (AxisValuesFormat or DateTimeFormat), after OnGetAxisLabel.
    virtual AnsiString LabelValue(double Value);
    // The pixels a value's label takes across the screen (IsWidth) or down it, at the labels' angle.
    int InternalLabelSize(double Value, bool IsWidth);
    int LabelWidth(double Value) { return InternalLabelSize(Value, true); }
    int LabelHeight(double Value) { return InternalLabelSize(Value, false); }
    // The widest label the axis will write, in pixels.
    int MaxLabelsWidth();
    // The band across the axis a text takes in the font at the angle; FixedSize wins when not 0.
    int InternalCalcSize(TRirFont* AFont, int AAngle, int FixedSize, const AnsiString& Text);
    // The label band's size across the axis.
    int SizeLabels();
    // Writes one label (also the title) at (X, Y); Format is the box behind it, the labels' own
    // format when null.
    void DrawAxisLabel(int X, int Y, int Angle, const AnsiString& Text, TRirCustomShape* Format = nullptr);

    // ---- layout and drawing

    // With InflateChartRectangle, takes the room of title, labels and ticks from the chart rectangle
    // R; without, places the axis line, labels and title on R's edge.
    void CalcRect(TRect& R, bool InflateChartRectangle);
    // The pixels ticks and the axis line take beyond the chart area.
    int SizeTickAxis() const;
    // Draws line, ticks, grid, labels and title on the chart's canvas; CalcPosAxis first places the
    // axis on its edge. Only during the chart's repaint.
    void Draw(bool CalcPosAxis);
    void DrawTitle(int X, int Y);
    // Grid lines at the first NumTicks of TickPixels.
    void DrawGrids(int NumTicks);
    void DrawGridLine(int APos);
    // Draws the axis with its labels, title and line at the given pixels across the chart, and
    // optionally other ends (pixels) or limits and step, which are put back afterwards: an axis
    // drawn a second time elsewhere.
    void CustomDraw(int APosLabels, int APosTitle, int APosAxis, bool GridVisible);
    void CustomDrawStartEnd(
        int APosLabels, int APosTitle, int APosAxis, bool GridVisible, int AStartPos, int AEndPos);
    void CustomDrawMinMax(int APosLabels, int APosTitle, int APosAxis, bool GridVisible, double AMinimum,
        double AMaximum, double AIncrement);
    void CustomDrawMinMaxStartEnd(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
        double AMinimum, double AMaximum, double AIncrement, int AStartPos, int AEndPos);

    // ---- streaming helpers
    bool IsMaxStored() const { return !FAutomatic && !FAutomaticMaximum; }
    bool IsMinStored() const { return !FAutomatic && !FAutomaticMinimum; }
    bool IsAxisValuesFormatStored() const;
    bool IsLogBaseStored() const { return FLogarithmicBase != 10.0; }
    bool IsStartStored() const { return FStartPosition != 0.0; }
    bool IsEndStored() const { return FEndPosition != 100.0; }
    bool IsPosStored() const { return FPositionPercent != 0.0; }
    bool IsZStored() const;
    bool IsCustom() const;

protected:
    // Store a differing value and repaint the chart (plain store without a chart).
    void SetBooleanProperty(bool& Variable, bool Value);
    void SetIntegerProperty(int& Variable, int Value);
    void SetDoubleProperty(double& Variable, double Value);
    void SetStringProperty(AnsiString& Variable, const AnsiString& Value);
    void Repaint();
    // The change handler of the owned pens and the title.
    void CanvasChanged(TObject* Sender);
    // The chart's canvas; null without a chart.
    TCanvas3D* ChartCanvas() const;
    // Whether the chart is being read from a stream (or loaded).
    bool ChartReading() const;
    bool ChartLoading() const;

private:
    void Init(TCustomAxisPanel* Chart);

    // The state of one labelling pass of Draw (AxisLabels.cpp).
    struct LabelRun {
        TCanvas3D* Canvas = nullptr;
        double Step = 0;
        TDateTimeStep StepKind = dtNone;
        // Labels placed so far (LabelsAlternate moves every second one).
        int Placed = 0;
        // Whether a value loop placed any label (the logarithmic runs ask).
        bool Drew = false;
        // The last label the overlap rule let through: its pixel and half extent.
        bool HasLast = false;
        int LastPos = 0;
        int LastHalf = 0;
    };
    void DrawLabels(LabelRun& Run);
    void DrawValueLabels(LabelRun& Run);
    void DrawLogLabels(LabelRun& Run);
    bool DrawNextLabels(LabelRun& Run);
    void DrawPointLabels(LabelRun& Run, TAxisLabelStyle Style);
    void DrawSeriesTitleLabels(LabelRun& Run);
    void DrawItemLabels(LabelRun& Run);
    void DrawLabelAtValue(LabelRun& Run, double Value);
    void AddTick(int APos);
    void DrawTextAt(LabelRun& Run, int APos, const AnsiString& Text, TRirCustomShape* Format);
    void DrawExponentLabel(int X, int Y, int Z, const AnsiString& Text);
    int MultiLineWidth(const AnsiString& Text, int& NumLines) const;

    // Lines of Draw (AxisDrawing.cpp).
    void DrawAxisLine();
    void DrawTicks(int AOffset, int ALength);
    void DrawTick(int APos, int AOffset, int ALength, int AWall);
    void DrawMinorTicksOrGrid(bool AsGrid);
    void DrawMinorMark(int APos, bool AsGrid);
    int WallSize() const;
    int WallSizeOf(TChartAxis* Other) const;
    int TakeRoom(TRect& R, int Size) const;
    int Outward(int APos, int Size) const;

    TCustomAxisPanel* FParentChart = nullptr;
    TCalcPosValue FCalcPosValue = nullptr;
    bool FDestroying = false;

    bool FAutomatic = true;
    bool FAutomaticMaximum = true;
    bool FAutomaticMinimum = true;
    TChartAxisPen* FAxis = nullptr;
    AnsiString FAxisValuesFormat;
    AnsiString FDateTimeFormat;
    double FDesiredIncrement = 0;
    double FEndPosition = 100;
    bool FExactDateTime = true;
    TAxisGridPen* FGrid = nullptr;
    bool FHorizontal = false;
    bool FInverted = false;
    TAxisItems* FItems = nullptr;
    TAxisLabelAlign FLabelsAlign = alDefault;
    bool FLabelsAlternate = false;
    int FLabelsAngle = 0;
    bool FLabelsExponent = false;
    bool FLabelsMultiLine = false;
    bool FLabelsOnAxis = true;
    int FLabelsSeparation = 10;
    int FLabelsSize = 0;
    TAxisLabelStyle FLabelStyle = talAuto;
    bool FLogarithmic = false;
    double FLogarithmicBase = 10;
    double FMaximum = 0;
    int FMaximumOffset = 0;
    double FMinimum = 0;
    int FMinimumOffset = 0;
    TChartHiddenPen* FMinorGrid = nullptr;
    int FMinorTickCount = 3;
    int FMinorTickLength = 2;
    TDarkGrayPen* FMinorTicks = nullptr;
    bool FOtherSide = false;
    double FPositionPercent = 0;
    TRirUnits FPositionUnits = muPercent;
    bool FRoundFirstLabel = true;
    double FStartPosition = 0;
    int FTickInnerLength = 0;
    int FTickLength = 4;
    TDarkGrayPen* FTicks = nullptr;
    TDarkGrayPen* FTicksInner = nullptr;
    bool FTickOnLabelsOnly = true;
    TChartAxisTitle* FTitle = nullptr;
    int FTitleSize = 0;
    bool FVisible = true;
    double FZPosition = 0;
    // OnGetAxisLabel is not called while the widest label is measured.
    bool FSuspendGetLabel = false;
    // The value labels formatted in one drawing, by the bits of their values: a drawing writes the
    // ends and the labels between them several times over (sizing the label band, choosing the
    // step, drawing them), always in the same format.
    struct TFormattedLabels {
        unsigned Drawing = 0;
        bool DateTime = false;
        AnsiString Format;
        std::unordered_map<std::uint64_t, AnsiString> Texts;
    };
    TFormattedLabels FFormattedLabels;
    // The value's label in the axis' format, before OnGetAxisLabel.
    AnsiString FormattedLabel(double Value);
};

// The depth (z) axis of a 3-D chart: labels are Z values or series titles, and inverting one
// depth axis inverts the other.
class TChartDepthAxis : public TChartAxis {
    KELVANOR_CLASS(TChartDepthAxis, TChartAxis)
public:
    explicit TChartDepthAxis(TCollection* Collection);
    explicit TChartDepthAxis(TCustomAxisPanel* Chart);

    TAxisLabelStyle InternalCalcLabelStyle() override;
    void SetInverted(bool Value) override;
};
