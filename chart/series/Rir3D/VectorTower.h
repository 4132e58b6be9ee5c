#pragma once

// The vector series (one 3-D arrow per point) and the tower series (a 3-D bar on every grid node).
// Included through chart/series/Rir3D.h only.

#include "chart/series/Rir3D/Grid3D.h"

// One arrow per point from (X, Y, Z) to (EndX, EndY, EndZ), coloured by value, with optional heads
// at either end.
class TVector3DSeries : public TCustom3DPaletteSeries {
    KELVANOR_CLASS(TVector3DSeries, TCustom3DPaletteSeries)
public:
    explicit TVector3DSeries(TComponent* AOwner);
    ~TVector3DSeries() override;

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TVectorSeriesEditor"; }

    // The new point's index, -1 when refused.
    int AddVector(double X0, double Y0, double Z0, double X1, double Y1, double Z1,
        const AnsiString& Label = AnsiString(), TColor Color = clDefault);

    void DrawValue(int ValueIndex) override;
    // The extents cover the start and the end points.
    double MaxXValue() override;
    double MinXValue() override;
    double MaxYValue() override;
    double MinYValue() override;
    double MaxZValue() override;
    double MinZValue() override;
    bool IsValidSourceOf(TChartSeries* Value) override;
    int NumSampleValues() override { return 250; }
    // A spiral of NumValues vectors.
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;

    int ArrowHeight() const { return FArrowHeight; }
    void SetArrowHeight(int Value) { SetIntegerProperty(FArrowHeight, Value); }
    int ArrowWidth() const { return FArrowWidth; }
    void SetArrowWidth(int Value) { SetIntegerProperty(FArrowWidth, Value); }
    TChartPen* StartArrow() const { return FStartArrow; }
    void SetStartArrow(TChartPen* Value) { FStartArrow->Assign(Value); }
    TChartPen* EndArrow() const { return FEndArrow; }
    void SetEndArrow(TChartPen* Value) { FEndArrow->Assign(Value); }
    TChartValueList* EndXValues() const { return FEndXValues; }
    void SetEndXValues(TChartValueList* Value) { SetChartValueList(FEndXValues, Value); }
    TChartValueList* EndYValues() const { return FEndYValues; }
    void SetEndYValues(TChartValueList* Value) { SetChartValueList(FEndYValues, Value); }
    TChartValueList* EndZValues() const { return FEndZValues; }
    void SetEndZValues(TChartValueList* Value) { SetChartValueList(FEndZValues, Value); }

private:
    int FArrowHeight = 4;
    int FArrowWidth = 4;
    TChartPen* FStartArrow = nullptr;
    TChartPen* FEndArrow = nullptr;
    TChartValueList* FEndXValues = nullptr;
    TChartValueList* FEndYValues = nullptr;
    TChartValueList* FEndZValues = nullptr;
};

enum TTowerStyle { tsCube, tsRectangle, tsCover, tsCylinder, tsArrow, tsCone, tsPyramid, tsSlantCube };
extern const TEnumInfo TowerStyleNames;

// A 3-D bar on every grid node, from the lowest value (or Origin) up to the node's value.
class TTowerSeries : public TCustom3DGridSeries {
    KELVANOR_CLASS(TTowerSeries, TCustom3DGridSeries)
public:
    explicit TTowerSeries(TComponent* AOwner);

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TTowerSeriesEditor"; }

    void DrawAllValues() override;
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    // The point whose tower holds the pixel, -1 for none.
    int Clicked(int X, int Y) override;
    using TChartSeries::Clicked;
    // Half a grid step beyond the outermost nodes.
    double MaxXValue() override;
    double MinXValue() override;
    double MaxZValue() override;
    double MinZValue() override;

    // The screen box of point Index: R across and up, Top the value's height, Bottom the base's,
    // Z0 and Z1 the front and back depth.
    void CalcCell(int Index, int& Top, int& Z0, int& Z1, TRect& R, int& Bottom);

    void PrepareForGallery(bool IsEnabled) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;

    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    double Origin() const { return FOrigin; }
    void SetOrigin(double Value) { SetDoubleProperty(FOrigin, Value); }
    int PercentDepth() const { return FPercentDepth; }
    void SetPercentDepth(int Value) { SetIntegerProperty(FPercentDepth, Value); }
    int PercentWidth() const { return FPercentWidth; }
    void SetPercentWidth(int Value) { SetIntegerProperty(FPercentWidth, Value); }
    TTowerStyle TowerStyle() const { return FTowerStyle; }
    void SetTowerStyle(TTowerStyle Value);
    TRirTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TRirTransparency Value);
    bool UseOrigin() const { return FUseOrigin; }
    void SetUseOrigin(bool Value) { SetBooleanProperty(FUseOrigin, Value); }

private:
    // The four lid corners of a box, projected.
    void LidCorners(const TRect& R, int Top, int Z0, int Z1, TPoint* Corners);
    // Whether the pixel lies on the projected tower of the box.
    bool TowerHolds(int X, int Y, const TRect& R, int Top, int Bottom, int Z0, int Z1);

    bool FDark3D = true;
    double FOrigin = 0;
    int FPercentDepth = 100;
    int FPercentWidth = 100;
    TTowerStyle FTowerStyle = tsCube;
    TRirTransparency FTransparency = 0;
    bool FUseOrigin = false;
    double FHalfWidth = 0.5;
    double FHalfDepth = 0.5;
};
