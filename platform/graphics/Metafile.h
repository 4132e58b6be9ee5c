#pragma once

// Metafiles: a picture that is a list of drawing calls. A TMetafileCanvas records what is drawn on
// it; drawing the metafile replays the calls onto any canvas, scaled into the target rectangle.

#include "platform/graphics/Graphics.h"

#include <functional>
#include <memory>
#include <vector>

// The recorded calls of one metafile, in order.
class TMetafileRecording {
public:
    using TRecord = std::function<void(TDeviceContext& dc)>;

    void Add(TRecord record) { records_.push_back(std::move(record)); }
    void Play(TDeviceContext& dc) const;
    bool Empty() const { return records_.empty(); }
    int Count() const { return static_cast<int>(records_.size()); }
    void Clear() { records_.clear(); }

private:
    std::vector<TRecord> records_;
};

class TMetafile : public TGraphic {
    KELVANOR_CLASS(TMetafile, TGraphic)
public:
    TMetafile();
    ~TMetafile() override;

    // Size of the picture in pixels: the coordinate space of the recorded calls.
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool Empty() const override;
    // Enhanced (EMF) or old-format (WMF) file form, for the writer.
    bool Enhanced() const { return enhanced_; }
    void SetEnhanced(bool value) { enhanced_ = value; }

    void Clear();
    void Assign(TPersistent* source) override;
    // Replays the calls, mapping (0, 0, Width, Height) onto the rectangle.
    void Draw(TCanvas* canvas, const TRect& rect) override;
    // Reading metafile files is not offered: raises EInvalidGraphicOperation.
    void LoadFromStream(TStream* stream) override;
    // Writes the calls as an enhanced (EMF) or old-format (WMF, with a placeable header) file by
    // Enhanced, in the picture's pixels at 96 pixels per inch.
    void SaveToStream(TStream* stream) override;

    const std::shared_ptr<const TMetafileRecording>& Recording() const { return recording_; }

private:
    friend class TMetafileCanvas;
    void SetRecording(std::shared_ptr<const TMetafileRecording> recording);

    std::shared_ptr<const TMetafileRecording> recording_;
    int width_ = 0;
    int height_ = 0;
    bool enhanced_ = true;
};

// A canvas that records into a metafile; the recording becomes the metafile's content when the
// canvas is destroyed. The reference context (may be null) is only consulted for nothing but
// compatibility with callers that pass one.
class TMetafileCanvas : public TCanvas {
    KELVANOR_CLASS(TMetafileCanvas, TCanvas)
public:
    TMetafileCanvas(TMetafile* metafile, HDC referenceDevice);
    ~TMetafileCanvas() override;

private:
    TMetafile* metafile_;
    std::shared_ptr<TMetafileRecording> recording_;
    std::unique_ptr<TDeviceContext> dc_;
};
