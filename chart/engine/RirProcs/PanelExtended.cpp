/*
 * Configures and paints the extended chart panel: its zoom settings and rubber-band rectangle, its
 * optional gradient and back image, and the stream properties that keep older files readable.
 * TZoomPanning holds a drag rectangle that Activate starts at one point and Check puts into order.
 * TRirZoom, the back image and the gradient are sub-objects owned by the panel, and their setters
 * copy values in rather than take ownership. The gradient and back image are created on first
 * access and report changes to CanvasChanged. PanelPaint records the filled rectangle in
 * FFilledRect so that FillBackgroundArea can later repaint part of the same fill.
 */
#include "chart/engine/RirProcs.h"

#include "platform/rtl/Streaming.h"

namespace {
// Each TEnumInfo below pairs one of these tables with its entry count, which has to equal the
// array length.
const char* const kZoomDirectionNames[] = {"tzdHorizontal", "tzdVertical", "tzdBoth"};
const char* const kPanningModeNames[] = {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"};
const char* const kBackImageModeNames[] = {"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"};
const char* const kMouseButtonNames[] = {"mbLeft", "mbRight", "mbMiddle"};
const TEnumInfo kMouseButtonInfo {kMouseButtonNames, 3};
const char* const kShiftStateNames[]
    = {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"};
const TEnumInfo kShiftStateInfo {kShiftStateNames, 7};

// A property published again with a default of its own keeps the inherited value names.
TPropBuilder Redeclared(TPropBuilder b, const TClassInfo* parent)
{
    // If the parent class publishes no property of that name, the builder is returned unchanged.
    if (const TPropInfo* old = parent->FindProperty(b.Info().Name)) {
        b.Info().Enum = old->Enum;
        b.Info().Idents = old->Idents;
    }
    return b;
}

// The zoom rectangle mixes with what is under it; this turns a colour so that it shows on Back
// (a white pen on a white background stays visible).
TColor XorWithBack(TColor color, TColor back)
{
    // The mask depends on the back colour, which the caller passes as RGB: on clWhite it is 0, so
    // the colour passes unchanged; on black it is clWhite, so every bit of the colour flips.
    return ColorToRGB(color) ^ (clWhite - back);
}
} // namespace

const TEnumInfo RirZoomDirectionNames {kZoomDirectionNames, 3};
const TEnumInfo PanningModeNames {kPanningModeNames, 4};
const TEnumInfo RirBackImageModeNames {kBackImageModeNames, 4};

// ---------------------------------------------------------------------------------------------------
// TZoomPanning

KELVANOR_CLASS_IMPL(TZoomPanning)

void TZoomPanning::Activate(int X, int Y)
{
    // Both corners start at the press point, so the rectangle is empty until the drag moves X1/Y1.
    X0 = X1 = X;
    Y0 = Y1 = Y;
    Active = true;
}

// Puts the corners in order, e.g. (50,10)-(20,40) becomes (20,10)-(50,40), so a drag made up or
// left still gives Left <= Right and Top <= Bottom.
void TZoomPanning::Check()
{
    if (X0 > X1)
        std::swap(X0, X1);
    if (Y0 > Y1)
        std::swap(Y0, Y1);
}

// ---------------------------------------------------------------------------------------------------
// Zoom pen and brush

KELVANOR_PUBLISHED(TRirZoomPen)
{
    // The colour has no fixed default; IsColorStored decides whether it is written.
    Redeclared(p.Property("Color", &TPen::Color, &TPen::SetColor), TPen::StaticClass())
        .Stored(&TRirZoomPen::IsColorStored);
}

TRirZoomPen::TRirZoomPen(TNotifyEvent changeHandler)
    : TChartPen(nullptr)
{
    // The colour is set before OnChange is attached, so building the pen fires no change
    // notification.
    SetColor(clWhite);
    OnChange = changeHandler;
}

KELVANOR_PUBLISHED(TRirZoomBrush)
{
    // These defaults match what the constructor sets, so an untouched brush writes neither value
    // to the stream.
    Redeclared(p.Property("Color", &TBrush::Color, &TBrush::SetColor), TBrush::StaticClass())
        .Default(clWhite);
    Redeclared(p.Property("Style", &TBrush::Style, &TBrush::SetStyle), TBrush::StaticClass())
        .Default(bsClear);
}

TRirZoomBrush::TRirZoomBrush(TNotifyEvent changeHandler)
    : TChartBrush(nullptr)
{
    SetColor(clWhite);
    SetStyle(bsClear);
    OnChange = changeHandler;
}

// ---------------------------------------------------------------------------------------------------
// TRirZoom

KELVANOR_PUBLISHED(TRirZoom)
{
    p.Property("Allow", &TRirZoom::Allow, &TRirZoom::SetAllow).Default(true);
    p.Property("Animated", &TRirZoom::Animated, &TRirZoom::SetAnimated).Default(false);
    p.Property("AnimatedSteps", &TRirZoom::AnimatedSteps, &TRirZoom::SetAnimatedSteps).Default(8);
    // Brush and Pen have no default: they are streamed as sub-objects.
    p.Property("Brush", &TRirZoom::GetBrush, &TRirZoom::SetBrush);
    p.Property("Direction", &TRirZoom::Direction, &TRirZoom::SetDirection, &RirZoomDirectionNames)
        .Default(tzdBoth);
    p.Property("KeyShift", &TRirZoom::KeyShift, &TRirZoom::SetKeyShift, &kShiftStateInfo)
        .Default(TShiftState());
    p.Property("MinimumPixels", &TRirZoom::MinimumPixels, &TRirZoom::SetMinimumPixels).Default(16);
    p.Property("MouseButton", &TRirZoom::MouseButton, &TRirZoom::SetMouseButton, &kMouseButtonInfo)
        .Default(mbLeft);
    p.Property("Pen", &TRirZoom::GetPen, &TRirZoom::SetPen);
    p.Property("UpLeftZooms", &TRirZoom::UpLeftZooms, &TRirZoom::SetUpLeftZooms).Default(false);
}

TRirZoom::TRirZoom() = default;

TRirZoom::~TRirZoom()
{
    FPen.reset();
    FBrush.reset();
}

void TRirZoom::Assign(TPersistent* Source)
{
    // A source that is not a TRirZoom leaves every setting unchanged.
    auto* src = dynamic_cast<TRirZoom*>(Source);
    if (!src)
        return;
    FAllow = src->FAllow;
    FAnimated = src->FAnimated;
    FAnimatedSteps = src->FAnimatedSteps;
    // The source's GetBrush and GetPen create its objects if missing, so after Assign this zoom
    // always has its own pen and brush holding copies.
    SetBrush(src->GetBrush());
    FDirection = src->FDirection;
    FKeyShift = src->FKeyShift;
    FMouseButton = src->FMouseButton;
    SetPen(src->GetPen());
}

// Created on first access, so this getter never returns null; BrushField reads the member without
// creating it.
TRirZoomBrush* TRirZoom::GetBrush()
{
    if (!FBrush)
        FBrush = std::make_unique<TRirZoomBrush>();
    return FBrush.get();
}

void TRirZoom::SetBrush(TRirZoomBrush* Value)
{
    // Null discards the brush, so the next GetBrush makes a fresh default one; passing the brush
    // it already holds does nothing; any other brush has its values copied, and the caller keeps
    // ownership of Value.
    if (!Value)
        FBrush.reset();
    else if (Value != FBrush.get())
        GetBrush()->Assign(Value);
}

TRirZoomPen* TRirZoom::GetPen()
{
    if (!FPen)
        FPen = std::make_unique<TRirZoomPen>();
    return FPen.get();
}

void TRirZoom::SetPen(TRirZoomPen* Value)
{
    // Same rules as SetBrush: null discards, self is ignored, anything else is copied in.
    if (!Value)
        FPen.reset();
    else if (Value != FPen.get())
        GetPen()->Assign(Value);
}

// ---------------------------------------------------------------------------------------------------
// TBackImage

KELVANOR_PUBLISHED(TBackImage)
{
    p.Property("Inside", &TBackImage::Inside, &TBackImage::SetInside).Default(false);
    p.Property("Left", &TBackImage::Left, &TBackImage::SetLeft).Default(0);
    p.Property("Mode", &TBackImage::Mode, &TBackImage::SetMode, &RirBackImageModeNames).Default(pbmStretch);
    p.Property("Top", &TBackImage::Top, &TBackImage::SetTop).Default(0);
}

TBackImage::TBackImage()
{
    FMode = pbmStretch;
}

void TBackImage::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TBackImage*>(Source)) {
        FInside = src->FInside;
        FLeft = src->FLeft;
        FMode = src->FMode;
        FTop = src->FTop;
    }
    // The picture itself is copied even when Source is not a TBackImage, so a plain TPicture can
    // be assigned as well.
    TPicture::Assign(Source);
}

void TBackImage::NotifyChange()
{
    OnChange(this);
}

void TBackImage::SetInside(bool Value)
{
    // Each setter notifies only on a real change, so setting the same value causes no redraw.
    if (FInside != Value) {
        FInside = Value;
        NotifyChange();
    }
}

void TBackImage::SetLeft(int Value)
{
    if (FLeft != Value) {
        FLeft = Value;
        NotifyChange();
    }
}

void TBackImage::SetMode(TRirBackImageMode Value)
{
    if (FMode != Value) {
        FMode = Value;
        NotifyChange();
    }
}

void TBackImage::SetTop(int Value)
{
    if (FTop != Value) {
        FTop = Value;
        NotifyChange();
    }
}

// ---------------------------------------------------------------------------------------------------
// TCustomRirPanelExtended

KELVANOR_CLASS_IMPL(TCustomRirPanelExtended)

TCustomRirPanelExtended::TCustomRirPanelExtended(TComponent* AOwner)
    : TCustomRirPanel(AOwner)
{
    FAllowPanning = pmBoth;
    // Zoom is created at once and so is never null; the gradient and back image wait for first
    // access.
    FZoom = std::make_unique<TRirZoom>();
}

TCustomRirPanelExtended::~TCustomRirPanelExtended()
{
    FZoom.reset();
    FGradient.reset();
    FBackImage.reset();
}

void TCustomRirPanelExtended::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TCustomRirPanelExtended*>(Source)) {
        // The raw members are passed, so a source without a back image or gradient makes this
        // panel discard its own.
        SetBackImage(src->FBackImage.get());
        SetGradient(src->FGradient.get());
        FAllowPanning = src->FAllowPanning;
        FZoom->Assign(src->FZoom.get());
    }
    TCustomRirPanel::Assign(Source);
}

void TCustomRirPanelExtended::DefineProperties(TFiler* Filer)
{
    TCustomRirPanel::DefineProperties(Filer);
    // Older streams kept three zoom settings on the panel: read into Zoom, never written.
    Filer->DefineProperty(
        "AllowZoom", [this](TReader* Reader) { FZoom->SetAllow(Reader->ReadBoolean()); }, nullptr, false);
    Filer->DefineProperty(
        "AnimatedZoom", [this](TReader* Reader) { FZoom->SetAnimated(Reader->ReadBoolean()); }, nullptr,
        false);
    Filer->DefineProperty(
        "AnimatedZoomSteps",
        [this](TReader* Reader) { FZoom->SetAnimatedSteps(static_cast<int>(Reader->ReadInteger())); },
        nullptr, false);
    const TRect& m = PrintMargins;
    // PrintMargins is written only when some margin differs from 15, which is also the reader's
    // fallback.
    const bool differs = m.Left != 15 || m.Top != 15 || m.Right != 15 || m.Bottom != 15;
    Filer->DefineProperty(
        "PrintMargins",
        [this](TReader* Reader) {
            int values[4] = {15, 15, 15, 15};
            Reader->ReadListBegin();
            // A short list keeps 15 for the missing entries, e.g. a stream list (10, 20) gives
            // margins (10, 20, 15, 15).
            for (int i = 0; i < 4 && !Reader->EndOfList(); ++i)
                values[i] = static_cast<int>(Reader->ReadInteger());
            // Further entries of a longer list are not ours.
            while (!Reader->EndOfList())
                Reader->SkipValue();
            Reader->ReadListEnd();
            PrintMargins = TRect(values[0], values[1], values[2], values[3]);
        },
        [this](TWriter* Writer) {
            Writer->WriteListBegin();
            Writer->WriteInteger(PrintMargins.Left);
            Writer->WriteInteger(PrintMargins.Top);
            Writer->WriteInteger(PrintMargins.Right);
            Writer->WriteInteger(PrintMargins.Bottom);
            Writer->WriteListEnd();
        },
        differs);
}

void TCustomRirPanelExtended::SetZoom(TRirZoom* Value)
{
    // The value is copied into the panel's own zoom, which stays owned by the panel.
    FZoom->Assign(Value);
}

TRirGradient* TCustomRirPanelExtended::GetGradient()
{
    if (!FGradient)
        FGradient = std::make_unique<TRirGradient>(TNotifyEvent(this, &TCustomRirPanel::CanvasChanged));
    return FGradient.get();
}

void TCustomRirPanelExtended::SetGradient(TRirGradient* Value)
{
    if (!Value)
        FGradient.reset();
    else if (Value != FGradient.get())
        GetGradient()->Assign(Value);
}

TBackImage* TCustomRirPanelExtended::GetBackImage()
{
    if (!FBackImage) {
        FBackImage = std::make_unique<TBackImage>();
        // The handler is attached only when the object is created here; Assign into it later keeps
        // this handler.
        FBackImage->OnChange = TNotifyEvent(this, &TCustomRirPanel::CanvasChanged);
    }
    return FBackImage.get();
}

void TCustomRirPanelExtended::SetBackImage(TBackImage* Value)
{
    if (!Value)
        FBackImage.reset();
    else if (Value != FBackImage.get())
        GetBackImage()->Assign(Value);
}

bool TCustomRirPanelExtended::HasBackImage() const
{
    // Never creates the back image; true only when one exists and holds a graphic.
    return FBackImage && FBackImage->Graphic();
}

bool TCustomRirPanelExtended::GetBackImageInside() const
{
    return HasBackImage() && FBackImage->Inside();
}

void TCustomRirPanelExtended::SetBackImageInside(bool Value)
{
    GetBackImage()->SetInside(Value);
}

TRirBackImageMode TCustomRirPanelExtended::GetBackImageMode()
{
    // Unlike the const getters, this creates the back image if it does not exist yet.
    return GetBackImage()->Mode();
}

void TCustomRirPanelExtended::SetBackImageMode(TRirBackImageMode Value)
{
    GetBackImage()->SetMode(Value);
}

bool TCustomRirPanelExtended::GetBackImageTransp() const
{
    return HasBackImage() && FBackImage->Graphic()->Transparent();
}

void TCustomRirPanelExtended::SetBackImageTransp(bool Value)
{
    // Ignored while there is no graphic to make transparent.
    if (HasBackImage())
        FBackImage->Graphic()->SetTransparent(Value);
}

std::uintptr_t TCustomRirPanelExtended::GetPalette()
{
    return 0;
}

void TCustomRirPanelExtended::UndoZoom()
{
    // The handler runs before the repaint is requested, and Zoomed is cleared last.
    OnUndoZoom(this);
    Invalidate();
    Zoomed = false;
}

void TCustomRirPanelExtended::DrawZoomRectangle()
{
    const TColor back = ColorToRGB(GetBackColor());
    // The raw member is read so that drawing does not create a brush; without one the rectangle is
    // left unfilled.
    TRirZoomBrush* brush = FZoom->BrushField();
    if (brush)
        SetBrushCanvas(XorWithBack(brush->Color(), back), brush, back);
    else
        Canvas->Brush->SetStyle(bsClear);
    TRirZoomPen* pen = FZoom->GetPen();
    // The pen inverts the picture under it (exclusive-or with white): the frame shows on any
    // background (a gradient, whose colours are not the panel's colour that a pen mixed with the
    // back colour is meant for), and a second identical drawing erases the first.
    pen->SetMode(pmXor);
    Canvas->AssignVisiblePenColor(pen, clWhite);
    // The background mode is made transparent whenever the rectangle gets no fill.
    if (!brush || brush->Style() == bsClear)
        Canvas->SetBackMode(cbmTransparent);
    Canvas->Rectangle(FZoom->X0, FZoom->Y0, FZoom->X1, FZoom->Y1);
}

// Draws the back image into Rect at depth Z (0 is the front plane); does nothing without a
// graphic.
void TCustomRirPanelExtended::DrawBitmap(const TRect& Rect, int Z)
{
    if (!HasBackImage())
        return;
    TGraphic* graphic = FBackImage->Graphic();
    const bool orthogonal = View3DOptions()->Orthogonal();
    // A rectangle at a depth, as an orthogonal view shows it.
    auto projected = [&](const TRect& r) {
        TRect p = Canvas->CalcRect3D(r, Z);
        // Outside a 3D view the projected rectangle starts one pixel lower.
        if (!View3D())
            ++p.Top;
        return p;
    };
    if (FBackImage->Mode() == pbmStretch) {
        // Stretch covers the whole rectangle: flat at depth 0, projected in an orthogonal view,
        // otherwise stretched by the canvas at depth Z.
        if (Z < 1)
            Canvas->StretchDraw(Rect, graphic);
        else if (orthogonal)
            Canvas->StretchDraw(projected(Rect), graphic);
        else
            Canvas->StretchDraw(Rect, graphic, Z);
        return;
    }

    const bool clip = CanClip();
    // The other modes may draw past Rect, so drawing is clipped to it, or to a cube at depth, and
    // unclipped at the end.
    if (clip) {
        if (Z == 0)
            Canvas->ClipRectangle(Rect);
        else
            Canvas->ClipCube(Rect, 0, DepthOffsetX);
    }
    TRect r = (Z > 0 && orthogonal) ? projected(Rect) : Rect;
    int w = 0, h = 0;
    RectSize(r, w, h);
    const int pw = graphic->Width();
    const int ph = graphic->Height();
    const bool stretch3D = Z > 0 && !orthogonal;
    switch (FBackImage->Mode()) {
    case pbmTile:
        // A zero-sized graphic is skipped, since with pw or ph 0 the loop conditions would never
        // end. With w = 250 and pw = 100, tiles start at x offsets 0, 100 and 200, and the last
        // one runs past the edge.
        if (pw >= 1 && ph >= 1) {
            for (int j = 0; j * ph < h; ++j)
                for (int i = 0; i * pw < w; ++i) {
                    const int x = r.Left + i * pw, y = r.Top + j * ph;
                    if (stretch3D)
                        Canvas->StretchDraw(TRect(x, y, x + pw, y + ph), graphic, Z);
                    else
                        Canvas->Draw(x, y, graphic);
                }
        }
        break;
    case pbmCenter:
    case pbmCustom:
        // The picture covers only part of r, so the panel fill goes underneath first.
        FillPanelRect(r);
        if (FBackImage->Mode() == pbmCustom) {
            // Custom places the picture at Left/Top from the rectangle's corner, at its own size.
            const int x = r.Left + FBackImage->Left(), y = r.Top + FBackImage->Top();
            r = TRect(x, y, x + pw, y + ph);
        } else {
            // Centre: with w = 300 and pw = 100, dx = 100 and the picture spans 100..200 from the
            // left; a picture wider than r gives a negative dx and overhangs both sides.
            const int dx = (w - pw) / 2, dy = (h - ph) / 2;
            r = TRect(r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy);
        }
        if (stretch3D)
            Canvas->StretchDraw(r, graphic, Z);
        else
            Canvas->Draw(r.Left, r.Top, graphic);
        break;
    // pbmStretch was handled above.
    default: break;
    }
    if (clip)
        Canvas->UnClipRectangle();
}

void TCustomRirPanelExtended::FillPanelRect(const TRect& Rect)
{
    Canvas->FrontPlaneBegin();
    // What a later stage of this drawing paints over is left out; only where nothing else clips.
    const TRect& plot = BackgroundHole(bcPlot);
    const TRect& legend = BackgroundHole(bcLegend);
    HDC dc = plot.IsEmpty() && legend.IsEmpty() ? nullptr : Canvas->GetHandle();
    // GetClipRgn returns 0 when the DC has no clip region; only then are the plot and legend
    // rectangles cut out, and only then is the clip removed afterwards.
    if (TGdiRegion clip; dc && dc->GetClipRgn(&clip) == 0) {
        for (const TRect* hole : {&plot, &legend})
            if (!hole->IsEmpty())
                dc->ExcludeClipRect(hole->Left, hole->Top, hole->Right, hole->Bottom);
    } else {
        dc = nullptr;
    }
    if (FGradient && FGradient->Visible()) {
        FGradient->Draw(Canvas, Rect);
    } else if ((!Printing || PrintRirPanel) && Color() != clNone) {
        Canvas->Brush->SetStyle(bsSolid);
        Canvas->Brush->SetColor(Color());
        Canvas->EraseBackground(Rect);
    }
    if (dc)
        dc->SelectClipRgn(nullptr);
    Canvas->FrontPlaneEnd();
}

bool TCustomRirPanelExtended::FillBackgroundArea(const TRect& Area)
{
    HDC dc = Canvas->GetHandle();
    // Gives up (false) when there is no DC, a clip region is already set, or PanelPaint has not
    // filled anything yet.
    if (TGdiRegion clip; !dc || dc->GetClipRgn(&clip) != 0 || FFilledRect.IsEmpty())
        return false;
    dc->IntersectClipRect(Area.Left, Area.Top, Area.Right, Area.Bottom);
    // The whole FFilledRect is filled but clipped to Area, so a gradient lines up with the one
    // PanelPaint drew.
    FillPanelRect(FFilledRect);
    dc->SelectClipRgn(nullptr);
    return true;
}

void TCustomRirPanelExtended::PanelPaint(const TRect& Rect)
{
    Canvas->FrontPlaneBegin();
    TRect r = Rect;
    TRirShadow* shadow = Shadow();
    // The area is first erased in the parent's colour, or the panel's own colour if it has no
    // parent; the panel then shrinks by the shadow's size and the shadow is drawn in the freed
    // strip.
    if (shadow->GetSize() > 0) {
        // The shadow falls on what is behind the panel.
        Canvas->Brush->SetStyle(bsSolid);
        Canvas->Brush->SetColor(Parent() ? Parent()->Color() : Color());
        Canvas->EraseBackground(r);
        r.Right -= shadow->HorizSize();
        r.Bottom -= shadow->VertSize();
        shadow->Draw(Canvas, r);
    }
    // Kept for FillBackgroundArea, which repaints this same fill later.
    FFilledRect = r;
    FillPanelRect(r);
    // Here the back image is drawn over the whole panel; an image marked Inside is not drawn here.
    if (HasBackImage() && !FBackImage->Inside())
        DrawBitmap(r, 0);
    // Bevels go last, over the fill and the image.
    DrawPanelBevels(r);
    Canvas->FrontPlaneEnd();
}
