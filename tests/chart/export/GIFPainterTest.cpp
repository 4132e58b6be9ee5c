// The animation painter: frame timing by the animation speed, loops, disposal seen in the pixels after
// every frame, stopping, faults of the event handlers, and pictures or canvases that go away while
// an animation runs. Synchronous and asynchronous painters run the same cases.

#include "platform/graphics/DeviceContext.h"
#include "tests/chart/export/GifTestSupport.h"

#include <atomic>
#include <chrono>
#include <mutex>

using namespace gif_test;

namespace {

// A clock that moves only when a painter sleeps or waits; what they asked for is kept.
class FakeTime {
public:
    // Installs painter timing whose clock is now_. Sleep and any finite Wait both advance it by
    // the time asked for, so the tests see exact waits in fake milliseconds without any real
    // delay.
    FakeTime()
    {
        TGIFPainterTiming timing;
        // now_ is atomic because asynchronous painters read and move it from their own thread
        // while the test thread reads Now.
        timing.Now = [this] { return now_.load(); };
        timing.Sleep = [this](std::int64_t ms) {
            {
                // The vectors are guarded because a painter thread appends while the test reads
                // Sleeps.
                std::lock_guard lock(mutex_);
                sleeps_.push_back(ms);
            }
            now_ += ms;
            // OnSleep lets a test act at the moment a painter sleeps, as if a message arrived
            // then.
            if (OnSleep)
                OnSleep();
        };
        timing.Wait = [this](TEvent& event, std::int64_t ms) {
            {
                std::lock_guard lock(mutex_);
                waits_.push_back(ms);
            }
            // A negative time means a wait without end. Only then does the fake block on the real
            // event, so only a signal can end it, and true reports that signal.
            if (ms < 0)
                return event.WaitFor(WaitInfinite) == wrSignaled;
            // A finite wait is never signalled here: the clock jumps by the full time, and false
            // reports a timeout.
            now_ += ms;
            return false;
        };
        SetGIFPainterTiming(timing);
    }
    // Replaces the timing whose lambdas capture this before the object goes.
    ~FakeTime() { SetGIFPainterTiming({}); }

    std::int64_t Now() const { return now_.load(); }
    void Advance(std::int64_t ms) { now_ += ms; }
    std::vector<std::int64_t> Sleeps()
    {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

    // Set by a test. It is called after each sleep has moved the clock.
    std::function<void()> OnSleep;

private:
    std::atomic<std::int64_t> now_ {0};
    std::mutex mutex_;
    std::vector<std::int64_t> sleeps_;
    std::vector<std::int64_t> waits_;
};

// The system's clock, with the asynchronous waits recorded.
class RecordedWaits {
public:
    // Keeps the system's clock and sleep and wraps only Wait, recording each time asked for, with
    // -1 for an endless wait.
    RecordedWaits()
    {
        TGIFPainterTiming timing;
        timing.Wait = [this](TEvent& event, std::int64_t ms) {
            {
                std::lock_guard lock(mutex_);
                waits_.push_back(ms);
            }
            // A negative time becomes WaitInfinite. The result is true only when the event was
            // signalled.
            return event.WaitFor(ms < 0 ? WaitInfinite : static_cast<unsigned>(ms)) == wrSignaled;
        };
        SetGIFPainterTiming(timing);
    }
    ~RecordedWaits() { SetGIFPainterTiming({}); }
    std::vector<std::int64_t> Waits()
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    std::mutex mutex_;
    std::vector<std::int64_t> waits_;
};

// The delay value of a plan whose frame gets no graphic control extension.
constexpr int NoControl = -1;

// One solid frame: its rectangle inside the picture, its colour, and its delay and disposal.
struct FramePlan {
    TRect Bounds;
    TColor Color;
    int Delay = NoControl; // NoControl: no graphic control extension
    TDisposalMethod Disposal = dmNone;
};

// A picture of the size with one solid frame per entry; a looping extension with the count on the
// frame loopFrame when loops >= 0.
void Build(TGIFImage& gif, int width, int height, const std::vector<FramePlan>& frames, int loops = -1,
    int loopFrame = 0)
{
    gif.SetWidth(width);
    gif.SetHeight(height);
    for (const FramePlan& plan : frames) {
        auto* frame = new TGIFSubImage(&gif);
        gif.Images()->Add(frame);
        frame->DoSetBounds(plan.Bounds.Left, plan.Bounds.Top, plan.Bounds.Width(), plan.Bounds.Height());
        // Index 0 is the frame's colour and index 1 is black.
        frame->ColorMap()->ImportPalette({plan.Color, clBlack});
        // Only plans with a delay get a control extension, which also carries the disposal.
        if (plan.Delay != NoControl) {
            auto* gce = new TGIFGraphicControlExtension(frame);
            frame->Extensions()->Add(gce);
            gce->SetDelay(plan.Delay);
            gce->SetDisposal(plan.Disposal);
        }
    }
    // The extension is inserted at the head of the chosen frame's list. A count of 0 is still
    // written, and the loop test shows it looping until stopped when asynchronous.
    if (loops >= 0) {
        TGIFSubImage* frame = gif.Images()->GetImage(loopFrame);
        auto* loop = new TGIFAppExtNSLoop(frame);
        loop->SetLoops(loops);
        frame->Extensions()->Insert(0, loop);
    }
}

// Two frames of 2 x 2 with the delays.
void TwoFrames(TGIFImage& gif, int first, int second, int loops = -1)
{
    // Both frames cover the whole 2 x 2 picture, red then blue.
    Build(gif, 2, 2, {{TRect(0, 0, 2, 2), clRed, first}, {TRect(0, 0, 2, 2), clBlue, second}}, loops);
}

TGIFPainter* PainterOf(TObject* sender)
{
    // A failed cast is recorded as a test failure, and the null is still returned.
    auto* painter = dynamic_cast<TGIFPainter*>(sender);
    EXPECT_NE(painter, nullptr);
    return painter;
}

// Serves the painters' steps until done() holds; false after the time allowed.
template <class F> bool PumpUntil(F done, int milliseconds = 5000)
{
    // The limit is measured on the real steady clock, even when a FakeTime drives the painters.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Serves the queued painter steps, waiting up to 5 ms for them, so the handlers of
        // asynchronous painters get to run between checks.
        CheckSynchronize(5);
    }
    return true;
}

// Paints the whole picture on the canvas, synchronously or not, and waits for the end.
void Animate(TGIFImage& gif, TCanvas* canvas, const TRect& rect, TGIFDrawOptions options, bool async)
{
    // goAsync is set or cleared to match async, whatever the caller passed.
    if (async)
        options.Include(goAsync);
    else
        options.Exclude(goAsync);
    // Synchronous painting has ended by the time Paint returns. Asynchronous painting is served by
    // PumpUntil until no painter is left.
    gif.Paint(canvas, rect, options);
    if (async) {
        EXPECT_TRUE(PumpUntil([&] { return gif.Painters().empty(); }));
    }
    // Either way, no painter may be left at the end.
    EXPECT_TRUE(gif.Painters().empty());
}

TBitmap* Canvas(TBitmap& bitmap, int width, int height, TColor color)
{
    // Fills the whole bitmap with one colour and returns it for chaining, as in Canvas(bitmap,
    // ...)->Canvas() below.
    Paint(bitmap, width, height, [&](int, int) { return color; });
    return &bitmap;
}

void SavePng(TBitmap& bitmap, const std::string& name)
{
    // Writes a PNG only when a png format is registered. Otherwise nothing is saved and the test
    // goes on.
    TGraphicClass pngClass = TPicture::FindFileFormat("png");
    if (!pngClass)
        return;
    std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
    if (auto* png = dynamic_cast<TGraphic*>(made.get())) {
        png->Assign(&bitmap);
        // The files go to the test's temporary directory, and nothing reads them back.
        png->SaveToFile((::testing::TempDir() + name + ".png").c_str());
    }
}

// ---------------------------------------------------------------------------------------------------
// Timing.

TEST(GIFPainter, FramesWaitTheirDelayScaledByTheSpeed)
{
    struct Case {
        const char* name;
        bool async;
        int speed;
        int first;
        int second;
        int loops;
        std::vector<std::int64_t> paintedAt; // milliseconds of the fake clock at each paint event
        std::int64_t drawing = 0; // what showing a frame takes
    };
    // Worked example, sync at speed 100 with delays 10 and 20. Each delay unit waits 12 ms, so
    // after the first paint at 12 the second comes 120 later at 132, frame 0 again 240 later at
    // 372, and frame 1 at 492. Speed 200 halves each wait and speed 50 doubles it. Delay 0 and a
    // missing extension wait 120, as for 10. Delay 1 waits 36, as for 3. A delay of 5000 gives
    // 12000 ms in sync mode but 60000 in async mode.
    const Case cases[] = {
        // A synchronous painter waits one tick (12 ms at speed 100) before the first frame.
        {"sync 10 and 20, twice", false, 100, 10, 20, 2, {12, 132, 372, 492}},
        {"sync at double speed", false, 200, 10, 20, 2, {6, 66, 186, 246}},
        {"sync at half speed", false, 50, 10, 20, -1, {24, 264}},
        {"async 10 and 20, twice", true, 100, 10, 20, 2, {0, 120, 360, 480}},
        {"async at double speed", true, 200, 10, 20, 2, {0, 60, 180, 240}},
        {"no control extension", false, 100, NoControl, NoControl, -1, {12, 132}},
        {"delay 0 is the default", true, 100, 0, 0, -1, {0, 120}},
        {"delay 1 is raised", false, 100, 1, 1, -1, {12, 48}},
        {"delay 1 is raised, async", true, 100, 1, 1, -1, {0, 36}},
        {"sync delays are cut to ten seconds", false, 100, 5000, 1, -1, {12, 12012}},
        {"async delays are not cut", true, 100, 5000, 1, -1, {0, 60000}},
        // Half of the time a frame took to show is taken off the next wait.
        {"slow drawing", false, 100, 10, 20, -1, {12, 142}, 20},
        {"slow drawing, async", true, 100, 10, 20, -1, {0, 130}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake clock for each case, starting at 0.
        FakeTime time;
        TGIFImage gif;
        TwoFrames(gif, c.first, c.second, c.loops);
        gif.SetAnimationSpeed(c.speed);
        std::vector<std::int64_t> paintedAt;
        gif.OnPaint = [&](TObject*) {
            paintedAt.push_back(time.Now());
            // Moving the clock inside the paint handler stands for the time drawing took. With 20
            // ms, sync gives 12 + 20 + (120 - 10) = 142.
            time.Advance(c.drawing);
        };
        TBitmap bitmap;
        // goLoop with the looping count of each case; a count of -1 means no looping extension and
        // one pass.
        Animate(
            gif, Canvas(bitmap, 2, 2, clWhite)->Canvas(), TRect(0, 0, 2, 2), {goAnimate, goLoop}, c.async);
        EXPECT_EQ(paintedAt, c.paintedAt);
        // The message queue is served at least every 100 ms.
        for (std::int64_t sleep : time.Sleeps())
            EXPECT_LE(sleep, 100);
    }
}

// ---------------------------------------------------------------------------------------------------
// Loops and events.

TEST(GIFPainter, LoopingExtensionRepeatsTheFramesFromWhereItStands)
{
    struct Case {
        const char* name;
        bool async;
        int frames;
        int loops; // -1: no looping extension
        int loopFrame;
        TGIFDrawOptions options;
        std::size_t stopAfter; // paint events before Stop (0: never)
        std::vector<int> shown;
        int loopEvents;
    };
    const TGIFDrawOptions loop {goAnimate, goLoop};
    // Trace of "later passes start at the extension": three frames with count 2 on frame 1 show 0,
    // 1, 2, then go back to frame 1, not 0, giving 0, 1, 2, 1, 2 with one loop event. With count 0
    // the async painter loops until Stop after the seventh paint, passing the end three times. The
    // sync painter makes one pass. With goLoopContinously the count of 1 does not end the looping
    // before the stop.
    const Case cases[] = {
        {"count 2", false, 2, 2, 0, loop, 0, {0, 1, 0, 1}, 1},
        {"count 2, async", true, 2, 2, 0, loop, 0, {0, 1, 0, 1}, 1},
        {"later passes start at the extension", true, 3, 2, 1, loop, 0, {0, 1, 2, 1, 2}, 1},
        {"without goLoop one pass", false, 2, 2, 0, {goAnimate}, 0, {0, 1}, 0},
        {"without extension one pass", true, 2, -1, 0, loop, 0, {0, 1}, 0},
        {"count 0 loops until stopped, async", true, 2, 0, 0, loop, 7, {0, 1, 0, 1, 0, 1, 0}, 3},
        {"count 0 shows one pass, sync", false, 2, 0, 0, loop, 0, {0, 1}, 0},
        {"continuous, sync", false, 2, 1, 0, {goAnimate, goLoop, goLoopContinously}, 5, {0, 1, 0, 1, 0}, 2},
        {"without goAnimate only the first frame", false, 2, 2, 0, {goLoop}, 0, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        TGIFImage gif;
        std::vector<FramePlan> frames;
        for (int i = 0; i < c.frames; ++i)
            frames.push_back({TRect(0, 0, 2, 2), RGB(40 * i, 0, 0), 5});
        Build(gif, 2, 2, frames, c.loops, c.loopFrame);
        std::vector<int> shown;
        int starts = 0;
        int loops = 0;
        int ends = 0;
        int activeAtEnd = 0;
        gif.OnStartPaint = [&](TObject*) { ++starts; };
        gif.OnLoop = [&](TObject*) { ++loops; };
        gif.OnEndPaint = [&](TObject* sender) {
            ++ends;
            // ActiveImage is read in the end handler, where it must be -1 after an animation that
            // finished on its own.
            activeAtEnd = PainterOf(sender)->ActiveImage();
        };
        gif.OnPaint = [&](TObject* sender) {
            shown.push_back(PainterOf(sender)->ActiveImage());
            // Stop is called from inside the paint handler. Afterwards neither an end event nor
            // further paints come, which the checks below rely on.
            if (shown.size() == c.stopAfter)
                PainterOf(sender)->Stop();
        };
        TBitmap bitmap;
        Animate(gif, Canvas(bitmap, 2, 2, clWhite)->Canvas(), TRect(0, 0, 2, 2), c.options, c.async);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(loops, c.loopEvents);
        // Exactly one start event in every case, stopped or not.
        EXPECT_EQ(starts, 1);
        // A stopped painter delivers nothing more.
        EXPECT_EQ(ends, c.stopAfter ? 0 : 1);
        // A stopped painter never fires OnEndPaint, so activeAtEnd stays 0 and is checked only
        // when the animation ran out.
        if (!c.stopAfter) {
            EXPECT_EQ(activeAtEnd, -1);
        }
    }
}

TEST(GIFPainter, AfterPaintHandlerChoosesTheNextFrame)
{
    FakeTime time;
    TGIFImage gif;
    Build(gif, 2, 2,
        {{TRect(0, 0, 2, 2), clRed, 5}, {TRect(0, 0, 2, 2), clLime, 5}, {TRect(0, 0, 2, 2), clBlue, 5}});
    std::vector<int> shown;
    gif.OnPaint = [&](TObject* sender) { shown.push_back(PainterOf(sender)->ActiveImage()); };
    // From frame 0 straight to frame 2; an index beyond the frames is refused.
    gif.OnAfterPaint = [&](TObject* sender) {
        TGIFPainter* painter = PainterOf(sender);
        // With three frames, asking for 7 leaves the active frame unchanged, so the check right
        // after still sees the frame just shown.
        painter->SetActiveImage(7);
        if (painter->ActiveImage() == 0)
            painter->SetActiveImage(2);
    };
    TBitmap bitmap;
    Animate(gif, Canvas(bitmap, 2, 2, clWhite)->Canvas(), TRect(0, 0, 2, 2), {goAnimate}, false);
    // Frame 1 is skipped: after frame 0 the handler chooses 2, and after frame 2 the animation
    // runs out.
    EXPECT_EQ(shown, (std::vector<int> {0, 2}));
}

// ---------------------------------------------------------------------------------------------------
// Disposal, seen on the canvas after every frame.

TEST(GIFPainter, DisposalMethodsComposeTheCanvas)
{
    // A 4 x 4 picture over the canvas rectangle (10, 10, 50, 50): each picture pixel is 10 x 10. The
    // first frame is red all over; probes: the top-left, top-right and bottom-right quarters, and a
    // point of the canvas outside the rectangle (green).
    const TRect topLeft(0, 0, 2, 2);
    const TRect topRight(2, 0, 4, 2);
    const TRect bottomRight(2, 2, 4, 4);
    // At 10 canvas pixels per picture pixel from 10, the probe (20, 20) falls in picture pixel (1,
    // 1), (40, 20) in (3, 1) and (40, 40) in (3, 3), while (5, 5) lies outside the rectangle.
    const TPoint probes[] = {{20, 20}, {40, 20}, {40, 40}, {5, 5}};
    struct Case {
        const char* name;
        std::vector<FramePlan> frames; // after the red first frame
        TGIFDrawOptions options;
        std::vector<std::vector<TColor>> after; // colours at the probes after each frame
    };
    // dmBackground paints this colour into the disposed area unless goTransparent is set.
    const TColor bg = clFuchsia;
    const std::vector<TColor> allRed {clRed, clRed, clRed, clGreen};
    // A frame's disposal acts when the next frame is drawn, so it shows one entry later. In
    // "previous after background", the blue top-left turns to bg before the lime goes top-right.
    // Then the lime's dmPrevious puts back the red it covered, while the top-left keeps bg.
    const Case cases[] = {
        {"no disposal keeps each frame", {{topLeft, clBlue, 5, dmNone}, {bottomRight, clYellow, 5, dmNone}},
            {goAnimate}, {allRed, {clBlue, clRed, clRed, clGreen}, {clBlue, clRed, clYellow, clGreen}}},
        {"background clears the area after it was shown",
            {{topLeft, clBlue, 5, dmBackground}, {bottomRight, clYellow, 5, dmNone}}, {goAnimate},
            {allRed, {clBlue, clRed, clRed, clGreen}, {bg, clRed, clYellow, clGreen}}},
        {"transparent background brings back the canvas",
            {{topLeft, clBlue, 5, dmBackground}, {bottomRight, clYellow, 5, dmNone}},
            {goAnimate, goTransparent},
            {allRed, {clBlue, clRed, clRed, clGreen}, {clGreen, clRed, clYellow, clGreen}}},
        {"previous brings back what was there",
            {{topLeft, clBlue, 5, dmPrevious}, {bottomRight, clYellow, 5, dmNone}}, {goAnimate},
            {allRed, {clBlue, clRed, clRed, clGreen}, {clRed, clRed, clYellow, clGreen}}},
        {"previous after previous",
            {{topLeft, clBlue, 5, dmPrevious}, {topRight, clLime, 5, dmPrevious},
                {bottomRight, clYellow, 5, dmNone}},
            {goAnimate},
            {allRed, {clBlue, clRed, clRed, clGreen}, {clRed, clLime, clRed, clGreen},
                {clRed, clRed, clYellow, clGreen}}},
        {"previous after background",
            {{topLeft, clBlue, 5, dmBackground}, {topRight, clLime, 5, dmPrevious},
                {bottomRight, clYellow, 5, dmNone}},
            {goAnimate},
            {allRed, {clBlue, clRed, clRed, clGreen}, {bg, clLime, clRed, clGreen},
                {bg, clRed, clYellow, clGreen}}},
    };
    for (const bool async : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (async ? ", async" : ", sync"));
            FakeTime time;
            TGIFImage gif;
            std::vector<FramePlan> frames {{TRect(0, 0, 4, 4), clRed, 5, dmNone}};
            frames.insert(frames.end(), c.frames.begin(), c.frames.end());
            // No looping extension is built, so each case is one pass over the red frame and the
            // case's frames.
            Build(gif, 4, 4, frames);
            gif.SetDrawBackgroundColor(bg);
            TBitmap bitmap;
            // The green canvas is what goTransparent shows through after background disposal, and
            // what the probe outside the rectangle must keep.
            Canvas(bitmap, 60, 60, clGreen);
            std::vector<std::vector<TColor>> seen;
            // The probes are read after every frame, the first included, so after has one entry
            // per frame.
            gif.OnAfterPaint = [&](TObject*) {
                std::vector<TColor> colours;
                for (const TPoint& p : probes)
                    colours.push_back(PixelOf(bitmap, p.X, p.Y));
                seen.push_back(colours);
                // Each snapshot is named by case index, mode letter and frame number.
                SavePng(bitmap,
                    "gif-painter-" + std::to_string(&c - cases) + (async ? "a" : "s") + "-"
                        + std::to_string(seen.size()));
            };
            Animate(gif, bitmap.Canvas(), TRect(10, 10, 50, 50), c.options, async);
            EXPECT_EQ(seen, c.after);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Starting and stopping.

TEST(GIFPainter, StopEndsAnAsynchronousWaitAtSpeedZero)
{
    // Real waits here: the endless wait must truly block until PaintStop ends it.
    RecordedWaits waits;
    TGIFImage gif;
    TwoFrames(gif, 10, 10);
    // At speed 0 the wait after the first frame is endless and is recorded as -1.
    gif.SetAnimationSpeed(0);
    int painted = 0;
    gif.OnPaint = [&](TObject*) { ++painted; };
    TBitmap bitmap;
    gif.Paint(Canvas(bitmap, 2, 2, clWhite)->Canvas(), TRect(0, 0, 2, 2), {goAsync, goAnimate, goLoop});
    ASSERT_TRUE(PumpUntil([&] { return painted == 1 && waits.Waits().size() == 1; }));
    // The second frame waits without end.
    PumpUntil([] { return false; }, 100);
    // A further 100 ms of serving brings no second frame.
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(waits.Waits(), (std::vector<std::int64_t> {-1}));
    ASSERT_EQ(gif.Painters().size(), 1u);

    const auto stopped = std::chrono::steady_clock::now();
    // PaintStop must end the blocked wait: the painter leaves in well under a second and paints
    // nothing more.
    gif.PaintStop();
    ASSERT_TRUE(PumpUntil([&] { return gif.Painters().empty(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
    EXPECT_EQ(painted, 1);
}

TEST(GIFPainter, SpeedChangeWakesTheWaitingPainter)
{
    RecordedWaits waits;
    TGIFImage gif;
    TwoFrames(gif, 10, 10);
    gif.SetAnimationSpeed(0);
    // The painter started by Draw is reachable through Painter() while it runs.
    gif.SetDrawOptions({goAsync, goAnimate, goDirectDraw});
    std::vector<int> shown;
    gif.OnPaint = [&](TObject* sender) { shown.push_back(PainterOf(sender)->ActiveImage()); };
    TBitmap bitmap;
    gif.Draw(Canvas(bitmap, 2, 2, clWhite)->Canvas(), TRect(0, 0, 2, 2));
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 1 && waits.Waits().size() == 1; }));
    ASSERT_NE(gif.Painter(), nullptr);
    // The picture's new speed reaches the running painter and wakes its endless wait, so frame 1
    // follows. Only the single -1 wait is recorded, with none after the wake.
    gif.SetAnimationSpeed(1000);
    EXPECT_EQ(gif.Painter()->AnimationSpeed(), 1000);
    ASSERT_TRUE(PumpUntil([&] { return gif.Painters().empty(); }));
    EXPECT_EQ(shown, (std::vector<int> {0, 1}));
    EXPECT_EQ(waits.Waits(), (std::vector<std::int64_t> {-1}));
}

TEST(GIFPainter, DrawingTwiceOnTheSameCanvasAndRectangleStartsOnePainter)
{
    struct Case {
        const char* name;
        TGIFDrawOptions options;
    };
    const Case cases[] = {
        {"straight onto the canvas", {goAsync, goAnimate, goLoop, goDirectDraw}},
        {"through the picture's bitmap", {goAsync, goAnimate, goLoop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif;
        // Count 0 with goLoop keeps the async painter running until PaintStop, so the second Draw
        // finds it still alive.
        TwoFrames(gif, 50, 50, 0);
        gif.SetDrawOptions(c.options);
        TBitmap bitmap;
        Canvas(bitmap, 10, 10, clWhite);
        gif.Draw(bitmap.Canvas(), TRect(0, 0, 4, 4));
        TGIFPainter* first = gif.Painter();
        ASSERT_NE(first, nullptr);
        // Drawing again on the same canvas and rectangle must not start a second painter, with or
        // without goDirectDraw.
        gif.Draw(bitmap.Canvas(), TRect(0, 0, 4, 4));
        PumpUntil([] { return false; }, 50);
        EXPECT_EQ(gif.Painter(), first);
        EXPECT_EQ(gif.Painters().size(), 1u);
        gif.PaintStop();
        EXPECT_TRUE(PumpUntil([&] { return gif.Painters().empty(); }));
        // Once the painter has ended, the picture no longer reports one.
        EXPECT_EQ(gif.Painter(), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------
// Faults and things that go away.

TEST(GIFPainter, HandlerFaultReachesTheCallerOrTheWarning)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        FakeTime time;
        TGIFImage gif;
        TwoFrames(gif, 10, 10);
        std::vector<std::pair<TGIFSeverity, std::string>> warnings;
        gif.OnWarning = [&](TObject*, TGIFSeverity severity, const AnsiString& message) {
            warnings.emplace_back(severity, message.str());
        };
        // Every after-paint call throws.
        gif.OnAfterPaint = [](TObject*) { throw EInvalidOperation("Frame handler failed"); };
        TBitmap bitmap;
        TGIFDrawOptions options {goAnimate};
        if (async)
            options.Include(goAsync);
        // A synchronous painter lets the exception reach the caller of Paint. An asynchronous one
        // returns normally and reports the fault through OnWarning as gsError with the exception's
        // message.
        try {
            gif.Paint(Canvas(bitmap, 2, 2, clWhite)->Canvas(), TRect(0, 0, 2, 2), options);
            EXPECT_TRUE(async) << "the caller of a synchronous painter gets its fault";
        } catch (const EInvalidOperation& e) {
            EXPECT_FALSE(async);
            EXPECT_EQ(e.Message.str(), "Frame handler failed");
        }
        EXPECT_TRUE(PumpUntil([&] { return gif.Painters().empty(); }));
        // The synchronous path gives no warning at all.
        const std::vector<std::pair<TGIFSeverity, std::string>> expected = async
            ? std::vector<std::pair<TGIFSeverity, std::string>> {{gsError, "Frame handler failed"}}
            : std::vector<std::pair<TGIFSeverity, std::string>> {};
        EXPECT_EQ(warnings, expected);
    }
}

TEST(GIFPainter, PictureOrCanvasFreedMidAnimationEndsIt)
{
    enum When { InPaint, InAfterPaint, WhileWaiting };
    enum What { Picture, CanvasWithValidation };
    struct Case {
        const char* name;
        bool async;
        When when;
        What what;
        bool throughDraw; // the picture's Draw (its own bitmap) rather than Paint
        int paints; // paint events seen
    };
    // Freeing the picture leaves one paint event in every case. Freeing the canvas while waiting,
    // with goValidateCanvas, still counts a second paint before the painter ends.
    const Case cases[] = {
        {"picture freed in the paint handler", false, InPaint, Picture, true, 1},
        {"picture freed in the paint handler, async", true, InPaint, Picture, false, 1},
        {"picture freed after the first frame", false, InAfterPaint, Picture, true, 1},
        {"picture freed after the first frame, async", true, InAfterPaint, Picture, false, 1},
        {"picture freed by a message while waiting", false, WhileWaiting, Picture, true, 1},
        {"picture freed while the thread waits", true, WhileWaiting, Picture, false, 1},
        {"canvas freed while waiting", false, WhileWaiting, CanvasWithValidation, false, 2},
        {"canvas freed while the thread waits", true, WhileWaiting, CanvasWithValidation, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Waits of the system's clock for the thread that waits: the test frees things meanwhile.
        std::unique_ptr<FakeTime> fake;
        std::unique_ptr<RecordedWaits> recorded;
        // The async painter waiting on its own thread needs real, blocking waits so the test can
        // free things during the wait. Every other case runs on the fake clock.
        if (c.async && c.when == WhileWaiting)
            recorded = std::make_unique<RecordedWaits>();
        else
            fake = std::make_unique<FakeTime>();
        // Kept on the heap so the test can delete it mid-animation. gif becomes null when freed
        // that way; otherwise it is deleted at the end.
        auto* gif = new TGIFImage;
        // Frames with dmBackground: painting goes through the frame buffer.
        Build(*gif, 4, 4,
            {{TRect(0, 0, 4, 4), clRed, 30, dmBackground}, {TRect(0, 0, 2, 2), clBlue, 30, dmNone},
                {TRect(2, 2, 4, 4), clLime, 30, dmNone}},
            0);
        auto canvas = std::make_unique<TBitmap>();
        Canvas(*canvas, 8, 8, clWhite);
        int paints = 0;
        // Frees either the picture or the canvas bitmap. The handlers below and the test body call
        // it.
        auto freeIt = [&] {
            if (c.what == Picture) {
                delete gif;
                gif = nullptr;
            } else {
                canvas.reset();
            }
        };
        gif->OnPaint = [&](TObject*) {
            ++paints;
            if (c.when == InPaint)
                freeIt();
        };
        gif->OnAfterPaint = [&](TObject*) {
            if (c.when == InAfterPaint)
                freeIt();
        };
        // For a synchronous painter the free happens inside a sleep after the first paint,
        // standing for a message handled while waiting. The guard makes it free only once.
        if (fake && c.when == WhileWaiting)
            fake->OnSleep = [&] {
                if (paints == 1 && (c.what == Picture ? gif != nullptr : canvas != nullptr))
                    freeIt();
            };
        TGIFDrawOptions options {goAnimate, goLoop};
        if (c.async)
            options.Include(goAsync);
        if (c.what == CanvasWithValidation)
            options.Include(goValidateCanvas);
        // Receives the started painter and must be reset to null when that painter ends, which the
        // checks below wait for.
        TGIFPainter* painter = nullptr;
        // Draw starts the painter through the picture's own bitmap. The other path calls
        // InternalPaint, which returns the painter it also stores in painter, and starts it by
        // hand.
        if (c.throughDraw) {
            gif->SetDrawOptions(options);
            gif->Draw(canvas->Canvas(), TRect(0, 0, 8, 8));
        } else {
            TGIFPainter* started = gif->InternalPaint(&painter, canvas->Canvas(), TRect(0, 0, 8, 8), options);
            EXPECT_EQ(started, painter);
            if (started)
                started->Start();
        }
        if (c.async) {
            if (c.when == WhileWaiting) {
                // Waits for the first paint and a recorded wait, so the thread is inside that wait
                // when the picture or canvas is freed.
                ASSERT_TRUE(PumpUntil([&] { return paints == 1 && !recorded->Waits().empty(); }));
                freeIt();
            }
            EXPECT_TRUE(PumpUntil([&] { return painter == nullptr; }));
        }
        EXPECT_EQ(painter, nullptr);
        EXPECT_EQ(paints, c.paints);
        // If the picture survived, its list of painters must be empty before it is deleted here.
        if (gif) {
            EXPECT_TRUE(gif->Painters().empty());
            delete gif;
        }
    }
}

TEST(GIFPainter, PlatformKnowsWhetherACanvasLives)
{
    HDC dc;
    {
        TBitmap bitmap;
        bitmap.SetSize(2, 2);
        dc = bitmap.Canvas()->Handle();
        // A live bitmap's device context is valid. After the bitmap is destroyed the same handle
        // is not, and neither is a null handle.
        EXPECT_TRUE(IsValidDC(dc));
    }
    EXPECT_FALSE(IsValidDC(dc));
    EXPECT_FALSE(IsValidDC(nullptr));
}

} // namespace
