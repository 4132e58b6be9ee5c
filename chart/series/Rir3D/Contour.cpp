// The contour series and its levels.

#include "chart/series/Rir3D.h"

#include "chart/engine/RirProCo.h"
#include "chart/series/Series/PublishedSeries.h"
#include "platform/rtl/SysUtils.h"

#include <utility>

namespace {
// An axis's conversion of values to pixels: worked out here for a linear axis, with the axis's own
// arithmetic, instead of through a call per point; through the axis for the others.
class TAxisPixels {
public:
    // The member pointer picked here decides the path: a plain or checked X or Y conversion gets
    // the axis's linear map, with the checked flag passed on; any other pointer is called on each
    // value.
    TAxisPixels(const TChartAxis* Axis, bool Horizontal)
        : axis_(Axis)
        , convert_(Horizontal ? Axis->CalcHorizPos : Axis->CalcVertPos)
    {
        if (convert_ == &TChartAxis::XPosValue || convert_ == &TChartAxis::XPosValueCheck) {
            kind_ = Kind::X;
            map_ = Axis->LinearMap(convert_ == &TChartAxis::XPosValueCheck);
        } else if (convert_ == &TChartAxis::YPosValue || convert_ == &TChartAxis::YPosValueCheck) {
            kind_ = Kind::Y;
            map_ = Axis->LinearMap(convert_ == &TChartAxis::YPosValueCheck);
        }
    }
    // Linear axes are mapped directly; Kind::Other calls the axis's own conversion on each value.
    int operator()(double Value) const
    {
        switch (kind_) {
        case Kind::X: return map_.X(Value);
        case Kind::Y: return map_.Y(Value);
        default: return (axis_->*convert_)(Value);
        }
    }

private:
    enum class Kind { X, Y, Other };
    const TChartAxis* axis_;
    TChartAxis::TCalcPosValue convert_;
    Kind kind_ = Kind::Other;
    TLinearAxisMap map_;
};

// The conversions of GetSegmentPoints: X on the horizontal axis, Z on the Z axis as its own
// CalcPosValue converts.
TAxisPixels HorizPixels(const TChartAxis* Axis)
{
    return TAxisPixels(Axis, true);
}

TAxisPixels ZPixels(const TChartAxis* Axis)
{
    // The Z axis converts with its horizontal routine when it lies horizontally, and with its
    // vertical routine otherwise.
    return TAxisPixels(Axis, Axis->Horizontal());
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// TContourLevel

KELVANOR_PUBLISHED(TContourLevel)
{
    using L = TContourLevel;
    // Setting Color through this property also recolours an existing own pen and switches the
    // parent off automatic levels.
    p.IdentProperty("Color", &L::Color, &L::SetColor, &ColorIdentMap());
    p.Property("Pen", &L::Pen, &L::SetPen).Stored(&L::IsPenStored);
    p.Property("UpToValue", &L::UpToValue, &L::SetUpTo);
}

TContourLevel::TContourLevel(TCollection* Collection)
    : TCollectionItem(Collection)
{
    // A parent series exists only when the collection is owned by a contour series; a level on its
    // own keeps its values and repaints nothing.
    if (auto* levels = dynamic_cast<TOwnedCollection*>(Collection))
        FParentSeries = dynamic_cast<TContourSeries*>(levels->GetOwner());
    // A level created outside the series' own level building turns automatic levels off, so
    // hand-made levels are not cleared on the next draw.
    CheckAuto();
}

TContourLevel::~TContourLevel()
{
    CheckAuto();
    // Removing a hand-made level repaints the parent; automatic levels are dropped in bulk without
    // a repaint for each.
    if (FParentSeries && !FParentSeries->FAutomaticLevels)
        FParentSeries->Repaint();
    delete FPen;
    FPen = nullptr;
}

void TContourLevel::CheckAuto()
{
    // FLevelsInWork marks the series' own level building and clearing, which must not switch
    // automatic levels off.
    if (FParentSeries && !FParentSeries->FLevelsInWork)
        FParentSeries->FAutomaticLevels = false;
}

void TContourLevel::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TContourLevel*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    FColor = source->FColor;
    FUpToValue = source->FUpToValue;
    // A source without its own pen removes this level's pen too, so both fall back to the series
    // pen.
    if (source->FPen) {
        Pen()->Assign(source->FPen);
    } else {
        delete FPen;
        FPen = nullptr;
    }
}

void TContourLevel::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    // With a parent, the change goes through the series' colour setter; without one, the field is
    // set directly.
    if (FParentSeries)
        FParentSeries->SetColorProperty(FColor, Value);
    else
        FColor = Value;
    // An own pen follows the level colour.
    if (FPen)
        FPen->SetColor(Value);
    CheckAuto();
}

void TContourLevel::SetUpTo(double Value)
{
    if (FUpToValue == Value)
        return;
    // With a parent, the value goes through the series' setter; without one, it is stored
    // directly.
    if (FParentSeries)
        FParentSeries->SetDoubleProperty(FUpToValue, Value);
    else
        FUpToValue = Value;
    CheckAuto();
}

TChartPen* TContourLevel::Pen()
{
    // The pen is made on first use, from the parent when there is one, and starts in the level's
    // colour.
    if (!FPen) {
        FPen = FParentSeries ? FParentSeries->CreateChartPen() : new TChartPen();
        FPen->SetColor(FColor);
    }
    return FPen;
}

void TContourLevel::SetPen(TChartPen* Value)
{
    if (Value) {
        Pen()->Assign(Value);
        return;
    }
    // A null pen removes the level's own pen, so drawing returns to the series pen.
    delete FPen;
    FPen = nullptr;
    if (FParentSeries)
        FParentSeries->Repaint();
}

TChartPen* TContourLevel::InternalPen() const
{
    // A level without its own pen draws with the series pen, and with none when there is no
    // parent.
    if (FPen)
        return FPen;
    return FParentSeries ? FParentSeries->Pen() : nullptr;
}

void TContourLevel::GetSegmentPoints(int Index, TPointArray& Points) const
{
    // Cleared first, so a bad index, a missing parent or a missing axis gives an empty array.
    Points.clear();
    if (Index < 0 || Index >= SegmentCount() || !FParentSeries)
        return;
    TChartAxis* horiz = FParentSeries->GetHorizAxis();
    TChartAxis* zAxis = FParentSeries->GetZAxis();
    if (!horiz || !zAxis)
        return;
    const std::vector<TLevelPoint>& line = FSegments[static_cast<std::size_t>(Index)].Points;
    const TAxisPixels x = HorizPixels(horiz);
    const TAxisPixels z = ZPixels(zAxis);
    Points.reserve(line.size());
    for (const TLevelPoint& p : line)
        Points.emplace_back(x(p.X), z(p.Z));
}

bool TContourLevel::ClickedSegment(int X, int Y, int& PointIndex, int Segment) const
{
    TPoint p(X, Y);
    // The click is first moved onto the series' middle depth plane, where the segment points lie,
    // whenever a canvas exists.
    if (FParentSeries && FParentSeries->ParentChart() && FParentSeries->ParentChart()->Canvas)
        FParentSeries->ParentChart()->Canvas->Calculate2DPosition(p.X, p.Y, FParentSeries->MiddleZ);
    TPointArray points;
    GetSegmentPoints(Segment, points);
    // Each consecutive pair of points is tested as one line piece with zero tolerance. PointIndex
    // is the first point of the piece that was hit.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (PointInLine(p, points[i], points[i + 1], 0)) {
            PointIndex = static_cast<int>(i);
            return true;
        }
    return false;
}

bool TContourLevel::Clicked(int X, int Y, int& SegmentIndex, int& PointIndex) const
{
    // The first segment hit wins; on a miss, SegmentIndex and PointIndex are left as they were.
    for (int s = 0; s < SegmentCount(); ++s)
        if (ClickedSegment(X, Y, PointIndex, s)) {
            SegmentIndex = s;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// TContourLevels

KELVANOR_CLASS_IMPL(TContourLevels)

TContourLevels::TContourLevels(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TContourLevel::StaticClass())
{
}

int TContourLevels::Clicked(int X, int Y, int& SegmentIndex, int& PointIndex) const
{
    // Gives the index of the first level whose segments contain the point, or -1 on a miss.
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->Clicked(X, Y, SegmentIndex, PointIndex))
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// TContourSeries

KELVANOR_PUBLISHED(TContourSeries)
{
    using S = TContourSeries;
    // These defaults match the values the constructor sets: AutomaticLevels and ColorEachPoint
    // true, NumLevels 10.
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("AutomaticLevels", &S::AutomaticLevels, &S::SetAutomaticLevels).Default(true);
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(true);
    p.Property("Levels", &S::Levels, &S::SetLevels).Stored(&S::IsLevelsStored);
    p.Property("NumLevels", &S::NumLevels, &S::SetNumLevels).Default(10);
    p.Property("Pen", &S::Pen, &S::SetPen);
    p.Property("Smoothing", &S::Smoothing, &S::SetSmoothing);
    p.Property("YPosition", &S::YPosition, &S::SetYPosition);
    p.Property("YPositionLevel", &S::YPositionLevel, &S::SetYPositionLevel).Default(false);
    // Neither applies to lines traced on a regular grid.
    p.Property("IrregularGrid", &S::IrregularGrid, &S::SetIrregularGrid).Stored(false);
    p.Property("Brush", &S::Brush, &S::SetBrush).Stored(false);
    PublishSeriesBasics(p);
    PublishSeriesAxes(p);
    PublishSeriesValueLists(p);
    p.Event("OnBeforeDrawLevel", &S::OnBeforeDrawLevel);
    p.Event("OnGetLevel", &S::OnGetLevel);
}

TContourSeries::TContourSeries(TComponent* AOwner)
    : TCustom3DGridSeries(AOwner)
{
    FLevels = new TContourLevels(this);
    FSmoothing = new TSmoothPoints(this);
    FAutomaticLevels = true;
    // Set through the setter rather than the field, so whatever the setter does beyond storing the
    // flag also takes place.
    SetColorEachPoint(true);
    FNumLevels = 10;
}

TContourSeries::~TContourSeries()
{
    delete FSmoothing;
    FSmoothing = nullptr;
    // Marks the teardown as level work, so the levels' destructors leave FAutomaticLevels as it
    // is.
    FLevelsInWork = true;
    delete FLevels;
    FLevels = nullptr;
}

void TContourSeries::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TContourSeries*>(Source)) {
        FAutomaticLevels = s->FAutomaticLevels;
        FLevels->Assign(s->FLevels);
        FNumLevels = s->FNumLevels;
        FYPosition = s->FYPosition;
        FYPositionLevel = s->FYPositionLevel;
    }
    // The contour fields are copied first, and the base then copies the common series state.
    TCustom3DGridSeries::Assign(Source);
}

void TContourSeries::SetSmoothing(TSmoothPoints* Value)
{
    FSmoothing->Assign(Value);
}

void TContourSeries::SetAutomaticLevels(bool Value)
{
    // Switching to automatic throws the current levels away; DoBeforeDrawChart makes new ones on
    // the next draw.
    SetBooleanProperty(FAutomaticLevels, Value);
    if (FAutomaticLevels)
        ClearAutoLevels();
}

int TContourSeries::NumLevels() const
{
    // Automatic: the configured count, even before the levels exist. Manual: the levels actually
    // present, for example 3 hand-made levels give 3 whatever FNumLevels says.
    return FAutomaticLevels ? FNumLevels : FLevels->Count();
}

void TContourSeries::SetNumLevels(int Value)
{
    // A new count clears automatic levels so the next draw rebuilds them with it; manual levels
    // are left alone.
    SetIntegerProperty(FNumLevels, Value);
    if (FAutomaticLevels)
        ClearAutoLevels();
}

void TContourSeries::ClearAutoLevels()
{
    // The old flag is restored afterwards rather than set to false, so a clear inside a larger
    // level build keeps that build's flag.
    const bool old = FLevelsInWork;
    FLevelsInWork = true;
    FLevels->Clear();
    FLevelsInWork = old;
}

TChartAxis* TContourSeries::GetZAxis() const
{
    TCustomAxisPanel* chart = ParentChart();
    // In 3-D the depth axis carries Z; in 2-D Z is drawn up the vertical axis.
    if (chart && chart->View3D())
        return chart->DepthAxis();
    return GetVertAxis();
}

double TContourSeries::MaxYValue()
{
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->View3D())
        return TCustom3DGridSeries::MaxYValue();
    // In 2-D the vertical axis shows Z, so its range comes from the Z values.
    return ZValues()->GetMaxValue();
}

double TContourSeries::MinYValue()
{
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->View3D())
        return TCustom3DGridSeries::MinYValue();
    return ZValues()->GetMinValue();
}

void TContourSeries::DoBeforeDrawChart()
{
    TCustom3DGridSeries::DoBeforeDrawChart();
    // Levels are built only when automatic, wanted (count above zero), absent, and not already
    // being worked on.
    if (!FLevelsInWork && FAutomaticLevels && FNumLevels > 0 && FLevels->Count() == 0)
        CreateAutoLevels();
}

void TContourSeries::CreateAutoLevels()
{
    if (FNumLevels <= 0)
        return;
    TCustomAxisPanel* chart = ParentChart();
    // The levels change many times over: the chart repaints once afterwards, with whatever
    // AutoRepaint it had before.
    const bool oldRepaint = chart ? chart->AutoRepaint : false;
    const bool oldInWork = FLevelsInWork;
    FLevelsInWork = true;
    if (chart)
        chart->AutoRepaint = false;
    try {
        FLevels->Clear();
        // Levels divide the Y range evenly from the minimum: Y from 0 to 100 with 10 levels gives
        // step 10 and levels at 0, 10, ..., 90. The maximum itself is not a level.
        const double step = YValues()->Range() / FNumLevels;
        const double low = YValues()->GetMinValue();
        for (int t = 0; t < FNumLevels; ++t) {
            TContourLevel* level = FLevels->AddLevel();
            double value = t * step + low;
            TColor color = clDefault;
            // With ColorEachPoint, level t takes point t's colour only when that point has a
            // colour of its own; otherwise the level keeps clDefault. Without it, the colour comes
            // from the value through the series' value colouring.
            if (ColorEachPoint()) {
                // Only a point with a colour of its own lends it; beyond the points there is none.
                if (t < Count() && InternalColor(t) != clDefault)
                    color = GetValueColor(t);
            } else {
                color = GetValueColorValue(value);
            }
            // The value and colour are handed to OnGetLevel before they are stored.
            if (OnGetLevel)
                OnGetLevel(this, t, value, color);
            // The internal setters store the value and colour without going through the property
            // setters, so building never switches automatic levels off.
            level->InternalSetValue(value);
            level->InternalSetColor(color);
        }
    } catch (...) {
        // Both the flag and AutoRepaint are restored on failure as well, then the exception goes
        // on.
        FLevelsInWork = oldInWork;
        if (chart)
            chart->AutoRepaint = oldRepaint;
        throw;
    }
    FLevelsInWork = oldInWork;
    if (chart)
        chart->AutoRepaint = oldRepaint;
}

void TContourSeries::DrawAllValues()
{
    TCustomAxisPanel* chart = ParentChart();
    const int numLevels = FLevels->Count();
    if (!chart || Count() == 0 || NumLevels() <= 0 || numLevels == 0)
        return;
    TChartAxis* horiz = GetHorizAxis();
    TChartAxis* vert = GetVertAxis();
    TChartAxis* zAxis = GetZAxis();
    if (!horiz || !vert || !zAxis)
        return;
    struct Work {
        double Value;
        TColor Color;
        TChartPen* Pen;
    };
    std::vector<Work> work;
    std::vector<double> values;
    work.reserve(static_cast<std::size_t>(numLevels));
    values.reserve(static_cast<std::size_t>(numLevels));
    // Values, colours and pens are captured before any handler runs. A clDefault level takes the
    // chart's default colour for its index. Old segments are cleared before tracing.
    for (int i = 0; i < numLevels; ++i) {
        TContourLevel* level = FLevels->Get(i);
        const TColor color = level->Color() == clDefault ? chart->GetDefaultColor(i) : level->Color();
        work.push_back(Work {level->UpToValue(), color, level->InternalPen()});
        values.push_back(level->UpToValue());
        level->ClearSegments();
    }
    // All levels are traced in one pass, one segment list per value, in level order.
    std::vector<TLevelSegments> traced = TraceContourLines(this, values);
    for (int i = 0; i < numLevels; ++i)
        FLevels->Get(i)->SetSegments(std::move(traced[static_cast<std::size_t>(i)]));

    TCanvas3D* canvas = chart->Canvas;
    canvas->SetBackMode(cbmTransparent);
    const bool is3D = chart->View3D();
    // All levels share the height FYPosition unless YPositionLevel puts each one at its own value.
    int y = vert->CalcYPosValue(FYPosition);
    TPointArray points;
    TPointArray smoothed;
    for (int i = 0; i < numLevels; ++i) {
        const Work& w = work[static_cast<std::size_t>(i)];
        canvas->AssignVisiblePenColor(w.Pen, w.Color);
        if (FYPositionLevel)
            y = vert->CalcYPosValue(w.Value);
        if (OnBeforeDrawLevel)
            OnBeforeDrawLevel(this, i);
        // The handler may have freed levels.
        if (i >= FLevels->Count())
            break;
        TContourLevel* level = FLevels->Get(i);
        // In 3-D each segment starts with a move and then draws a line to each following point,
        // all at height y.
        if (is3D) {
            const TAxisPixels toX = HorizPixels(horiz);
            const TAxisPixels toZ = ZPixels(zAxis);
            for (const TLevelSegment& line : level->Segments()) {
                bool first = true;
                for (const TLevelPoint& p : line.Points) {
                    const int x = toX(p.X);
                    const int z = toZ(p.Z);
                    if (first)
                        canvas->MoveTo3D(x, y, z);
                    else
                        canvas->LineTo3D(x, y, z);
                    first = false;
                }
            }
            continue;
        }
        for (int s = 0; s < level->SegmentCount(); ++s) {
            level->GetSegmentPoints(s, points);
            // A segment with fewer than two points has no line to draw.
            if (points.size() < 2)
                continue;
            if (FSmoothing->Active()) {
                // The count passed is the last point's index, one less than the number of points.
                FSmoothing->Calculate(points.data(), static_cast<int>(points.size()) - 1, smoothed);
                canvas->Polyline(smoothed);
            } else {
                canvas->Polyline(points);
            }
        }
    }
}

int TContourSeries::Clicked(int X, int Y)
{
    int segment = -1;
    int point = -1;
    // The index of the level hit, or -1 when no level's segment contains the point.
    return FLevels->Clicked(X, Y, segment, point);
}

int TContourSeries::CountLegendItems()
{
    // An empty series shows no legend, even when levels exist.
    if (Count() == 0)
        return 0;
    return FLevels->Count();
}

AnsiString TContourSeries::LegendString(int LegendIndex, TLegendTextStyle)
{
    // The legend runs from the top level down: with 10 levels, item 0 is level 9 and item 9 is
    // level 0. An index that falls outside the existing levels gives empty text.
    const int level = NumLevels() - LegendIndex - 1;
    if (level < 0 || level >= FLevels->Count())
        return AnsiString();
    return FormatFloat(ValueFormat(), FLevels->Get(level)->UpToValue());
}

TColor TContourSeries::LegendItemColor(int LegendIndex)
{
    const int level = NumLevels() - LegendIndex - 1;
    if (level < 0 || level >= FLevels->Count())
        return GetSeriesColor();
    const TColor color = FLevels->Get(level)->Color();
    if (color != clDefault)
        return color;
    // A level beyond the points has no point colour to borrow.
    return level < Count() ? GetValueColor(level) : GetSeriesColor();
}

void TContourSeries::AddSampleValues(int NumValues, bool OnlyMandatory)
{
    TCustom3DGridSeries::AddSampleValues(NumValues, OnlyMandatory);
    // The drawing height starts midway through the sample values; Y from 0 to 100 gives 50.
    FYPosition = (YValues()->GetMaxValue() + YValues()->GetMinValue()) / 2;
}

void TContourSeries::PrepareForGallery(bool IsEnabled)
{
    TCustom3DGridSeries::PrepareForGallery(IsEnabled);
    if (!IsEnabled)
        SetSeriesColor(static_cast<TColor>(0x808080));
}

void TContourSeries::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TCustom3DGridSeries::CreateSubGallery(AddSubChart);
    AddSubChart(RirMsg_Colors);
    AddSubChart(RirMsg_Positions);
}

void TContourSeries::SetSubGallery(TChartSeries* ASeries, int Index)
{
    auto* contour = dynamic_cast<TContourSeries*>(ASeries);
    // Entry 2 turns on per-point colours and entry 3 puts each level at its own height; any other
    // entry, or a series that is not a contour, goes to the base.
    if (contour && Index == 2)
        contour->SetColorEachPoint(true);
    else if (contour && Index == 3)
        contour->SetYPositionLevel(true);
    else
        TCustom3DGridSeries::SetSubGallery(ASeries, Index);
}
