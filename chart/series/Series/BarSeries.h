#pragma once

// The bar series: the common core (slots among the sibling bar series, bar width, stacking,
// gradient, bevel, tick lines, transparency, clicks, gallery) and the vertical and horizontal bar
// types. Included through chart/series/Series.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"

#include <vector>

// The shape of a bar.
enum TBarStyle {
    bsRectangle,
    bsPyramid,
    bsInvPyramid,
    bsCilinder,
    bsEllipse,
    bsArrow,
    bsRectGradient,
    bsCone,
    bsBevel,
    bsSlantCube,
    bsDiamond,
    bsInvArrow,
    bsInvCone
};
extern const TEnumInfo BarStyleNames;

// How the bars of the sibling bar series of a chart share the room of a point.
enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
extern const TEnumInfo MultiBarNames;

class TCustomBarSeries;

// One bar in its own terms, so that the upright and the lying bar share one drawing: "along" runs
// with the bar's values (the Y pixels of an upright bar, the X pixels of a lying one), "across"
// over its width. At turns a position back into pixels.
struct TBarFrame {
    bool Upright;
    // Across: the bar's two long edges, in the order of the bar rectangle (L, R or T, B).
    int Lo;
    int Hi;
    // Along: the ends as DrawBar gets them (the smaller pixel first).
    int Start;
    int End;
    // Along: the end a pyramid, cone or arrow stands on and the end it points to; the lower value
    // end for an axis that is not inverted (the bottom of an upright bar, the left of a lying one).
    int Foot;
    int Head;
    // Along: the bar rectangle's edge at the origin and its edge at the value (B and T, or L and R).
    int OriginEdge;
    int ValueEdge;

    TPoint At(int Along, int Across) const { return Upright ? TPoint(Across, Along) : TPoint(Along, Across); }
    // The rectangle from (from, Lo) to (to, Hi), its corners in that order, not normalised.
    TRect Box(int From, int To) const
    {
        const TPoint a = At(From, Lo);
        const TPoint b = At(To, Hi);
        return TRect(a.X, a.Y, b.X, b.Y);
    }
};

// Asked for the style of each point; the handler may change TheBarStyle.
using TGetBarStyleEvent = Event<void(TCustomBarSeries* Sender, int ValueIndex, TBarStyle& TheBarStyle)>;

// The gradient of bsRectGradient bars. The series sets the end colour before every bar.
class TBarSeriesGradient : public TCustomRirGradient {
    KELVANOR_CLASS(TBarSeriesGradient, TCustomRirGradient)
public:
    explicit TBarSeriesGradient(TNotifyEvent changeHandler = nullptr);

    // From another gradient; Relative too when it is a bar gradient.
    void Assign(TPersistent* source) override;

    // Each bar ends in a colour between the start colour and its own, by its height.
    bool Relative() const { return FRelative; }
    void SetRelative(bool value);

private:
    bool FRelative = false;
};

// What the vertical and the horizontal bars have in common. The "mandatory axis" is the axis of the
// values the bars show (Y for vertical bars); the bars are lined up along the other axis.
class TCustomBarSeries : public TChartSeries {
    KELVANOR_CLASS(TCustomBarSeries, TChartSeries)
public:
    explicit TCustomBarSeries(TComponent* AOwner);
    ~TCustomBarSeries() override;

    // Bar settings of another bar series (not AutoBarSize, not ConePercent), then the series'.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TBarSeriesEditor"; }
    // The base, then the series adopts the placement of the bar series already in the chart.
    void SetParentChart(TCustomAxisPanel* Value) override;
    // The slot of this series among the active sibling bar series.
    void DoBeforeDrawChart() override;
    void CalcFirstLastVisibleIndex() override;
    void CalcZOrder() override;
    void CalcDepthPositions() override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
    void PrepareForGallery(bool IsEnabled) override;
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
    // The first visible point whose bar holds the pixel, -1 for none.
    int Clicked(int X, int Y) override;
    using TChartSeries::Clicked;
    int NumSampleValues() override;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;

    // ---- settings

    bool AutoBarSize() const { return FAutoBarSize; }
    void SetAutoBarSize(bool Value) { SetBooleanProperty(FAutoBarSize, Value); }
    bool AutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { SetBooleanProperty(FAutoMarkPosition, Value); }
    TBarStyle BarStyle() const { return FBarStyle; }
    void SetBarStyle(TBarStyle Value);
    int BarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(int Value) { SetIntegerProperty(FBarWidthPercent, Value); }
    int BevelSize() const { return FBevelSize; }
    void SetBevelSize(int Value) { SetIntegerProperty(FBevelSize, Value); }
    int ConePercent() const { return FConePercent; }
    void SetConePercent(int Value) { SetIntegerProperty(FConePercent, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    int DepthPercent() const { return FDepthPercent; }
    void SetDepthPercent(int Value) { SetIntegerProperty(FDepthPercent, Value); }
    TBarSeriesGradient* Gradient() const { return FGradient; }
    void SetGradient(TBarSeriesGradient* Value) { FGradient->Assign(Value); }
    // Setting it sets it on every sibling bar series of the chart.
    TMultiBar MultiBar() const { return FMultiBar; }
    void SetMultiBar(TMultiBar Value);
    int OffsetPercent() const { return FOffsetPercent; }
    void SetOffsetPercent(int Value) { SetIntegerProperty(FOffsetPercent, Value); }
    // Setting it sets it on every sibling bar series of the chart.
    bool SideMargins() const { return FSideMargins; }
    void SetSideMargins(bool Value);
    int StackGroup() const { return FStackGroup; }
    void SetStackGroup(int Value) { SetIntegerProperty(FStackGroup, Value); }
    TChartHiddenPen* TickLines() const { return FTickLines; }
    void SetTickLines(TChartHiddenPen* Value) { FTickLines->Assign(Value); }
    TRirTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TRirTransparency Value);
    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseOrigin(bool Value) { SetBooleanProperty(FUseYOrigin, Value); }
    void SetUseYOrigin(bool Value) { SetUseOrigin(Value); }
    double YOrigin() const { return FYOrigin; }
    void SetOrigin(double Value) { SetDoubleProperty(FYOrigin, Value); }
    void SetYOrigin(double Value) { SetOrigin(Value); }
    // 0: BarSize is computed.
    int CustomBarSize() const { return FCustomBarSize; }
    void SetCustomBarSize(int Value) { SetIntegerProperty(FCustomBarSize, Value); }
    TChartBrush* GetBarBrush() const { return Brush(); }
    TChartPen* GetBarPen() const { return Pen(); }

    TGetBarStyleEvent OnGetBarStyle;

    // ---- placement and stacking

    // BarStyle, as OnGetBarStyle changes it for the point.
    TBarStyle GetBarStyle(int ValueIndex);
    int AddBar(double AValue, const AnsiString& ALabel = AnsiString(), TColor AColor = clDefault)
    {
        return Add(AValue, ALabel, AColor);
    }
    // With setOthers every sibling bar series takes this one's MultiBar and SideMargins; without,
    // this one takes them from the first sibling in the chart's list. Nothing without a chart.
    void SetOtherBars(bool SetOthers);
    // Computes BarSize, then widens a and b (the margins at both ends of the other axis) by the
    // room of a bar group.
    void InternalApplyBarMargin(int& A, int& B);
    int BarMargin() const;
    int ApplyBarOffset(int Position) const;
    // The value the bar of the point starts from; with SumAll the stack's total of the point's sign.
    virtual double PointOrigin(int ValueIndex, bool SumAll);
    // The pixel on the mandatory axis the bar grows from.
    int InternalGetOriginPos(int ValueIndex, int DefaultPosition);
    // The limits the mandatory axis must show, given the base limit Value.
    double MaxMandatoryValue(double Value);
    double MinMandatoryValue(double Value);
    // The room the marks need beyond the bars: 0 without points or with hidden marks.
    int CalcMarkLength(int ValueIndex);
    // Whether the stacking entries belong to the class's gallery sub-styles.
    virtual bool SubGalleryStack() const { return true; }

    // ---- drawing of one bar

    void SetPenBrushBar(TColor AColor);
    // A flat bar; one thinner than its border is drawn as its outline in the bar colour.
    void BarRectangle(TColor AColor, int ALeft, int ATop, int ARight, int ABottom);
    void CalcGradientColor(int ValueIndex);
    void BarGradient(int ValueIndex, TRect R);
    void DrawBevel();
    void DrawTickLines(int StartPos, int EndPos, TBarStyle AStyle);
    // Starts see-through drawing over the bar; the caller ends it with EndBlending.
    TRirBlend* CreateBlend();

    // ---- values of the last drawing

    TRect BarBounds;
    int NumBars = 0;
    int MaxBarPoints = 0;
    int BarOrder = 0;
    int PreviousPoints = 0;
    int BarSize = 0;
    TColor CurrentBarColor = clNone;

protected:
    virtual int InternalCalcMarkLength(int /*ValueIndex*/) { return 0; }
    virtual bool InternalClicked(int /*ValueIndex*/, const TPoint& /*P*/) { return false; }
    // Draws one tick line across the bar; nothing here.
    virtual void DrawTickLine(int /*Position*/, TBarStyle /*AStyle*/) { }

    // The bar of the point as the frame sees it, in the style of the point; the body of DrawBar and
    // of DrawTickLine for both orientations.
    void DrawBarShape(int ValueIndex, const TBarFrame& Frame);
    void DrawBarTickLine(int Position, TBarStyle AStyle, const TBarFrame& Frame);

    // The chart's canvas (the series is in a chart while it draws).
    TCanvas3D* ChartCanvas() const;
    bool Is3D() const;
    bool IsOrthogonal() const;
    // The active sibling bar series of the chart in list order (this one included when active).
    std::vector<TCustomBarSeries*> ActiveSiblings() const;

private:
    // The sum of the mandatory values before each point, built once per drawing for mbSelfStack.
    void BuildSelfStackSums();

    bool FAutoBarSize = false;
    bool FAutoMarkPosition = true;
    TBarStyle FBarStyle = bsRectangle;
    int FBarWidthPercent = 70;
    int FBevelSize = 1;
    int FConePercent = 0;
    bool FDark3D = true;
    int FDepthPercent = 100;
    TBarSeriesGradient* FGradient = nullptr;
    TMultiBar FMultiBar = mbSide;
    int FOffsetPercent = 0;
    bool FSideMargins = true;
    int FStackGroup = 0;
    TChartHiddenPen* FTickLines = nullptr;
    TRirTransparency FTransparency = 0;
    bool FUseYOrigin = true;
    double FYOrigin = 0;
    int FCustomBarSize = 0;
    std::vector<double> FSelfStackSums;
};

// One vertical bar per point, from the origin to the point's Y value at the point's X.
class TBarSeries : public TCustomBarSeries {
    KELVANOR_CLASS(TBarSeries, TCustomBarSeries)
public:
    explicit TBarSeries(TComponent* AOwner);

    void CalcHorizMargins(int& Left, int& Right) override;
    void CalcVerticalMargins(int& Top, int& Bottom) override;
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    void DrawValue(int ValueIndex) override;
    bool MoreSameZOrder() override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    // The left edge of the bar.
    int CalcXPos(int ValueIndex) override;
    // The value end of the bar.
    int CalcYPos(int ValueIndex) override;
    bool DrawSeriesForward(int ValueIndex) override;

    int CustomBarWidth() const { return CustomBarSize(); }
    void SetCustomBarWidth(int Value) { SetCustomBarSize(Value); }

    // The pixel the bar grows from.
    int GetOriginPos(int ValueIndex);
    // Fills BarBounds for the point.
    void CalcBarBounds(int ValueIndex);
    // Draws the bar of the point in BarBounds; StartPos and EndPos are its top and bottom.
    virtual void DrawBar(int ValueIndex, int StartPos, int EndPos);

protected:
    int InternalCalcMarkLength(int ValueIndex) override;
    bool InternalClicked(int ValueIndex, const TPoint& P) override;
    void DrawTickLine(int Position, TBarStyle AStyle) override;

private:
    TBarFrame Frame(int StartPos, int EndPos) const;
};

// One horizontal bar per point, from the origin to the point's X value at the point's Y.
class THorizBarSeries : public TCustomBarSeries {
    KELVANOR_CLASS(THorizBarSeries, TCustomBarSeries)
public:
    explicit THorizBarSeries(TComponent* AOwner);

    void CalcHorizMargins(int& Left, int& Right) override;
    void CalcVerticalMargins(int& Top, int& Bottom) override;
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    void DrawValue(int ValueIndex) override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    // The value end of the bar.
    int CalcXPos(int ValueIndex) override;
    // The top edge of the bar.
    int CalcYPos(int ValueIndex) override;
    bool DrawSeriesForward(int ValueIndex) override;

    int CustomBarHeight() const { return CustomBarSize(); }
    void SetCustomBarHeight(int Value) { SetCustomBarSize(Value); }

    int GetOriginPos(int ValueIndex);
    // Fills BarBounds for the point.
    void CalcBarBounds(int ValueIndex);
    // Draws the bar of the point in BarBounds; StartPos and EndPos are its left and right end.
    virtual void DrawBar(int ValueIndex, int StartPos, int EndPos);

protected:
    int InternalCalcMarkLength(int ValueIndex) override;
    bool InternalClicked(int ValueIndex, const TPoint& P) override;
    void DrawTickLine(int Position, TBarStyle AStyle) override;

private:
    TBarFrame Frame(int StartPos, int EndPos) const;
};
