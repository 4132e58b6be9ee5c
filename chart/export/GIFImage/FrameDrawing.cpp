/*
 * Draws a frame onto a canvas, either placed in a target rectangle scaled to the whole picture or
 * tiled at its own size, with transparency done through a mask bitmap and two copy modes. It also
 * trims fully transparent border rows and columns from a frame, and turns into transparent pixels
 * those pixels that repeat what the previous frame already shows. Draw picks scaling or tiling and
 * StretchDraw paints. Crop and Merge rewrite FData and the bounds, then drop the cached bitmap and
 * mask so that they are built again from the new pixels.
 */
#include "chart/export/GIFImage/Internal.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Drawing.

TRect TGIFSubImage::ScaleRect(const TRect& Rect) const
{
    // With no picture, or one of zero size, the frame's own right and bottom edges serve as the
    // picture size. Example: frame left 10 and width 20, picture width 40, Rect width 80: the
    // frame spans Rect.Left+20 to Rect.Left+60.
    const int pictureWidth = FImage && FImage->Width() > 0 ? FImage->Width() : FLeft + FWidth;
    const int pictureHeight = FImage && FImage->Height() > 0 ? FImage->Height() : FTop + FHeight;
    // A picture without extent gives an empty rectangle at the corner, so MulDiv never divides by
    // zero.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return TRect(Rect.Left, Rect.Top, Rect.Left, Rect.Top);
    return TRect(Rect.Left + MulDiv(FLeft, Rect.Width(), pictureWidth),
        Rect.Top + MulDiv(FTop, Rect.Height(), pictureHeight),
        Rect.Left + MulDiv(FLeft + FWidth, Rect.Width(), pictureWidth),
        Rect.Top + MulDiv(FTop + FHeight, Rect.Height(), pictureHeight));
}

void TGIFSubImage::Draw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile)
{
    // Tiling repeats the frame at its unscaled size from the rectangle's corner, so its position
    // in the picture is ignored.
    if (DoTile)
        StretchDraw(ACanvas, Rect, DoTransparent, true);
    else
        StretchDraw(ACanvas, ScaleRect(Rect), DoTransparent, false);
}

void TGIFSubImage::StretchDraw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile)
{
    // The Empty check also ensures FWidth and FHeight are above zero, so the tiling loops always
    // advance.
    if (!ACanvas || Empty())
        return;
    std::vector<TRect> targets;
    if (DoTile) {
        // Tiles are not clipped: the last column and row may reach past Rect.Right and
        // Rect.Bottom.
        for (int y = Rect.Top; y < Rect.Bottom; y += FHeight)
            for (int x = Rect.Left; x < Rect.Right; x += FWidth)
                targets.push_back(Bounds(x, y, FWidth, FHeight));
    } else {
        targets.push_back(Rect);
    }
    // HasMask may render the bitmap again to get the mask built.
    if (DoTransparent && FTransparent && HasMask()) {
        // The mask keeps the canvas where the frame is transparent and blacks out the rest; the
        // frame with its transparent pixels black is then or'ed in.
        const TGIFPalette palette = GetPalette();
        const int transparent = TransparentIndex();
        TBitmap paint;
        paint.SetPixelFormat(pf24bit);
        paint.SetSize(FWidth, FHeight);
        for (int y = 0; y < FHeight; ++y) {
            const std::uint8_t* src
                = FData.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
            std::uint8_t* dst = paint.ScanLine(y);
            for (int x = 0; x < FWidth; ++x) {
                const int p = src[x];
                // The transparent index and indexes past the palette become black; black or'ed
                // over the masked canvas leaves it as the mask left it.
                const TColor c = p != transparent && p < static_cast<int>(palette.size())
                    ? ColorToRGB(palette[static_cast<std::size_t>(p)])
                    : clBlack;
                // 24-bit scanlines hold blue, green, red in that order.
                dst[3 * x] = static_cast<std::uint8_t>(GetBValue(c));
                dst[3 * x + 1] = static_cast<std::uint8_t>(GetGValue(c));
                dst[3 * x + 2] = static_cast<std::uint8_t>(GetRValue(c));
            }
        }
        // The canvas's copy mode is restored afterwards, so later drawing on it is unaffected.
        const TCopyMode mode = ACanvas->CopyMode();
        for (const TRect& target : targets) {
            ACanvas->SetCopyMode(cmSrcAnd);
            ACanvas->StretchDraw(target, FMask.get());
            ACanvas->SetCopyMode(cmSrcPaint);
            ACanvas->StretchDraw(target, &paint);
        }
        ACanvas->SetCopyMode(mode);
        return;
    }
    TBitmap* bitmap = GetBitmap();
    for (const TRect& target : targets)
        ACanvas->StretchDraw(target, bitmap);
}

// ---------------------------------------------------------------------------------------------------
// Cropping and merging.

void TGIFSubImage::Crop()
{
    // Trimming is measured by the transparent index, so only transparent frames are cropped.
    if (Empty() || !FTransparent)
        return;
    const int t = TransparentIndex();
    const int w = FWidth;
    const int h = FHeight;
    auto at = [&](int x, int y) {
        return FData[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    auto columnClear = [&](int x) {
        for (int y = 0; y < h; ++y)
            if (at(x, y) != t)
                return false;
        return true;
    };
    int left = 0;
    while (left < w && columnClear(left))
        ++left;
    // Every column clear means the whole frame is transparent: it is emptied.
    if (left == w) {
        Clear();
        return;
    }
    // Only columns right of left are scanned, and rowClear looks only inside [left, right), since
    // the columns outside are already known to be clear.
    int right = w;
    while (right > left && columnClear(right - 1))
        --right;
    auto rowClear = [&](int y) {
        for (int x = left; x < right; ++x)
            if (at(x, y) != t)
                return false;
        return true;
    };
    int top = 0;
    while (top < h && rowClear(top))
        ++top;
    int bottom = h;
    while (bottom > top && rowClear(bottom - 1))
        --bottom;
    // Nothing to trim: the cached bitmap and mask stay valid.
    if (left == 0 && top == 0 && right == w && bottom == h)
        return;
    // Example: a 5x4 frame whose only opaque pixels are (2,1) and (3,2) gives left 2, right 4, top
    // 1, bottom 3: a 2x2 frame moved 2 right and 1 down.
    const int nw = right - left;
    const int nh = bottom - top;
    std::vector<std::uint8_t> cropped(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
    for (int y = 0; y < nh; ++y)
        std::memcpy(cropped.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(nw),
            FData.data() + static_cast<std::size_t>(y + top) * static_cast<std::size_t>(w)
                + static_cast<std::size_t>(left),
            static_cast<std::size_t>(nw));
    FData = std::move(cropped);
    // Bounds are set directly and not through DoSetBounds, which would reallocate FData; the new
    // box lies inside the old one, so the pixels stay where they were on screen.
    FLeft += left;
    FTop += top;
    FWidth = nw;
    FHeight = nh;
    FreeBitmap();
    FreeMask();
}

void TGIFSubImage::Merge(TGIFSubImage* Previous)
{
    if (!Previous || Previous == this || Empty() || Previous->Empty())
        return;
    // When the previous frame is disposed to background or previous, its pixels are gone while
    // this frame shows, so matching colours cannot be left to show through.
    const TGIFGraphicControlExtension* previousGCE = Previous->GraphicControlExtension();
    const TDisposalMethod disposal = previousGCE ? previousGCE->GetDisposal() : dmNone;
    if (disposal == dmBackground || disposal == dmPrevious)
        return;
    TRect overlap;
    // Only the overlap, in picture coordinates, is compared.
    if (!IntersectRect(overlap, GetBoundsRect(), Previous->GetBoundsRect()))
        return;
    TGIFColorMap* map = GetActiveColorMap();
    TGIFColorMap* previousMap = Previous->GetActiveColorMap();
    const bool wasTransparent = FTransparent;
    // An opaque frame needs a new table entry to become transparent; a table of 256 has no room.
    if (!wasTransparent && map->Count() >= 256)
        return;
    // -1 matches no byte value, so with no transparent index yet the skip test never fires on it.
    int transparent = wasTransparent ? TransparentIndex() : -1;
    const int previousTransparent = Previous->Transparent() ? Previous->TransparentIndex() : -1;
    const bool sameTable = map == previousMap;
    for (int y = overlap.Top; y < overlap.Bottom; ++y) {
        std::uint8_t* row
            = FData.data() + static_cast<std::size_t>(y - FTop) * static_cast<std::size_t>(FWidth);
        const std::uint8_t* previousRow = Previous->FData.data()
            + static_cast<std::size_t>(y - Previous->FTop) * static_cast<std::size_t>(Previous->FWidth);
        for (int x = overlap.Left; x < overlap.Right; ++x) {
            std::uint8_t& p = row[x - FLeft];
            const int q = previousRow[x - Previous->FLeft];
            // A pixel already transparent stays so; where the previous frame is itself
            // transparent, what lies beneath is not its colour.
            if (p == transparent || q == previousTransparent)
                continue;
            bool same;
            // With one table the indexes are compared; otherwise the colours are, and an index
            // past either table counts as different.
            if (sameTable)
                same = p == q;
            else
                same = p < map->Count() && q < previousMap->Count() && map->Entry(p) == previousMap->Entry(q);
            if (!same)
                continue;
            // The transparent index is chosen at the first matching pixel, so a frame without
            // matches gets no new entry.
            if (transparent < 0) {
                if (FColorMap->Count() > 0 || !FImage) {
                    transparent = FColorMap->Add(clBlack);
                } else {
                    // Frames on the global table share one transparent entry where one exists.
                    TGIFImageList* frames = FImage->Images();
                    for (int i = 0; i < frames->Count() && transparent < 0; ++i) {
                        TGIFSubImage* other = frames->GetImage(i);
                        if (other != this && other->Transparent() && other->GetActiveColorMap() == map)
                            transparent = other->TransparentIndex();
                    }
                    if (transparent < 0)
                        transparent = map->Add(clBlack);
                }
            }
            p = static_cast<std::uint8_t>(transparent);
        }
    }
    // A frame that was transparent keeps its index; only a newly transparent one needs its graphic
    // control extension set.
    if (!wasTransparent && transparent >= 0) {
        TGIFGraphicControlExtension* gce = EnsureGraphicControl();
        gce->SetTransparent(true);
        gce->SetTransparentColorIndex(transparent);
    }
    FreeBitmap();
    FreeMask();
}
