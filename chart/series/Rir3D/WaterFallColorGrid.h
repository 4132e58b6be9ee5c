#pragma once

// Companions of the grid series: the water-fall series (a surface in water-fall mode), the colour
// grid (the grid drawn flat as a picture of cell colours) and the point smoothing setting of level
// lines. Included through chart/series/Rir3D.h only.

#include "chart/series/Rir3D/Surface.h"

#include <memory>

class TWaterFallSeries : public TSurfaceSeries {
    KELVANOR_CLASS(TWaterFallSeries, TSurfaceSeries)
public:
    explicit TWaterFallSeries(TComponent* AOwner);

    // As a surface, then water-fall mode on again.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TWaterFallEditor"; }
    void GalleryChanged3D(bool Is3D) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
};

class TColorGridSeries : public TCustom3DGridSeries {
    KELVANOR_CLASS(TColorGridSeries, TCustom3DGridSeries)
public:
    explicit TColorGridSeries(TComponent* AOwner);
    ~TColorGridSeries() override;

    // CenteredPoints, SmoothBitmap and Frame of another colour grid, then the grid's.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TColorGridEditor"; }
    void DrawAllValues() override;
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    // The point of the cell under the pixel; -1 for none.
    int Clicked(int X, int Y) override;
    using TChartSeries::Clicked;
    void GalleryChanged3D(bool Is3D) override;
    void PrepareForGallery(bool IsEnabled) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;

    // The vertical axis spans the Z range.
    double MaxXValue() override;
    double MinXValue() override;
    double MaxYValue() override;
    double MinYValue() override;
    double MaxZValue() override;
    double MinZValue() override;
    // A cell's edges from its node's value.
    double CalcMinValue(double V) const;
    double CalcMaxValue(double V) const;

    // The cell picture; setting it turns the picture into the grid (colour as value and colour).
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(TBitmap* Value);
    bool CenteredPoints() const { return FCenteredPoints; }
    void SetCenteredPoints(bool Value) { SetBooleanProperty(FCenteredPoints, Value); }
    TChartHiddenPen* Frame() const { return FFrame; }
    void SetFrame(TChartHiddenPen* Value) { FFrame->Assign(Value); }
    bool SmoothBitmap() const { return FSmoothBitmap; }
    void SetSmoothBitmap(bool Value) { SetBooleanProperty(FSmoothBitmap, Value); }
    int XGridEvery() const { return FXGridEvery; }
    void SetXGridEvery(int Value) { SetIntegerProperty(FXGridEvery, Value); }
    int ZGridEvery() const { return FZGridEvery; }
    void SetZGridEvery(int Value) { SetIntegerProperty(FZGridEvery, Value); }

    // The pixel rectangle of the last drawing over which the picture was stretched.
    TRect CellsRect;

private:
    std::unique_ptr<TBitmap> FBitmap;
    bool FCenteredPoints = false;
    TChartHiddenPen* FFrame = nullptr;
    bool FSmoothBitmap = false;
    int FXGridEvery = 1;
    int FZGridEvery = 1;
};

// Smooths a line through screen points with a uniform cubic B-spline.
class TSmoothPoints : public TPersistent {
    KELVANOR_CLASS(TSmoothPoints, TPersistent)
public:
    explicit TSmoothPoints(TChartSeries* AOwner = nullptr);

    // Active only, from another smoothing setting.
    void Assign(TPersistent* Source) override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool Interpolate() const { return FInterpolate; }
    void SetInterpolate(bool Value);
    int Factor() const { return FFactor; }
    void SetFactor(int Value) { FFactor = Value; }

    // Smooths Points[0..LastIndex] into Result.
    void Calculate(const TPoint* Points, int LastIndex, TPointArray& Result);

private:
    bool FActive = false;
    TChartSeries* FSeries = nullptr;
    bool FInterpolate = false;
    int FFactor = 4;
};
