#pragma once

// JPEG pictures: compressed from a bitmap with a quality of 1..100, in colour or gray levels, and
// decompressed for drawing (optionally scaled down by 2, 4 or 8).

#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };

class TJPEGImage : public TGraphic {
    KELVANOR_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;

    int Width() const override;
    int Height() const override;
    // The size follows the picture: raises EInvalidGraphicOperation.
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool Empty() const override;

    // Compression settings (used by the next compression).
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int value); // clamped to 1..100
    bool Grayscale() const { return grayscale_; }
    void SetGrayscale(bool value);
    TJPEGPerformance Performance() const { return performance_; }
    void SetPerformance(TJPEGPerformance value);
    bool ProgressiveEncoding() const { return progressiveEncoding_; }
    void SetProgressiveEncoding(bool value);
    // Decompression settings.
    bool ProgressiveDisplay() const { return progressiveDisplay_; }
    void SetProgressiveDisplay(bool value) { progressiveDisplay_ = value; }
    TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TJPEGPixelFormat value);
    TJPEGScale Scale() const { return scale_; }
    void SetScale(TJPEGScale value);
    bool Smoothing() const { return smoothing_; }
    void SetSmoothing(bool value) { smoothing_ = value; }

    // Makes the compressed data from the bitmap now (Assign of a bitmap does this).
    void Compress();
    // Decodes the data into the bitmap when it is not yet decoded.
    void DIBNeeded();
    // The decoded picture (24 bits per pixel).
    TBitmap* Bitmap();
    // The compressed file bytes (empty before compression or loading).
    const std::vector<std::uint8_t>& Data() const { return data_; }

    void Assign(TPersistent* source) override;
    void Draw(TCanvas* canvas, const TRect& rect) override;
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;

private:
    void ReadHeader();

    std::vector<std::uint8_t> data_;
    std::unique_ptr<TBitmap> bitmap_;
    bool bitmapCurrent_ = false;
    int fileWidth_ = 0;
    int fileHeight_ = 0;
    int quality_ = 90;
    bool grayscale_ = false;
    TJPEGPerformance performance_ = jpBestQuality;
    bool progressiveEncoding_ = false;
    bool progressiveDisplay_ = false;
    TJPEGPixelFormat pixelFormat_ = jf24Bit;
    TJPEGScale scale_ = jsFullSize;
    bool smoothing_ = true;
};
