// The shape series: corners, the fourteen shapes in 2-D and 3-D, the text inside, the click test,
// the legend symbol, the gallery and the unit's start-up.

#include "chart/series/RirShape.h"

#include "chart/series/Series/PublishedSeries.h"

#include <algorithm>
#include <array>
#include <cmath>

// The alignment names are used by the Alignment property below.
extern const TEnumInfo& AlignmentEnumInfo();

namespace {
// These names are in enumerator order, so a style's value indexes its name. The three arrays hold
// 14, 3 and 3 names, matching their enums and the counts given below.
const char* const kStyleNames[] = {"chasRectangle", "chasCircle", "chasVertLine", "chasHorizLine",
    "chasTriangle", "chasInvertTriangle", "chasLine", "chasDiamond", "chasCube", "chasCross", "chasDiagCross",
    "chasStar", "chasPyramid", "chasInvertPyramid"};
const char* const kXYStyleNames[] = {"xysPixels", "xysAxis", "xysAxisOrigin"};
const char* const kVertAlignNames[] = {"vaTop", "vaCenter", "vaBottom"};

// Counts start-up calls. The shut-down only lowers it and never unregisters the series.
int StartupCount = 0;

// A corner in pixels, truncated, within the pixels the axes give (so that a shape's edges plus
// the pixel the outline takes stay integers).
int CornerPixel(double Value)
{
    // For example, a corner of 10.7 becomes pixel 10, and a huge value is held at the axis pixel
    // limit.
    return std::clamp(RirTruncPixel(Value), -RirAxisPixelLimit, RirAxisPixelLimit);
}
// Sums of two clamped pixels are formed in long long and clamped here, so adding a pixel size to
// an axis position cannot overflow int.
int CornerPixel(long long Value)
{
    return static_cast<int>(std::clamp<long long>(Value, -RirAxisPixelLimit, RirAxisPixelLimit));
}
} // namespace

const TEnumInfo ChartShapeStyleNames {kStyleNames, 14};
const TEnumInfo ChartShapeXYStyleNames {kXYStyleNames, 3};
const TEnumInfo RirVertAlignNames {kVertAlignNames, 3};

// The defaults given here match the field initialisers in the class, so both places must change
// together.
KELVANOR_PUBLISHED(TChartShape)
{
    using S = TChartShape;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("Alignment", &S::Alignment, &S::SetAlignment, &AlignmentEnumInfo()).Default(taCenter);
    p.Property("Brush", &S::Brush, &S::SetBrush);
    p.Property("Cursor", &TChartSeries::Cursor, &TChartSeries::SetCursor).Default(0);
    PublishSeriesAxes(p);
    p.Property("Font", &S::Font, &S::SetFont);
    p.Property("Gradient", &S::Gradient, &S::SetGradient);
    p.Property("Marks", &TChartSeries::Marks, &TChartSeries::SetMarks);
    // The chart link is not written with the series.
    p.Property("ParentChart", &TChartSeries::ParentChart, &TChartSeries::SetParentChart).Stored(false);
    p.Property("Pen", &S::Pen, &S::SetPen);
    p.Property("RoundRectangle", &S::RoundRectangle, &S::SetRoundRectangle).Default(false);
    p.IdentProperty(
         "SeriesColor", &TChartSeries::SeriesColor, &TChartSeries::SetSeriesColor, &ColorIdentMap())
        .Stored(&TChartSeries::IsColorStored);
    p.Property("ShowInLegend", &TChartSeries::ShowInLegend, &TChartSeries::SetShowInLegend).Default(true);
    p.Property("Style", &S::Style, &S::SetStyle, &ChartShapeStyleNames).Default(chasCircle);
    p.Property("Text", &S::Text, &S::SetText);
    p.Property("Title", &TChartSeries::Title, &TChartSeries::SetTitle).Default("");
    p.Property("Transparent", &S::Transparent, &S::SetTransparent).Default(false);
    p.Property("VertAlign", &S::VertAlign, &S::SetVertAlign, &RirVertAlignNames).Default(vaCenter);
    p.Property("XYStyle", &S::XYStyle, &S::SetXYStyle, &ChartShapeXYStyleNames).Default(xysAxis);
    p.Property("X0", &S::X0, &S::SetX0);
    p.Property("X1", &S::X1, &S::SetX1);
    p.Property("Y0", &S::Y0, &S::SetY0);
    p.Property("Y1", &S::Y1, &S::SetY1);
    PublishSeriesValueLists(p);
    p.Event<void(TObject*)>("AfterDrawValues", &TChartSeries::AfterDrawValues);
    p.Event<void(TObject*)>("BeforeDrawValues", &TChartSeries::BeforeDrawValues);
    p.Event<void(TChartSeries*, int, TMouseButton, TShiftState, int, int)>("OnClick", &TChartSeries::OnClick);
    p.Event<void(TChartSeries*, int, TMouseButton, TShiftState, int, int)>(
        "OnDblClick", &TChartSeries::OnDblClick);
}

// The brush starts white and SetSeriesColor then copies that white into the series colour. The
// font and gradient report changes through CanvasChanged, while text edits repaint through
// TextChanged. The two default points make the corners readable and writable from the start.
TChartShape::TChartShape(TComponent* AOwner)
    : TChartSeries(AOwner)
{
    // Both corners always count, wherever the axes are.
    CalcVisibleRange = false;
    Brush()->SetColor(clWhite);
    const TNotifyEvent changed(this, &TCustomChartElement::CanvasChanged);
    FFont = new TRirFont(changed);
    FGradient = new TRirGradient(changed);
    FText = new TStringList;
    FText->OnChange = TNotifyEvent(this, &TChartShape::TextChanged);
    SetSeriesColor(Brush()->Color());
    AddDefaultPoints();
}

TChartShape::~TChartShape()
{
    // Leave the chart while the series is whole: the chart's listeners may still look at it.
    SetParentChart(nullptr);
    // The series owns the text list, the gradient and the font, and deletes them after leaving the
    // chart.
    delete FText;
    FText = nullptr;
    delete FGradient;
    FGradient = nullptr;
    delete FFont;
    FFont = nullptr;
}

void TChartShape::Assign(TPersistent* Source)
{
    // The shape fields are copied straight into the fields, without their setters. Font, gradient
    // and text are copied into the existing objects, not shared. A source of another series class
    // passes only the base settings.
    if (auto* src = dynamic_cast<TChartShape*>(Source)) {
        FAlignment = src->FAlignment;
        FFont->Assign(src->FFont);
        FGradient->Assign(src->FGradient);
        FRoundRectangle = src->FRoundRectangle;
        FStyle = src->FStyle;
        SetText(src->FText);
        FTransparent = src->FTransparent;
        FVertAlign = src->FVertAlign;
        FXYStyle = src->FXYStyle;
    }
    TChartSeries::Assign(Source);
}

void TChartShape::TextChanged(TObject* /*Sender*/)
{
    // Any edit to the text list repaints the series.
    Repaint();
}

void TChartShape::SetText(TStrings* Value)
{
    FText->Assign(Value);
    Repaint();
}

void TChartShape::SetAlignment(TAlignment Value)
{
    // This setter and the three after it repaint only when the value really changes.
    if (FAlignment != Value) {
        FAlignment = Value;
        Repaint();
    }
}

void TChartShape::SetStyle(TChartShapeStyle Value)
{
    if (FStyle != Value) {
        FStyle = Value;
        Repaint();
    }
}

void TChartShape::SetVertAlign(TRirVertAlign Value)
{
    if (FVertAlign != Value) {
        FVertAlign = Value;
        Repaint();
    }
}

void TChartShape::SetXYStyle(TChartShapeXYStyle Value)
{
    if (FXYStyle != Value) {
        FXYStyle = Value;
        Repaint();
    }
}

void TChartShape::SetSeriesColor(TColor AColor)
{
    TChartSeries::SetSeriesColor(AColor);
    // The fill follows the series colour, so choosing a colour also recolours the shape.
    Brush()->SetColor(AColor);
}

bool TChartShape::IsValidSourceOf(TChartSeries* Value)
{
    // A series cannot be its own source.
    return Value != this && dynamic_cast<TChartShape*>(Value) != nullptr;
}

void TChartShape::CalcZOrder()
{
    // A shape placed in pixels keeps its z order untouched.
    if (UseAxis())
        TChartSeries::CalcZOrder();
}

// ---------------------------------------------------------------------------------------------------
// Corners and rectangles

double TChartShape::Corner(TChartValueList* List, int Index)
{
    // Both corners exist only with both points.
    if (List->Count() < 2)
        return 0;
    // Index 0 is the first corner and index 1 the second.
    return List->GetValue(Index);
}

void TChartShape::SetCorner(TChartValueList* List, int Index, double Value)
{
    // With fewer than two points, the write is silently dropped and no repaint happens.
    if (List->Count() < 2)
        return;
    List->StoreValue(Index, Value);
    // Points entered by hand are saved with the form.
    ManualData = true;
    Repaint();
}

void TChartShape::AddDefaultPoints()
{
    // These two points give the corners X0 = Y0 = 0 and X1 = Y1 = 100.
    AddXY(0, 0);
    AddXY(100, 100);
}

TRect TChartShape::GetShapeRectangle()
{
    if (Count() < 2)
        return TRect();
    // In pixels, the stored values are taken as screen coordinates directly.
    if (FXYStyle == xysPixels)
        return TRect(CornerPixel(X0()), CornerPixel(Y0()), CornerPixel(X1()), CornerPixel(Y1()));
    // The other two styles need both axes and give an empty rectangle without them.
    if (!GetHorizAxis() || !GetVertAxis())
        return TRect();
    // With xysAxis, both points pass through the axes.
    if (FXYStyle == xysAxis)
        return TRect(CalcXPos(0), CalcYPos(0), CalcXPos(1), CalcYPos(1));
    // With xysAxisOrigin, point 0 goes through the axes and X1 and Y1 are pixel sizes. A left of
    // 50 with X1 = 30 gives Right = 80.
    const int left = CalcXPos(0);
    const int top = CalcYPos(0);
    return TRect(left, top, CornerPixel(static_cast<long long>(left) + CornerPixel(X1())),
        CornerPixel(static_cast<long long>(top) + CornerPixel(Y1())));
}

void TChartShape::SetShapeRectangle(const TRect& R)
{
    // The style is set directly, then each corner write repaints. Without two points the style
    // still switches but the corners stay unchanged.
    FXYStyle = xysPixels;
    SetX0(R.Left);
    SetY0(R.Top);
    SetX1(R.Right);
    SetY1(R.Bottom);
}

TRect TChartShape::GetAdjustedRectangle()
{
    TRect r = OrientRectangle(GetShapeRectangle());
    // A rectangle with no width or height is widened to one pixel, so a vertical line at Left =
    // Right = 40 gets Right = 41.
    if (r.Bottom == r.Top)
        r.Bottom = r.Top + 1;
    if (r.Right == r.Left)
        r.Right = r.Left + 1;
    return r;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TChartShape::DrawValue(int ValueIndex)
{
    // The whole shape belongs to point 0, so drawing it once per paint needs only that index.
    if (ValueIndex != 0 || Count() != 2)
        return;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    const TRect r = GetAdjustedRectangle();
    TRect both;
    // A shape wholly outside the chart area is skipped. The overlap itself is not used.
    if (!IntersectRect(both, r, chart->ChartRect))
        return;
    // A shape placed in pixels stays flat even in a 3-D view.
    const bool is3D = FXYStyle != xysPixels && chart->View3D();
    // A line keeps its direction: it is drawn between the corners as given.
    DrawShape(is3D, FStyle == chasLine ? GetShapeRectangle() : r);
    DrawText(r);
}

void TChartShape::DrawGradient(bool Is3D, const TRect& R, bool Circle)
{
    if (FTransparent || !FGradient->Visible())
        return;
    TCanvas3D* canvas = ParentChart()->Canvas;
    // In 3-D, the gradient's rectangle is projected at the series' middle depth.
    const TRect area = Is3D ? canvas->CalcRect3D(R, MiddleZ) : R;
    // For a circle, drawing is clipped to the ellipse so the gradient fills only the circle.
    if (Circle)
        canvas->ClipEllipse(area);
    FGradient->Draw(canvas, area, 0);
    if (Circle)
        canvas->UnClipRectangle();
    // The outline that follows must not cover the gradient.
    canvas->Brush->SetStyle(bsClear);
}

void TChartShape::DrawShape(bool Is3D, const TRect& R)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    canvas->AssignVisiblePen(Pen());
    if (FTransparent)
        canvas->Brush->SetStyle(bsClear);
    else
        canvas->AssignBrushColor(Brush(), GetSeriesColor(), Brush()->Color());
    // An empty brush colour (clNone) makes the background mode transparent.
    canvas->SetBackMode(canvas->Brush->Color() == clNone ? cbmTransparent : cbmOpaque);

    const int l = R.Left;
    const int t = R.Top;
    const int r = R.Right;
    const int b = R.Bottom;
    int cx;
    int cy;
    RectCenter(R, cx, cy);
    // The shared outlines are built here. The triangle has its apex at the top centre, the
    // inverted one its apex at the bottom centre, and the diamond joins the four edge midpoints.
    const std::array<TPoint, 3> triangle {TPoint(l, b), TPoint(cx, t), TPoint(r, b)};
    const std::array<TPoint, 3> inverted {TPoint(l, t), TPoint(cx, b), TPoint(r, t)};
    const std::array<TPoint, 4> diamond {TPoint(l, cy), TPoint(cx, t), TPoint(r, cy), TPoint(cx, b)};

    if (!Is3D) {
        const auto cross = [&] {
            canvas->DoVertLine(cx, t, b + 1);
            canvas->DoHorizLine(l, r + 1, cy);
        };
        const auto diagonalCross = [&] {
            canvas->Line(l, t, r + 1, b + 1);
            // The second diagonal is lengthened by one pixel in both X and Y, the same way as the
            // first.
            canvas->Line(l, b, r + 1, t - 1);
        };
        switch (FStyle) {
        case chasRectangle:
            if (FRoundRectangle) {
                // A rounded rectangle uses a fixed 12-pixel corner and gets no gradient.
                canvas->RoundRect(l, t, r, b, 12, 12);
            } else {
                DrawGradient(false, R, false);
                canvas->Rectangle(l, t, r + 1, b + 1);
            }
            break;
        case chasCircle:
            DrawGradient(false, R, true);
            canvas->Ellipse(R);
            break;
        case chasVertLine: canvas->DoVertLine(cx, t, b); break;
        case chasHorizLine: canvas->DoHorizLine(l, r + 1, cy); break;
        case chasTriangle:
        // In 2-D, pyramids look like triangles and the cube looks like a plain rectangle.
        case chasPyramid: canvas->Polygon(triangle.data(), 2); break;
        case chasInvertTriangle:
        case chasInvertPyramid: canvas->Polygon(inverted.data(), 2); break;
        case chasLine: canvas->Line(l, t, r, b); break;
        case chasDiamond: canvas->Polygon(diamond.data(), 3); break;
        case chasCube: canvas->Rectangle(R); break;
        case chasCross: cross(); break;
        case chasDiagCross: diagonalCross(); break;
        case chasStar:
            cross();
            diagonalCross();
            break;
        }
        return;
    }

    // Flat shapes lie at the middle depth. The cube and pyramids span from StartZ to EndZ and are
    // filled unless the series is transparent.
    const int z = MiddleZ;
    const auto cross = [&] {
        canvas->VertLine3D(cx, t, b, z);
        canvas->HorizLine3D(l, r, cy, z);
    };
    const auto diagonalCross = [&] {
        canvas->LineWithZ(l, t, r, b, z);
        canvas->LineWithZ(l, b, r, t, z);
    };
    switch (FStyle) {
    case chasRectangle:
        // The 3-D rectangle always takes the gradient, and RoundRectangle has no effect here.
        DrawGradient(true, R, false);
        canvas->RectangleWithZ(R, z);
        break;
    case chasCircle:
        DrawGradient(true, R, true);
        canvas->EllipseWithZ(l, t, r, b, z);
        break;
    case chasVertLine: canvas->VertLine3D(cx, t, b, z); break;
    case chasHorizLine: canvas->HorizLine3D(l, r, cy, z); break;
    case chasTriangle: canvas->TriangleWithZ(triangle[0], triangle[1], triangle[2], z); break;
    case chasInvertTriangle: canvas->TriangleWithZ(inverted[0], inverted[1], inverted[2], z); break;
    case chasLine: canvas->LineWithZ(l, t, r, b, z); break;
    case chasDiamond: canvas->PlaneWithZ(diamond[0], diamond[1], diamond[2], diamond[3], z); break;
    case chasCube: canvas->Cube(l, r, t, b, StartZ, EndZ, !FTransparent); break;
    case chasCross: cross(); break;
    case chasDiagCross: diagonalCross(); break;
    case chasStar:
        cross();
        diagonalCross();
        break;
    case chasPyramid: canvas->Pyramid(true, l, t, r, b, StartZ, EndZ, !FTransparent); break;
    // The inverted pyramid swaps top and bottom.
    case chasInvertPyramid: canvas->Pyramid(true, l, b, r, t, StartZ, EndZ, !FTransparent); break;
    }
}

void TChartShape::DrawText(const TRect& R)
{
    const int lines = FText->Count();
    if (lines == 0)
        return;
    TCanvas3D* canvas = ParentChart()->Canvas;
    canvas->AssignFont(FFont);
    // Text in the colour of the fill would not be seen.
    if (canvas->Font->Color() == canvas->Brush->Color())
        canvas->Font->SetColor(canvas->Font->Color() == clBlack ? clWhite : clBlack);
    const int h = canvas->GetFontHeight();
    int cx;
    int cy;
    RectCenter(R, cx, cy);
    int top;
    // The text block is placed by VertAlign. Centred with 3 lines of height 14 about cy = 100, the
    // top is 100 - 21 = 79.
    switch (FVertAlign) {
    case vaTop: top = R.Top; break;
    case vaBottom: top = R.Bottom - lines * h; break;
    default: top = cy - RirRoundPixel(lines * h / 2.0); break;
    }
    canvas->SetBackMode(cbmTransparent);
    canvas->SetTextAlign(0);
    const int penWidth = canvas->Pen->Width();
    for (int i = 0; i < lines; ++i) {
        const AnsiString line = FText->Get(i);
        const int width = canvas->TextWidth(line);
        int x;
        switch (FAlignment) {
        // Left-aligned text sits the pen width plus 4 pixels in from the edge, so with R.Left = 10
        // and pen width 1, x = 15. Centred text of width 40 about cx = 100 starts at x = 80.
        case taLeftJustify: x = R.Left + penWidth + 4; break;
        case taRightJustify: x = R.Right - penWidth - width - 4; break;
        default: x = cx - width / 2; break;
        }
        const int y = top + i * h;
        // Text in pixels is drawn flat, and otherwise at the front depth StartZ.
        if (FXYStyle == xysPixels)
            canvas->TextOut(x, y, line);
        else
            canvas->TextOut3D(x, y, StartZ, line);
    }
}

void TChartShape::DrawLegendShape(int /*ValueIndex*/, const TRect& Rect)
{
    // DrawShape draws on the chart's canvas, so a shape without a chart draws no legend symbol.
    if (ParentChart())
        DrawShape(false, Rect);
}

// ---------------------------------------------------------------------------------------------------
// Clicks

int TChartShape::Clicked(int X, int Y)
{
    if (Count() < 2)
        return -1;
    TPoint p(X, Y);
    if (TCustomAxisPanel* chart = ParentChart())
        chart->Canvas->Calculate2DPosition(p.X, p.Y, StartZ);
    const TRect r = GetShapeRectangle();
    int cx;
    int cy;
    RectCenter(r, cx, cy);
    // Triangles are drawn in the ordered rectangle: an upright one has its apex at the top of the
    // screen whichever corner holds the larger Y value, and the click test follows the drawing.
    const TRect drawn = GetAdjustedRectangle();
    bool hit;
    switch (FStyle) {
    // Circles and the default case test the ordered rectangle, while lines and the diamond use the
    // corners as given.
    case chasCircle: hit = PointInEllipse(p, OrientRectangle(r)); break;
    case chasVertLine: hit = PointInLine(p, cx, r.Top, cx, r.Bottom); break;
    case chasHorizLine: hit = PointInLine(p, r.Left, cy, r.Right, cy); break;
    case chasLine: hit = PointInLine(p, r.Left, r.Top, r.Right, r.Bottom); break;
    case chasTriangle:
    case chasPyramid: hit = PointInTriangle(p, drawn.Left, drawn.Right, drawn.Bottom, drawn.Top); break;
    case chasInvertTriangle:
    case chasInvertPyramid: hit = PointInTriangle(p, drawn.Left, drawn.Right, drawn.Top, drawn.Bottom); break;
    case chasDiamond: {
        const std::array<TPoint, 4> points {
            TPoint(cx, r.Top), TPoint(r.Right, cy), TPoint(cx, r.Bottom), TPoint(r.Left, cy)};
        hit = PointInPolygon(p, points.data(), 3);
        break;
    }
    // Rectangles, cubes, crosses and stars are hit anywhere in their bounding rectangle.
    default: hit = PointInRect(OrientRectangle(r), p); break;
    }
    return hit ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------------
// Gallery and samples

void TChartShape::AddSampleValues(int /*NumValues*/, bool /*OnlyMandatory*/)
{
    // NumValues is ignored and exactly two points are added, or the default points when the bounds
    // have no X step. With FirstX = 0 and StepX = 80, the X values are 10 and 70.
    const TSeriesRandomBounds b = RandomBounds(1);
    if (b.StepX == 0) {
        AddDefaultPoints();
        return;
    }
    AddXY(b.FirstX + b.StepX / 8, b.FirstY / 2);
    AddXY(b.FirstX + b.StepX - b.StepX / 8, b.FirstY + RandomValue(RirRoundPixel(b.RangeY)));
}

void TChartShape::PrepareForGallery(bool IsEnabled)
{
    TChartSeries::PrepareForGallery(IsEnabled);
    FFont->SetColor(IsEnabled ? clYellow : clGray);
    FFont->SetStyle(TFontStyles {fsBold});
    FFont->SetSize(12);
    FText->Clear();
    TCustomAxisPanel* chart = ParentChart();
    // In the gallery, the chart's second series becomes a blue circle and any other becomes a red
    // triangle. A disabled gallery makes both fills silver.
    const bool second = chart && chart->SeriesCount() > 1 && chart->GetSeries(1) == this;
    if (second) {
        SetStyle(chasCircle);
        Brush()->SetColor(IsEnabled ? clBlue : clSilver);
        FText->Add(RirMsg_ShapeGallery1);
    } else {
        SetStyle(chasTriangle);
        Brush()->SetColor(IsEnabled ? clRed : clSilver);
        FText->Add(RirMsg_ShapeGallery2);
    }
}

void TChartShape::CreateSubGallery(const TChartSubGalleryProc& AddSubChart)
{
    TChartSeries::CreateSubGallery(AddSubChart);
    if (!AddSubChart)
        return;
    // The 14 entries follow the order of SetSubGallery: the first 13 give the styles in its table,
    // and the last (Hollow) toggles transparency.
    for (const AnsiString* text : {&RirMsg_Rectangle, &RirMsg_VertLine, &RirMsg_HorizLine, &RirMsg_Ellipse,
             &RirMsg_DownTri, &RirMsg_Line, &RirMsg_Diamond, &RirMsg_Cube, &RirMsg_Cross, &RirMsg_DiagCross,
             &RirMsg_Star, &RirMsg_Pyramid, &RirMsg_InvPyramid, &RirMsg_Hollow})
        AddSubChart(*text);
}

void TChartShape::SetSubGallery(TChartSeries* ASeries, int Index)
{
    auto* shape = dynamic_cast<TChartShape*>(ASeries);
    if (!shape)
        return;
    static const TChartShapeStyle styles[]
        = {chasRectangle, chasVertLine, chasHorizLine, chasCircle, chasInvertTriangle, chasLine, chasDiamond,
            chasCube, chasCross, chasDiagCross, chasStar, chasPyramid, chasInvertPyramid};
    // Indices outside 1 to 14 change nothing.
    if (Index >= 1 && Index <= 13)
        shape->SetStyle(styles[Index - 1]);
    else if (Index == 14)
        shape->SetTransparent(!shape->Transparent());
}

// ---------------------------------------------------------------------------------------------------
// Unit start-up

void InitializeRirShape()
{
    // Only the first call registers the series.
    if (StartupCount++ > 0)
        return;
    RegisterRirSeries(TChartShape::StaticClass(), &RirMsg_GalleryShape, &RirMsg_GalleryStandard, 2);
}

void FinalizeRirShape()
{
    // The count never drops below zero.
    if (StartupCount > 0)
        --StartupCount;
}
