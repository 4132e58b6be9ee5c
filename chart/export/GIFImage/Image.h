#pragma once

// The GIF picture: a graphic that loads and saves GIF files, is assigned from other pictures (a
// true-colour bitmap becomes one frame with reduced colours), draws its first frame, optimises its
// frames and tables and goes to and from the clipboard as "GIF Image". Included through
// chart/export/GIFImage.h only.

#include "chart/export/GIFImage/Frames.h"
#include "platform/system/Threads.h"

#include <memory>
#include <mutex>
#include <vector>

class TGIFPainter;

class TGIFImage : public TGraphic {
    KELVANOR_CLASS(TGIFImage, TGraphic)
public:
    TGIFImage();
    ~TGIFImage() override;

    // TGraphic.
    int Width() const override;
    int Height() const override;
    // Raise "Image width too small for contained frames" / "... height ..." when a frame would not fit.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    bool Empty() const override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // A failed load leaves what was read so far and the stream where loading began.
    void LoadFromStream(TStream* Stream) override;
    // Raises "Unsupported GIF version" for a picture without frames, before writing anything.
    void SaveToStream(TStream* Stream) override;
    void Assign(TPersistent* Source) override;

    // Puts the picture on the clipboard as "GIF Image" and returns its bitmap in the bitmap file
    // form (Format CF_DIB) for the clipboard's picture.
    void SaveToClipboardFormat(unsigned& Format, std::vector<std::uint8_t>& Data);
    // Loads "GIF Image" data or bitmap data (CF_BITMAP, CF_DIB: bitmap file form); empty Data takes
    // the clipboard's data of that format.
    void LoadFromClipboardFormat(unsigned Format, const std::vector<std::uint8_t>& Data);

    virtual void Warning(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message);
    void Progress(
        TObject* Sender, TProgressStage Stage, int PercentDone, bool RedrawNow, const AnsiString& Message);

    void Clear();
    void NewImage() { Clear(); }
    // A frame is appended itself; another picture becomes a new frame. Returns the frame's index.
    int Add(TPersistent* Source);
    // Drops cached bitmaps and palettes; a single frame's local table becomes the global table.
    void Pack();
    void OptimizeColorMap();
    void Optimize(TGIFOptimizeOptions Options, TColorReduction ColorReduction, TDitherMode DitherMode,
        int ReductionBits);

    // The first frame rendered at the picture's size (null for an empty picture).
    TBitmap* GetBitmap();
    void NewBitmap();
    void FreeBitmap();
    TGIFPalette GetPalette();
    void SetPalette(const TGIFPalette& Palette);

    TGIFImageList* Images() const { return FImages.get(); }
    TGIFHeader* Header() const { return FHeader.get(); }
    TGIFGlobalColorMap* GetColorMap() const;
    TGIFVersion GetVersion() const;
    int GetColorResolution() const;
    int GetBitsPerPixel() const;
    int GetBackgroundColorIndex() const;
    void SetBackgroundColorIndex(int Index);
    TColor GetBackgroundColor();
    void SetBackgroundColor(TColor Color);
    int GetAspectRatio() const;
    void SetAspectRatio(int Value);
    bool GetIsTransparent() const;

    TGIFDrawOptions DrawOptions() const { return FDrawOptions; }
    void SetDrawOptions(TGIFDrawOptions Value);
    int AnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(int Value);
    TColorReduction ColorReduction() const { return FColorReduction; }
    void SetColorReduction(TColorReduction Value) { FColorReduction = Value; }
    int ReductionBits() const { return FReductionBits; }
    void SetReductionBits(int Value);
    TDitherMode DitherMode() const { return FDitherMode; }
    void SetDitherMode(TDitherMode Value) { FDitherMode = Value; }
    TGIFCompression Compression() const { return FCompression; }
    void SetCompression(TGIFCompression Value) { FCompression = Value; }
    TColor DrawBackgroundColor() const { return FDrawBackgroundColor; }
    void SetDrawBackgroundColor(TColor Value) { FDrawBackgroundColor = Value; }
    // Dithered drawing: goDither, unless goAutoDither is set and the screen shows more than 256
    // colours.
    bool GetDoDither() const;
    bool PaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool Value) { FPaletteModified = Value; }

    // For the frames: the picture's change notification, and what a load may still allocate.
    void NotifyChanged() { Changed(); }
    std::int64_t& LoadBudget() { return FLoadBudget; }

    TGIFWarning OnWarning;
    TGIFProgressEvent OnProgress;

    // Animation. Paint hands the picture to a new painter (started at once); the Paint... operations
    // apply to every painter of the picture, StopDraw to the one Draw started.
    void Paint(TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options);
    // Makes a painter and lists it; a synchronous one runs to its end here and its fault, if any, is
    // raised after it has been cleaned up. Returns the asynchronous painter (not started), else null.
    TGIFPainter* InternalPaint(
        TGIFPainter** PainterVar, TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options);
    void PaintStart();
    void PaintPause();
    void PaintResume();
    void PaintRestart();
    void PaintStop();
    void StopDraw();
    // The painter Draw started (null when none is painting).
    TGIFPainter* Painter() const { return FPainter; }
    // Every painter drawing this picture; the lock guards the list and the painters' link to it.
    std::vector<TGIFPainter*> Painters() const;
    std::recursive_mutex& PainterLock() const { return FPainterLock; }
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }

    // Handed to every new painter (sender: the painter).
    TNotifyEvent OnStartPaint;
    TNotifyEvent OnPaint;
    TNotifyEvent OnAfterPaint;
    TNotifyEvent OnLoop;
    TNotifyEvent OnEndPaint;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void AssignFromGIF(TGIFImage* Source);
    void BitmapChanged(TObject* Sender);

    bool FDrawing = false;
    bool FPaletteGuard = false;
    std::unique_ptr<TGIFImageList> FImages;
    std::unique_ptr<TGIFHeader> FHeader;
    TGIFPalette FPalette;
    TGIFDrawOptions FDrawOptions;
    TColorReduction FColorReduction;
    int FReductionBits;
    TDitherMode FDitherMode;
    TGIFCompression FCompression;
    int FAnimationSpeed;
    TColor FDrawBackgroundColor = clNone;
    std::unique_ptr<TBitmap> FBitmap;
    bool FPaletteModified = false;
    std::int64_t FLoadBudget = INT64_MAX;

    // Animation.
    friend class TGIFPainter;
    void RemovePainter(TGIFPainter* Painter);
    mutable std::recursive_mutex FPainterLock;
    std::vector<TGIFPainter*> FPainters;
    TGIFPainter* FPainter = nullptr;
    TThreadPriority FThreadPriority = tpNormal;
    // False once the picture is gone: a synchronous painter may see it freed by a message handler
    // while the picture's Draw or Paint still waits for it.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Unit start-up: the picture format "gif", the clipboard format "GIF Image" and the screen flags.
// Shut-down empties the extension registries and withdraws the picture format.
void InitializeGIFImage();
void FinalizeGIFImage();
