/*
 * Registers the published properties of the line, point and area series and implements their
 * constructors, Assign, gallery variants, legend preparation and horizontal forms. Each kind sets
 * its drawing flags (lines, area, pointer) in the constructor and applies them again in Assign, so
 * copying from another kind keeps it what it is. CreateSubGallery appends variant names, and
 * SetSubGallery numbers its cases from 1 in that same order. TAreaSeries adds MultiArea as a view
 * of the inherited Stacked setting, and a fixed origin that overrides the inherited origin and
 * widens the extents. The horizontal classes reorder the value lists and move marks sideways.
 */
#include "chart/series/Series.h"
#include "chart/series/Series/PublishedSeries.h"

#include <algorithm>

namespace {
// Each name table is paired with a TEnumInfo count that must match its array length: 3 here and 8
// for brush styles.
const char* const kMultiAreaNames[] = {"maNone", "maStacked", "maStacked100"};
const char* const kBrushStyleNames[] = {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
    "bsBDiagonal", "bsCross", "bsDiagCross"};
const TEnumInfo kBrushStyles {kBrushStyleNames, 8};

template <class T> T* As(TChartSeries* Series)
{
    // Returns null when the series is not a T; every SetSubGallery below checks for that before
    // use.
    return dynamic_cast<T*>(Series);
}
} // namespace

const TEnumInfo MultiAreaNames {kMultiAreaNames, 3};

// ---------------------------------------------------------------------------------------------------
// TLineSeries

KELVANOR_PUBLISHED(TLineSeries)
{
    using S = TLineSeries;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    PublishSeriesBasics(p);
    PublishSeriesAxes(p);
    p.Property("Brush", &S::Brush, &S::SetBrush);
    // ClickableLine is a plain field, published directly without a setter.
    p.Field<bool>("ClickableLine", &S::ClickableLine).Default(true);
    p.Property("ColorEachLine", &S::ColorEachLine, &S::SetColorEachLine).Default(true);
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(false);
    p.Property("Dark3D", &S::Dark3D, &S::SetDark3D).Default(true);
    p.Property("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs).Default(false);
    p.Property("LineBrush", &S::LineBrush, &S::SetLineBrush, &kBrushStyles).Default(bsSolid);
    p.Property("LineHeight", &S::LineHeight, &S::SetLineHeight).Default(0);
    p.Property("LinePen", &S::GetLinePen, &S::SetLinePen);
    p.Property("OutLine", &S::OutLine, &S::SetOutLine);
    p.Property("Pointer", &S::Pointer, &S::SetPointer);
    p.Property("Shadow", &S::Shadow, &S::SetShadow);
    // Stacked goes through SetStacked, so loading it also updates related series in the chart.
    p.Property("Stacked", &S::Stacked, &S::SetStacked, &CustomSeriesStackNames).Default(cssNone);
    p.Property("Stairs", &S::Stairs, &S::SetStairs).Default(false);
    PublishSeriesValueLists(p);
}

TLineSeries::TLineSeries(TComponent* AOwner)
    : TCustomSeries(AOwner)
{
    FShowLines = true;
    // A function computed into a line gives a level line across the source's range.
    FunctionResultAsPoint = false;
    // The pointer is hidden and its default visibility is set to match, so a line series starts
    // without markers.
    FPointer->SetVisible(false);
    FPointer->DefaultVisible = false;
}

void TLineSeries::Assign(TPersistent* Source)
{
    TCustomSeries::Assign(Source);
    // Pointer visibility copied from another kind of series is dropped; a line series or one of
    // its subclasses keeps it.
    if (!Source || !Source->InheritsFrom(ClassType()))
        FPointer->SetVisible(false);
    // Whatever the source had, the area is turned off and lines are turned on.
    SetDrawArea(false);
    SetShowLines(true);
}

void TLineSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustomSeries::CreateSubGallery(AddSubChart);
    // Base entries come first, and without a callback only the base call runs.
    if (!AddSubChart)
        return;
    // This order is the numbering SetSubGallery uses: Stairs is 1 and Outline is 8.
    for (const AnsiString* name : {&RirMsg_Stairs, &RirMsg_Points, &RirMsg_Height, &RirMsg_Hollow,
             &RirMsg_Colors, &RirMsg_Marks, &RirMsg_NoBorder, &RirMsg_Outline})
        AddSubChart(*name);
}

void TLineSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    // Any TCustomSeries accepts these variants; other series are left untouched.
    auto* s = As<TCustomSeries>(ASeries);
    if (!s)
        return;
    switch (Index) {
    case 1: s->SetStairs(true); break;
    case 2: s->Pointer()->SetVisible(true); break;
    case 3: s->SetLineHeight(5); break;
    case 4: s->SetLineBrush(bsClear); break;
    case 5: s->SetColorEachPoint(true); break;
    case 6: s->Marks()->SetVisible(true); break;
    case 7: s->LinePen()->SetVisible(false); break;
    case 8: s->OutLine()->SetVisible(true); break;
    default: break;
    }
}

// The legend takes the line pen and the line brush style; the color argument is not changed.
void TLineSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle& BrushStyle)
{
    ParentChart()->Canvas->AssignVisiblePen(LinePen());
    BrushStyle = LineBrush();
}

// ---------------------------------------------------------------------------------------------------
// THorizLineSeries

KELVANOR_CLASS_IMPL(THorizLineSeries)

THorizLineSeries::THorizLineSeries(TComponent* AOwner)
    : TLineSeries(AOwner)
{
    SetHorizontal();
    CalcVisibleRange = false;
    // Points are ordered by Y, while the X values, which carry the data here, stay unordered.
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
}

int THorizLineSeries::CalcMarkLength()
{
    // Horizontal marks need room for their width rather than for a callout length.
    return MaxMarkWidth();
}

void THorizLineSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    TMarksCallout* callout = Marks()->GetCallout();
    const int distance = callout->Distance();
    // Example: length 10 and distance 5 give 15. For a 30-wide box on the left this becomes -15 -
    // 30 = -45, so BoxTopLeft.X moves by 15 - 45 = -30, against 15 + 15 = 30 on the right.
    int length = callout->Length() + distance;
    // A point left of its origin gets its mark on the left.
    const bool left = GetOriginPos(ValueIndex) > APosition->ArrowStart.X;
    if (left)
        length = -length - APosition->BoxWidth;
    APosition->BoxTopLeft.X += APosition->BoxWidth / 2 + length;
    APosition->BoxTopLeft.Y += APosition->BoxHeight / 2;
    APosition->ArrowTip.X += length;
    // The arrow leaves the point by distance toward the side the mark is on.
    APosition->ArrowStart.X += left ? -distance : distance;
    TLineSeries::DrawMark(ValueIndex, St, APosition);
}

// ---------------------------------------------------------------------------------------------------
// TPointSeries

KELVANOR_PUBLISHED(TPointSeries)
{
    using S = TPointSeries;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    PublishSeriesBasics(p);
    PublishSeriesAxes(p);
    // The constructor turns it off: always stored, or a stored "on" would come back off.
    p.Field<bool>("ClickableLine", &S::ClickableLine).NoDefault();
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(false);
    p.Property("Pointer", &S::Pointer, &S::SetPointer);
    p.Property("Stacked", &S::Stacked, &S::SetStacked, &CustomSeriesStackNames).Default(cssNone);
    // Transparency belongs to the pointer, and the getter and setter below forward to it.
    p.Property("Transparency", &S::Transparency, &S::SetTransparency).Default(0);
    p.Event("OnClickPointer", static_cast<TOnClickPointer S::*>(&S::OnClickPointer));
    PublishSeriesValueLists(p);
}

TPointSeries::TPointSeries(TComponent* AOwner)
    : TCustomSeries(AOwner)
{
    // The fixed settings turn the pointer on, turn area and lines off and stop segment clicks.
    ApplyFixedSettings();
    TMarksCallout* callout = Marks()->GetCallout();
    // Marks sit at the points with zero callout length, and zero is recorded as the default too.
    callout->SetLength(0);
    callout->DefaultLength = 0;
}

// Called from both the constructor and Assign, so these settings survive copying from a line or
// area series.
void TPointSeries::ApplyFixedSettings()
{
    FPointer->SetVisible(true);
    SetDrawArea(false);
    SetShowLines(false);
    // With ClickableLine false, Clicked tests only pointers and exact point pixels, not segments.
    ClickableLine = false;
}

void TPointSeries::Assign(TPersistent* Source)
{
    TCustomSeries::Assign(Source);
    ApplyFixedSettings();
}

void TPointSeries::SetColorEachPoint(bool Value)
{
    TCustomSeries::SetColorEachPoint(Value);
    // Turning per-point color on resets the pointer color to clDefault; turning it off leaves the
    // pointer color unchanged.
    if (Value)
        FPointer->SetColor(clDefault);
}

TRirTransparency TPointSeries::GetTransparency() const
{
    return FPointer->Transparency();
}

void TPointSeries::SetTransparency(TRirTransparency Value)
{
    FPointer->SetTransparency(Value);
}

void TPointSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustomSeries::CreateSubGallery(AddSubChart);
    if (!AddSubChart)
        return;
    // The five basic variants are always listed; the seven pointer-style variants are listed only
    // when CanDoExtra is true.
    for (const AnsiString* name :
        {&RirMsg_Colors, &RirMsg_Marks, &RirMsg_Hollow, &RirMsg_NoBorder, &RirMsg_Gradient})
        AddSubChart(*name);
    if (!CanDoExtra())
        return;
    for (const AnsiString* name : {&RirMsg_Point2D, &RirMsg_Triangle, &RirMsg_Star, &RirMsg_Circle,
             &RirMsg_DownTri, &RirMsg_Cross, &RirMsg_Diamond})
        AddSubChart(*name);
}

void TPointSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    auto* s = As<TCustomSeries>(ASeries);
    if (!s)
        return;
    TSeriesPointer* pointer = s->Pointer();
    // Indices 6 and up are the extra variants, and they are ignored when CanDoExtra is false,
    // matching what CreateSubGallery listed.
    if (Index >= 6 && !CanDoExtra())
        return;
    switch (Index) {
    case 1: s->SetColorEachPoint(true); break;
    case 2: s->Marks()->SetVisible(true); break;
    case 3: pointer->Brush()->SetStyle(bsClear); break;
    case 4: pointer->Pen()->SetVisible(false); break;
    case 5: pointer->Gradient()->SetVisible(true); break;
    case 6: pointer->SetDraw3D(false); break;
    case 7: pointer->SetStyle(psTriangle); break;
    case 8: pointer->SetStyle(psStar); break;
    // Circles also get 8-pixel sizes.
    case 9:
        pointer->SetStyle(psCircle);
        pointer->SetHorizSize(8);
        pointer->SetVertSize(8);
        break;
    case 10: pointer->SetStyle(psDownTriangle); break;
    case 11: pointer->SetStyle(psCross); break;
    case 12: pointer->SetStyle(psDiamond); break;
    default: break;
    }
}

void TPointSeries::PrepareForGallery(bool IsEnabled)
{
    TCustomSeries::PrepareForGallery(IsEnabled);
    TCustomAxisPanel* chart = ParentChart();
    // Charts under 50 pixels wide get 4-pixel pointers; wider ones get 6.
    const int size = chart && chart->Width() < 50 ? 4 : 6;
    FPointer->SetHorizSize(size);
    FPointer->SetVertSize(size);
    // The second series in the chart uses triangles, so it looks different from the first.
    if (chart && chart->SeriesCount() > 1 && chart->GetSeries(1) == this)
        FPointer->SetStyle(psTriangle);
}

// ---------------------------------------------------------------------------------------------------
// TAreaSeries

KELVANOR_PUBLISHED(TAreaSeries)
{
    using S = TAreaSeries;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    PublishSeriesBasics(p);
    PublishSeriesAxes(p);
    p.Property("AreaBrush", &S::AreaBrush, &S::SetAreaBrushStyle, &kBrushStyles).Default(bsSolid);
    p.Property("AreaChartBrush", &S::AreaChartBrush, &S::SetAreaChartBrush);
    // AreaColor is stored as a color identifier and defaults to clDefault.
    p.IdentProperty("AreaColor", &S::AreaColor, &S::SetAreaColor, &ColorIdentMap()).Default(clDefault);
    p.Property("AreaLinesPen", &S::AreaLinesPen, &S::SetAreaLinesPen);
    p.Field<bool>("ClickableLine", &S::ClickableLine).Default(true);
    p.Property("ColorEachLine", &S::ColorEachLine, &S::SetColorEachLine).Default(true);
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(false);
    p.Property("Dark3D", &S::Dark3D, &S::SetDark3D).Default(true);
    // The constructor turns it on: always stored, or a stored "off" would come back on.
    p.Property("DrawArea", &S::DrawArea, &S::SetDrawArea).NoDefault();
    p.Property("Gradient", &S::Gradient, &S::SetGradient);
    p.Property("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs).Default(false);
    p.Property("LinePen", &S::GetLinePen, &S::SetLinePen);
    // MultiArea is another view of Stacked; see MultiArea() and SetMultiArea.
    p.Property("MultiArea", &S::MultiArea, &S::SetMultiArea, &MultiAreaNames).Default(maNone);
    p.Property("Pointer", &S::Pointer, &S::SetPointer);
    p.Property("Stairs", &S::Stairs, &S::SetStairs).Default(false);
    p.Property("Transparency", &S::Transparency, &S::SetTransparency).Default(0);
    // UseYOrigin and YOrigin fix the level the area fills to; see GetOriginPos.
    p.Property("UseYOrigin", &S::UseYOrigin, &S::SetUseOrigin).Default(false);
    p.Property("YOrigin", &S::YOrigin, &S::SetOrigin).Default(0.0);
    p.Event("OnClickPointer", static_cast<TOnClickPointer S::*>(&S::OnClickPointer));
    PublishSeriesValueLists(p);
}

TAreaSeries::TAreaSeries(TComponent* AOwner)
    : TCustomSeries(AOwner)
{
    FDrawArea = true;
    FunctionResultAsPoint = false;
    // The pointer is hidden, with its default visibility set to match.
    FPointer->SetVisible(false);
    FPointer->DefaultVisible = false;
}

void TAreaSeries::Assign(TPersistent* Source)
{
    TCustomSeries::Assign(Source);
    // After any copy, area and lines are both on.
    SetDrawArea(true);
    SetShowLines(true);
    auto* area = dynamic_cast<TAreaSeries*>(Source);
    // Origin settings are copied only between area series whose classes are related in either
    // direction; any other source hides the pointer instead.
    if (area && (Source->InheritsFrom(ClassType()) || InheritsFrom(Source->ClassType()))) {
        FUseYOrigin = area->FUseYOrigin;
        FYOrigin = area->FYOrigin;
    } else {
        FPointer->SetVisible(false);
    }
}

TMultiArea TAreaSeries::MultiArea() const
{
    // No state of its own is kept: the mode is read back from Stacked.
    switch (Stacked()) {
    case cssStack: return maStacked;
    case cssStack100: return maStacked100;
    default: return maNone;
    }
}

void TAreaSeries::SetMultiArea(TMultiArea Value)
{
    // The early return skips SetStacked when the mode is already set.
    if (Value == MultiArea())
        return;
    SetStacked(Value == maStacked ? cssStack : Value == maStacked100 ? cssStack100 : cssNone);
}

void TAreaSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustomSeries::CreateSubGallery(AddSubChart);
    if (!AddSubChart)
        return;
    // This order sets the numbers SetSubGallery uses, from Stairs as 1 to Gradient as 9.
    for (const AnsiString* name : {&RirMsg_Stairs, &RirMsg_Marks, &RirMsg_Colors, &RirMsg_Hollow,
             &RirMsg_NoLines, &RirMsg_Stack, &RirMsg_Stack100, &RirMsg_Points, &RirMsg_Gradient})
        AddSubChart(*name);
}

void TAreaSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    auto* s = As<TCustomSeries>(ASeries);
    if (!s)
        return;
    auto* area = As<TAreaSeries>(ASeries);
    switch (Index) {
    case 1: s->SetStairs(true); break;
    case 2: s->Marks()->SetVisible(true); break;
    case 3: s->SetColorEachPoint(true); break;
    case 4: s->SetAreaBrushStyle(bsClear); break;
    case 5: s->AreaLinesPen()->SetVisible(false); break;
    // The stacking variants need a TAreaSeries; other custom series ignore 6 and 7.
    case 6:
        if (area)
            area->SetMultiArea(maStacked);
        break;
    case 7:
        if (area)
            area->SetMultiArea(maStacked100);
        break;
    case 8: s->Pointer()->SetVisible(true); break;
    case 9: s->Gradient()->SetVisible(true); break;
    default: break;
    }
}

void TAreaSeries::PrepareLegendCanvas(int, TColor& BackColor, TBrushStyle& BrushStyle)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    // The back color comes from GetAreaBrushColor given the canvas brush color, and the pen is the
    // area lines pen.
    BackColor = GetAreaBrushColor(canvas->Brush->Color());
    canvas->AssignVisiblePen(FAreaLinesPen);
    BrushStyle = AreaBrush();
}

void TAreaSeries::DrawLegendShape(int ValueIndex, const TRect& Rect)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    // A visible gradient fills the whole legend rect instead of the usual shape.
    if (FGradient->Visible()) {
        FGradient->Draw(canvas, Rect);
        return;
    }
    TPicture* image = FAreaBrush->Image();
    // For an image brush, a default color becomes the item or series color. A back color equal to
    // it becomes white, so the pattern stays visible.
    if (image && image->Graphic() && !image->Graphic()->Empty()) {
        TColor color = FAreaBrush->Color();
        if (color == clDefault)
            color = ValueIndex != -1 ? LegendItemColor(ValueIndex) : DrawingColor();
        TColor back = GetAreaBrushColor(canvas->Brush->Color());
        if (back == color)
            back = clWhite;
        canvas->AssignBrushColor(FAreaBrush, color, back);
    }
    // The inherited shape is then drawn with that brush.
    TCustomSeries::DrawLegendShape(ValueIndex, Rect);
}

void TAreaSeries::PrepareForGallery(bool IsEnabled)
{
    TCustomSeries::PrepareForGallery(IsEnabled);
    // Areas in the gallery show a gradient ending in the series color.
    FGradient->SetVisible(true);
    FGradient->SetEndColor(GetSeriesColor());
}

namespace {
// Widens an extent of the value axis so that it holds the origin.
double WithOrigin(double Extent, bool IsMax, bool Applies, double Origin)
{
    if (!Applies)
        return Extent;
    // Example: a max of 8 with origin 10 gives 10, and a min of 2 with origin 0 gives 0. When the
    // origin does not apply, the extent comes back unchanged.
    return IsMax ? std::max(Extent, Origin) : std::min(Extent, Origin);
}
} // namespace

double TAreaSeries::MaxXValue()
{
    // The origin widens only the value axis: X for horizontal series and Y for vertical ones.
    return WithOrigin(TCustomSeries::MaxXValue(), true, FUseYOrigin && !YIsMandatory(), FYOrigin);
}

double TAreaSeries::MinXValue()
{
    return WithOrigin(TCustomSeries::MinXValue(), false, FUseYOrigin && !YIsMandatory(), FYOrigin);
}

double TAreaSeries::MaxYValue()
{
    return WithOrigin(TCustomSeries::MaxYValue(), true, FUseYOrigin && YIsMandatory(), FYOrigin);
}

double TAreaSeries::MinYValue()
{
    return WithOrigin(TCustomSeries::MinYValue(), false, FUseYOrigin && YIsMandatory(), FYOrigin);
}

bool TAreaSeries::DrawSeriesForward(int ValueIndex)
{
    // Stacked areas draw forward unless the value axis is inverted; a null axis counts as not
    // inverted.
    if (MultiArea() != maNone) {
        const TChartAxis* axis = MandatoryAxis();
        return !(axis && axis->Inverted());
    }
    return TCustomSeries::DrawSeriesForward(ValueIndex);
}

int TAreaSeries::GetOriginPos(int ValueIndex)
{
    // A fixed origin replaces the inherited one, including the stacked origin, so a stacked area
    // with UseYOrigin fills down to YOrigin.
    if (FUseYOrigin)
        return CalcPosValue(FYOrigin);
    return TCustomSeries::GetOriginPos(ValueIndex);
}

// ---------------------------------------------------------------------------------------------------
// THorizAreaSeries

KELVANOR_CLASS_IMPL(THorizAreaSeries)

THorizAreaSeries::THorizAreaSeries(TComponent* AOwner)
    : TAreaSeries(AOwner)
{
    // Values run along X, points are ordered by Y and the gradient runs right to left.
    SetHorizontal();
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
    FGradient->InitDirection(gdRightLeft);
}

void THorizAreaSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    TMarksCallout* callout = Marks()->GetCallout();
    const int length = callout->Length() + callout->Distance();
    // Marks always go to the right. The box is centred vertically on the arrow tip and moved right
    // by length, and the arrow start is set level with the tip and moved right by distance.
    APosition->BoxTopLeft.Y = APosition->ArrowTip.Y - APosition->BoxHeight / 2;
    APosition->BoxTopLeft.X += APosition->BoxWidth / 2 + length;
    APosition->ArrowTip.X += length;
    APosition->ArrowStart.Y = APosition->ArrowTip.Y;
    APosition->ArrowStart.X += callout->Distance();
    TAreaSeries::DrawMark(ValueIndex, St, APosition);
}
