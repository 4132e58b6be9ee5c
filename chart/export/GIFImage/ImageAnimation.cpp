/*
 * Draws the GIF picture and runs its animation painters. Draw shows a single or non-animated frame
 * directly, reuses its cached bitmap, or starts a painter through InternalPaint. InternalPaint
 * lists every painter in FPainters under FPainterLock and either returns an asynchronous one,
 * unstarted, or runs a synchronous one to its end before returning. The Paint... operations walk
 * that list under the same lock, while StopDraw only reaches the painter kept in FPainter. FAlive
 * lets code that runs after a synchronous animation tell whether the picture was freed meanwhile.
 */
#include "chart/export/GIFImage/Internal.h"

namespace {

// The bitmap over Rect: stretched, or repeated at its own size from the top-left corner.
void DrawBitmap(TCanvas* ACanvas, const TRect& Rect, TBitmap* Bitmap, bool Tile)
{
    // Tiling needs a positive bitmap size, since a zero step would never advance the loops, so
    // such a bitmap falls back to a stretch. Example: a 40x30 bitmap over a 100x50 rect gives
    // tiles at x 0, 40, 80 and y 0, 30, and the last ones reach beyond Rect.
    if (!Tile || Bitmap->Width() <= 0 || Bitmap->Height() <= 0) {
        ACanvas->StretchDraw(Rect, Bitmap);
        return;
    }
    for (int y = Rect.Top; y < Rect.Bottom; y += Bitmap->Height())
        for (int x = Rect.Left; x < Rect.Right; x += Bitmap->Width())
            ACanvas->StretchDraw(Bounds(x, y, Bitmap->Width(), Bitmap->Height()), Bitmap);
}

} // namespace

void TGIFImage::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    // FDrawing turns away a Draw re-entered from a message dispatched while a synchronous
    // animation runs.
    if (FDrawing || Empty() || !ACanvas)
        return;
    // A synchronous animation dispatches messages, and a message handler may free the picture.
    const std::shared_ptr<bool> alive = FAlive;
    FDrawing = true;
    struct Guard {
        bool& Flag;
        std::shared_ptr<bool> Alive;
        // The flag is reset only while the picture exists; once it is freed, Flag refers into a
        // destroyed object.
        ~Guard()
        {
            if (*Alive)
                Flag = false;
        }
    } guard {FDrawing, alive};
    const bool tile = FDrawOptions.Contains(goTile);
    // With one frame, or with animation off, the first frame is drawn directly, with no painter
    // and no cached bitmap.
    if (FImages->Count() == 1 || !FDrawOptions.Contains(goAnimate)) {
        FImages->GetImage(0)->Draw(ACanvas, Rect, FDrawOptions.Contains(goTransparent), tile);
        return;
    }
    const bool direct = FDrawOptions.Contains(goDirectDraw);
    // A bitmap cached by an earlier animated Draw, which its painter keeps updating, is shown
    // unless direct drawing is asked for.
    if (FBitmap && !direct) {
        DrawBitmap(ACanvas, Rect, FBitmap.get(), tile);
        return;
    }
    {
        std::lock_guard lock(FPainterLock);
        // A live painter already drawing on this canvas and rect covers this call.
        if (FPainter && !FPainter->Terminated() && FPainter->Canvas() == ACanvas && FPainter->Rect() == Rect)
            return;
    }
    // The painter Draw started earlier is stopped and the cached bitmap dropped before a new
    // painter is made.
    StopDraw();
    if (direct) {
        // A direct painter paints onto the caller's canvas; a synchronous one has already run
        // inside InternalPaint, which then returns null.
        if (TGIFPainter* painter = InternalPaint(&FPainter, ACanvas, Rect, FDrawOptions))
            painter->Start();
        return;
    }
    // The painter paints into a picture-sized bitmap over what the canvas showed; the canvas gets
    // the bitmap now and whenever it is drawn again.
    NewBitmap();
    FBitmap->SetPixelFormat(pf24bit);
    FBitmap->SetSize(Width(), Height());
    const TRect whole(0, 0, Width(), Height());
    const TCopyMode mode = FBitmap->Canvas()->CopyMode();
    FBitmap->Canvas()->SetCopyMode(cmSrcCopy);
    FBitmap->Canvas()->CopyRect(whole, ACanvas, Rect);
    FBitmap->Canvas()->SetCopyMode(mode);
    if (TGIFPainter* painter = InternalPaint(&FPainter, FBitmap->Canvas(), whole, FDrawOptions))
        painter->Start();
    // A synchronous painter may have freed the picture, or the bitmap through StopDraw, so both
    // are checked before drawing.
    if (*alive && FBitmap)
        DrawBitmap(ACanvas, Rect, FBitmap.get(), tile);
}

TGIFPainter* TGIFImage::InternalPaint(
    TGIFPainter** PainterVar, TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options)
{
    // Nothing can be painted, so no painter is made and the caller's variable is cleared.
    if (Empty() || !ACanvas || Rect.Width() <= 0 || Rect.Height() <= 0) {
        if (PainterVar)
            *PainterVar = nullptr;
        return nullptr;
    }
    // A single frame cannot animate, so it is painted once and synchronously.
    if (FImages->Count() == 1) {
        Options.Exclude(goAsync);
        Options.Exclude(goAnimate);
    }
    // The painter's constructor stores itself into *PainterVar when one is given.
    auto* painter = new TGIFPainter(this, ACanvas, Rect, Options, PainterVar);
    {
        std::lock_guard lock(FPainterLock);
        // The painter is listed before it runs, so the Paint... operations reach it and its
        // clean-up can take it off through RemovePainter.
        FPainters.push_back(painter);
    }
    painter->OnStartPaint = OnStartPaint;
    painter->OnPaint = OnPaint;
    painter->OnAfterPaint = OnAfterPaint;
    painter->OnLoop = OnLoop;
    painter->OnEndPaint = OnEndPaint;
    if (Options.Contains(goAsync)) {
        painter->Priority = FThreadPriority;
        return painter;
    }
    // Nothing of this picture is touched from here on: it may be gone when the painter returns.
    const std::exception_ptr error = painter->RunSynchronously();
    // Deleting the painter runs its clean-up, which unlinks it from the picture and the list,
    // before any fault is raised.
    delete painter;
    if (error)
        std::rethrow_exception(error);
    return nullptr;
}

void TGIFImage::Paint(TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options)
{
    // No painter variable is passed, so StopDraw never reaches this painter; only the Paint...
    // operations do.
    if (TGIFPainter* painter = InternalPaint(nullptr, ACanvas, Rect, Options))
        painter->Start();
}

std::vector<TGIFPainter*> TGIFImage::Painters() const
{
    std::lock_guard lock(FPainterLock);
    // A copy is returned, so the caller walks it without holding the lock; painters in it may end
    // meanwhile.
    return FPainters;
}

void TGIFImage::RemovePainter(TGIFPainter* Painter)
{
    std::lock_guard lock(FPainterLock);
    // Called from a painter's clean-up while that painter already holds this recursive lock.
    FPainters.erase(std::remove(FPainters.begin(), FPainters.end(), Painter), FPainters.end());
}

void TGIFImage::PaintStart()
{
    std::lock_guard lock(FPainterLock);
    for (TGIFPainter* painter : FPainters)
        painter->Start();
}

void TGIFImage::PaintPause()
{
    std::lock_guard lock(FPainterLock);
    // Only asynchronous painters have a thread to suspend or resume.
    for (TGIFPainter* painter : FPainters)
        if (painter->DrawOptions().Contains(goAsync))
            painter->Suspend();
}

void TGIFImage::PaintResume()
{
    std::lock_guard lock(FPainterLock);
    for (TGIFPainter* painter : FPainters)
        if (painter->DrawOptions().Contains(goAsync))
            painter->Resume();
}

void TGIFImage::PaintRestart()
{
    std::lock_guard lock(FPainterLock);
    for (TGIFPainter* painter : FPainters)
        painter->Restart();
}

void TGIFImage::PaintStop()
{
    {
        std::lock_guard lock(FPainterLock);
        for (TGIFPainter* painter : FPainters)
            painter->Stop();
    }
    FreeBitmap();
}

void TGIFImage::StopDraw()
{
    {
        std::lock_guard lock(FPainterLock);
        if (FPainter)
            FPainter->Stop();
    }
    // The painter is only told to stop; StopDraw does not wait for it to end.
    FBitmap.reset();
}
