#pragma once

// One frame of a GIF picture: its place on the logical screen, its pixels (one colour index each),
// its local colour table and extensions, and the display bitmap, mask and palette built on demand.
// Included through chart/export/GIFImage.h only.

#include "chart/export/GIFImage/Extensions.h"

#include <memory>

class TGIFSubImage : public TGIFItem {
    KELVANOR_CLASS(TGIFSubImage, TGIFItem)
public:
    explicit TGIFSubImage(TGIFImage* AImage);
    // Leaves the picture's frame list.
    ~TGIFSubImage() override;

    void Assign(TPersistent* Source) override;
    TGIFVersion GetVersion() const override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;

    void Clear();
    // No pixels, or a width or height of 0.
    bool Empty() const;

    // Pixels: width x height bytes, row after row.
    void NewImage();
    void NeedImage();
    void FreeImage();
    std::uint8_t* Data() { return FData.empty() ? nullptr : FData.data(); }
    const std::uint8_t* Data() const { return FData.empty() ? nullptr : FData.data(); }
    std::int64_t DataSize() const { return static_cast<std::int64_t>(FData.size()); }
    // Raise "Invalid pixel coordinates" outside the frame.
    std::uint8_t GetPixel(int X, int Y);
    std::uint8_t* GetScanline(int Y);

    // 1 left, 2 top, 3 width, 4 height.
    int GetBounds(int Index) const;
    void SetBounds(int Index, int Value);
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TRect GetBoundsRect() const;
    void SetBoundsRect(const TRect& Rect);
    TRect GetClientRect() const;
    // A change of size drops bitmap, mask and pixels and allocates new zeroed pixels; a frame
    // beyond the logical screen grows the picture (with warnings).
    void DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    TGIFLocalColorMap* ColorMap() const { return FColorMap.get(); }
    // The local table when it has entries, else the global one when that has entries, else the
    // (empty) local one.
    TGIFColorMap* GetActiveColorMap() const;
    TGIFExtensionList* Extensions() const { return FExtensions.get(); }
    TGIFGraphicControlExtension* GraphicControlExtension() const { return FGCE; }
    bool Transparent() const { return FTransparent; }
    std::uint8_t Packed() const { return FPacked; }
    bool GetInterlaced() const { return (FPacked & 0x40) != 0; }
    void SetInterlaced(bool Value);
    int GetBitsPerPixel() const;
    int GetColorResolution() const;

    // The palette to draw with.
    TGIFPalette GetPalette();
    void SetPalette(const TGIFPalette& Palette);

    // The display bitmap (8 bits per pixel with the frame's palette), built on first use.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Bitmap);
    bool GetHasBitmap() const { return FBitmap != nullptr; }
    void SetHasBitmap(bool Value);
    void NewBitmap();
    void FreeBitmap();
    // The monochrome mask of a transparent frame (set pixels are transparent), or null.
    TBitmap* Mask() const { return FMask.get(); }
    void FreeMask();
    bool HasMask();

    // Writes the packed byte for the tables the frame has.
    void Prepare();
    // LZW or RLE image data of the pixels, by the picture's compression.
    void Compress(TStream* Stream);
    // Fills the pixels from the image data at the stream position.
    void Decompress(TStream* Stream);

    void Draw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile);
    void StretchDraw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile);
    // The frame's place within Rect, the picture's logical screen mapped onto it.
    TRect ScaleRect(const TRect& Rect) const;
    // Removes transparent columns and rows at the borders of a transparent frame.
    void Crop();
    // Makes pixels that show the same colour as the previous frame transparent.
    void Merge(TGIFSubImage* Previous);

    // For the extensions: a graphic control extension hooks itself in and out.
    void SetTransparentFlag(bool Value) { FTransparent = Value; }
    void SetGraphicControlExtension(TGIFGraphicControlExtension* Extension) { FGCE = Extension; }
    // The transparent colour index (of the graphic control extension), 0 without one.
    int TransparentIndex() const;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void AssignFromBitmap(TBitmap* Source);
    void AssignFromGraphic(TGraphic* Source);
    void ImportBitmap(TBitmap* Bitmap);
    void ApplyMask(TBitmap* Mask);
    std::unique_ptr<TBitmap> DoGetBitmap();
    std::unique_ptr<TBitmap> DoGetDitherBitmap();
    void BuildMask(const std::vector<std::uint8_t>& Bits, int RowBytes, bool AnySet);
    TGIFGraphicControlExtension* EnsureGraphicControl();

    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TBitmap> FMask;
    bool FNeedMask = true;
    TGIFPalette FPalette;
    std::vector<std::uint8_t> FData;
    std::unique_ptr<TGIFLocalColorMap> FColorMap;
    std::uint8_t FSeparator = GIFImageSeparator;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    std::uint8_t FPacked = 0;
    std::unique_ptr<TGIFExtensionList> FExtensions;
    bool FTransparent = false;
    TGIFGraphicControlExtension* FGCE = nullptr;
};
