#pragma once

// The surface series: a grid series drawn as planes between neighbouring nodes, back to front, each
// cell in the colour of its value; also wire frame, dot frame, side faces, transparency and the
// water-fall curtains. Included through chart/series/Rir3D.h only.

#include "chart/engine/RirCanvas3D.h"
#include "chart/series/Rir3D/Grid3D.h"

#include <vector>

class TRirBlend;

class TSurfaceSeries : public TCustom3DGridSeries {
    KELVANOR_CLASS(TSurfaceSeries, TCustom3DGridSeries)
public:
    explicit TSurfaceSeries(TComponent* AOwner);
    ~TSurfaceSeries() override;

    // The surface settings of another surface (water-fall mode off), then the grid's.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TSurfaceSeriesEditor"; }
    void DrawAllValues() override;
    // The first corner point of the front-most cell holding the pixel; -1 for none.
    int Clicked(int X, int Y) override;
    using TChartSeries::Clicked;
    void PrepareForGallery(bool IsEnabled) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;

    // Draws the cell whose first corner is node (X, Z) in the current directions.
    virtual void DrawCell(int X, int Z);

    // Drawing order: first node, end node (not drawn) and step, along X then along Z.
    struct TCellLoops {
        int XStart = 0, XEnd = 0, XStep = 0;
        int ZStart = 0, ZEnd = 0, ZStep = 0;
    };
    void CellsOrientation(TCellLoops& Loops);
    void PrepareCalcPos();
    void CalcPointPos(int ValueIndex, TPoint& P) const;
    bool FourGridIndex(int X, int Z);
    void PointsTo2D(int Z0, int Z1, TFourPoints& Points);
    // The cell callback of a canvas that draws whole surfaces.
    bool FastCalcPoints(int X, int Z, TPoint3D& P0, TPoint3D& P1, TColor& Color0, TColor& Color1);

    // ---- settings

    bool DotFrame() const { return FDotFrame; }
    void SetDotFrame(bool Value);
    bool FastBrush() const { return FFastBrush; }
    void SetFastBrush(bool Value);
    TChartBrush* SideBrush() const { return FSideBrush; }
    void SetSideBrush(TChartBrush* Value) { FSideBrush->Assign(Value); }
    TChartHiddenPen* SideLines() const { return FSideLines; }
    void SetSideLines(TChartHiddenPen* Value) { FSideLines->Assign(Value); }
    bool SmoothPalette() const { return FSmoothPalette; }
    void SetSmoothPalette(bool Value) { SetBooleanProperty(FSmoothPalette, Value); }
    TRirTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TRirTransparency Value);
    bool WaterFall() const { return FWaterFall; }
    void SetWaterFall(bool Value) { SetBooleanProperty(FWaterFall, Value); }
    TChartPen* WaterLines() const { return FWaterLines; }
    void SetWaterLines(TChartPen* Value) { FWaterLines->Assign(Value); }
    bool WireFrame() const { return FWireFrame; }
    void SetWireFrame(bool Value);

    // The corner points of the current cell on screen.
    TFourPoints CornerPoints;

protected:
    bool FDotFrame = false;
    bool FFastBrush = false;
    TChartBrush* FSideBrush = nullptr;
    TChartHiddenPen* FSideLines = nullptr;
    bool FSmoothPalette = false;
    TRirTransparency FTransparency = 0;
    bool FWaterFall = false;
    TChartPen* FWaterLines = nullptr;
    bool FWireFrame = false;

private:
    void DrawSides(bool SecondPass);
    void DrawCells();
    // Screen positions, depths and projections of every point, computed once per drawing: each node
    // is a corner of up to four cells.
    void BuildPositionCache(TRirCanvas3D* Canvas);
    int DepthOf(int ValueIndex)
    {
        return FCacheValid ? FDepthCache[static_cast<std::size_t>(ValueIndex)] : CalcZPos(ValueIndex);
    }

    std::vector<TPoint> FPosCache;
    std::vector<int> FDepthCache;
    std::vector<TPoint> FProjCache;
    bool FCacheValid = false;
    TRirCanvas3D* FCacheCanvas = nullptr;

    bool FSingleBrush = false;
    TRirBlend* FBlend = nullptr;
    TChartAxis* FHorizAxisCalc = nullptr;
    TChartAxis* FVertAxisCalc = nullptr;
    bool FFastBrushInUse = false;
    HDC FDC = nullptr;
};
