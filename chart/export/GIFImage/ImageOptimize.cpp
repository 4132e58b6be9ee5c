/*
 * Optimises the picture's colour tables and frames. OptimizeColorMap hands the whole picture to
 * TColorMapOptimizer and then drops the cached bitmap and palette. Optimize stops every painter
 * and holds the painter lock throughout. It then runs the requested passes in a fixed order:
 * colour tables, transparency and disposal clean-up, merging, cropping and extension clean-up,
 * each per-frame step advancing the progress. Any exception reports the end, frees the bitmap and
 * is raised again.
 */
#include "chart/export/GIFImage/Internal.h"

#include <algorithm>

namespace {

// A frame without a graphic control extension counts as disposal dmNone and delay 0.
TDisposalMethod DisposalOf(const TGIFSubImage* Frame)
{
    const TGIFGraphicControlExtension* gce = Frame->GraphicControlExtension();
    return gce ? gce->GetDisposal() : dmNone;
}

int DelayOf(const TGIFSubImage* Frame)
{
    const TGIFGraphicControlExtension* gce = Frame->GraphicControlExtension();
    return gce ? gce->GetDelay() : 0;
}

// A transparent frame that never shows its transparent index needs no transparency.
void DropUnusedTransparency(TGIFSubImage* Frame)
{
    TGIFGraphicControlExtension* gce = Frame->GraphicControlExtension();
    if (!Frame->Transparent() || !gce)
        return;
    // Every pixel index is scanned; a single match keeps the transparency.
    const std::uint8_t t = static_cast<std::uint8_t>(Frame->TransparentIndex());
    const std::uint8_t* p = Frame->Data();
    const std::uint8_t* end = p + Frame->DataSize();
    for (; p < end; ++p)
        if (*p == t)
            return;
    gce->SetTransparent(false);
}

} // namespace

void TGIFImage::OptimizeColorMap()
{
    TColorMapOptimizer optimizer(this);
    optimizer.Optimize();
    FreeBitmap();
    // The palette is replaced by an empty one after the tables have changed.
    SetPalette(TGIFPalette());
    Changed();
}

void TGIFImage::Optimize(TGIFOptimizeOptions Options, TColorReduction ColorReduction,
    TDitherMode /*DitherMode*/, int /*ReductionBits*/)
{
    if (Empty())
        return;
    // No painter may show frames while they are merged, cropped or deleted.
    PaintStop();
    std::lock_guard lock(FPainterLock);
    Progress(this, psStarting, 0, false, GIFText(gtOptimizing));
    // Progress is measured against six steps per frame, and min keeps it at or below 100. Example:
    // 4 frames give a total of 24, so 6 steps report 25%. The passes count fewer steps than the
    // total, so the running reports need not reach 100.
    const int total = 6 * FImages->Count();
    int done = 0;
    auto step = [&] {
        ++done;
        Progress(this, psRunning, total > 0 ? std::min(100, done * 100 / total) : 100, false,
            GIFText(gtOptimizing));
    };
    try {
        if (Options.Contains(ooColorMap)) {
            // Empty tables are left alone.
            if (GetColorMap()->Count() > 0)
                GetColorMap()->Optimize();
            for (int i = 0; i < FImages->Count(); ++i) {
                TGIFSubImage* frame = FImages->GetImage(i);
                if (frame->ColorMap()->Count() > 0)
                    frame->ColorMap()->Optimize();
                step();
            }
        }
        if (Options.Contains(ooCleanup)) {
            for (int i = 0; i < FImages->Count(); ++i) {
                DropUnusedTransparency(FImages->GetImage(i));
                step();
            }
            // Clearing a frame's area is wasted when an opaque frame covering it follows.
            for (int i = 0; i + 1 < FImages->Count(); ++i) {
                TGIFSubImage* frame = FImages->GetImage(i);
                const TDisposalMethod disposal = DisposalOf(frame);
                // Only dispositions that restore something after the frame are considered.
                if (disposal != dmBackground && disposal != dmPrevious)
                    continue;
                TGIFSubImage* next = FImages->GetImage(i + 1);
                TRect overlap;
                IntersectRect(overlap, frame->GetBoundsRect(), next->GetBoundsRect());
                // The disposal is dropped when the next frame is opaque and its bounds lie wholly
                // inside this frame's bounds, since their intersection then equals the next
                // frame's rectangle. The extension is non-null here because DisposalOf returns
                // dmBackground or dmPrevious only from one.
                if (!next->Transparent() && overlap == next->GetBoundsRect())
                    frame->GraphicControlExtension()->SetDisposal(dmNone);
            }
        }
        if (Options.Contains(ooMerge)) {
            // Going from the last frame to the second, each frame merges with the nearest earlier
            // frame not disposed as dmPrevious; when every earlier frame is dmPrevious, nothing is
            // merged.
            for (int i = FImages->Count() - 1; i >= 1; --i) {
                for (int j = i - 1; j >= 0; --j) {
                    TGIFSubImage* previous = FImages->GetImage(j);
                    if (DisposalOf(previous) != dmPrevious) {
                        FImages->GetImage(i)->Merge(previous);
                        break;
                    }
                }
                step();
            }
        }
        if (Options.Contains(ooCrop)) {
            // Walks backwards, so that Delete(i) shifts only frames already visited.
            for (int i = FImages->Count() - 1; i >= 0; --i) {
                TGIFSubImage* frame = FImages->GetImage(i);
                if (!frame->Empty() && frame->Transparent()) {
                    // Cropping an invisible frame clears it, its delay with it.
                    const int delay = DelayOf(frame);
                    frame->Crop();
                    if (frame->Empty()) {
                        FImages->Delete(i);
                        // The removed frame's delay moves to the frame before only when that one
                        // is transparent and has a control extension; otherwise it is lost.
                        // Example: 10 plus 5 gives 15.
                        if (i > 0) {
                            TGIFSubImage* previous = FImages->GetImage(i - 1);
                            if (previous->Transparent() && previous->GraphicControlExtension())
                                previous->GraphicControlExtension()->SetDelay(DelayOf(previous) + delay);
                        }
                    }
                }
                step();
            }
        }
        if (Options.Contains(ooCleanup)) {
            for (int i = FImages->Count() - 1; i >= 0; --i) {
                TGIFSubImage* frame = FImages->GetImage(i);
                TGIFExtensionList* extensions = frame->Extensions();
                const bool only = FImages->Count() == 1;
                for (int e = extensions->Count() - 1; e >= 0; --e) {
                    TGIFExtension* extension = extensions->GetExtension(e);
                    bool drop = false;
                    if (dynamic_cast<TGIFCommentExtension*>(extension)
                        || dynamic_cast<TGIFTextExtension*>(extension)
                        || dynamic_cast<TGIFUnknownAppExtension*>(extension)) {
                        drop = true;
                    } else if (dynamic_cast<TGIFAppExtNSLoop*>(extension)) {
                        // The loop extension stays only on the first frame of a picture with
                        // several frames.
                        drop = i > 0 || only;
                    } else if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(extension)) {
                        // The control extension is dropped when it has no transparency and no user
                        // input, and either its delay is 0 with a disposal below dmBackground or
                        // the picture has a single frame.
                        drop = (gce->GetDelay() == 0 || only) && !gce->GetTransparent()
                            && !gce->GetUserInput() && (gce->GetDisposal() < dmBackground || only);
                    }
                    if (drop)
                        extensions->Delete(e);
                }
                // An empty frame left without extensions is deleted.
                if (frame->Empty() && extensions->Count() == 0)
                    FImages->Delete(i);
                step();
            }
        }
        // ColorReduction is looked at only here: rmPalette with ooReduceColors but without
        // ooCleanup raises.
        if (Options.Contains(ooReduceColors) && !Options.Contains(ooCleanup) && ColorReduction == rmPalette)
            throw GIFException(gtInvalidReductionMethod);
    } catch (...) {
        // On failure the end is reported at 0% before the exception goes on.
        Progress(this, psEnding, 0, false, GIFText(gtOptimizing));
        FreeBitmap();
        throw;
    }
    Progress(this, psEnding, 100, false, GIFText(gtOptimizing));
    FreeBitmap();
    Changed();
}
