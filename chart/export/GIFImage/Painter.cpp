/*
 * Paints a GIF picture once, either on its own thread (goAsync) or synchronously inside the
 * caller. The constructor takes its snapshot: the background colour, the off-screen buffers that
 * the disposal methods need and the canvas handle used for validation. It then stores the painter
 * in the caller's variable. Execute runs Animate, which repeats passes of ShowPass; each frame is
 * checked and shown inside DoSynchronize, with WaitFrame between frames and drawing through
 * DrawFrame or ComposeFrame. Stop, Restart and SetAnimationSpeed wake a waiting thread through
 * FEvent, and DoOnTerminate is the one clean-up that unlinks the painter from the picture.
 */
#include "chart/export/GIFImage/Internal.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/DeviceContext.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

// Each new painter copies SharedTiming under TimingLock; functions left empty fall back to the
// system clock, sleep and wait.
std::mutex TimingLock;
TGIFPainterTiming SharedTiming;

std::int64_t SystemNow()
{
    using namespace std::chrono;
    // Milliseconds of a steady clock; only differences of these values are used.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemSleep(std::int64_t Milliseconds)
{
    if (Milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

bool SystemWait(TEvent& Event, std::int64_t Milliseconds)
{
    // A negative wait is infinite; a finite one is clamped below WaitInfinite, so that a long wait
    // never becomes an infinite one.
    const unsigned timeout = Milliseconds < 0
        ? WaitInfinite
        : static_cast<unsigned>(std::min<std::int64_t>(Milliseconds, WaitInfinite - 1));
    return Event.WaitFor(timeout) == wrSignaled;
}

TGIFPainterTiming CurrentTiming()
{
    TGIFPainterTiming timing;
    {
        std::lock_guard lock(TimingLock);
        timing = SharedTiming;
    }
    if (!timing.Now)
        timing.Now = SystemNow;
    if (!timing.Sleep)
        timing.Sleep = SystemSleep;
    if (!timing.Wait)
        timing.Wait = SystemWait;
    return timing;
}

// The places a frame covers within Rect: its scaled place, or each tile where the frame is
// repeated at its own size.
std::vector<TRect> FrameAreas(TGIFSubImage* Frame, const TRect& Rect, bool Tile)
{
    std::vector<TRect> areas;
    if (!Tile) {
        areas.push_back(Frame->ScaleRect(Rect));
        return areas;
    }
    // A zero-sized frame gives no tiles, since a zero step would never advance the loops.
    if (Frame->Width() <= 0 || Frame->Height() <= 0)
        return areas;
    for (int y = Rect.Top; y < Rect.Bottom; y += Frame->Height())
        for (int x = Rect.Left; x < Rect.Right; x += Frame->Width())
            areas.push_back(Bounds(x, y, Frame->Width(), Frame->Height()));
    return areas;
}

std::unique_ptr<TBitmap> MakeBuffer(int Width, int Height, TColor Color)
{
    auto buffer = std::make_unique<TBitmap>();
    buffer->SetPixelFormat(pf24bit);
    buffer->SetSize(Width, Height);
    // The brush is set up so that a later FillRect fills with Color.
    buffer->Canvas()->Brush()->SetColor(Color);
    buffer->Canvas()->Brush()->SetStyle(bsSolid);
    return buffer;
}

void CopyArea(TCanvas* Dest, const TRect& DestRect, TCanvas* Source, const TRect& SourceRect)
{
    const TCopyMode mode = Dest->CopyMode();
    Dest->SetCopyMode(cmSrcCopy);
    Dest->CopyRect(DestRect, Source, SourceRect);
    Dest->SetCopyMode(mode);
}

// The fault is rethrown only to read its message, whatever its type.
AnsiString MessageOf(const std::exception_ptr& Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return AnsiString(e.what());
    } catch (...) {
        return AnsiString("Unknown exception");
    }
}

} // namespace

void SetGIFPainterTiming(const TGIFPainterTiming& Timing)
{
    std::lock_guard lock(TimingLock);
    // Only painters constructed after this call use the new timing.
    SharedTiming = Timing;
}

KELVANOR_CLASS_IMPL(TGIFPainter)

// ---------------------------------------------------------------------------------------------------
// Life cycle.

TGIFPainter::TGIFPainter(
    TGIFImage* AImage, TCanvas* ACanvas, const TRect& ARect, TGIFDrawOptions Options, TGIFPainter** Painter)
    : TThread(true)
    , FImage(AImage)
    , FCanvas(ACanvas)
    , FRect(ARect)
    , FDrawOptions(Options)
    , FAnimationSpeed(AImage ? AImage->AnimationSpeed() : GIFImageDefaultAnimationSpeed)
    , FPainterVar(Painter)
    , FTiming(CurrentTiming())
{
    // With FImage null, Live terminates the painter at its first step.
    if (!FImage || !FCanvas) {
        // Nothing to paint: the painter ends at its first step.
        FImage = nullptr;
        return;
    }
    TGIFImageList* frames = FImage->Images();
    if (Async()) {
        // An asynchronous painter frees itself and cleans up through ThreadEnded. The event exists
        // only for an animation of at least two frames at a non-negative speed; without it,
        // WaitFrame sleeps in slices.
        FreeOnTerminate = true;
        OnTerminate = [this](TThread* Sender) { ThreadEnded(Sender); };
        if (FDrawOptions.Contains(goAnimate) && frames->Count() >= 2 && FAnimationSpeed.load() >= 0)
            FEvent = std::make_unique<TEvent>(false, false);
    }
    // The colour is the picture's draw colour, else clWindow when there is no global table, else
    // the picture's background colour.
    if (FImage->DrawBackgroundColor() != clNone)
        FBackgroundColor = FImage->DrawBackgroundColor();
    else if (FImage->GetColorMap()->Count() == 0)
        FBackgroundColor = clWindow;
    else
        FBackgroundColor = FImage->GetBackgroundColor();

    // Any frame disposing to the background, or goClearOnLoop, means areas must be restored; any
    // dmPrevious means an earlier state must be kept.
    bool background = FDrawOptions.Contains(goClearOnLoop);
    bool previous = false;
    for (int i = 0; i < frames->Count(); ++i) {
        const TGIFSubImage* frame = frames->GetImage(i);
        for (int e = 0; e < frame->Extensions()->Count(); ++e) {
            if (auto* gce
                = dynamic_cast<TGIFGraphicControlExtension*>(frame->Extensions()->GetExtension(e))) {
                background = background || gce->GetDisposal() == dmBackground;
                previous = previous || gce->GetDisposal() == dmPrevious;
            }
        }
    }
    const int width = std::max(0, FRect.Width());
    const int height = std::max(0, FRect.Height());
    const TRect area(0, 0, width, height);
    // With transparency, the canvas under Rect is saved, so that restoring shows what was there
    // instead of a plain colour.
    if (background && FDrawOptions.Contains(goTransparent)) {
        FBackground = MakeBuffer(width, height, FBackgroundColor);
        CopyArea(FBackground->Canvas(), area, FCanvas, FRect);
    }
    if (background || previous) {
        // The frame buffer starts as the canvas contents and the previous buffer as the plain
        // background colour.
        FFrameBuffer = MakeBuffer(width, height, FBackgroundColor);
        CopyArea(FFrameBuffer->Canvas(), area, FCanvas, FRect);
        FPreviousBuffer = MakeBuffer(width, height, FBackgroundColor);
        FPreviousBuffer->Canvas()->FillRect(area);
    }
    // Taken here, on the user-interface thread: the painting thread never touches the canvas.
    if (FDrawOptions.Contains(goValidateCanvas))
        FValidateDC = FCanvas->Handle();
    if (FPainterVar)
        *FPainterVar = this;
}

TGIFPainter::~TGIFPainter()
{
    // An asynchronous painter frees itself when its thread has ended; one deleted by someone else
    // ends its thread first, since Execute uses this object's members.
    if (Async() && !Finished()) {
        // The thread must not free this object while the destructor runs, so self-freeing is
        // turned off first.
        FreeOnTerminate = false;
        Terminate();
        if (FEvent)
            FEvent->SetEvent();
        // A suspended thread cannot see the termination, so it is resumed until it runs.
        while (Suspended())
            Resume();
        try {
            WaitFor();
        } catch (...) {
        }
    }
    try {
        // FEnded makes the clean-up run once, whether from here or from ThreadEnded.
        DoOnTerminate();
    } catch (...) {
    }
}

void TGIFPainter::DoOnTerminate()
{
    if (FEnded)
        return;
    FEnded = true;
    if (FImage) {
        // Clearing the picture's variable and leaving its list happen under the picture's lock, in
        // step with Draw and StopDraw; RemovePainter takes the same recursive lock again.
        std::lock_guard lock(FImage->PainterLock());
        if (FPainterVar && *FPainterVar == this)
            *FPainterVar = nullptr;
        FImage->RemovePainter(this);
        FImage = nullptr;
    } else if (FPainterVar && *FPainterVar == this) {
        *FPainterVar = nullptr;
    }
    FPainterVar = nullptr;
    FFrameBuffer.reset();
    FPreviousBuffer.reset();
    FBackground.reset();
    FEvent.reset();
}

void TGIFPainter::ThreadEnded(TThread*)
{
    // On the user-interface thread, after Execute: a fault of the animation goes to the picture's
    // warning, since nobody waits for this thread to raise it.
    TGIFImage* image = FImage;
    // FImage and the fault are read before the clean-up clears FImage.
    const std::exception_ptr error = FException;
    FException = nullptr;
    DoOnTerminate();
    if (image && error)
        image->Warning(image, gsError, MessageOf(error));
}

void TGIFPainter::DetachImage(TGIFPainter** PictureVar)
{
    // With FImage null the painter terminates at its next Live check, and it no longer writes the
    // variable it shares with the picture.
    FImage = nullptr;
    if (FPainterVar == PictureVar)
        FPainterVar = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Control.

void TGIFPainter::Start()
{
    // A synchronous painter does nothing here; it runs through RunSynchronously.
    if (Async())
        TThread::Start();
}

void TGIFPainter::Stop()
{
    Terminate();
    if (Async()) {
        if (FEvent)
            FEvent->SetEvent();
        Priority = tpNormal;
        // Resumed until no longer suspended, so that a paused thread sees the termination.
        while (Suspended())
            Resume();
    }
}

void TGIFPainter::Restart()
{
    // FRestart makes ShowPass and the pass loop leave at once, and Animate then starts over from
    // frame 0.
    FRestart = true;
    if (Async()) {
        if (FEvent)
            FEvent->SetEvent();
        if (Suspended())
            Resume();
    }
}

void TGIFPainter::SetAnimationSpeed(int Value)
{
    // Example: 2000 becomes 1000 and -5 becomes 0. An unchanged speed does nothing; otherwise a
    // waiting thread is woken so that its wait is worked out again, or, without an event, the
    // animation restarts.
    Value = std::clamp(Value, 0, 1000);
    if (FAnimationSpeed.exchange(Value) == Value)
        return;
    if (FEvent)
        FEvent->SetEvent();
    else
        FRestart = true;
}

void TGIFPainter::SetActiveImage(int Value)
{
    // Indexes outside the current frames are ignored.
    if (FImage && Value >= 0 && Value < FImage->Images()->Count())
        FActiveImage = Value;
}

std::exception_ptr TGIFPainter::RunSynchronously()
{
    // An asynchronous painter is not run here; only its stored fault, if any, is handed back.
    if (!Async())
        Execute();
    const std::exception_ptr error = FException;
    FException = nullptr;
    return error;
}

// ---------------------------------------------------------------------------------------------------
// Steps on the user-interface thread.

bool TGIFPainter::DoSynchronize(const std::function<void()>& Step)
{
    // Returns false when the painter was terminated before or during the step.
    if (Terminated())
        return false;
    // Inside the step the picture and the canvas are looked at again: they may have changed or
    // gone while this thread waited.
    auto guarded = [&] {
        if (Live())
            Step();
    };
    if (Async())
        Synchronize(guarded);
    else
        guarded();
    return !Terminated();
}

bool TGIFPainter::Live()
{
    if (Terminated())
        return false;
    // A painter that has lost its picture ends.
    if (!FImage) {
        Terminate();
        return false;
    }
    return true;
}

void TGIFPainter::Notify(const TNotifyEvent& Event)
{
    if (Event)
        DoSynchronize([&] { Event(static_cast<TObject*>(this)); });
}

TGIFSubImage* TGIFPainter::FrameAt(int Index)
{
    TGIFImageList* frames = FImage->Images();
    // The index is checked against the current count, since frames may change between steps.
    return Index >= 0 && Index < frames->Count() ? frames->GetImage(Index) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The animation.

void TGIFPainter::Execute()
{
    // Faults are stored rather than thrown, so that OnEndPaint is still notified; the first fault
    // is the one kept.
    try {
        Animate();
    } catch (...) {
        FException = std::current_exception();
    }
    // -1 marks that no frame is active during OnEndPaint.
    FActiveImage = -1;
    try {
        Notify(OnEndPaint);
    } catch (...) {
        if (!FException)
            FException = std::current_exception();
    }
}

void TGIFPainter::Animate()
{
    const bool animate = FDrawOptions.Contains(goAnimate);
    const bool loop = animate && FDrawOptions.Contains(goLoop);
    const bool continuous = FDrawOptions.Contains(goLoopContinously);
    // Set so that the outer loop runs once; a Restart during the run sets it again.
    FRestart = true;
    while (FRestart && !Terminated()) {
        FActiveImage = 0;
        Notify(OnStartPaint);
        FRestart = false;
        FPainted = false;
        TRun run;
        // A synchronous run waits before its first frame too, which lets messages be processed; an
        // asynchronous one shows that frame at once.
        run.Delay = Async() ? 0 : 1;
        FPreviousDisposal = dmNoDisposal;
        run.TimeBase = FTiming.Now();
        bool firstPass = true;
        for (;;) {
            if (!firstPass) {
                // Later passes start at the frame that carried the loop extension.
                FActiveImage = run.PassStart;
                if (FPainted)
                    Notify(OnLoop);
            }
            firstPass = false;
            run.Shown = false;
            ShowPass(run);
            // LoopsLeft of -1 loops endlessly and is never counted down. Example: Loops 2, read
            // during the first pass, becomes 1 after it and 0 after the second, which ends the run
            // unless goLoopContinously is set.
            if (run.LoopsLeft > 0)
                --run.LoopsLeft;
            // A pass that showed nothing would show nothing again: looping on would only spin.
            if (!run.Shown)
                break;
            if (!(loop && (run.LoopsLeft != 0 || continuous)) || Terminated() || FRestart)
                break;
        }
    }
}

void TGIFPainter::ShowPass(TRun& Run)
{
    const bool animate = FDrawOptions.Contains(goAnimate);
    while (!Terminated() && !FRestart) {
        bool present = false;
        // Delay, in the unit that WaitFrame scales by GIFDelayExp, is the wait owed before this
        // frame; 0 means no wait.
        const bool waits = Run.Delay > 0;
        if (!DoSynchronize([&] {
                TGIFSubImage* frame = FrameAt(FActiveImage);
                present = frame && !frame->Empty();
                // Built before the wait, so that the wait takes in the time it needs.
                if (present && waits)
                    frame->GetBitmap();
            })
            || !present)
            return;
        if (waits) {
            WaitFrame(Run);
            if (Terminated() || FRestart)
                return;
        }
        bool shown = false;
        if (!DoSynchronize([&] {
                // The picture may have changed during the wait.
                if (!FrameAt(FActiveImage))
                    return;
                if (OnPaint) {
                    OnPaint(static_cast<TObject*>(this));
                    if (!Live())
                        return;
                }
                // The frame is fetched again, since an OnPaint handler may have changed the
                // picture.
                TGIFSubImage* frame = FrameAt(FActiveImage);
                if (!frame || frame->Empty())
                    return;
                ShowFrame(frame, Run);
                shown = true;
            })
            || !shown)
            return;
        Run.Shown = true;
        const int before = FActiveImage;
        Notify(OnAfterPaint);
        // OnAfterPaint may pick the next frame through SetActiveImage; otherwise the painter moves
        // on by one.
        if (FActiveImage == before)
            FActiveImage = before + 1;
        // Without goAnimate only one frame is shown.
        if (!animate)
            return;
    }
}

void TGIFPainter::ShowFrame(TGIFSubImage* Frame, TRun& Run)
{
    FDisposal = dmNoDisposal;
    TGIFGraphicControlExtension* control = nullptr;
    TGIFExtensionList* extensions = Frame->Extensions();
    for (int e = 0; e < extensions->Count(); ++e) {
        TGIFExtension* extension = extensions->GetExtension(e);
        if (auto* looping = dynamic_cast<TGIFAppExtNSLoop*>(extension)) {
            if (!Run.LoopSeen) {
                Run.LoopSeen = true;
                Run.LoopsLeft = looping->Loops();
                // Only the first loop extension of a run counts; an asynchronous painter takes a
                // count of 0, or goLoopContinously, as endless.
                if (Async() && (Run.LoopsLeft == 0 || FDrawOptions.Contains(goLoopContinously)))
                    Run.LoopsLeft = -1;
                Run.PassStart = FActiveImage;
            }
        } else if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(extension)) {
            control = gce;
            // When a frame has several control extensions, the last one sets the delay and the
            // disposal.
            FDisposal = gce->GetDisposal();
        }
    }
    DrawFrame(Frame);
    FPreviousDisposal = FDisposal;
    Run.Delay = GIFDefaultDelay;
    if (control && control->GetDelay() != 0) {
        // A non-zero delay is raised to at least GIFMinimumDelay and, when synchronous, capped at
        // GIFMaximumDelay; a zero or missing delay uses GIFDefaultDelay.
        Run.Delay = std::max(control->GetDelay(), GIFMinimumDelay);
        if (!Async())
            Run.Delay = std::min<std::int64_t>(Run.Delay, GIFMaximumDelay);
    }
    FPainted = true;
}

void TGIFPainter::WaitFrame(TRun& Run)
{
    const int speed = FAnimationSpeed.load();
    std::int64_t delay;
    const std::int64_t now = FTiming.Now();
    if (speed == 0) {
        // At speed 0 an asynchronous painter waits until it is woken, while a synchronous one
        // sleeps the maximum delay.
        delay = Async() ? -1 : std::int64_t(GIFMaximumDelay) * GIFDelayExp;
    } else {
        // Half of the time the last frame took to show is taken off, so that slow drawing does not
        // slow the animation down by all of it.
        const std::int64_t spent = now - Run.TimeBase - Run.Correction;
        // spent is the time since the last wait began, minus that planned wait, which is the time
        // the frame took to show. Example: a planned 100 ms with 130 ms elapsed gives 30, so 15
        // comes off before scaling, and speed 200 then halves the wait.
        delay = std::llround(static_cast<double>(Run.Delay * GIFDelayExp - spent / 2) * 100.0 / speed);
        Run.Correction = delay;
    }
    Run.TimeBase = now;
    if (!Async()) {
        // At least 1 ms is slept, so messages are processed even when the delay came out negative.
        SleepSynchronously(std::max<std::int64_t>(delay, 1));
        return;
    }
    if (!FEvent) {
        // A picture that had one frame when painting began: no event to wake this thread.
        std::int64_t left = delay < 0 ? std::int64_t(GIFMaximumDelay) * GIFDelayExp : delay;
        while (left > 0 && !Terminated() && !FRestart) {
            const std::int64_t step = std::min<std::int64_t>(left, 100);
            FTiming.Sleep(step);
            left -= step;
        }
        return;
    }
    // When woken by the event (Stop, Restart, a speed change), timing starts afresh from now with
    // no correction.
    if (FTiming.Wait(*FEvent, delay < 0 ? -1 : delay)) {
        Run.Correction = 0;
        Run.TimeBase = FTiming.Now();
    }
}

void TGIFPainter::SleepSynchronously(std::int64_t Milliseconds)
{
    std::int64_t left = Milliseconds;
    while (left > 0 && !Terminated() && !FRestart) {
        const std::int64_t started = FTiming.Now();
        FTiming.Sleep(std::min<std::int64_t>(left, 100));
        // The caller's windows stay alive meanwhile; a request to quit ends the animation (and
        // stays for the caller's own message loop).
        if (Application) {
            Application->ProcessMessages();
            // Message handling may free the picture or quit the application, so both are checked
            // before sleeping on.
            if (Application->Terminated())
                Terminate();
        } else {
            // Without an application, pending Synchronize calls are run here.
            CheckSynchronize(0);
        }
        if (!FImage)
            Terminate();
        // The time actually elapsed is taken off, not the time asked for.
        left -= FTiming.Now() - started;
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing a frame.

void TGIFPainter::DrawFrame(TGIFSubImage* Frame)
{
    // An invalid canvas handle ends the painting.
    if (FDrawOptions.Contains(goValidateCanvas) && !IsValidDC(FValidateDC)) {
        Terminate();
        return;
    }
    // A frame buffer exists only when some frame restores areas, so other frames are drawn
    // directly.
    if (FFrameBuffer) {
        ComposeFrame(Frame);
        return;
    }
    Frame->Draw(FCanvas, FRect, FDrawOptions.Contains(goTransparent), FDrawOptions.Contains(goTile));
}

void TGIFPainter::ComposeFrame(TGIFSubImage* Frame)
{
    const TRect area(0, 0, FFrameBuffer->Width(), FFrameBuffer->Height());
    TBitmap* buffer = FFrameBuffer.get();
    if (FDisposal == dmPrevious) {
        // If the last disposal left the frame buffer as it was, this dmPrevious frame goes
        // straight to the canvas. Otherwise it is drawn on a copy in the previous buffer, and
        // either way the frame buffer keeps the state from before this frame.
        if (FPreviousDisposal < dmBackground) {
            // The frame buffer keeps what was there before: the next frame brings it back.
            buffer = nullptr;
        } else {
            buffer = FPreviousBuffer.get();
            CopyArea(buffer->Canvas(), area, FFrameBuffer->Canvas(), area);
        }
    }
    TCanvas* target = buffer ? buffer->Canvas() : FCanvas;
    const TRect place = buffer ? area : FRect;
    // With goClearOnLoop, the first frame of each pass is drawn over a restored background.
    if (FDrawOptions.Contains(goClearOnLoop) && FActiveImage == 0)
        RestoreBackground(target, place, Frame);
    Frame->Draw(target, place, FDrawOptions.Contains(goTransparent), FDrawOptions.Contains(goTile));
    if (buffer)
        CopyArea(FCanvas, FRect, buffer->Canvas(), area);
    // After a dmBackground frame is shown, its area is cleared in the frame buffer, so the next
    // frame starts from the background.
    if (FDisposal == dmBackground)
        RestoreBackground(FFrameBuffer->Canvas(), area, Frame);
}

void TGIFPainter::RestoreBackground(TCanvas* Target, const TRect& Area, TGIFSubImage* Frame)
{
    for (TRect r : FrameAreas(Frame, Area, FDrawOptions.Contains(goTile))) {
        if (FDrawOptions.Contains(goTransparent) && FBackground) {
            // The saved background is indexed from 0, so the source is r shifted by Area's origin.
            const TRect source(
                r.Left - Area.Left, r.Top - Area.Top, r.Right - Area.Left, r.Bottom - Area.Top);
            CopyArea(Target, r, FBackground->Canvas(), source);
        } else {
            // The brush is saved and put back, so Target's own brush is left unchanged.
            const TColor color = Target->Brush()->Color();
            const TBrushStyle style = Target->Brush()->Style();
            Target->Brush()->SetColor(FBackgroundColor);
            Target->Brush()->SetStyle(bsSolid);
            Target->FillRect(r);
            Target->Brush()->SetColor(color);
            Target->Brush()->SetStyle(style);
        }
    }
}
