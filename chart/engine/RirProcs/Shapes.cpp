/*
 * Implements the chart's framed boxes: name tables for their style enums, a helper that turns a
 * rectangle's corners about its centre, a base that owns a brush and a pen and repaints its parent
 * panel when either changes, and a box that adds fill colour or gradient, font, shadow, bevel,
 * transparency and a hand-set position. Owned drawing attributes get CanvasChanged as their change
 * handler, so editing them invalidates the panel. Plain-field setters repaint only on a real
 * change, and some go through the panel's property setters instead. DrawRectRotated is the drawing
 * path: it takes the parent canvas, may open a blend, draws shadow, fill or gradient, frame and
 * bevel, and closes the blend last.
 */
#include "chart/engine/RirProcs.h"

#include <algorithm>
#include <cmath>

namespace {
// Each table is indexed by enum value, so its order follows the enum's declaration.
const char* const kShapeStyleNames[] = {"fosRectangle", "fosRoundRectangle"};
const char* const kTextFormatNames[] = {"ttfNormal", "ttfHtml"};
const char* const kBevelCutNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};

// Corner ellipse of a rounded box.
constexpr int RoundCorner = 16;

} // namespace

// The counts given here must equal the number of names in each table.
const TEnumInfo ChartObjectShapeStyleNames {kShapeStyleNames, 2};
const TEnumInfo TextFormatNames {kTextFormatNames, 2};
const TEnumInfo BevelCutNames {kBevelCutNames, 4};

// Each corner is taken relative to the centre, rotated with the sine and cosine of Angle scaled by
// RirPiStep, rounded to a pixel and shifted back. For example, when the sine is 1 and the cosine
// 0, a corner 10 pixels right of the centre ends up 10 pixels above it.
void RectToFourPoints(const TRect& R, double Angle, TPoint* P)
{
    int cx = 0;
    int cy = 0;
    RectCenter(R, cx, cy);
    const double a = Angle * RirPiStep;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const auto turn = [&](int x, int y) {
        const double rx = static_cast<double>(x) - cx;
        const double ry = static_cast<double>(y) - cy;
        return TPoint(RirRoundPixel(rx * c + ry * s) + cx, RirRoundPixel(-rx * s + ry * c) + cy);
    };
    P[0] = turn(R.Left, R.Top);
    P[1] = turn(R.Right, R.Top);
    P[2] = turn(R.Right, R.Bottom);
    P[3] = turn(R.Left, R.Bottom);
}

// ---------------------------------------------------------------------------------------------------
// TRirCustomShapeBrushPen

KELVANOR_CLASS_IMPL(TRirCustomShapeBrushPen)

TRirCustomShapeBrushPen::TRirCustomShapeBrushPen()
{
    // Both attributes report changes to CanvasChanged, so a change repaints the panel once
    // SetParent has set one and is ignored before that.
    FBrush = new TChartBrush(TNotifyEvent(this, &TRirCustomShapeBrushPen::CanvasChanged));
    FPen = new TChartPen(TNotifyEvent(this, &TRirCustomShapeBrushPen::CanvasChanged));
}

// The brush and pen are owned here and freed with the object.
TRirCustomShapeBrushPen::~TRirCustomShapeBrushPen()
{
    delete FBrush;
    delete FPen;
}

// Brush and pen are copied through their own Assign, which keeps this object's instances and their
// change handlers. FVisible is copied directly, without a repaint. Any other source is handed to
// the inherited Assign.
void TRirCustomShapeBrushPen::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TRirCustomShapeBrushPen*>(Source)) {
        FBrush->Assign(s->FBrush);
        FPen->Assign(s->FPen);
        FVisible = s->FVisible;
        return;
    }
    inherited::Assign(Source);
}

void TRirCustomShapeBrushPen::SetParent(TCustomRirPanel* Value)
{
    FParentChart = Value;
}

// FBrush itself never changes, so the handler attached in the constructor stays in place and Value
// remains the caller's.
void TRirCustomShapeBrushPen::SetBrush(TChartBrush* Value)
{
    FBrush->Assign(Value);
}

void TRirCustomShapeBrushPen::SetPen(TChartPen* Value)
{
    FPen->Assign(Value);
}

void TRirCustomShapeBrushPen::SetVisible(bool Value)
{
    // With a panel, the field itself is handed to the panel's setter, which stores Value into it.
    if (FParentChart)
        FParentChart->SetBooleanProperty(FVisible, Value);
    else
        FVisible = Value;
}

void TRirCustomShapeBrushPen::Repaint()
{
    if (FParentChart)
        FParentChart->Invalidate();
}

// The sender is ignored: a change to any attribute repaints the whole panel.
void TRirCustomShapeBrushPen::CanvasChanged(TObject*)
{
    Repaint();
}

TCanvas3D* TRirCustomShapeBrushPen::ParentCanvas() const
{
    return FParentChart ? FParentChart->Canvas : nullptr;
}

bool TRirCustomShapeBrushPen::ParentView3D() const
{
    return FParentChart && FParentChart->View3D();
}

TColor TRirCustomShapeBrushPen::ParentColor() const
{
    return FParentChart ? FParentChart->Color() : clBtnFace;
}

// ---------------------------------------------------------------------------------------------------
// TRirCustomShape

KELVANOR_CLASS_IMPL(TRirCustomShape)

TRirCustomShape::TRirCustomShape(TCustomRirPanel* AOwner)
{
    // A virtual call in a constructor runs this class's SetParent, not a descendant's override.
    SetParent(AOwner);
    // SetParent runs first, so the shadow defaults set by InitShadow already reach the panel
    // through CanvasChanged. The gradient is not made here; GetGradient creates it on first use.
    FShadow = new TRirShadow(TNotifyEvent(this, &TRirCustomShape::CanvasChanged));
    InitShadow(FShadow);
    FFont = new TRirFont(TNotifyEvent(this, &TRirCustomShape::CanvasChanged));
}

TRirCustomShape::~TRirCustomShape()
{
    delete FShadow;
    delete FFont;
    // FGradient may still be null; deleting a null pointer does nothing.
    delete FGradient;
}

void TRirCustomShape::InitShadow(TRirShadow* AShadow)
{
    AShadow->SetColor(clBlack);
    AShadow->SetSize(3);
    AShadow->DefaultColor = clBlack;
    AShadow->DefaultSize = 3;
}

const TClassInfo* TRirCustomShape::GetGradientClass() const
{
    return TRirGradient::StaticClass();
}

TRirGradient* TRirCustomShape::GetGradient()
{
    if (!FGradient) {
        TPersistent* made = GetGradientClass()->CreatePersistent();
        FGradient = dynamic_cast<TRirGradient*>(made);
        // If the class info yields null or something that is not a TRirGradient, that object is
        // freed and a plain TRirGradient is used, so this method never returns null.
        if (!FGradient) {
            delete made;
            FGradient = new TRirGradient();
        }
        FGradient->OnChange = TNotifyEvent(this, &TRirCustomShape::CanvasChanged);
    }
    return FGradient;
}

void TRirCustomShape::Assign(TPersistent* Source)
{
    // The fields copied directly here cause no repaint; font, gradient and shadow are copied
    // through their own objects.
    if (auto* s = dynamic_cast<TRirCustomShape*>(Source)) {
        FBevel = s->FBevel;
        FBevelWidth = s->FBevelWidth;
        FColor = s->FColor;
        FFont->Assign(s->FFont);
        SetGradient(s->FGradient);
        FShapeStyle = s->FShapeStyle;
        SetShadow(s->FShadow);
        FTextFormat = s->FTextFormat;
        FTransparent = s->FTransparent;
        FTransparency = s->FTransparency;
    }
    // This runs for every source, including a TRirCustomShape, so brush, pen and Visible are
    // copied by the base Assign after the fields above.
    inherited::Assign(Source);
}

void TRirCustomShape::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // The null writer means these names are read from streams that contain them but never written.
    Filer->DefineProperty(
        "ShadowColor", [this](TReader* r) { ReadShadowColor(r); }, nullptr, false);
    Filer->DefineProperty(
        "ShadowSize", [this](TReader* r) { ReadShadowSize(r); }, nullptr, false);
}

void TRirCustomShape::ReadShadowColor(TReader* Reader)
{
    int color = 0;
    // The stored colour is either a colour identifier or a plain integer; an unknown identifier
    // throws EReadError and stops the read.
    if (Reader->NextValue() == vaIdent) {
        const AnsiString ident = Reader->ReadIdent();
        if (!ColorIdentMap().IdentToInt(ident, color))
            throw EReadError("Invalid property value");
    } else {
        color = static_cast<int>(Reader->ReadInteger());
    }
    // A shadow freed by SetShadow(nullptr) is recreated here without InitShadow, so apart from the
    // colour just read it keeps TRirShadow's own defaults.
    if (!FShadow)
        FShadow = new TRirShadow(TNotifyEvent(this, &TRirCustomShape::CanvasChanged));
    FShadow->SetColor(static_cast<TColor>(color));
}

void TRirCustomShape::ReadShadowSize(TReader* Reader)
{
    // SetSize writes the value to both the horizontal and the vertical offset.
    const auto size = static_cast<int>(Reader->ReadInteger());
    if (!FShadow)
        FShadow = new TRirShadow(TNotifyEvent(this, &TRirCustomShape::CanvasChanged));
    FShadow->SetSize(size);
}

void TRirCustomShape::SetBevel(TBevelCut Value)
{
    // As in the other plain setters, the repaint happens only when the value really changes.
    if (FBevel != Value) {
        FBevel = Value;
        Repaint();
    }
}

void TRirCustomShape::SetBevelWidth(TBevelWidth Value)
{
    if (FBevelWidth != Value) {
        FBevelWidth = Value;
        Repaint();
    }
}

void TRirCustomShape::SetColor(TColor Value)
{
    // Handled like SetVisible: with a panel, the panel's setter stores the colour.
    if (FParentChart)
        FParentChart->SetColorProperty(FColor, Value);
    else
        FColor = Value;
}

void TRirCustomShape::SetFont(TRirFont* Value)
{
    FFont->Assign(Value);
}

void TRirCustomShape::SetGradient(TRirGradient* Value)
{
    if (!Value) {
        delete FGradient;
        FGradient = nullptr;
        return;
    }
    // GetGradient creates the gradient first if it is missing, then Value's settings are copied
    // into it.
    GetGradient()->Assign(Value);
}

void TRirCustomShape::SetShadow(TRirShadow* Value)
{
    if (!Value) {
        delete FShadow;
        FShadow = nullptr;
        return;
    }
    // A missing shadow is recreated with InitShadow, which also sets DefaultColor and DefaultSize.
    // Assign does not copy those, but it does overwrite colour, offsets, smoothing and
    // transparency.
    if (!FShadow) {
        FShadow = new TRirShadow(TNotifyEvent(this, &TRirCustomShape::CanvasChanged));
        InitShadow(FShadow);
    }
    FShadow->Assign(Value);
}

void TRirCustomShape::SetShapeStyle(TChartObjectShapeStyle Value)
{
    if (FShapeStyle != Value) {
        FShapeStyle = Value;
        Repaint();
    }
}

void TRirCustomShape::SetTextFormat(TTextFormat Value)
{
    if (FTextFormat != Value) {
        FTextFormat = Value;
        Repaint();
    }
}

void TRirCustomShape::SetTransparent(bool Value)
{
    if (FParentChart)
        FParentChart->SetBooleanProperty(FTransparent, Value);
    else
        FTransparent = Value;
}

void TRirCustomShape::SetTransparency(TRirTransparency Value)
{
    if (FTransparency != Value) {
        FTransparency = Value;
        Repaint();
    }
}

void TRirCustomShape::Draw()
{
    DrawRectRotated(ShapeBounds, 0, 0);
}

void TRirCustomShape::DrawRectRotated(const TRect& R, int Angle, int Z)
{
    TCanvas3D* canvas = ParentCanvas();
    // A transparent box draws nothing at all, including its shadow and frame.
    if (FTransparent || !canvas)
        return;

    // This flag picks the depth-aware calls, such as RectangleWithZ and the four-point gradients,
    // over the flat ones.
    const bool fullRotation = canvas->GetSupportsFullRotation();
    TPoint corners[4];
    // The corners are needed only for a turned box: as the blend bounds and for the turned
    // gradient.
    if (Angle != 0)
        RectToFourPoints(R, Angle, corners);

    // The outline of the box, also used for the outline shadow of a see-through box.
    const auto outline = [&](const TRect& r) {
        // Any angle below 1, including a negative one, draws unturned. A full-rotation canvas
        // draws a plain rectangle even for the round style, and a turned box becomes a polygon
        // without rounded corners.
        if (Angle < 1) {
            if (fullRotation)
                canvas->RectangleWithZ(r, Z);
            else if (FShapeStyle == fosRoundRectangle)
                canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, RoundCorner, RoundCorner);
            else
                canvas->Rectangle(r);
        } else {
            TPoint p[4];
            RectToFourPoints(r, Angle, p);
            canvas->Polygon(p, 3);
        }
    };

    TRirBlend* blend = nullptr;
    // The blend is opened before anything is drawn, so it saves the pixels under the box. It is
    // ended only after the bevel, so shadow, fill, frame and bevel are mixed in together.
    if (FTransparency > 0)
        blend = canvas->BeginBlending(Angle == 0 ? R : RectFromPolygon(corners, 3, 4), FTransparency);

    // A shadow needs a size other than 0 and a fill brush that is not clear.
    if (FShadow && FShadow->GetSize() != 0 && FBrush->Style() != bsClear) {
        // Only an unturned plain rectangle gets the solid shadow. The front-plane brackets make
        // TRirShadow::Draw use its flat two-dimensional lines.
        if (Angle == 0 && FShapeStyle == fosRectangle) {
            if (!fullRotation)
                canvas->FrontPlaneBegin();
            FShadow->Draw(canvas, R, Z);
            if (!fullRotation)
                canvas->FrontPlaneEnd();
        }
        // A translucent box also gets a copy of its outline, moved by the shadow offsets, in the
        // shadow colour.
        if (FTransparency > 0) {
            int dx = FShadow->HorizSize();
            int dy = FShadow->VertSize();
            // When an offset is positive and the pen is visible, the pen width is added. For
            // example, offsets 3 and 2 with a pen width of 2 move the copy by 5 and 4.
            if (std::max(dx, dy) > 0 && FPen->Visible()) {
                dx += FPen->Width();
                dy += FPen->Width();
            }
            canvas->Pen->SetStyle(psClear);
            canvas->Brush->SetStyle(bsSolid);
            canvas->Brush->SetColor(FShadow->Color());
            const TRect moved(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy);
            TRirBlend* shadowBlend = nullptr;
            if (FShadow->Transparency() > 0)
                shadowBlend = canvas->BeginBlending(moved, FShadow->Transparency());
            outline(moved);
            if (shadowBlend)
                canvas->EndBlending(shadowBlend);
        }
    }

    if (FGradient && FGradient->Visible()) {
        // Only a positive angle uses the turned corners; a negative angle falls through to the
        // unturned branches.
        if (Angle > 0) {
            if (fullRotation)
                FGradient->Draw(canvas, corners, Z);
            else
                FGradient->Draw(static_cast<TRirCanvas*>(canvas), corners);
        } else if (fullRotation) {
            // On a full-rotation canvas, R at depth Z is projected to four screen points.
            const TFourPoints p = canvas->FourPointsFromRect(R, Z);
            FGradient->Draw(static_cast<TRirCanvas*>(canvas), p.data());
        } else {
            // The round style passes RoundCorner, so the gradient keeps the same corners as the
            // round outline.
            FGradient->Draw(canvas, R, FShapeStyle == fosRoundRectangle ? RoundCorner : 0);
        }
        canvas->Brush->SetStyle(bsClear);
    } else {
        canvas->AssignBrushColor(FBrush, FColor, FBrush->Color());
    }

    canvas->AssignVisiblePen(FPen);
    outline(R);

    // The bevel is drawn only on an unturned box, on the copy r, so R stays as it was whatever
    // DrawBevel does.
    if (Angle == 0) {
        TRect r = R;
        DrawBevel(canvas, FBevel, r, FBevelWidth, 0);
    }

    if (blend)
        canvas->EndBlending(blend);
}

// ---------------------------------------------------------------------------------------------------
// TRirShape, TRirCustomShapePosition

KELVANOR_PUBLISHED(TRirShape)
{
    // The colour is published against the default white.
    PublishShapeLook(p);
}

KELVANOR_CLASS_IMPL(TRirCustomShapePosition)

void TRirCustomShapePosition::SetCustomPosition(bool Value)
{
    // Handled like SetVisible.
    if (FParentChart)
        FParentChart->SetBooleanProperty(FCustomPosition, Value);
    else
        FCustomPosition = Value;
}

void TRirCustomShapePosition::SetLeft(int Value)
{
    // The flag is set directly, without a repaint of its own. The edge then goes through the
    // panel's setter, whose repaint covers both changes.
    FCustomPosition = true;
    if (FParentChart)
        FParentChart->SetIntegerProperty(ShapeBounds.Left, Value);
    else
        ShapeBounds.Left = Value;
}

void TRirCustomShapePosition::SetTop(int Value)
{
    FCustomPosition = true;
    if (FParentChart)
        FParentChart->SetIntegerProperty(ShapeBounds.Top, Value);
    else
        ShapeBounds.Top = Value;
}
