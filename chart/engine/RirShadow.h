#pragma once

// Drop shadows of boxes, ellipses and texts, and see-through drawing: a blend saves the background
// of an area before something is drawn there and mixes it back afterwards.

#include "chart/engine/RirCanvas.h"

#include <memory>

class TRirShadow : public TPersistent {
    KELVANOR_CLASS(TRirShadow, TPersistent)
public:
    explicit TRirShadow(TNotifyEvent changeHandler = nullptr);
    ~TRirShadow() override;

    TColor Color() const { return FColor; }
    int HorizSize() const { return FHorizSize; }
    bool Smooth() const { return FSmooth; }
    TRirTransparency Transparency() const { return FTransparency; }
    int VertSize() const { return FVertSize; }

    void SetColor(TColor value);
    void SetHorizSize(int value);
    void SetVertSize(int value);
    void SetSmooth(bool value);
    void SetTransparency(TRirTransparency value);
    int GetSize() const;
    void SetSize(int value);

    TColor DefaultColor = clSilver;
    int DefaultSize = 0;
    bool IsColorStored() const { return FColor != DefaultColor; }
    bool IsHorizStored() const { return FHorizSize != DefaultSize; }
    bool IsVertStored() const { return FVertSize != DefaultSize; }

    void Assign(TPersistent* source) override;

    bool PrepareCanvas(TCanvas3D* canvas, const TRect& r, int z);
    void FinishBlending(TRirCanvas* canvas);
    void Draw(TCanvas3D* canvas, const TRect& r) { Draw(canvas, r, 0); }
    void Draw(TCanvas3D* canvas, const TRect& r, int z);
    void DrawEllipse(TCanvas3D* canvas, const TRect& r, int z = 0);

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    TColor FColor = clSilver;
    int FHorizSize = 0;
    bool FSmooth = true;
    TRirTransparency FTransparency = 0;
    int FVertSize = 0;
    TRirBlend* FBlend = nullptr;
};

class TRirBlend {
public:
    TRirBlend(TRirCanvas* canvas, const TRect& r);
    ~TRirBlend();
    TRirBlend(const TRirBlend&) = delete;
    TRirBlend& operator=(const TRirBlend&) = delete;

    void SetRectangle(const TRect& r);
    void DoBlend(TRirTransparency t);
    // What SetRectangle(area), the canvas' Rectangle(rect) with its clear pen and solid brush and
    // DoBlend(t) give, in one pass over the pixels of the canvas' buffer; false, with nothing drawn,
    // where those three steps are needed.
    bool BlendedRectangle(const TRect& area, const TRect& rect, TRirTransparency t);

    TBitmap* Bitmap() const { return FBitmap.get(); }
    const TRect& Area() const { return FArea; }
    bool Valid() const { return FValid; }

private:
    std::unique_ptr<TBitmap> FBitmap;
    TRirCanvas* FCanvas;
    TRect FArea;
    bool FValid = false;
};

// Mixes bitmap into bitmapTo at pos; percent is the share of bitmapTo that remains.
void RirBlendBitmaps(double percent, TBitmap* bitmap, TBitmap* bitmapTo, TPoint pos);
// Gray levels: method 0 the plain mean, otherwise the weighted luminance.
void RirGrayScale(TBitmap* bitmap, bool inverted, int method);
