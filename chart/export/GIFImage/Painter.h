#pragma once

// The animation painter: shows the frames of a GIF picture one after the other on a canvas, waits
// each frame's delay scaled by the animation speed, honours the frames' disposal methods and the
// looping extension, and reports through five events. It runs inside its caller (pumping the
// message queue while it waits) or as a thread of its own that hands every step that touches the
// canvas or the picture to the user-interface thread. Included through chart/export/GIFImage.h only.

#include "chart/export/GIFImage/Image.h"
#include "platform/system/Threads.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

// The painters' sense of time: a monotonic clock and the two ways they wait. Members left empty
// stand for the system's clock, sleep and event wait.
struct TGIFPainterTiming {
    // Milliseconds of a monotonic clock.
    std::function<std::int64_t()> Now;
    // A synchronous painter's sleep between two dispatches of the message queue.
    std::function<void(std::int64_t Milliseconds)> Sleep;
    // An asynchronous painter's wait on its event; true when the event was signalled. A negative
    // time waits until it is.
    std::function<bool(TEvent& Event, std::int64_t Milliseconds)> Wait;
};

// The timing that painters made from now on take.
void SetGIFPainterTiming(const TGIFPainterTiming& Timing);

class TGIFPainter : public TThread, public TObject {
    KELVANOR_CLASS(TGIFPainter, TObject)
public:
    // Made on the user-interface thread, suspended. Painter, when given, is set to the new painter
    // and cleared when it ends, if it still names it.
    TGIFPainter(TGIFImage* AImage, TCanvas* ACanvas, const TRect& ARect, TGIFDrawOptions Options,
        TGIFPainter** Painter = nullptr);
    // Never raises: what went wrong while painting has been handed on by then.
    ~TGIFPainter() override;

    // An asynchronous painter starts its thread; a synchronous one is run by RunSynchronously.
    void Start();
    // Ends the animation at the next step; wakes an asynchronous painter that waits.
    void Stop();
    // Shows the animation from its first frame again.
    void Restart();
    // Runs a synchronous painter to its end in the calling thread and returns what it raised.
    std::exception_ptr RunSynchronously();

    int AnimationSpeed() const { return FAnimationSpeed.load(); }
    // Percent, 0..1000.
    void SetAnimationSpeed(int Value);
    // The frame shown next (-1 when not painting); only existing frames can be chosen.
    int ActiveImage() const { return FActiveImage.load(); }
    void SetActiveImage(int Value);

    TGIFImage* Image() const { return FImage; }
    TCanvas* Canvas() const { return FCanvas; }
    const TRect& Rect() const { return FRect; }
    TGIFDrawOptions DrawOptions() const { return FDrawOptions; }
    TColor BackgroundColor() const { return FBackgroundColor; }

    // For the picture, under its painter lock when it dies: forget it (and PictureVar, the picture's
    // own painter variable, when that is the one this painter clears).
    void DetachImage(TGIFPainter** PictureVar);

    TNotifyEvent OnStartPaint;
    TNotifyEvent OnPaint;
    TNotifyEvent OnAfterPaint;
    TNotifyEvent OnLoop;
    TNotifyEvent OnEndPaint;

protected:
    void Execute() override;

private:
    // What one run of the frames keeps between its steps (touched by the painting thread only, or
    // inside steps while that thread waits for them).
    struct TRun {
        int LoopsLeft = 1;
        bool LoopSeen = false;
        int PassStart = 0;
        std::int64_t Delay = 0;
        std::int64_t TimeBase = 0;
        std::int64_t Correction = 0;
        bool Shown = false;
    };

    void Animate();
    void ShowPass(TRun& Run);
    void WaitFrame(TRun& Run);
    void SleepSynchronously(std::int64_t Milliseconds);
    // Runs Step where the canvas and the picture may be touched; false once the painter is ending.
    bool DoSynchronize(const std::function<void()>& Step);
    void Notify(const TNotifyEvent& Event);
    // Inside a step: the picture is still there and nobody asked to stop (else the painter ends).
    bool Live();
    TGIFSubImage* FrameAt(int Index);
    void ShowFrame(TGIFSubImage* Frame, TRun& Run);
    void DrawFrame(TGIFSubImage* Frame);
    void ComposeFrame(TGIFSubImage* Frame);
    void RestoreBackground(TCanvas* Target, const TRect& Area, TGIFSubImage* Frame);
    void DoOnTerminate();
    void ThreadEnded(TThread* Sender);
    bool Async() const { return FDrawOptions.Contains(goAsync); }

    TGIFImage* FImage;
    TCanvas* FCanvas;
    TRect FRect;
    TGIFDrawOptions FDrawOptions;
    std::atomic<int> FAnimationSpeed;
    std::atomic<int> FActiveImage {-1};
    TDisposalMethod FDisposal = dmNone;
    TDisposalMethod FPreviousDisposal = dmNoDisposal;
    std::unique_ptr<TBitmap> FFrameBuffer;
    std::unique_ptr<TBitmap> FPreviousBuffer;
    std::unique_ptr<TBitmap> FBackground;
    std::atomic<bool> FRestart {false};
    bool FPainted = false;
    TGIFPainter** FPainterVar;
    std::unique_ptr<TEvent> FEvent;
    HDC FValidateDC = nullptr;
    std::exception_ptr FException;
    TColor FBackgroundColor = clNone;
    bool FEnded = false;
    TGIFPainterTiming FTiming;
};
