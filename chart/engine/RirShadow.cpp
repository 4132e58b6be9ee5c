/*
 * Draws the drop shadow of a chart box or ellipse and mixes translucent drawing back over what lay
 * beneath it. TRirShadow holds a colour, horizontal and vertical offsets, a smoothing flag and a
 * transparency, and reports each real change through OnChange. It draws either a fading staircase
 * of lines or solid strips beside and below a rectangle. For transparency it asks the canvas for a
 * TRirBlend before drawing and ends it afterwards. The blend saves an area's pixels when it is
 * created and later mixes them back over the new drawing, with AlphaBlend when that is available
 * and a per-byte loop otherwise. Free helpers also blend one bitmap onto another and turn a bitmap
 * gray.
 */
#include "chart/engine/RirShadow.h"

#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirGradient.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

KELVANOR_PUBLISHED(TRirShadow)
{
    using S = TRirShadow;
    // Colour and sizes are stored against the owner's own defaults (marks use gray and size 1), so
    // no fixed default may hide them.
    p.Property("Color", &S::Color, &S::SetColor).Stored(&S::IsColorStored);
    p.Property("HorizSize", &S::HorizSize, &S::SetHorizSize).Stored(&S::IsHorizStored);
    p.Property("Smooth", &S::Smooth, &S::SetSmooth).Default(true);
    p.Property("Transparency", &S::Transparency, &S::SetTransparency).Default(0);
    p.Property("VertSize", &S::VertSize, &S::SetVertSize).Stored(&S::IsVertStored);
}

TRirShadow::TRirShadow(TNotifyEvent changeHandler)
    : OnChange(changeHandler)
{
}

TRirShadow::~TRirShadow()
{
    // A blend begun by PrepareCanvas and not yet finished is freed here.
    delete FBlend;
}

void TRirShadow::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TRirShadow::SetColor(TColor value)
{
    // Like the other setters, this notifies the owner only when the value really changes.
    if (FColor != value) {
        FColor = value;
        Changed();
    }
}

void TRirShadow::SetHorizSize(int value)
{
    if (FHorizSize != value) {
        FHorizSize = value;
        Changed();
    }
}

void TRirShadow::SetVertSize(int value)
{
    if (FVertSize != value) {
        FVertSize = value;
        Changed();
    }
}

void TRirShadow::SetSmooth(bool value)
{
    if (FSmooth != value) {
        FSmooth = value;
        Changed();
    }
}

void TRirShadow::SetTransparency(TRirTransparency value)
{
    if (FTransparency != value) {
        FTransparency = value;
        Changed();
    }
}

int TRirShadow::GetSize() const
{
    // The size is the larger offset: offsets 3 and -2 give 3. Two negative offsets give a negative
    // size, which callers that test for a size other than 0 still count as a shadow.
    return std::max(FHorizSize, FVertSize);
}

void TRirShadow::SetSize(int value)
{
    // OnChange can fire twice here, once for each offset.
    SetHorizSize(value);
    SetVertSize(value);
}

void TRirShadow::Assign(TPersistent* source)
{
    // Fields are copied without calling Changed, and this shadow keeps its own OnChange, so the
    // caller decides whether to repaint.
    auto* s = dynamic_cast<TRirShadow*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    FColor = s->FColor;
    FHorizSize = s->FHorizSize;
    FSmooth = s->FSmooth;
    FTransparency = s->FTransparency;
    FVertSize = s->FVertSize;
}

bool TRirShadow::PrepareCanvas(TCanvas3D* canvas, const TRect& r, int z)
{
    // With colour clNone or both offsets at 0 there is nothing to draw; false is returned before
    // any blend is begun.
    if (FColor == clNone || (FHorizSize == 0 && FVertSize == 0))
        return false;
    canvas->Brush->SetColor(FColor);
    canvas->Brush->SetStyle(bsSolid);
    canvas->Pen->SetStyle(psClear);
    // The blend covers the shadow rectangle, offset and projected to depth z. A blend left over
    // from an earlier unfinished draw is freed first, so at most one is held.
    if (FTransparency != 0) {
        const TRect shadow(
            r.Left + FHorizSize, r.Top + FVertSize, r.Right + FHorizSize, r.Bottom + FVertSize);
        delete FBlend;
        FBlend = canvas->BeginBlending(canvas->RectFromRectZ(shadow, z), FTransparency);
    }
    return true;
}

void TRirShadow::FinishBlending(TRirCanvas* canvas)
{
    // FBlend is cleared so that neither the destructor nor the next PrepareCanvas touches it
    // again.
    if (FTransparency != 0 && FBlend) {
        canvas->EndBlending(FBlend);
        FBlend = nullptr;
    }
}

void TRirShadow::Draw(TCanvas3D* canvas, const TRect& r, int z)
{
    const int h = FHorizSize;
    const int v = FVertSize;
    // A non-zero nesting means the caller is inside FrontPlaneBegin, as TRirCustomShape does on a
    // canvas without full rotation, so flat two-dimensional calls are used.
    const bool flat = canvas->FrontPlaneNesting != 0;
    if (!PrepareCanvas(canvas, r, z))
        return;

    // Smoothing needs an offset of at least 2; smaller shadows use the solid strips instead.
    if (FSmooth && GetSize() >= 2) {
        const TColor rgb = ColorToRGB(FColor);
        const double a = (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3.0;
        canvas->Pen->SetStyle(psSolid);
        if (v != 0) {
            canvas->Pen->SetColor(FColor);
            // Black has a mean of 0, so with v at 3 the step is 85. After each line the pen colour
            // is passed through ApplyBright with 85, so the strip fades over its v lines.
            const int step = RirRoundPixel((255 - a) / v);
            // Each line of the bottom strip is one pixel lower and one longer to the right. With
            // Right 100, h 3 and v 3, the first line ends at x 100 on row Bottom and the third
            // ends at x 102 on row Bottom+2. A negative v skips the loop.
            for (int i = 1; i <= v; ++i) {
                const int x0 = r.Left + h;
                const int x1 = r.Right + h - v + i - 1;
                const int y = r.Bottom + i - 1;
                if (flat)
                    canvas->DoHorizLine(x0, x1, y);
                else
                    canvas->HorizLine3D(x0, x1, y, z);
                canvas->Pen->SetColor(
                    ApplyBright(canvas->Pen->Color(), static_cast<std::uint8_t>(std::clamp(step, 0, 255))));
            }
        }
        if (h != 0) {
            canvas->Pen->SetColor(FColor);
            const int step = RirRoundPixel((255 - a) / h);
            for (int i = 1; i <= h; ++i) {
                // The right strip works the same way column by column. The extra pixel one step
                // left of and above each column's end fills the diagonal where the two strips
                // meet.
                const int x = r.Right + i - 1;
                const int y0 = r.Top + v;
                const int y1 = r.Bottom + v - h + i - 1;
                const int px = r.Right + i - 2;
                const int py = r.Bottom + v - h + i - 2;
                if (flat) {
                    canvas->DoVertLine(x, y0, y1);
                    canvas->SetPixel(px, py, canvas->Pen->Color());
                } else {
                    canvas->VertLine3D(x, y0, y1, z);
                    canvas->SetPixel3D(px, py, z, canvas->Pen->Color());
                }
                canvas->Pen->SetColor(
                    ApplyBright(canvas->Pen->Color(), static_cast<std::uint8_t>(std::clamp(step, 0, 255))));
            }
        }
    } else if (!flat) {
        // Without smoothing on a depth-aware canvas, the shadow is two solid rectangles at depth
        // z: one below the box and one to its right.
        canvas->Rectangle(r.Left + h, r.Bottom, r.Right + h, r.Bottom + v, z);
        canvas->Rectangle(r.Right, r.Top + v, r.Right + h, r.Bottom + v, z);
    } else {
        // One pixel larger: a rectangle without outline leaves out its right and bottom edge.
        if (v > 0)
            canvas->Rectangle(TRect(r.Left + h, r.Bottom, r.Right + h, r.Bottom + 1 + v));
        else if (v < 0)
            canvas->Rectangle(TRect(r.Left + h, r.Top + 1, r.Right + h, r.Top + v));
        // A negative offset puts its strip to the left or, in the v branch above, on top. For
        // example, v at -3 fills the rows between Top+1 and Top-3.
        if (h > 0)
            canvas->Rectangle(TRect(r.Right, r.Top + v, r.Right + 1 + h, r.Bottom + v + 1));
        else if (h < 0)
            canvas->Rectangle(TRect(r.Left + 1, r.Top + v, r.Left + h, r.Bottom + v + 1));
    }
    // Every path that passed PrepareCanvas ends the blend it may have begun.
    FinishBlending(canvas);
}

void TRirShadow::DrawEllipse(TCanvas3D* canvas, const TRect& r, int z)
{
    if (!PrepareCanvas(canvas, r, z))
        return;
    const int h = FHorizSize;
    const int v = FVertSize;
    // A smooth elliptic shadow is clipped to the offset ellipse and filled radially, from the
    // colour darkened by 128 to the colour brightened by 32.
    if (FSmooth) {
        const TRect s = canvas->CalcRect3D(TRect(r.Left + h, r.Top + v, r.Right + h, r.Bottom + v), z);
        canvas->ClipEllipse(s, false);
        TRirGradient gradient;
        gradient.SetEndColor(ApplyBright(FColor, 32));
        gradient.SetStartColor(ApplyDark(FColor, 128));
        gradient.DrawRadial(canvas, s);
        canvas->UnClipRectangle();
    } else {
        canvas->EllipseWithZ(r.Left + h, r.Top + v, r.Right + h, r.Bottom + v, z);
    }
    FinishBlending(canvas);
}

// ---------------------------------------------------------------------------------------------------
// Blending.

namespace {
// The off-screen bitmap a buffered device-context canvas draws on, else null.
TBitmap* BufferOf(TRirCanvas* canvas)
{
    // Only a TRirCanvas3D can have a drawing buffer; every other canvas yields null.
    auto* canvas3D = dynamic_cast<TRirCanvas3D*>(canvas);
    return canvas3D ? canvas3D->DrawingBuffer() : nullptr;
}

std::unique_ptr<TBitmap> NewBitmap24(int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetIgnorePalette(true);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    return bitmap;
}

void CopyArea(TBitmap* dest, TRirCanvas* canvas, const TRect& area)
{
    // Pixels come from the buffer's device context when there is one, else from the canvas's own.
    // With neither, dest is left as it was created.
    HDC source = nullptr;
    if (TBitmap* buffer = BufferOf(canvas))
        source = buffer->Canvas()->Handle();
    else if (canvas->Canvas)
        source = canvas->Canvas->Handle();
    if (!source)
        return;
    dest->Canvas()->Handle()->BitBlt(
        0, 0, area.Right - area.Left, area.Bottom - area.Top, source, area.Left, area.Top, SRCCOPY);
}
} // namespace

TRirBlend::TRirBlend(TRirCanvas* canvas, const TRect& r)
    : FCanvas(canvas)
{
    // The pixels are saved here, so a blend must be created before the drawing it is to mix.
    SetRectangle(r);
}

TRirBlend::~TRirBlend() = default;

namespace {
// The part of r that a blend saves: oriented, at least a pixel wide and high, within the canvas.
TRect BlendArea(const TRirCanvas* canvas, const TRect& r)
{
    // Negative edges move to 0 and the area grows to at least one pixel. For example,
    // (-5,-5,-2,-2) becomes (0,0,1,1). Only Right and Bottom are then cut at the canvas, so an
    // area starting past the canvas is left with no width and is marked invalid.
    TRect area = OrientRectangle(r);
    area.Left = std::max(area.Left, 0);
    area.Top = std::max(area.Top, 0);
    area.Right = std::max(area.Right, 0);
    area.Bottom = std::max(area.Bottom, 0);
    if (area.Right - area.Left < 1)
        area.Right = area.Left + 1;
    if (area.Bottom - area.Top < 1)
        area.Bottom = area.Top + 1;
    area.Right = std::min(area.Right, canvas->Bounds.Right);
    area.Bottom = std::min(area.Bottom, canvas->Bounds.Bottom);
    return area;
}

// The constant alpha with which the saved pixels go back over the drawing: percent is their share.
int SavedPixelsAlpha(double percent)
{
    // A percent of 60 gives 255 - 153 = 102.
    return 255 - RirRoundPixel(percent * 2.55);
}
} // namespace

void TRirBlend::SetRectangle(const TRect& r)
{
    FArea = BlendArea(FCanvas, r);
    FValid = FArea.Right - FArea.Left > 0 && FArea.Bottom - FArea.Top > 0;
    if (!FValid)
        return;
    // The saved pixels in the buffer's own layout when it has one: copying them out and mixing them
    // back then move whole rows of one pixel size, with the same colours as through a 24-bit copy.
    const TBitmap* buffer = BufferOf(FCanvas);
    const TPixelFormat format = buffer ? buffer->PixelFormat() : pf24bit;
    // A device or 32-bit buffer gets a copy in its own format; a canvas without a buffer, or a
    // buffer in any other format, gets a 24-bit copy.
    if (format == pfDevice || format == pf32bit) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->SetIgnorePalette(true);
        FBitmap->SetPixelFormat(format);
        FBitmap->SetSize(FArea.Right - FArea.Left, FArea.Bottom - FArea.Top);
    } else {
        FBitmap = NewBitmap24(FArea.Right - FArea.Left, FArea.Bottom - FArea.Top);
    }
    CopyArea(FBitmap.get(), FCanvas, FArea);
}

void TRirBlend::DoBlend(TRirTransparency t)
{
    // Drawing into a metafile, or an invalid area, is left unmixed, so the drawing stays opaque.
    if (FCanvas->DrawingToMetafile || !FValid)
        return;
    TBitmap* target = BufferOf(FCanvas);
    std::unique_ptr<TBitmap> temporary;
    TPoint position(FArea.Left, FArea.Top);
    // Without a buffer, the current pixels are copied into a temporary bitmap, mixed there at its
    // origin and drawn back at FArea.
    if (!target) {
        temporary = NewBitmap24(FArea.Right - FArea.Left, FArea.Bottom - FArea.Top);
        CopyArea(temporary.get(), FCanvas, FArea);
        target = temporary.get();
        position = TPoint(0, 0);
    }
    // If mixing changed the canvas's text alignment, the font is reassigned and the old alignment
    // restored.
    const int align = FCanvas->GetTextAlign();
    // Transparency t becomes a percent of 100 - t. With t at 40 the saved pixels come back at
    // alpha 102, which is 40 percent.
    RirBlendBitmaps(100 - t, FBitmap.get(), target, position);
    if (FCanvas->GetTextAlign() != align) {
        if (FCanvas->CurrentFont)
            FCanvas->AssignFont(FCanvas->CurrentFont);
        FCanvas->SetTextAlign(align);
    }
    if (temporary)
        FCanvas->Draw(FArea.Left, FArea.Top, temporary.get());
}

bool TRirBlend::BlendedRectangle(const TRect& area, const TRect& rect, TRirTransparency t)
{
    // Only the plain buffered canvas draws its rectangles straight on the buffer; a canvas built on
    // it may draw them its own way.
    if (FCanvas->DrawingToMetafile || !AlphaBlendAvailable || typeid(*FCanvas) != typeid(TRirCanvas3D))
        return false;
    TBitmap* buffer = BufferOf(FCanvas);
    // A brush with a bitmap pattern is left to the ordinary path.
    if (!buffer || FCanvas->Brush->Bitmap())
        return false;
    // Other formats are made 24-bit by the blend, which the one pass would not do.
    const TPixelFormat format = buffer->PixelFormat();
    if (format != pf24bit && format != pf32bit && format != pfDevice)
        return false;
    const TRect saved = BlendArea(FCanvas, area);
    if (saved.Right - saved.Left < 1 || saved.Bottom - saved.Top < 1)
        return false;
    // The fill of rect and the mix-back of the saved area are done in one call on the buffer's
    // canvas, at the same alpha DoBlend would use.
    if (!buffer->Canvas()->FillAndBlendBack(rect, saved, SavedPixelsAlpha(100 - t)))
        return false;
    buffer->SetModified(true);
    return true;
}

namespace {
// Bytes per pixel of a bitmap the mixing loop can read directly; others are made 24-bit first.
// A 32-bit off-screen buffer keeps its format, so that its device context stays bound while it
// is drawn on.
int MixablePixelSize(TBitmap* bitmap)
{
    // For any format not listed, the bitmap is converted to 24-bit in place, as a side effect of
    // asking for its size.
    switch (bitmap->PixelFormat()) {
    case pf24bit: return 3;
    case pf32bit:
    case pfDevice:
    case pf15bit:
    case pf16bit: return 4;
    default: bitmap->SetPixelFormat(pf24bit); return 3;
    }
}
} // namespace

void RirBlendBitmaps(double percent, TBitmap* bitmap, TBitmap* bitmapTo, TPoint pos)
{
    if (!bitmap || !bitmapTo)
        return;
    const int sourceSize = MixablePixelSize(bitmap);
    const int destSize = MixablePixelSize(bitmapTo);
    // Negative positions are moved to 0, and the mixed width and height are cut to the overlap.
    // For example, a 50-pixel source at x 70 on a 100-pixel target mixes 30 columns.
    pos.X = std::max(pos.X, 0);
    pos.Y = std::max(pos.Y, 0);
    const int w = std::min(bitmap->Width(), bitmapTo->Width() - pos.X);
    const int h = std::min(bitmap->Height(), bitmapTo->Height() - pos.Y);
    if (w < 1 || h < 1)
        return;
    if (AlphaBlendAvailable) {
        TBlendFunction blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.BlendFlags = 0;
        blend.SourceConstantAlpha = SavedPixelsAlpha(percent);
        blend.AlphaFormat = 0;
        bitmapTo->Canvas()->Handle()->AlphaBlend(
            pos.X, pos.Y, w, h, bitmap->Canvas()->Handle(), 0, 0, w, h, blend);
        return;
    }
    // The fallback weighs the source by 100 minus percent: a percent of 60 gives 40. Then d 200
    // and s 100 give 200 + (-100 * 40) / 100 = 160.
    const int amount = 100 - RirRoundPixel(percent);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = bitmap->ScanLine(y);
        std::uint8_t* d = bitmapTo->ScanLine(pos.Y + y) + destSize * pos.X;
        for (int x = 0; x < w; ++x, s += sourceSize, d += destSize) {
            if (d[0] == 255 && d[1] == 255 && d[2] == 255)
                d[2] = 254;
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>(d[k] + ((s[k] - d[k]) * amount) / 100);
        }
    }
    bitmapTo->SetModified(true);
}

void RirGrayScale(TBitmap* bitmap, bool inverted, int method)
{
    if (!bitmap)
        return;
    // The bitmap is made 24-bit so each pixel is three bytes, stored blue, green, red, and it is
    // switched back to device format at the end.
    bitmap->SetPixelFormat(pf24bit);
    for (int y = bitmap->Height() - 1; y >= 0; --y) {
        std::uint8_t* p = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, p += 3) {
            // A method other than 0 weights red, green and blue by 0.3, 0.59 and 0.11, so pure red
            // 100 becomes 30. Method 0 takes the plain mean, giving 33.
            int g = method != 0 ? RirRoundPixel(0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0])
                                : (p[0] + p[1] + p[2]) / 3;
            if (inverted)
                g = 255 - g;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(g);
        }
    }
    bitmap->SetPixelFormat(pfDevice);
}
