// The circled series base: the circle inside the plotting rectangle, radii, angles and pixels, the
// circle's background and gradient, and the viewing angles a chart shows while such a series is
// active in it.

#include "chart/series/Series.h"

#include "chart/series/Series/PublishedSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
} // namespace

KELVANOR_PUBLISHED(TCircledSeries)
{
    using S = TCircledSeries;
    PublishSeriesBasics(p);
    p.Property("Circled", &S::Circled, &S::SetCircled).Default(false);
    p.Property("CustomXRadius", &S::CustomXRadius, &S::SetCustomXRadius).Default(0);
    p.Property("CustomYRadius", &S::CustomYRadius, &S::SetCustomYRadius).Default(0);
}

TCircledSeries::TCircledSeries(TComponent* AOwner)
    : TChartSeries(AOwner)
{
    // Every point counts, whatever the axes show.
    CalcVisibleRange = false;
    XValues()->SetName(RirMsg_ValuesAngle);
    FCircleGradient = new TRirGradient(TNotifyEvent(this, &TCustomChartElement::CanvasChanged));
}

TCircledSeries::~TCircledSeries()
{
    // Set first, so that SetParentProperties below takes the restore path, and SetBackupProperties
    // on other series skips this one when it looks for a series to take the saved angles.
    FDestroying = true;
    // Hands the saved viewing angles either to another active circled series or back to the chart,
    // while the chart reference is still set.
    SetParentProperties(true);
    // Leave the chart while the series is whole: the chart's listeners may still look at it.
    SetParentChart(nullptr);
    delete FCircleGradient;
    FCircleGradient = nullptr;
    FCustomView3D.reset();
}

// Circled settings are copied only when the source is a circled series; the rotation and the
// gradient go through their setters so that RotationRadians and the gradient object stay in step.
// The base Assign then runs for every source.
void TCircledSeries::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TCircledSeries*>(Source)) {
        FCircled = src->FCircled;
        SetRotationAngle(src->FRotationAngle);
        FCustomXRadius = src->FCustomXRadius;
        FCustomYRadius = src->FCustomYRadius;
        FCircleBackColor = src->FCircleBackColor;
        SetCircleGradient(src->FCircleGradient);
    }
    TChartSeries::Assign(Source);
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TCircledSeries::SetCircled(bool Value)
{
    // The flag spreads to every circled series in the chart whose class this series inherits from,
    // this one included. Their custom radii are cleared so the circle can take its size from the
    // chart, except while loading, when stored radii must survive.
    SetBooleanProperty(FCircled, Value);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    for (int t = 0; t < chart->SeriesCount(); ++t) {
        auto* circled = dynamic_cast<TCircledSeries*>(chart->GetSeries(t));
        if (!circled || !InheritsFrom(circled->ClassType()))
            continue;
        circled->FCircled = Value;
        if (!circled->ComponentState().Contains(csLoading)) {
            circled->FCustomXRadius = 0;
            circled->FCustomYRadius = 0;
        }
    }
}

void TCircledSeries::SetCustomXRadius(int Value)
{
    SetIntegerProperty(FCustomXRadius, Value);
    // Series of a matching class share one size: the new radius is written straight into each of
    // them.
    SetOtherCustomRadius(true, Value);
}

void TCircledSeries::SetCustomYRadius(int Value)
{
    SetIntegerProperty(FCustomYRadius, Value);
    SetOtherCustomRadius(false, Value);
}

void TCircledSeries::SetOtherCustomRadius(bool IsX, int Value)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    for (int t = 0; t < chart->SeriesCount(); ++t) {
        auto* circled = dynamic_cast<TCircledSeries*>(chart->GetSeries(t));
        if (circled && InheritsFrom(circled->ClassType()))
            (IsX ? circled->FCustomXRadius : circled->FCustomYRadius) = Value;
    }
}

void TCircledSeries::SetRotationAngle(int Value)
{
    // The sign is kept: 400 becomes 40 and -450 becomes -90. RotationRadians is derived here for
    // AngleToPos and PointToAngle.
    SetIntegerProperty(FRotationAngle, Value % 360);
    RotationRadians = FRotationAngle * RirPiStep;
}

bool TCircledSeries::HasBackColor() const
{
    // clDefault and clNone both mean no fill of its own.
    return FCircleBackColor != clDefault && FCircleBackColor != clNone;
}

// Resolution order: an explicit colour, then white when printing, then an opaque back wall's
// colour, and last the chart's colour.
TColor TCircledSeries::CalcCircleBackColor()
{
    if (FCircleBackColor != clDefault)
        return FCircleBackColor;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return FCircleBackColor;
    if (chart->Printing)
        return clWhite;
    TColor result = FCircleBackColor;
    if (auto* full = dynamic_cast<TCustomChart*>(chart))
        if (!full->GetBackWall()->Transparent())
            result = full->GetBackWall()->Color();
    if (result == clDefault)
        result = chart->Color();
    return result;
}

void TCircledSeries::PrepareLegendCanvas(int /*ValueIndex*/, TColor& BackColor, TBrushStyle& /*BrushStyle*/)
{
    BackColor = CalcCircleBackColor();
}

// ---------------------------------------------------------------------------------------------------
// The circle

void TCircledSeries::AdjustCircleRect()
{
    // Even sides put the centre on a whole pixel: a width of 101 becomes 100, so CentreX is Left +
    // 50. Each side is at least 4 pixels.
    TRect& r = CircleBounds;
    if ((r.Right - r.Left) % 2 != 0)
        --r.Right;
    if ((r.Bottom - r.Top) % 2 != 0)
        --r.Bottom;
    if (r.Right - r.Left < 4)
        r.Right = r.Left + 4;
    if (r.Bottom - r.Top < 4)
        r.Bottom = r.Top + 4;
    CircleSizeX = r.Right - r.Left;
    CircleSizeY = r.Bottom - r.Top;
    RectCenter(r, CentreX, CentreY);
}

// Without a custom radius, half the current size is used. For example, CircleSizeX 300 with
// CentreX 200 gives RadiusX 150 and bounds from 50 to 350. A custom radius replaces the size
// instead.
void TCircledSeries::CalcRadius()
{
    // Custom radii are kept within the pixels the axes give, so that the circle's edges stay integers.
    const auto custom = [](int Radius) { return std::clamp(Radius, -RirAxisPixelLimit, RirAxisPixelLimit); };
    if (FCustomXRadius != 0) {
        RadiusX = custom(FCustomXRadius);
        CircleSizeX = 2 * RadiusX;
    } else {
        RadiusX = CircleSizeX / 2;
    }
    if (FCustomYRadius != 0) {
        RadiusY = custom(FCustomYRadius);
        CircleSizeY = 2 * RadiusY;
    } else {
        RadiusY = CircleSizeY / 2;
    }
    CircleBounds = TRect(CentreX - RadiusX, CentreY - RadiusY, CentreX + RadiusX, CentreY + RadiusY);
}

// The circle starts as the whole plotting rectangle and is then shrunk.
void TCircledSeries::DoBeforeDrawValues()
{
    TChartSeries::DoBeforeDrawValues();
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    CircleBounds = chart->ChartRect;
    AdjustCircleRect();

    TSeriesMarks* marks = Marks();
    if (marks->Visible()) {
        // Room for the marks around the circle.
        int extra = marks->GetCallout()->Length();
        if (marks->Frame()->Visible())
            extra += 2 * marks->Frame()->Width();
        TCanvas3D* canvas = chart->Canvas;
        canvas->AssignFont(marks->Font());
        const int h = canvas->GetFontHeight() + extra;
        CircleBounds.Top += h;
        CircleBounds.Bottom -= h;
        const int w = canvas->TextWidth("W") + chart->MaxMarkWidth() + extra;
        CircleBounds.Left += w;
        CircleBounds.Right -= w;
        AdjustCircleRect();
    } else {
        // Without marks of its own, the circle of another series of the same class that has marks
        // is copied, so the circles line up.
        CheckOtherSeriesMarks();
    }

    if (FCircled) {
        // Pixels are square on every device this program draws on (96 dpi both ways).
        const double q = 1.0;
        CalcRadius();
        // The longer radius is trimmed to the shorter one. With RadiusX 200 and RadiusY 150, d =
        // 50, so each side moves in by 50 and the width becomes 300.
        if (RadiusX > RirRoundPixel(RadiusY * q)) {
            const int d = RadiusX - RirRoundPixel(RadiusY * q);
            CircleBounds.Left += d;
            CircleBounds.Right -= d;
        } else {
            const int d = RadiusY - RirRoundPixel(RadiusX / q);
            CircleBounds.Top += d;
            CircleBounds.Bottom -= d;
        }
        AdjustCircleRect();
    }
    // Run again after every adjustment, so custom radii override the fitted size last.
    CalcRadius();
}

void TCircledSeries::CheckOtherSeriesMarks()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // Series after this one in the list have not sized their circle yet in this pass, so the
    // circle of such a series is computed before it is copied. Only the first matching series is
    // used.
    const int own = chart->SeriesList()->IndexOf(this);
    for (int t = 0; t < chart->SeriesCount(); ++t) {
        auto* other = dynamic_cast<TCircledSeries*>(chart->GetSeries(t));
        if (!other || other == this || !other->Active() || !SameClass(other) || !other->Marks()->Visible())
            continue;
        if (t > own)
            other->DoBeforeDrawValues();
        CircleBounds = other->CircleBounds;
        AdjustCircleRect();
        CalcRadius();
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// Angles and pixels

void TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius, int& X, int& Y) const
{
    // Angle 0 points right and the angle grows anticlockwise; Y is subtracted because screen rows
    // grow downward. Example: angle 0, no rotation, radius 100 and centre (200,150) give
    // (300,150).
    const double a = Angle + RotationRadians;
    X = RirRoundPixel(std::cos(a) * AXRadius) + CentreX;
    Y = CentreY - RirRoundPixel(std::sin(a) * AYRadius);
}

TPoint TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius) const
{
    TPoint p;
    AngleToPos(Angle, AXRadius, AYRadius, p.X, p.Y);
    return p;
}

double TCircledSeries::PointToAngle(int X, int Y) const
{
    double result;
    // A point straight above or below the centre gets pi/2 or -pi/2 at once. Elsewhere, the
    // offsets are divided by the radii so that a point on an ellipse maps back to the angle that
    // drew it.
    if (X == CentreX)
        result = Y > CentreY ? -Pi / 2 : Pi / 2;
    else if (RadiusX == 0 || RadiusY == 0)
        result = 0;
    else
        result = std::atan2(
            static_cast<double>(CentreY - Y) / RadiusY, static_cast<double>(X - CentreX) / RadiusX);
    // Relative to the rotated start, whatever the sign of the rotation: always in [0, 2 pi), the
    // range the slices' angles use.
    result = std::fmod(result - RotationRadians, TwoPi);
    if (result < 0)
        result += TwoPi;
    if (result >= TwoPi)
        result -= TwoPi;
    return result;
}

// The pixel distance from the centre is scaled so that a full radius equals the vertical axis
// range. Example: a range of 10, a radius of 100 and a point 50 pixels right give 5 plus the axis
// minimum.
double TCircledSeries::PointToRadius(int X, int Y)
{
    TChartAxis* axis = GetVertAxis();
    if (!axis)
        return 0;
    const double range = axis->Maximum() - axis->Minimum();
    if (range == 0)
        return 0;
    const double dx = RadiusX == 0 ? 0 : (X - CentreX) * range / RadiusX;
    const double dy = RadiusY == 0 ? 0 : (Y - CentreY) * range / RadiusY;
    return std::sqrt(dx * dx + dy * dy) + axis->Minimum();
}

void TCircledSeries::DrawCircleGradient()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TView3DOptions* options = chart->View3DOptions();
    const bool is3D = chart->View3D();
    // In non-orthogonal 3D the gradient is not drawn at all.
    if (is3D && options && !options->Orthogonal())
        return;
    const int left = CentreX + 1 - CircleSizeX / 2;
    const int top = CentreY + 1 - CircleSizeY / 2;
    TRect r(left, top, left + CircleSizeX, top + CircleSizeY);
    TCanvas3D* canvas = chart->Canvas;
    if (is3D)
        r = canvas->CalcRect3D(r, EndZ);
    // The clip limits the rectangular gradient to the ellipse, and it is lifted straight after.
    canvas->ClipEllipse(r);
    FCircleGradient->Draw(canvas, r, 0);
    canvas->UnClipRectangle();
}

// ---------------------------------------------------------------------------------------------------
// Chart membership and viewing angles

void TCircledSeries::SetParentChart(TCustomAxisPanel* Value)
{
    // Leaving a chart (for none or for another) gives it its own viewing angles back.
    if (ParentChart() && ParentChart() != Value)
        SetBackupProperties();
    // Only a real change of chart reaches the base class; a series that joins a chart then saves
    // that chart's angles.
    if (Value != ParentChart()) {
        TChartSeries::SetParentChart(Value);
        if (ParentChart())
            SetParentProperties(false);
    }
}

void TCircledSeries::Removed()
{
    // The angles go back before the base removal, while the chart is still reachable.
    SetBackupProperties();
    TChartSeries::Removed();
}

void TCircledSeries::SetActive(bool Value)
{
    TChartSeries::SetActive(Value);
    // An inactive series gives the angles back; an active one takes a copy.
    SetParentProperties(!Active());
}

void TCircledSeries::SetParentProperties(bool Restore)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || chart->ComponentState().Contains(csDestroying) || !chart->View3DOptions())
        return;
    // Canvases that support full rotation keep the chart's angles untouched.
    if (chart->Canvas && chart->Canvas->GetSupportsFullRotation())
        return;
    // The condition reduces to not active, or restoring while destroying.
    if ((Restore && (!Active() || FDestroying)) || !Active()) {
        SetBackupProperties();
        return;
    }
    if (FCustomView3D)
        return;
    // One copy of the chart's own angles per chart: a second circled series must not take the
    // angles the first one put in for the chart's own.
    for (int t = 0; t < chart->SeriesCount(); ++t) {
        auto* other = dynamic_cast<TCircledSeries*>(chart->GetSeries(t));
        if (other && other->FCustomView3D)
            return;
    }
    // The copy has no owner and holds the chart's options as they were before InitCustom3DOptions
    // runs.
    FCustomView3D = std::make_unique<TView3DOptions>(nullptr);
    FCustomView3D->Assign(chart->View3DOptions());
    InitCustom3DOptions();
}

// Without a saved copy, there is nothing to restore.
void TCircledSeries::SetBackupProperties()
{
    if (!FCustomView3D)
        return;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && !chart->ComponentState().Contains(csDestroying)) {
        // Another active circled series keeps the chart showing circled angles: it takes the copy.
        for (int t = 0; t < chart->SeriesCount(); ++t) {
            auto* other = dynamic_cast<TCircledSeries*>(chart->GetSeries(t));
            if (other && other != this && other->Active() && !other->FDestroying
                && !other->ComponentState().Contains(csDestroying)) {
                // Ownership of the copy moves, and the chart keeps its current angles.
                other->FCustomView3D = std::move(FCustomView3D);
                return;
            }
        }
        if (chart->View3DOptions()) {
            // The last circled series gives the chart its saved angles back and repaints it.
            chart->View3DOptions()->Assign(FCustomView3D.get());
            chart->Invalidate();
        }
    }
    // The copy is dropped in every case, including when the chart is being destroyed.
    FCustomView3D.reset();
}
