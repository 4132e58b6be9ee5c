#pragma once

// Series whose points carry a depth value beside X and Y, and the colouring of such points by their
// Y value through a continuous colour range or a palette of (upper bound, colour) entries. Included
// through chart/series/Rir3D.h only.

#include "chart/engine/Chart.h"

#include <vector>

// One palette entry: the colour of values below UpToValue.
struct TSurfacePaletteEntry {
    double UpToValue = 0;
    TColor Color = clBlack;
};
using TCustom3DPalette = std::vector<TSurfacePaletteEntry>;

// How a created palette chooses its colours.
enum TRirPaletteStyle { psPale, psStrong, psGrayScale, psInvGray, psRainbow };
extern const TEnumInfo RirPaletteStyleNames;

// Has the last word on each point's colour.
using TChartSurfaceGetColor = Event<void(TChartSeries* Sender, int ValueIndex, TColor& Color)>;
// Rows of values, outer index X, inner index Z.
using TArrayGrid = std::vector<std::vector<double>>;

// A series with a third value list "Z" that answers for the chart's depth axis.
class TCustom3DSeries : public TChartSeries {
    KELVANOR_CLASS(TCustom3DSeries, TChartSeries)
public:
    explicit TCustom3DSeries(TComponent* AOwner);

    // Z list and TimesZOrder of another 3-D series, then the series' settings.
    void Assign(TPersistent* Source) override;

    // The new point's index, -1 when refused.
    int AddXYZ(double AX, double AY, double AZ);
    virtual int AddXYZ(double AX, double AY, double AZ, const AnsiString& AXLabel, TColor AColor);
    // One point per element: X the outer index, Z the inner one, Y the element.
    void AddArray(const TArrayGrid& Values);
    using TChartSeries::AddArray;

    double GetZValue(int Index) const { return FZValues->GetValue(Index); }
    void SetZValue(int Index, double Value) { FZValues->StoreValue(Index, Value); }
    TChartValueList* ZValues() const { return FZValues; }
    void SetZValues(TChartValueList* Value) { SetChartValueList(FZValues, Value); }
    int TimesZOrder() const { return FTimesZOrder; }
    void SetTimesZOrder(int Value) { SetIntegerProperty(FTimesZOrder, Value); }

    double MaxZValue() override;
    double MinZValue() override;
    // Screen depth of a point through the chart's depth axis.
    int CalcZPos(int ValueIndex);
    bool AssociatedToAxis(TChartAxis* Axis) override;
    TChartValueList* ValueListOfAxis(TChartAxis* Axis) override;
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    void CalcZOrder() override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
    // The view looks at the grid from behind along the depth axis.
    bool BackFaced();
    bool IsValidSourceOf(TChartSeries* Value) override;

protected:
    TChartValueList* FZValues = nullptr;
    int FTimesZOrder = 3;
};

// A 3-D series coloured by value: a continuous range from EndColor (lowest Y) through an optional
// MidColor to StartColor (highest Y), or a palette the series creates in one of five styles.
class TCustom3DPaletteSeries : public TCustom3DSeries {
    KELVANOR_CLASS(TCustom3DPaletteSeries, TCustom3DSeries)
public:
    explicit TCustom3DPaletteSeries(TComponent* AOwner);
    ~TCustom3DPaletteSeries() override;

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TGrid3DSeriesEditor"; }
    void DoBeforeDrawChart() override;
    void Clear() override;

    // ---- palette

    // Inserts after the entries of an equal or lower bound; the entry's index.
    int AddPalette(double Value, TColor Color);
    void ClearPalette();
    void CreateDefaultPalette(int NumSteps);
    void CreateRangePalette();
    // Only with a non-empty palette.
    TColor GetSurfacePaletteColor(double Y) const;
    // 0 is EndColor, 1 StartColor.
    TColor RangePercent(double Percent) const;
    TColor GetValueColorValue(double AValue);
    TColor GetValueColor(int ValueIndex) override;
    void CalcColorRange();
    void CalcValueRange();
    void CheckPaletteEmpty();
    const TCustom3DPalette& Palette() const { return FPalette; }
    TCustom3DPalette& Palette() { return FPalette; }

    // ---- legend

    int CountLegendItems() override;
    AnsiString LegendString(int LegendIndex, TLegendTextStyle LegendTextStyle) override;
    TColor LegendItemColor(int LegendIndex) override;
    int LegendPaletteIndex(int LegendIndex);
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;

    // ---- gallery

    void PrepareForGallery(bool IsEnabled) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
    void GalleryChanged3D(bool Is3D) override;

    // ---- settings

    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    TColor MidColor() const { return FMidColor; }
    void SetMidColor(TColor Value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    int LegendEvery() const { return FLegendEvery; }
    void SetLegendEvery(int Value) { SetIntegerProperty(FLegendEvery, Value); }
    double PaletteMin() const { return FPaletteMin; }
    void SetPaletteMin(double Value);
    double PaletteStep() const { return FPaletteStep; }
    void SetPaletteStep(double Value);
    int PaletteSteps() const { return FPaletteSteps; }
    void SetPaletteSteps(int Value);
    TRirPaletteStyle PaletteStyle() const { return FPaletteStyle; }
    void SetPaletteStyle(TRirPaletteStyle Value);
    bool UseColorRange() const { return FUseColorRange; }
    void SetUseColorRange(bool Value);
    bool UsePalette() const { return FUsePalette; }
    void SetUsePalette(bool Value);
    bool UsePaletteMin() const { return FUsePaletteMin; }
    void SetUsePaletteMin(bool Value);

    TChartSurfaceGetColor OnGetColor;

protected:
    TColor FEndColor = clWhite;
    TColor FMidColor = clNone;
    TCustom3DPalette FPalette;
    int FLegendEvery = 1;
    double FPaletteMin = 0;
    double FPaletteStep = 0;
    int FPaletteSteps = 32;
    TRirPaletteStyle FPaletteStyle = psPale;
    TColor FStartColor = clNavy;
    bool FUseColorRange = true;
    bool FUsePalette = false;
    bool FUsePaletteMin = false;

private:
    // Per component red, green, blue: end, middle, lower span, upper span.
    int FEndRed = 0, FEndGreen = 0, FEndBlue = 0;
    int FMidRed = 0, FMidGreen = 0, FMidBlue = 0;
    int FRangeRed = 0, FRangeGreen = 0, FRangeBlue = 0;
    int FRangeMidRed = 0, FRangeMidGreen = 0, FRangeMidBlue = 0;
    double FIValueRangeInv = 0;
    // Divisors of the red, green and blue waves of the pale and strong styles.
    double FRedFactor = 2.0, FGreenFactor = 1.0, FBlueFactor = 1.0;
};
