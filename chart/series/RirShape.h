#pragma once

// The shape series unit: one geometric shape between two corner points, with text inside it.

#include "chart/series/Series.h"

enum TChartShapeStyle {
    chasRectangle,
    chasCircle,
    chasVertLine,
    chasHorizLine,
    chasTriangle,
    chasInvertTriangle,
    chasLine,
    chasDiamond,
    chasCube,
    chasCross,
    chasDiagCross,
    chasStar,
    chasPyramid,
    chasInvertPyramid
};
extern const TEnumInfo ChartShapeStyleNames;

// How the two points are read: pixels, axis values, or an axis-value corner and a pixel size.
enum TChartShapeXYStyle { xysPixels, xysAxis, xysAxisOrigin };
extern const TEnumInfo ChartShapeXYStyleNames;

enum TRirVertAlign { vaTop, vaCenter, vaBottom };
extern const TEnumInfo RirVertAlignNames;

// A shape from corner (X0, Y0) (point 0) to corner (X1, Y1) (point 1). A series without its two
// points draws nothing, reads 0 for every corner and is never clicked.
class TChartShape : public TChartSeries {
    KELVANOR_CLASS(TChartShape, TChartSeries)
public:
    explicit TChartShape(TComponent* AOwner);
    ~TChartShape() override;

    // Shape settings of another shape series, then the series'.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TChartShapeEditor"; }
    void CalcZOrder() override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
    // The shape in 2-D, without text.
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;
    // Draws the shape for point 0 when the series has exactly two points.
    void DrawValue(int ValueIndex) override;
    bool MoreSameZOrder() override { return false; }
    // The series' own setter, then the brush takes the colour.
    void SetSeriesColor(TColor AColor) override;
    // 0 when the pixel lies on the shape, -1 otherwise.
    int Clicked(int X, int Y) override;
    using TChartSeries::Clicked;
    // A shape placed in pixels neither needs nor shows axes.
    bool UseAxis() override { return FXYStyle != xysPixels; }
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool IsEnabled) override;
    // Only another shape series.
    bool IsValidSourceOf(TChartSeries* Value) override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TRirFont* Font() const { return FFont; }
    void SetFont(TRirFont* Value) { FFont->Assign(Value); }
    TRirGradient* Gradient() const { return FGradient; }
    void SetGradient(TRirGradient* Value) { FGradient->Assign(Value); }
    bool RoundRectangle() const { return FRoundRectangle; }
    void SetRoundRectangle(bool Value) { SetBooleanProperty(FRoundRectangle, Value); }
    TChartShapeStyle Style() const { return FStyle; }
    void SetStyle(TChartShapeStyle Value);
    TStrings* Text() const { return FText; }
    // Takes the lines of Value, then repaints.
    virtual void SetText(TStrings* Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetBooleanProperty(FTransparent, Value); }
    TRirVertAlign VertAlign() const { return FVertAlign; }
    void SetVertAlign(TRirVertAlign Value);
    TChartShapeXYStyle XYStyle() const { return FXYStyle; }
    void SetXYStyle(TChartShapeXYStyle Value);

    // The corners. Writing one marks the points as entered by hand (saved with the form).
    double X0() const { return Corner(XValues(), 0); }
    double Y0() const { return Corner(YValues(), 0); }
    double X1() const { return Corner(XValues(), 1); }
    double Y1() const { return Corner(YValues(), 1); }
    void SetX0(double Value) { SetCorner(XValues(), 0, Value); }
    void SetY0(double Value) { SetCorner(YValues(), 0, Value); }
    void SetX1(double Value) { SetCorner(XValues(), 1, Value); }
    void SetY1(double Value) { SetCorner(YValues(), 1, Value); }

    // The points (0, 0) and (100, 100).
    void AddDefaultPoints();
    // The corners in pixels, as the points are read by XYStyle (empty without two points).
    virtual TRect GetShapeRectangle();
    // Switches to pixels and takes the rectangle's corners.
    void SetShapeRectangle(const TRect& R);
    // GetShapeRectangle with its corners in order, at least one pixel wide and high.
    TRect GetAdjustedRectangle();
    void DrawShape(bool Is3D, const TRect& R);
    void DrawText(const TRect& R);

private:
    static double Corner(TChartValueList* List, int Index);
    void SetCorner(TChartValueList* List, int Index, double Value);
    // The gradient fill of rectangles and circles; leaves the brush clear over it.
    void DrawGradient(bool Is3D, const TRect& R, bool Circle);
    void TextChanged(TObject* Sender);

    TAlignment FAlignment = taCenter;
    TRirFont* FFont = nullptr;
    TRirGradient* FGradient = nullptr;
    bool FRoundRectangle = false;
    TChartShapeStyle FStyle = chasCircle;
    TStringList* FText = nullptr;
    bool FTransparent = false;
    TRirVertAlign FVertAlign = vaCenter;
    TChartShapeXYStyle FXYStyle = xysAxis;
};

// Unit start-up: registers the shape series for the gallery ("Shape" on "Standard", 2 sample
// series) and for streaming. It stays registered after the shut-down.
void InitializeRirShape();
void FinalizeRirShape();
