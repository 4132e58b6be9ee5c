#pragma once

// Point markers of series and the callout lines of marks. Included through chart/engine/RirEngine.h
// only.

enum TSeriesPointerStyle {
    psRectangle,
    psCircle,
    psTriangle,
    psDownTriangle,
    psCross,
    psDiagCross,
    psStar,
    psDiamond,
    psSmallDot,
    psNothing,
    psLeftTriangle,
    psRightTriangle
};
extern const TEnumInfo SeriesPointerStyleNames;

// A small shape drawn at a point's pixel: flat in 2-D, a solid or a flat shape at the series'
// depth in 3-D.
class TSeriesPointer : public TRirCustomShapeBrushPen {
    KELVANOR_CLASS(TSeriesPointer, TRirCustomShapeBrushPen)
public:
    explicit TSeriesPointer(TChartSeries* AOwner = nullptr);
    ~TSeriesPointer() override;

    void Assign(TPersistent* Source) override;

    TChartSeries* ParentSeries() const { return FParentSeries; }

    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value);
    bool Draw3D() const { return FDraw3D; }
    void SetDraw3D(bool Value);
    TRirGradient* Gradient() const { return FGradient; }
    void SetGradient(TRirGradient* Value);
    int HorizSize() const { return FHorizSize; }
    // Sizes below 1 raise ChartException (RirMsg_CheckPointerSize) and keep the old size.
    void SetHorizSize(int Value);
    int VertSize() const { return FVertSize; }
    void SetVertSize(int Value);
    void SetSize(int Value);
    int GetSize() const { return FHorizSize > FVertSize ? FHorizSize : FVertSize; }
    bool InflateMargins() const { return FInflateMargins; }
    void SetInflate(bool Value);
    TSeriesPointerStyle Style() const { return FStyle; }
    void SetStyle(TSeriesPointerStyle Value);
    TRirTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TRirTransparency Value);
    // The brush colour.
    TColor GetColor() const;
    void SetColor(TColor Value);

    // Whether the owning series shows its markers from the start (lines and areas hide them):
    // shown markers of such a series must be written, or they come back hidden when the file is
    // read. Hidden markers are always written, as files have them.
    bool DefaultVisible = true;
    bool IsVisibleStored() const { return !Visible() || Visible() != DefaultVisible; }

    // The pointer editor offers the sizes (off for bubbles).
    bool SizeEditable = true;
    // Off: the gradient's end colour becomes the point's colour before each drawing.
    bool FixedGradientColors = false;

    // Store without check and without repaint (defaults and per-point variations while drawing).
    void ChangeHorizSize(int Value) { FHorizSize = Value; }
    void ChangeVertSize(int Value) { FVertSize = Value; }
    void ChangeStyle(TSeriesPointerStyle Value) { FStyle = Value; }
    void Change3D(bool Value) { FDraw3D = Value; }

    // The parent series' depths; 0 without a series.
    int GetStartZ() const;
    int GetMiddleZ() const;
    int GetEndZ() const;

    // Room the markers need at the ends of the axes (each at least size + 1).
    void CalcHorizMargins(int& Left, int& Right);
    void CalcVerticalMargins(int& Top, int& Bottom);

    // Pen and brush for a marker of the point colour AColor.
    void PrepareCanvas(TCanvas3D* ACanvas, TColor AColor);
    void Prepare();

    void Draw(int X, int Y);
    void Draw(const TPoint& P) { Draw(P.X, P.Y); }
    void Draw(int X, int Y, TColor AColor, TSeriesPointerStyle AStyle);
    // The marker of style AStyle at (X, Y) on a prepared canvas; AColor serves the small dot and
    // the gradient.
    void DrawPointer(TCanvas3D* ACanvas, bool Is3D, int X, int Y, int HalfWidth, int HalfHeight,
        TColor AColor, TSeriesPointerStyle AStyle);

protected:
    // The chart's canvas and 3-D switch of the parent series.
    TCanvas3D* ChartCanvas() const;
    bool ChartView3D() const;

    TChartSeries* FParentSeries;
    bool FDark3D = true;
    bool FDraw3D = true;
    TRirGradient* FGradient = nullptr;
    int FHorizSize = 4;
    bool FInflateMargins = true;
    TSeriesPointerStyle FStyle = psRectangle;
    TRirTransparency FTransparency = 0;
    int FVertSize = 4;
};

enum TArrowHeadStyle { ahNone, ahLine, ahSolid };
extern const TEnumInfo ArrowHeadStyleNames;

// When on, a connector whose pen colour would vanish against the point or the chart is drawn in
// black or white instead.
extern bool RirCheckMarkArrowColor;

// A line or arrow from a point to a text box, with an optional marker at the point.
class TCallout : public TSeriesPointer {
    KELVANOR_CLASS(TCallout, TSeriesPointer)
public:
    explicit TCallout(TChartSeries* AOwner = nullptr);
    ~TCallout() override;

    void Assign(TPersistent* Source) override;

    TWhitePen* Arrow() const { return FArrow; }
    void SetArrow(TChartPen* Value);
    TArrowHeadStyle ArrowHead() const { return FArrowHead; }
    void SetArrowHead(TArrowHeadStyle Value);
    int ArrowHeadSize() const { return FArrowHeadSize; }
    void SetArrowHeadSize(int Value);
    int Distance() const { return FDistance; }
    void SetDistance(int Value);

    // The connector from From (the point) to To (the box) at depth Z, in the point colour AColor.
    void Draw(TColor AColor, const TPoint& From, const TPoint& To, int Z);
    using TSeriesPointer::Draw;

protected:
    TWhitePen* FArrow = nullptr;
    TArrowHeadStyle FArrowHead = ahNone;
    int FArrowHeadSize = 8;
    int FDistance = 0;
};

// The callout of a series' marks, with the arrow length that lifts a mark above its point.
class TMarksCallout : public TCallout {
    KELVANOR_CLASS(TMarksCallout, TCallout)
public:
    explicit TMarksCallout(TChartSeries* AOwner = nullptr);

    void Assign(TPersistent* Source) override;

    int Length() const { return FLength; }
    void SetLength(int Value);
    // The length against which Length is streamed; series types set their own.
    int DefaultLength = 8;
    bool IsLengthStored() const { return FLength != DefaultLength; }

    // Box top and arrow tip up by Length + Distance, arrow start up by Distance.
    void ApplyArrowLength(TSeriesMarkPosition* APosition);

private:
    int FLength = 8;
};
