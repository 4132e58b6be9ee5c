#pragma once

// The line, area and point series: their drawing engine TCustomSeries (pieces between points,
// markers, stacking, click test, legend symbol) and the five concrete types. Included through
// chart/series/Series.h only.

#include "chart/engine/Chart.h"
#include "chart/series/Series/FastLine.h"

class TCustomSeries;

// How the series of one class family are put on top of each other.
enum TCustomSeriesStack { cssNone, cssOverlap, cssStack, cssStack100 };
extern const TEnumInfo CustomSeriesStackNames;

// The stacking of area series under the name the area series offer it with.
enum TMultiArea { maNone, maStacked, maStacked100 };
extern const TEnumInfo MultiAreaNames;

// A click hit a point's marker.
using TOnClickPointer = Event<void(TCustomSeries* Sender, int ValueIndex, int X, int Y)>;
// Chooses the marker style of one point.
using TOnGetPointerStyle = Event<TSeriesPointerStyle(TChartSeries* Sender, int ValueIndex)>;

// The drawing engine of the line, area and point series and of the series built on the point
// series: for each visible point the piece that joins it to the previous one (a line, a 3-D
// ribbon, an area down to the origin, or a step), then the markers on top.
class TCustomSeries : public TCustomLineSeries {
    KELVANOR_CLASS(TCustomSeries, TCustomLineSeries)
public:
    explicit TCustomSeries(TComponent* AOwner);
    ~TCustomSeries() override;

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TCustomSeriesEditor"; }
    // The base, then the pointer draws on the same chart.
    void SetParentChart(TCustomAxisPanel* Value) override;

    // ---- settings

    TChartBrush* AreaChartBrush() const { return FAreaBrush; }
    void SetAreaChartBrush(TChartBrush* Value) { FAreaBrush->Assign(Value); }
    TBrushStyle AreaBrush() const { return FAreaBrush->Style(); }
    void SetAreaBrushStyle(TBrushStyle Value) { FAreaBrush->SetStyle(Value); }
    TColor AreaColor() const { return FAreaColor; }
    void SetAreaColor(TColor Value) { SetColorProperty(FAreaColor, Value); }
    TChartPen* AreaLinesPen() const { return FAreaLinesPen; }
    void SetAreaLinesPen(TChartPen* Value) { FAreaLinesPen->Assign(Value); }
    bool ColorEachLine() const { return FColorEachLine; }
    void SetColorEachLine(bool Value) { SetBooleanProperty(FColorEachLine, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    bool DrawArea() const { return FDrawArea; }
    void SetDrawArea(bool Value) { SetBooleanProperty(FDrawArea, Value); }
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool Value) { SetBooleanProperty(FShowLines, Value); }
    bool InvertedStairs() const { return FInvertedStairs; }
    void SetInvertedStairs(bool Value) { SetBooleanProperty(FInvertedStairs, Value); }
    bool Stairs() const { return FStairs; }
    void SetStairs(bool Value) { SetBooleanProperty(FStairs, Value); }
    int LineHeight() const { return FLineHeight; }
    void SetLineHeight(int Value) { SetIntegerProperty(FLineHeight, Value); }
    // The style of the element's brush, which fills 3-D line bands.
    TBrushStyle LineBrush() const { return Brush()->Style(); }
    void SetLineBrush(TBrushStyle Value) { Brush()->SetStyle(Value); }
    TChartHiddenPen* OutLine() const { return FOutLine; }
    void SetOutLine(TChartPen* Value) { FOutLine->Assign(Value); }
    TSeriesPointer* Pointer() const { return FPointer; }
    void SetPointer(TSeriesPointer* Value) { FPointer->Assign(Value); }
    TRirShadow* Shadow() const { return FShadow; }
    void SetShadow(TRirShadow* Value) { FShadow->Assign(Value); }
    TRirGradient* Gradient() const { return FGradient; }
    void SetGradient(TRirGradient* Value) { FGradient->Assign(Value); }
    TCustomSeriesStack Stacked() const { return FStacked; }
    // Also written, without their own repaint, into every series of the chart whose class is this
    // series' class or one of its ancestors; then one repaint.
    void SetStacked(TCustomSeriesStack Value);
    // Percent of see-through of filled faces.
    virtual TRirTransparency GetTransparency() const { return FTransparency; }
    virtual void SetTransparency(TRirTransparency Value) { SetIntegerProperty(FTransparency, Value); }
    TRirTransparency Transparency() const { return GetTransparency(); }
    virtual TRirGradient* GetGradient() { return FGradient; }

    // Segments and area pieces answer the click test, not only the points.
    bool ClickableLine = true;
    TOnClickPointer OnClickPointer;
    TOnGetPointerStyle OnGetPointerStyle;

    // ---- drawing

    // Shadow pass, outline pass, normal pass. Whatever a pass changes for its drawing (axis
    // offsets, pointer visibility, line pen, colour) is back before the next one, also when
    // drawing fails.
    void DrawAllValues() override;
    void DrawValue(int ValueIndex) override;
    // Prepares a point's marker before it is drawn or tested (bubbles size theirs here).
    virtual void PreparePointer(int /*ValueIndex*/) { }
    virtual void DrawPointer(int AX, int AY, TColor AColor, int ValueIndex);
    // Pen and brush for lines in the colour.
    void LinePrepareCanvas(TCanvas3D* ACanvas, TColor AColor);
    // The fill colour of a point of colour AColor.
    TColor GetAreaBrushColor(TColor AColor) const;
    // The colour the series draws in: its own, or the one a shadow or outline pass lends it.
    TColor DrawingColor() const { return FPassColor != clNone ? FPassColor : GetSeriesColor(); }
    // While a pass lends the series a colour, the points that would take the series colour take it.
    TColor GetValueColor(int ValueIndex) override;

    // ---- positions, stacking, extents

    // The pixel from which a point's area is filled.
    virtual int GetOriginPos(int ValueIndex);
    int CalcXPos(int ValueIndex) override;
    int CalcYPos(int ValueIndex) override;
    // The sum of the same-signed values at the index of the series of this family before this
    // one (of all of them with All); 0 without a chart.
    double PointOrigin(int ValueIndex, bool All);
    // The pixel of Value stacked on the series before this one.
    int CalcStackedPos(int ValueIndex, double Value);
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    void CalcZOrder() override;

    // ---- margins, marks, clicks, legend

    void CalcHorizMargins(int& Left, int& Right) override;
    void CalcVerticalMargins(int& Top, int& Bottom) override;
    virtual int CalcMarkLength();
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    // Whether (X, Y) hits the marker of the point drawn at (PX, PY).
    virtual bool ClickedPointer(int ValueIndex, int PX, int PY, int X, int Y);
    int Clicked(int X, int Y) override;
    using TCustomLineSeries::Clicked;
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;

    // ---- drawing state, carried from point to point during a pass

    int OriginPixel = 0;
    int PrevOriginPixel = 0;
    int PrevX = 0;
    int PrevY = 0;
    TColor PrevColor = 0;
    double DarkSlope = 0;

protected:
    TChartBrush* FAreaBrush = nullptr;
    TColor FAreaColor = clDefault;
    TChartPen* FAreaLinesPen = nullptr;
    bool FColorEachLine = true;
    bool FDark3D = true;
    bool FDrawArea = false;
    bool FShowLines = false;
    bool FInvertedStairs = false;
    int FLineHeight = 0;
    TChartHiddenPen* FOutLine = nullptr;
    TSeriesPointer* FPointer = nullptr;
    TRirShadow* FShadow = nullptr;
    TCustomSeriesStack FStacked = cssNone;
    bool FStairs = false;
    TRirTransparency FTransparency = 0;
    TRirGradient* FGradient = nullptr;

private:
    // The Y pixel at which the line from point ValueIndex - 1 to ValueIndex meets the column X.
    int EdgeCrossing(int ValueIndex, int X);
    // The piece from (PrevX, PrevY) to (X, Y) and, with Markers, the markers of both ends.
    void DrawPiece(int X, int Y, TColor AColor, int ValueIndex, int PrevIndex, bool IsLast, bool Markers);
    void DrawFaces3D(int X, int Y, TColor AColor, bool IsLast);
    void DrawAreaPiece(int X, int Y, TColor BrushColor, bool IsLast);
    void DrawStep(int X, int Y, bool Is3D, bool FullRotation, int Z0, int Z1);
    void DrawQuadrilateral(int X, int Y, bool Is3D, bool FullRotation, int Z0, int Z1);
    // The four corners of the area piece between (QX, QY) and (PX, PY) with those origins.
    void AreaQuadrilateral(int QX, int QY, int QOrigin, int PX, int PY, int POrigin, TPoint* P) const;
    // Whether (X, Y) lies on the segment (or step, or 3-D ribbon) between the two points.
    bool SegmentClicked(int QX, int QY, int PX, int PY, int X, int Y);

    // clNone unless a shadow or outline pass lends the series its colour.
    TColor FPassColor = clNone;
};

// The line series: connected lines, optionally with point markers.
class TLineSeries : public TCustomSeries {
    KELVANOR_CLASS(TLineSeries, TCustomSeries)
public:
    explicit TLineSeries(TComponent* AOwner);

    // The engine's Assign; a source of another kind hides the pointer; then lines, no area.
    void Assign(TPersistent* Source) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
};

// The line series with the value axis horizontal: every point counts as visible.
class THorizLineSeries : public TLineSeries {
    KELVANOR_CLASS(THorizLineSeries, TLineSeries)
public:
    explicit THorizLineSeries(TComponent* AOwner);

    // Marks go beside the point, away from the origin.
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    int CalcMarkLength() override;
};

// Markers only: the base of the bubble, Gantt and arrow series. Its markers are visible and its
// lines and areas off again after every Assign.
class TPointSeries : public TCustomSeries {
    KELVANOR_CLASS(TPointSeries, TCustomSeries)
public:
    explicit TPointSeries(TComponent* AOwner);

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TSeriesPointerEditor"; }
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
    // Turned on, the markers take each point's own colour.
    void SetColorEachPoint(bool Value) override;
    // The markers' transparency.
    TRirTransparency GetTransparency() const override;
    void SetTransparency(TRirTransparency Value) override;
    // Whether the sub-gallery offers the marker shapes; the answer depends on the class only.
    virtual bool CanDoExtra() const { return true; }
    void PrepareForGallery(bool IsEnabled) override;

protected:
    // Visible markers, no lines, no area, no clickable segments.
    void ApplyFixedSettings();
};

// Lines filled down to the axis or to a chosen origin; stacking offered as MultiArea.
class TAreaSeries : public TCustomSeries {
    KELVANOR_CLASS(TAreaSeries, TCustomSeries)
public:
    explicit TAreaSeries(TComponent* AOwner);

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TAreaSeriesEditor"; }
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
    void PrepareForGallery(bool IsEnabled) override;

    // With UseYOrigin the value axis always reaches YOrigin.
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    bool DrawSeriesForward(int ValueIndex) override;
    int GetOriginPos(int ValueIndex) override;

    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseOrigin(bool Value) { SetBooleanProperty(FUseYOrigin, Value); }
    void SetUseYOrigin(bool Value) { SetUseOrigin(Value); }
    double YOrigin() const { return FYOrigin; }
    void SetOrigin(double Value) { SetDoubleProperty(FYOrigin, Value); }
    void SetYOrigin(double Value) { SetOrigin(Value); }
    // Stacked under another name: maStacked is cssStack, maStacked100 cssStack100, anything else
    // reads maNone.
    TMultiArea MultiArea() const;
    void SetMultiArea(TMultiArea Value);

private:
    bool FUseYOrigin = false;
    double FYOrigin = 0;
};

// The area series with the value axis horizontal.
class THorizAreaSeries : public TAreaSeries {
    KELVANOR_CLASS(THorizAreaSeries, TAreaSeries)
public:
    explicit THorizAreaSeries(TComponent* AOwner);

    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    int NumSampleValues() override { return 10; }
};

// The legend symbol of a pointer: a flat marker of the pointer's style in the middle of Rect, at
// most the pointer's size.
void RirPointerDrawLegend(TSeriesPointer* APointer, TColor AColor, const TRect& Rect, bool SmallSymbol);
