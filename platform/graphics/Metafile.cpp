/*
 * Holds a picture as a shared list of recorded drawing calls together with the size of the
 * coordinate space those calls use. A TMetafileCanvas sends calls to its own device context, which
 * appends them to a new recording, and hands that recording to its metafile only when the canvas
 * is destroyed. Draw converts the target rectangle to device pixels and replays the calls under an
 * anisotropic mapping that stretches (0, 0, Width, Height) onto it. Saving builds the whole file
 * through WriteMetafileFile, and loading always raises EInvalidGraphicOperation.
 */
#include "platform/graphics/Metafile.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/MetafileWriter.h"

void TMetafileRecording::Play(TDeviceContext& dc) const
{
    for (const TRecord& record : records_)
        record(dc);
}

KELVANOR_CLASS_IMPL(TMetafile)

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::SetWidth(int value)
{
    // Negative or unchanged values are ignored, so Changed is raised only on a real change.
    if (value != width_ && value >= 0) {
        width_ = value;
        Changed();
    }
}

void TMetafile::SetHeight(int value)
{
    if (value != height_ && value >= 0) {
        height_ = value;
        Changed();
    }
}

bool TMetafile::Empty() const
{
    return !recording_ || recording_->Empty();
}

void TMetafile::Clear()
{
    // Only the recording is dropped; the size and the Enhanced flag keep their values.
    recording_.reset();
    Changed();
}

void TMetafile::SetRecording(std::shared_ptr<const TMetafileRecording> recording)
{
    recording_ = std::move(recording);
    Changed();
}

void TMetafile::Assign(TPersistent* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (auto* other = dynamic_cast<TMetafile*>(source)) {
        recording_ = other->recording_; // recordings never change once made: sharing is safe
        width_ = other->width_;
        height_ = other->height_;
        enhanced_ = other->enhanced_;
        Changed();
        return;
    }
    // Sources that are not metafiles go to the base class's Assign.
    inherited::Assign(source);
}

void PlayMetafileRecording(
    TDeviceContext& dc, const TMetafileRecording& recording, int width, int height, const TRect& deviceRect)
{
    // SaveDC and RestoreDC(-1) bracket playback, so the caller's objects, colours and mapping come
    // back afterwards.
    dc.SaveDC();
    // The calls start from the state a new context has, as they did while being recorded.
    dc.SelectPen(TGdiPen::Stock(BLACK_PEN));
    dc.SelectBrush(TGdiBrush::Stock(WHITE_BRUSH));
    dc.SelectFont(TGdiFont::Stock(SYSTEM_FONT));
    dc.SetBkColor(clWhite);
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(clBlack);
    dc.SetTextAlign(0);
    dc.SetROP2(R2_COPYPEN);
    dc.SetTextCharacterExtra(0);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    // A zero or negative size becomes 1 so the window extent is never zero. Example: a 200 x 100
    // picture drawn into (0, 0, 400, 300) is stretched by 2 horizontally and by 3 vertically.
    dc.SetWindowExt(width > 0 ? width : 1, height > 0 ? height : 1);
    dc.SetViewportOrg(deviceRect.Left, deviceRect.Top);
    const int cx = deviceRect.Right - deviceRect.Left, cy = deviceRect.Bottom - deviceRect.Top;
    // A negative width or height of the rectangle is kept, which flips the picture; only zero is
    // replaced.
    dc.SetViewportExt(cx != 0 ? cx : 1, cy != 0 ? cy : 1);
    recording.Play(dc);
    dc.RestoreDC(-1);
}

void TMetafile::Draw(TCanvas* canvas, const TRect& rect)
{
    if (!canvas || Empty())
        return;
    HDC dc = canvas->Handle();
    if (!dc)
        return;
    // Playback sets its own mapping mode, so the rectangle must be turned into device pixels
    // before that mapping replaces the canvas's.
    TPoint corners[2] = {rect.TopLeft(), rect.BottomRight()};
    dc->LPtoDP(corners, 2);
    PlayMetafileRecording(
        *dc, *recording_, width_, height_, TRect(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y));
    canvas->Refresh();
}

void TMetafile::LoadFromStream(TStream*)
{
    throw EInvalidGraphicOperation("Metafile files cannot be read in this edition");
}

void TMetafile::SaveToStream(TStream* stream)
{
    const QByteArray bytes = WriteMetafileFile(*this);
    stream->WriteBuffer(bytes.constData(), bytes.size());
}

KELVANOR_CLASS_IMPL(TMetafileCanvas)

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC)
    : metafile_(metafile)
    , recording_(std::make_shared<TMetafileRecording>())
    , dc_(std::make_unique<TDeviceContext>())
{
    // Calls made on this context are appended to recording_.
    dc_->SetRecording(recording_.get());
    SetHandle(dc_.get());
}

TMetafileCanvas::~TMetafileCanvas()
{
    // The canvas's handle is detached before dc_ is destroyed along with the other members.
    SetHandle(nullptr);
    dc_->SetRecording(nullptr);
    // Until this point the metafile keeps its previous content; with no metafile, the recording is
    // dropped.
    if (metafile_)
        metafile_->SetRecording(recording_);
}
