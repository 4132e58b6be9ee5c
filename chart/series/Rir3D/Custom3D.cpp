/*
 * Adds a depth value list to chart series and colours their points by Y value. TCustom3DSeries
 * keeps Z beside X and Y, answers for the chart's depth axis with it, and passes it on through
 * Assign, AddXYZ and AddArray. TCustom3DPaletteSeries picks each point's colour either by blending
 * between EndColor, an optional MidColor and StartColor over the Y range, or by looking Y up in a
 * palette kept sorted by upper bound. CalcColorRange turns the colour settings into cached
 * component spans. Before each draw the palette is rebuilt if points exist but the palette is
 * empty, and the legend lists palette bounds from the highest down.
 */
#include "chart/series/Rir3D.h"

#include "chart/engine/RirGradient.h"
#include "chart/engine/RirProCo.h"

#include <cmath>
#include <numbers>

namespace {
// Names of the TRirPaletteStyle values in declaration order, read through RirPaletteStyleNames, so
// their positions must match the enum.
const char* const kPaletteStyleNames[] = {"psPale", "psStrong", "psGrayScale", "psInvGray", "psRainbow"};

// TColor holds red in the lowest byte, green in the next and blue in the third; these helpers and
// MakeColor split and join it that way.
int RedOf(TColor c)
{
    return static_cast<int>(c & 0xFF);
}
int GreenOf(TColor c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
int BlueOf(TColor c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
// Each component is masked to 0..255 before packing, so a value outside that range wraps instead
// of spilling into its neighbour; MakeColor(1, 2, 3) is 1 + 512 + 196608 = 197121.
TColor MakeColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF));
}
} // namespace

const TEnumInfo RirPaletteStyleNames {kPaletteStyleNames, 5};

// ---------------------------------------------------------------------------------------------------
// TCustom3DSeries

KELVANOR_PUBLISHED(TCustom3DSeries)
{
    using S = TCustom3DSeries;
    p.Property("TimesZOrder", &S::TimesZOrder, &S::SetTimesZOrder).Default(3);
    p.Property("ZValues", &S::ZValues, &S::SetZValues);
}

TCustom3DSeries::TCustom3DSeries(TComponent* AOwner)
    : TChartSeries(AOwner)
{
    // The depth values live in an owned list named Z, and X order loNone keeps points in the order
    // they were added rather than sorted by X.
    HasZValues = true;
    CalcVisibleRange = false;
    FZValues = new TChartValueList(this, "Z");
    XValues()->SetOrder(loNone);
    FTimesZOrder = 3;
}

void TCustom3DSeries::Assign(TPersistent* Source)
{
    // Z is copied before the base Assign runs; a source that is not a 3-D series leaves the Z list
    // and TimesZOrder untouched.
    if (auto* s = dynamic_cast<TCustom3DSeries*>(Source)) {
        FZValues->Assign(s->FZValues);
        FTimesZOrder = s->FTimesZOrder;
    }
    TChartSeries::Assign(Source);
}

int TCustom3DSeries::AddXYZ(double AX, double AY, double AZ)
{
    return AddXYZ(AX, AY, AZ, AnsiString(), clDefault);
}

int TCustom3DSeries::AddXYZ(double AX, double AY, double AZ, const AnsiString& AXLabel, TColor AColor)
{
    // The Z list receives AZ as its pending value before AddXY adds the point, so this step has to
    // come first.
    FZValues->PendingValue = AZ;
    return AddXY(AX, AY, AXLabel, AColor);
}

void TCustom3DSeries::AddArray(const TArrayGrid& Values)
{
    // The catch block ends the update before rethrowing, so a failing AddXYZ cannot leave the
    // update open. Example: {{5, 6}, {7}} adds (0,5,0), (0,6,1) and (1,7,0).
    BeginUpdate();
    try {
        for (std::size_t x = 0; x < Values.size(); ++x)
            for (std::size_t z = 0; z < Values[x].size(); ++z)
                AddXYZ(static_cast<double>(x), Values[x][z], static_cast<double>(z));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

double TCustom3DSeries::MaxZValue()
{
    return FZValues->GetMaxValue();
}

double TCustom3DSeries::MinZValue()
{
    return FZValues->GetMinValue();
}

int TCustom3DSeries::CalcZPos(int ValueIndex)
{
    // Needs a parent chart; the point's Z is mapped through the depth axis.
    return ParentChart()->DepthAxis()->CalcPosValue(FZValues->GetValue(ValueIndex));
}

bool TCustom3DSeries::AssociatedToAxis(TChartAxis* Axis)
{
    // Every 3-D series claims a depth axis; other axes and null go to the base test.
    return (Axis && Axis->IsDepthAxis) || TChartSeries::AssociatedToAxis(Axis);
}

TChartValueList* TCustom3DSeries::ValueListOfAxis(TChartAxis* Axis)
{
    // For a depth axis the Z list answers; any other axis, or null, goes to the base.
    if (Axis && Axis->IsDepthAxis)
        return FZValues;
    return TChartSeries::ValueListOfAxis(Axis);
}

void TCustom3DSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    // The mark's depth is set before the base draws it, so each mark sits at its own point's Z.
    Marks()->MarksZ = CalcZPos(ValueIndex);
    TChartSeries::DrawMark(ValueIndex, St, APosition);
}

void TCustom3DSeries::CalcZOrder()
{
    // After the base's own ordering, the chart's HighestZOrder is overwritten with TimesZOrder
    // when a chart is present.
    TChartSeries::CalcZOrder();
    if (TCustomAxisPanel* chart = ParentChart())
        chart->HighestZOrder = FTimesZOrder;
}

void TCustom3DSeries::PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle)
{
    // With a continuous legend symbol the pen is cleared after the base has prepared the canvas,
    // so items are drawn without outlines.
    TChartSeries::PrepareLegendCanvas(ValueIndex, BackColor, BrushStyle);
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    if (chart && chart->Legend() && chart->Legend()->Symbol()->Continuous())
        chart->Canvas->Pen->SetStyle(psClear);
}

bool TCustom3DSeries::BackFaced()
{
    TCustomAxisPanel* chart = ParentChart();
    // Starts from the depth axis' inversion and flips it for rotations strictly between 90 and
    // 270. Rotation 180 with a normal axis gives true, while rotation 90 or 270 gives false.
    bool result = chart->DepthAxis()->Inverted();
    const int rotation = chart->View3DOptions()->Rotation();
    if (rotation > 90 && rotation < 270)
        result = !result;
    return result;
}

bool TCustom3DSeries::IsValidSourceOf(TChartSeries* Value)
{
    // Any TCustom3DSeries, subclasses included, may feed this series.
    return dynamic_cast<TCustom3DSeries*>(Value) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TCustom3DPaletteSeries

KELVANOR_PUBLISHED(TCustom3DPaletteSeries)
{
    using S = TCustom3DPaletteSeries;
    p.Property("EndColor", &S::EndColor, &S::SetEndColor).Default(static_cast<TColor>(clWhite));
    p.Property("MidColor", &S::MidColor, &S::SetMidColor).Default(static_cast<TColor>(clNone));
    p.Property("LegendEvery", &S::LegendEvery, &S::SetLegendEvery).Default(1);
    p.Property("PaletteMin", &S::PaletteMin, &S::SetPaletteMin);
    p.Property("PaletteStep", &S::PaletteStep, &S::SetPaletteStep);
    p.Property("PaletteSteps", &S::PaletteSteps, &S::SetPaletteSteps).Default(32);
    p.Property("PaletteStyle", &S::PaletteStyle, &S::SetPaletteStyle, &RirPaletteStyleNames).Default(psPale);
    p.Property("StartColor", &S::StartColor, &S::SetStartColor).Default(static_cast<TColor>(clNavy));
    p.Property("UseColorRange", &S::UseColorRange, &S::SetUseColorRange).Default(true);
    p.Property("UsePalette", &S::UsePalette, &S::SetUsePalette).Default(false);
    p.Property("UsePaletteMin", &S::UsePaletteMin, &S::SetUsePaletteMin).Default(false);
    p.Event("OnGetColor", &S::OnGetColor);
}

TCustom3DPaletteSeries::TCustom3DPaletteSeries(TComponent* AOwner)
    : TCustom3DSeries(AOwner)
{
    // Fills the cached colour spans from the default colours, so RangePercent has valid values
    // before any setter runs.
    CalcColorRange();
}

TCustom3DPaletteSeries::~TCustom3DPaletteSeries()
{
    ClearPalette();
}

void TCustom3DPaletteSeries::Assign(TPersistent* Source)
{
    // The points first: taking them clears this series, and with it a palette in use.
    TCustom3DSeries::Assign(Source);
    // FPalette is copied as a whole vector, so the source's palette comes across instead of being
    // recreated. CalcColorRange then refreshes the cached spans for the copied colours.
    if (auto* s = dynamic_cast<TCustom3DPaletteSeries*>(Source)) {
        FUsePalette = s->FUsePalette;
        FUseColorRange = s->FUseColorRange;
        FStartColor = s->FStartColor;
        FEndColor = s->FEndColor;
        FMidColor = s->FMidColor;
        FLegendEvery = s->FLegendEvery;
        FPaletteSteps = s->FPaletteSteps;
        FPalette = s->FPalette;
        FUsePaletteMin = s->FUsePaletteMin;
        FPaletteStep = s->FPaletteStep;
        FPaletteMin = s->FPaletteMin;
        FPaletteStyle = s->FPaletteStyle;
        CalcColorRange();
    }
}

void TCustom3DPaletteSeries::DoBeforeDrawChart()
{
    // Points may have changed since the colours were last set. So a palette is created if points
    // exist and none is held, and the inverse Y range is recomputed.
    TCustom3DSeries::DoBeforeDrawChart();
    CheckPaletteEmpty();
    CalcValueRange();
}

void TCustom3DPaletteSeries::Clear()
{
    // Only an active palette is dropped, and CheckPaletteEmpty recreates it from the new points
    // before the next draw.
    TCustom3DSeries::Clear();
    if (FUsePalette)
        ClearPalette();
}

int TCustom3DPaletteSeries::AddPalette(double Value, TColor Color)
{
    // A linear scan finds the first entry whose bound exceeds Value. Equal bounds keep their
    // insertion order and the vector stays sorted ascending, which GetSurfacePaletteColor relies
    // on. Bounds 1, 3, 3, 5 with Value 3 give t = 3, before the 5.
    const int count = static_cast<int>(FPalette.size());
    int t = 0;
    while (t < count && !(FPalette[static_cast<std::size_t>(t)].UpToValue > Value))
        ++t;
    FPalette.insert(FPalette.begin() + t, TSurfacePaletteEntry {Value, Color});
    return t;
}

void TCustom3DPaletteSeries::ClearPalette()
{
    FPalette.clear();
}

void TCustom3DPaletteSeries::CreateDefaultPalette(int NumSteps)
{
    ClearPalette();
    // Without an explicit PaletteStep, the Y range is split into NumSteps - 1 gaps so the last
    // entry lands on the top value. Y from 0 to 31 with 32 steps gives step 1 and bounds 0, 1,
    // ..., 31. The max(1, ...) keeps a single step from dividing by zero.
    const double step = FPaletteStep != 0 ? FPaletteStep : YValues()->Range() / std::max(1, NumSteps - 1);
    // UsePaletteMin replaces the Y minimum as the first bound.
    const double low = FUsePaletteMin ? FPaletteMin : YValues()->GetMinValue();
    TCustomAxisPanel* chart = ParentChart();
    // For the rainbow style, the chart's colour palette is replaced by RainbowPalette so
    // GetDefaultColor reads from it, and it is emptied again after the loop.
    const bool rainbow = FPaletteStyle == psRainbow && chart;
    if (rainbow)
        chart->ColorPalette.assign(std::begin(RainbowPalette), std::end(RainbowPalette));
    for (int t = 0; t < NumSteps; ++t) {
        TColor color = clBlack;
        switch (FPaletteStyle) {
        case psPale:
        case psStrong: {
            // Pale spans half a sine period over the steps and strong spans a full one. Red
            // divides the angle by FRedFactor (2 by default), so it moves half as fast. Each wave
            // is shifted into 0..2 and scaled by 127, giving components 0..254.
            const double a
                = t * (FPaletteStyle == psPale ? std::numbers::pi : 2 * std::numbers::pi) / NumSteps;
            const int r = static_cast<int>((std::sin(a / FRedFactor) + 1) * 127);
            const int g = static_cast<int>((std::sin(a / FGreenFactor) + 1) * 127);
            const int b = static_cast<int>((std::cos(a / FBlueFactor) + 1) * 127);
            color = MakeColor(r, g, b);
            break;
        }
        case psGrayScale:
        case psInvGray: {
            // Gray levels run from 0 toward 255 without reaching it. With 32 steps, t = 16 gives
            // nearbyint(127.5) = 128 under the default rounding mode, and psInvGray turns that
            // into 127.
            int g = static_cast<int>(std::nearbyint(t * 255.0 / NumSteps));
            if (FPaletteStyle == psInvGray)
                g = 255 - g;
            color = MakeColor(g, g, g);
            break;
        }
        case psRainbow:
            // Without a chart there is no palette to borrow: the library's rainbow table directly.
            color = rainbow ? chart->GetDefaultColor(t) : RainbowPalette[t % 25];
            break;
        }
        // Bounds grow with t, so with a positive step each AddPalette appends at the end.
        AddPalette(t * step + low, color);
    }
    if (rainbow)
        chart->ColorPalette.clear();
    Repaint();
}

void TCustom3DPaletteSeries::CreateRangePalette()
{
    ClearPalette();
    // Entries run from low + step up to the Y maximum, each coloured by its share of the range.
    // With Y 0..100 and 4 steps, bounds 25, 50, 75 and 100 get RangePercent 0.25, 0.5, 0.75 and 1.
    // A flat Y range gives FPaletteSteps entries at low, all in EndColor, and zero steps give
    // none.
    const double r = YValues()->Range();
    const double low = YValues()->GetMinValue();
    const double step = FPaletteSteps != 0 ? r / FPaletteSteps : 0;
    for (int t = 1; t <= FPaletteSteps; ++t) {
        if (r > 0)
            AddPalette(low + t * step, RangePercent(t * step / r));
        else
            AddPalette(low, MakeColor(FEndRed, FEndGreen, FEndBlue));
    }
}

TColor TCustom3DPaletteSeries::GetSurfacePaletteColor(double Y) const
{
    // The first entry whose bound is above Y wins, so a value equal to a bound takes the next
    // entry's colour. Values at or beyond the last bound keep the last colour, and an empty
    // palette falls back to the series colour.
    for (const TSurfacePaletteEntry& e : FPalette)
        if (e.UpToValue > Y)
            return e.Color;
    return FPalette.empty() ? GetSeriesColor() : FPalette.back().Color;
}

TColor TCustom3DPaletteSeries::RangePercent(double Percent) const
{
    const auto n = [](double x) { return static_cast<int>(std::nearbyint(x)); };
    // Without a middle colour the whole range is one linear blend from EndColor. An end red of 200
    // and start red of 100 give FRangeRed -100, so Percent 0.25 yields red 175.
    if (FMidColor == clNone)
        return MakeColor(FEndRed + n(FRangeRed * Percent), FEndGreen + n(FRangeGreen * Percent),
            FEndBlue + n(FRangeBlue * Percent));
    // With a middle colour, each half is stretched to a full blend: below 0.5 from EndColor to
    // MidColor, from 0.5 up from MidColor to StartColor. Percent 0.75 gives p = 0.5, halfway
    // between middle and start.
    if (Percent < 0.5) {
        const double p = 2 * Percent;
        return MakeColor(
            FEndRed + n(FRangeRed * p), FEndGreen + n(FRangeGreen * p), FEndBlue + n(FRangeBlue * p));
    }
    const double p = (Percent - 0.5) * 2;
    return MakeColor(
        FMidRed + n(FRangeMidRed * p), FMidGreen + n(FRangeMidGreen * p), FMidBlue + n(FRangeMidBlue * p));
}

TColor TCustom3DPaletteSeries::GetValueColorValue(double AValue)
{
    // A zero Y spread (inverse 0) and values below the minimum take EndColor, and values above the
    // maximum take StartColor. The rest take their fraction of the range: Y 10..20 and AValue 15
    // give d = 5 and 5 * 0.1 = 0.5.
    if (FUseColorRange) {
        if (FIValueRangeInv == 0)
            return FEndColor;
        const double d = AValue - YValues()->GetMinValue();
        if (d < 0)
            return FEndColor;
        if (AValue > YValues()->GetMaxValue())
            return FStartColor;
        return RangePercent(d * FIValueRangeInv);
    }
    // The palette is consulted only when the colour range is off and it holds entries; otherwise
    // the series colour is used.
    if (FUsePalette && !FPalette.empty())
        return GetSurfacePaletteColor(AValue);
    return SeriesColor();
}

TColor TCustom3DPaletteSeries::GetValueColor(int ValueIndex)
{
    // A colour stored with the point wins, and only clDefault falls through to value colouring,
    // which ColorEachPoint switches off. OnGetColor sees the chosen colour last and may replace
    // it.
    TColor result = InternalColor(ValueIndex);
    if (result == clDefault) {
        if (!ColorEachPoint() && (FUseColorRange || FUsePalette))
            result = GetValueColorValue(YValues()->GetValue(ValueIndex));
        else
            result = TCustom3DSeries::GetValueColor(ValueIndex);
    }
    if (OnGetColor)
        OnGetColor(this, ValueIndex, result);
    return result;
}

void TCustom3DPaletteSeries::CalcColorRange()
{
    // Caches the components and the spans to the next stop, so RangePercent only multiplies and
    // adds. With MidColor set there are two spans, end to middle and middle to start; otherwise
    // there is one, end to start.
    FEndRed = RedOf(FEndColor);
    FEndGreen = GreenOf(FEndColor);
    FEndBlue = BlueOf(FEndColor);
    if (FMidColor == clNone) {
        FRangeRed = RedOf(FStartColor) - FEndRed;
        FRangeGreen = GreenOf(FStartColor) - FEndGreen;
        FRangeBlue = BlueOf(FStartColor) - FEndBlue;
    } else {
        FMidRed = RedOf(FMidColor);
        FMidGreen = GreenOf(FMidColor);
        FMidBlue = BlueOf(FMidColor);
        FRangeRed = FMidRed - FEndRed;
        FRangeGreen = FMidGreen - FEndGreen;
        FRangeBlue = FMidBlue - FEndBlue;
        FRangeMidRed = RedOf(FStartColor) - FMidRed;
        FRangeMidGreen = GreenOf(FStartColor) - FMidGreen;
        FRangeMidBlue = BlueOf(FStartColor) - FMidBlue;
    }
    CalcValueRange();
}

void TCustom3DPaletteSeries::CalcValueRange()
{
    const double range = YValues()->Range();
    // The reciprocal is kept so colouring can multiply; 0 marks a zero range and makes
    // GetValueColorValue return EndColor.
    FIValueRangeInv = range == 0 ? 0 : 1.0 / range;
}

void TCustom3DPaletteSeries::CheckPaletteEmpty()
{
    // This runs whatever UsePalette says: any series with points and no palette gets a default one
    // of PaletteSteps entries.
    if (Count() > 0 && FPalette.empty())
        CreateDefaultPalette(FPaletteSteps);
}

// ---- legend

int TCustom3DPaletteSeries::CountLegendItems()
{
    // Without value colouring, or with no points, the legend lists what the base lists. Otherwise
    // there is one item per palette entry, or per LegendEvery entries: 32 entries with LegendEvery
    // 5 give (32 + 4) / 5 = 7 items.
    if ((!FUseColorRange && !FUsePalette) || Count() == 0)
        return TCustom3DSeries::CountLegendItems();
    const int n = static_cast<int>(FPalette.size());
    if (FLegendEvery < 2)
        return n;
    return (n + FLegendEvery - 1) / FLegendEvery;
}

int TCustom3DPaletteSeries::LegendPaletteIndex(int LegendIndex)
{
    // Below 1 every entry is listed: a step of 0 or less would walk outside the palette.
    const int every = std::max(1, FLegendEvery);
    // Legend items walk the palette down from its highest bound: with 32 entries and a step of 5,
    // item 0 is entry 31 and item 6 is entry 1.
    return static_cast<int>(FPalette.size()) - LegendIndex * every - 1;
}

AnsiString TCustom3DPaletteSeries::LegendString(int LegendIndex, TLegendTextStyle LegendTextStyle)
{
    if (!FUseColorRange && !FUsePalette)
        return TCustom3DSeries::LegendString(LegendIndex, LegendTextStyle);
    // Items out of range, or mapping outside the palette, give an empty string. A listed item
    // shows its entry's upper bound in the series' ValueFormat.
    if (LegendIndex < 0 || LegendIndex >= CountLegendItems())
        return AnsiString();
    const int i = LegendPaletteIndex(LegendIndex);
    if (i < 0 || i >= static_cast<int>(FPalette.size()))
        return AnsiString();
    return FormatFloat(ValueFormat(), FPalette[static_cast<std::size_t>(i)].UpToValue);
}

TColor TCustom3DPaletteSeries::LegendItemColor(int LegendIndex)
{
    if (!FUseColorRange && !FUsePalette)
        return TCustom3DSeries::LegendItemColor(LegendIndex);
    const int i = LegendPaletteIndex(LegendIndex);
    const bool inside = i >= 0 && i < static_cast<int>(FPalette.size());
    // With the colour range, an item takes the range colour of its entry's bound, which can differ
    // from the entry's own palette colour. With only the palette, it takes the entry colour.
    if (FUseColorRange && inside)
        return GetValueColorValue(FPalette[static_cast<std::size_t>(i)].UpToValue);
    if (FUsePalette && inside)
        return FPalette[static_cast<std::size_t>(i)].Color;
    // Beyond the palette an item is no point either: it has the series colour, not a point's.
    if (LegendIndex < 0 || LegendIndex >= Count())
        return GetSeriesColor();
    return TCustom3DSeries::LegendItemColor(LegendIndex);
}

void TCustom3DPaletteSeries::DrawLegendShape(int ValueIndex, const TRect& Rect)
{
    // Only the shape for index -1 with a colour range is replaced. It becomes an outlined
    // rectangle holding a gradient inset by one pixel, starting at EndColor and ending at
    // StartColor, in the range's low-to-high order.
    if (ValueIndex != -1 || !FUseColorRange) {
        TCustom3DSeries::DrawLegendShape(ValueIndex, Rect);
        return;
    }
    TCanvas3D* canvas = ParentChart()->Canvas;
    canvas->Brush->SetStyle(bsClear);
    canvas->DoRectangle(Rect);
    TRirGradient gradient;
    gradient.SetStartColor(FEndColor);
    gradient.SetMidColor(FMidColor);
    gradient.SetEndColor(FStartColor);
    gradient.Draw(canvas, TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1), 0);
}

// ---- gallery

void TCustom3DPaletteSeries::PrepareForGallery(bool IsEnabled)
{
    // The gallery preview shows the rainbow palette instead of the colour range. A disabled
    // preview gets pen colour 0x808080 instead of black and no palette.
    TCustom3DSeries::PrepareForGallery(IsEnabled);
    SetUseColorRange(false);
    Pen()->SetColor(IsEnabled ? clBlack : static_cast<TColor>(0x808080));
    SetUsePalette(IsEnabled);
    SetPaletteStyle(psRainbow);
}

void TCustom3DPaletteSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustom3DSeries::CreateSubGallery(AddSubChart);
    // Adds one sub-chart after the base's, labelled with the colour-range message.
    if (AddSubChart)
        AddSubChart(RirMsg_ColorRange);
}

void TCustom3DPaletteSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    // Index 1 switches the given palette series to the colour range; other indexes go to the base.
    if (Index == 1) {
        if (auto* s = dynamic_cast<TCustom3DPaletteSeries*>(ASeries)) {
            s->SetUseColorRange(true);
            s->SetUsePalette(false);
        }
        return;
    }
    TCustom3DSeries::SetSubGallery(ASeries, Index);
}

void TCustom3DPaletteSeries::GalleryChanged3D(bool Is3D)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // The chart stays in 3-D either way; Is3D only chooses rotation, elevation and perspective,
    // with zero rotation and perspective for the flat case.
    chart->SetView3D(true);
    TView3DOptions* o = chart->View3DOptions();
    o->SetZoom(60);
    o->SetVertOffset(-2);
    o->SetRotation(Is3D ? 335 : 0);
    o->SetElevation(Is3D ? 340 : 270);
    o->SetPerspective(Is3D ? 160 : 0);
}

// ---- settings

void TCustom3DPaletteSeries::SetEndColor(TColor Value)
{
    // Each colour setter refreshes the cached spans after storing the property, so RangePercent
    // never blends with old spans.
    SetColorProperty(FEndColor, Value);
    CalcColorRange();
}

void TCustom3DPaletteSeries::SetMidColor(TColor Value)
{
    SetColorProperty(FMidColor, Value);
    CalcColorRange();
}

void TCustom3DPaletteSeries::SetStartColor(TColor Value)
{
    SetColorProperty(FStartColor, Value);
    CalcColorRange();
}

void TCustom3DPaletteSeries::SetPaletteMin(double Value)
{
    // Palette min, step and steps rebuild the default palette at once, replacing any palette set
    // by hand or by CreateRangePalette.
    FPaletteMin = Value;
    CreateDefaultPalette(FPaletteSteps);
}

void TCustom3DPaletteSeries::SetPaletteStep(double Value)
{
    FPaletteStep = Value;
    CreateDefaultPalette(FPaletteSteps);
}

void TCustom3DPaletteSeries::SetPaletteSteps(int Value)
{
    FPaletteSteps = Value;
    // The new count is passed directly; it is also the count CheckPaletteEmpty uses later.
    CreateDefaultPalette(Value);
}

void TCustom3DPaletteSeries::SetUsePaletteMin(bool Value)
{
    FUsePaletteMin = Value;
    CreateDefaultPalette(FPaletteSteps);
}

void TCustom3DPaletteSeries::SetPaletteStyle(TRirPaletteStyle Value)
{
    // A style change only drops the palette; CheckPaletteEmpty builds it in the new style before
    // the next draw, provided points exist.
    if (FPaletteStyle == Value)
        return;
    FPaletteStyle = Value;
    ClearPalette();
    Repaint();
}

void TCustom3DPaletteSeries::SetUseColorRange(bool Value)
{
    // Value colouring applies only while ColorEachPoint is off (see GetValueColor), so enabling
    // the range turns that off.
    SetBooleanProperty(FUseColorRange, Value);
    if (Value)
        SetColorEachPoint(false);
}

void TCustom3DPaletteSeries::SetUsePalette(bool Value)
{
    SetBooleanProperty(FUsePalette, Value);
    if (Value) {
        // Enabling the palette also creates one when points are already present.
        SetColorEachPoint(false);
        CheckPaletteEmpty();
    }
}
