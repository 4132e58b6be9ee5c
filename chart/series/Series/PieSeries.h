#pragma once

// The series drawn into a circle instead of along axes, and the pie series with its grouped "other"
// slice; the registration of the standard series types. Included through chart/series/Series.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"

#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Circled series

// The base of the series drawn into a circle (or an ellipse): where the circle lies in the plotting
// rectangle, angles and pixels with a rotation, the circle's background, and the viewing angles a
// chart shows while such a series is active in it.
class TCircledSeries : public TChartSeries {
    KELVANOR_CLASS(TCircledSeries, TChartSeries)
public:
    explicit TCircledSeries(TComponent* AOwner);
    // Gives the chart its own viewing angles back when this series held them.
    ~TCircledSeries() override;

    void Assign(TPersistent* Source) override;
    // The base, then the chart shows this series' viewing angles while it is active.
    void SetActive(bool Value) override;
    void SetParentChart(TCustomAxisPanel* Value) override;
    // The chart took the series out of its list: it gets its own viewing angles back.
    void Removed() override;
    // Places the circle inside the plotting rectangle.
    void DoBeforeDrawValues() override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
    // A circled series is drawn without axes, and the axis ranges ignore it.
    bool AssociatedToAxis(TChartAxis* /*Axis*/) override { return true; }
    bool UseAxis() override { return false; }

    virtual void DrawCircleGradient();
    // Takes the circle of the first sibling series whose marks are visible.
    virtual void CheckOtherSeriesMarks();
    // Puts the series' own viewing angles into the chart; none here.
    virtual void InitCustom3DOptions() { }
    // Puts the chart's own viewing angles back when the series is inactive or going, else puts the
    // series' angles into the chart when no circled series of the chart has done so yet.
    virtual void SetParentProperties(bool Restore);
    // Gives the chart's own viewing angles to the next active circled series of the chart, or back
    // to the chart when there is none.
    void SetBackupProperties();

    TColor CircleBackColor() const { return FCircleBackColor; }
    void SetCircleBackColor(TColor Value) { SetColorProperty(FCircleBackColor, Value); }
    bool Circled() const { return FCircled; }
    // Also on every series of the chart of this class or an ancestor, whose custom radii it resets.
    void SetCircled(bool Value);
    int CustomXRadius() const { return FCustomXRadius; }
    int CustomYRadius() const { return FCustomYRadius; }
    // Also on every series of the chart of this class or an ancestor.
    void SetCustomXRadius(int Value);
    void SetCustomYRadius(int Value);
    // Degrees, stored modulo 360 with the sign of the value given.
    int RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int Value);
    void Rotate(int Degrees) { SetRotationAngle((FRotationAngle + Degrees) % 360); }
    TRirGradient* CircleGradient() const { return FCircleGradient; }
    void SetCircleGradient(TRirGradient* Value) { FCircleGradient->Assign(Value); }
    // The copy of the chart's own viewing angles while this series has put its own in; else null.
    TView3DOptions* CustomView3D() const { return FCustomView3D.get(); }

    bool HasBackColor() const;
    TColor CalcCircleBackColor();
    // Angle in radians counter-clockwise from the rotated start; radii in pixels.
    void AngleToPos(double Angle, double AXRadius, double AYRadius, int& X, int& Y) const;
    TPoint AngleToPos(double Angle, double AXRadius, double AYRadius) const;
    // The angle of the pixel from the rotated start, in [0, 2 pi).
    double PointToAngle(int X, int Y) const;
    // The distance of the pixel from the centre in units of the vertical axis.
    double PointToRadius(int X, int Y);
    void CalcRadius();
    // Even sizes of at least 4 pixels, and the centre.
    void AdjustCircleRect();

    int RadiusX = 0;
    int RadiusY = 0;
    int CircleSizeX = 0;
    int CircleSizeY = 0;
    int CentreX = 0;
    int CentreY = 0;
    TRect CircleBounds;
    double RotationRadians = 0;

protected:
    // Set by the destructors: the series is going.
    bool FDestroying = false;

private:
    void SetOtherCustomRadius(bool IsX, int Value);

    TColor FCircleBackColor = clDefault;
    bool FCircled = false;
    int FCustomXRadius = 0;
    int FCustomYRadius = 0;
    int FRotationAngle = 0;
    TRirGradient* FCircleGradient = nullptr;
    std::unique_ptr<TView3DOptions> FCustomView3D;
};

// ---------------------------------------------------------------------------------------------------
// Pie series

enum TPieOtherStyle { poNone, poBelowPercent, poBelowValue };
extern const TEnumInfo PieOtherStyleNames;
enum TMultiPie { mpAutomatic, mpDisabled };
extern const TEnumInfo MultiPieNames;

// Radians, before the rotation of the circle.
struct TPieAngle {
    double StartAngle = 0;
    double MidAngle = 0;
    double EndAngle = 0;
};
using TPieAngles = std::vector<TPieAngle>;

// One integer per slice of the owner pie (explode percents, heights). Entries never written read 0.
class TSliceValueList {
public:
    explicit TSliceValueList(TChartSeries* AOwner)
        : FOwner(AOwner)
    {
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    // 0 for an index the list does not hold (negative ones included).
    int Get(int Index) const;
    int operator[](int Index) const { return Get(Index); }
    // Grows the list with zeros up to Index and repaints the owner when the value changes. Only
    // indexes of the owner's points are written: others change nothing.
    void Put(int Index, int Value);
    void Clear() { FItems.clear(); }
    // Removes the entry when the list holds it.
    void Delete(int Index);
    // Pads with zeros to the owner's point count, then exchanges the two entries.
    void Exchange(int A, int B);
    void Assign(const TSliceValueList& Source) { FItems = Source.FItems; }
    TChartSeries* Owner() const { return FOwner; }

private:
    TChartSeries* FOwner;
    std::vector<int> FItems;
};

// How a pie groups its small slices into one slice, and the legend that lists them.
class TPieOtherSlice : public TPersistent {
    KELVANOR_CLASS(TPieOtherSlice, TPersistent)
public:
    explicit TPieOtherSlice(TChartSeries* AOwner = nullptr);
    ~TPieOtherSlice() override;

    void Assign(TPersistent* Source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TPieOtherStyle Style() const { return FStyle; }
    void SetStyle(TPieOtherStyle Value);
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value);
    double Value() const { return FValue; }
    void SetValue(double Value);
    // Text, or "Other" while it is empty.
    AnsiString GetText() const;
    // The legend as it is (null until first used) and its creating getter: hidden, bound to the pie.
    TChartLegend* Legend() const { return FLegend; }
    TChartLegend* GetLegend();
    // Null frees the own legend; anything else is copied into it.
    void SetLegend(TChartLegend* Value);
    bool IsLegendStored() const { return FLegend != nullptr; }
    bool IsTextStored() const { return !FText.IsEmpty(); }
    TChartSeries* Owner() const { return FOwner; }

private:
    TChartSeries* FOwner;
    TColor FColor = clDefault;
    TChartLegend* FLegend = nullptr;
    TPieOtherStyle FStyle = poNone;
    AnsiString FText;
    double FValue = 0;
};

// The shadow under a pie: gray by default.
class TPieShadow : public TRirShadow {
    KELVANOR_CLASS(TPieShadow, TRirShadow)
public:
    explicit TPieShadow(TNotifyEvent changeHandler = nullptr);
};

// The points as the slices of a pie within AngleSize degrees, each slice's angle proportional to the
// absolute value of its point.
class TPieSeries : public TCircledSeries {
    KELVANOR_CLASS(TPieSeries, TCircledSeries)
public:
    explicit TPieSeries(TComponent* AOwner);
    ~TPieSeries() override;

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TPieSeriesEditor"; }
    void SetParentChart(TCustomAxisPanel* Value) override;
    // Sorting, renumbering and the grouped slice, before every drawing of the chart.
    void DoBeforeDrawChart() override;
    void CalcFirstLastVisibleIndex() override;
    void CalcZOrder() override;
    bool MoreSameZOrder() override { return false; }
    void ClearLists() override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;
    // The pie's cell of the plotting rectangle (several pies), then the circle inside it.
    void DoBeforeDrawValues() override;
    // The plotting rectangle as it was before the pie took its cell.
    void DoAfterDrawValues() override;
    void DrawAllValues() override;
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    void DrawValue(int ValueIndex) override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
    int CountLegendItems() override;
    int LegendToValueIndex(int LegendIndex) override;
    void Delete(int ValueIndex) override;
    using TCircledSeries::Delete;
    // A pie never changes the axis scales.
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    int CalcXPos(int ValueIndex) override;
    int Clicked(int X, int Y) override;
    using TCircledSeries::Clicked;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    // The slices share one circle per pie: the others' marks do not move it.
    void CheckOtherSeriesMarks() override { }
    void GalleryChanged3D(bool Flag) override;
    void InitCustom3DOptions() override;
    void PrepareForGallery(bool IsEnabled) override;
    // The grouped slice is never stored.
    void WriteData(TStream* Stream) override;
    void CheckOrder() override;
    int NumSampleValues() override { return 8; }
    void SwapValueIndex(int A, int B) override;

    // ---- settings

    int AngleSize() const { return FAngleSize; }
    void SetAngleSize(int Value) { SetIntegerProperty(FAngleSize, Value); }
    bool AutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { SetBooleanProperty(FAutoMarkPosition, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    int DarkPen() const { return FDarkPen; }
    void SetDarkPen(int Value) { SetIntegerProperty(FDarkPen, Value); }
    int DonutPercent() const { return FDonutPercent; }
    void SetDonutPercent(int Value) { SetIntegerProperty(FDonutPercent, Value); }
    TSliceValueList* ExplodedSlices() const { return FExplodedSlices.get(); }
    int ExplodeBiggest() const { return FExplodeBiggest; }
    // Stores the value, then gives it to the biggest slice.
    void SetExplodeBiggest(int Value);
    TMultiPie MultiPie() const { return FMultiPie; }
    void SetMultiPie(TMultiPie Value);
    TPieOtherSlice* OtherSlice() const { return FOtherSlice; }
    void SetOtherSlice(TPieOtherSlice* Value) { FOtherSlice->Assign(Value); }
    TPieShadow* Shadow() const { return FShadow; }
    void SetShadow(TPieShadow* Value) { FShadow->Assign(Value); }
    TSliceValueList* SliceHeights() const { return FSliceHeights.get(); }
    bool UsePatterns() const { return FUsePatterns; }
    void SetUsePatterns(bool Value) { SetBooleanProperty(FUsePatterns, Value); }
    TChartValueList* GetPieValues() const { return YValues(); }
    void SetPieValues(TChartValueList* Value) { SetYValues(Value); }
    TChartPen* GetPiePen() const { return Pen(); }

    int AddPie(double AValue, const AnsiString& ALabel = AnsiString(), TColor AColor = clDefault)
    {
        return Add(AValue, ALabel, AColor);
    }
    // The active sibling pies of the chart, this one included.
    int PieCount() const;
    // The point was grouped into the other slice.
    bool BelongsToOtherSlice(int ValueIndex) const;

    // ---- angles, explosion, order

    void CalcAngles();
    void CalcExplodedOffset(int ValueIndex, int& DX, int& DY);
    void CalcExplodedRadius(int ValueIndex, int& RX, int& RY);
    int SliceEndZ(int ValueIndex);
    // The biggest slice gets ExplodeBiggest; slices exploded before stay so.
    void CalcExplodeBiggest();
    int CompareSlice(int A, int B);
    void SwapSlice(int A, int B);
    // The point under the pixel, -1 for none.
    int CalcClickedPie(int X, int Y);
    // Deletes the grouped slice that an earlier drawing added.
    void RemoveOtherSlice();
    void PreparePiePen(int ValueIndex);
    TBrushStyle SliceBrushStyle(int ValueIndex);
    void DisableRotation();
    virtual void DrawPie(int ValueIndex);

    // The X value of the grouped slice, and of the points in it.
    static constexpr double OtherSliceX = 2147483647.0;
    static constexpr double GroupedX = -1.0;

    // ---- values of the last drawing

    TPieAngles Angles;
    std::vector<int> SortedSlices;
    TRect SavedChartRect;
    TPoint PreviousEdge;
    TPoint CurrentEdge;
    bool DrawSliceSides = false;

private:
    int FAngleSize = 360;
    bool FAutoMarkPosition = true;
    bool FDark3D = true;
    int FDarkPen = 0;
    int FDonutPercent = 0;
    std::unique_ptr<TSliceValueList> FExplodedSlices;
    int FExplodeBiggest = 0;
    TMultiPie FMultiPie = mpAutomatic;
    TPieOtherSlice* FOtherSlice = nullptr;
    TPieShadow* FShadow = nullptr;
    std::unique_ptr<TSliceValueList> FSliceHeights;
    bool FUsePatterns = false;
};

// ---------------------------------------------------------------------------------------------------
// Standard series registration

// Enters line, bar, horizontal bar, area, point, pie, fast line, horizontal line and horizontal area
// in the series-type registry, in that order (a type already there is not entered again).
void RegisterRirStandardSeries();
