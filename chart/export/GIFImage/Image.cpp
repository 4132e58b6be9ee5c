/*
 * Implements the whole GIF picture: a header that holds the logical screen size and the global
 * colour table, plus a list of frames, with settings, palette choice, stream and clipboard
 * transfer built on top of them. Most setters drop the cached display bitmap and call Changed, so
 * the picture is redrawn from the frames. Loading and saving run header, frames and trailer in
 * that order, with progress reported at the start and the end. The palette is resolved through a
 * chain that can reach the first frame, which may in turn ask the picture, so a guard breaks that
 * loop. Start-up and shutdown are reference-counted, so only the first and the last call do any
 * work.
 */
#include "chart/export/GIFImage/Internal.h"
#include "platform/forms/Clipbrd.h"

#include <algorithm>

namespace {

// Registers the format on first use when CF_GIF is still 0, so clipboard transfer works even
// before InitializeGIFImage has run.
unsigned GIFClipboardFormat()
{
    if (CF_GIF == 0)
        CF_GIF = TClipboard::RegisterClipboardFormat("GIF Image");
    return CF_GIF;
}

} // namespace

KELVANOR_CLASS_IMPL(TGIFImage)

TGIFImage::TGIFImage()
    : FImages(std::make_unique<TGIFImageList>(this))
    , FHeader(std::make_unique<TGIFHeader>(this))
    , FDrawOptions(GIFImageDefaultDrawOptions)
    , FColorReduction(GIFImageDefaultColorReduction)
    , FReductionBits(GIFImageDefaultColorReductionBits)
    , FDitherMode(GIFImageDefaultDitherMode)
    , FCompression(GIFImageDefaultCompression)
    , FAnimationSpeed(GIFImageDefaultAnimationSpeed)
{
    NewImage();
}

TGIFImage::~TGIFImage()
{
    *FAlive = false;
    // Nobody hears of the changes that taking the picture apart makes.
    OnChange = nullptr;
    OnWarning = nullptr;
    OnProgress = nullptr;
    // Painting is stopped before the painters are detached, so none of them starts a new step on a
    // picture that is half taken apart.
    PaintStop();
    {
        // Painters still running end at their next step, without the picture.
        std::lock_guard lock(FPainterLock);
        for (TGIFPainter* painter : FPainters)
            painter->DetachImage(&FPainter);
        FPainters.clear();
        FPainter = nullptr;
    }
    // Clear runs last, after the handlers have been nulled and the painters detached, so its
    // changes reach nobody.
    Clear();
}

// ---------------------------------------------------------------------------------------------------
// Size, contents and settings.

int TGIFImage::Width() const
{
    return FHeader->Width();
}

int TGIFImage::Height() const
{
    return FHeader->Height();
}

void TGIFImage::SetWidth(int Value)
{
    // Every frame is checked before anything changes, so a failed call leaves the picture as it
    // was; a frame at Left 10 with Width 50 needs a Value of at least 60, and exactly 60 is
    // accepted.
    for (int i = 0; i < FImages->Count(); ++i) {
        TGIFSubImage* frame = FImages->GetImage(i);
        if (frame->Left() + frame->Width() > Value)
            throw GIFException(gtWidthTooSmall);
    }
    if (Value != FHeader->Width()) {
        FHeader->SetWidth(Value);
        FreeBitmap();
        Changed();
    }
}

void TGIFImage::SetHeight(int Value)
{
    for (int i = 0; i < FImages->Count(); ++i) {
        TGIFSubImage* frame = FImages->GetImage(i);
        if (frame->Top() + frame->Height() > Value)
            throw GIFException(gtHeightTooSmall);
    }
    if (Value != FHeader->Height()) {
        FHeader->SetHeight(Value);
        FreeBitmap();
        Changed();
    }
}

bool TGIFImage::Empty() const
{
    return FImages->Count() == 0;
}

void TGIFImage::Clear()
{
    PaintStop();
    FImages->Clear();
    FHeader->ColorMap()->Clear();
    FHeader->SetWidth(0);
    FHeader->SetHeight(0);
    FHeader->Prepare();
    SetPalette(TGIFPalette());
}

TGIFGlobalColorMap* TGIFImage::GetColorMap() const
{
    return FHeader->ColorMap();
}

TGIFVersion TGIFImage::GetVersion() const
{
    TGIFVersion version = gvUnknown;
    // The scan stops once a frame reports gv89a or higher, and a picture with no frames stays
    // gvUnknown.
    for (int i = 0; i < FImages->Count() && version < gv89a; ++i)
        version = std::max(version, FImages->GetImage(i)->GetVersion());
    return version;
}

int TGIFImage::GetColorResolution() const
{
    int resolution = FHeader->GetColorResolution();
    for (int i = 0; i < FImages->Count(); ++i)
        resolution = std::max(resolution, FImages->GetImage(i)->GetColorResolution());
    // The result is never negative, even when the header and every frame report less than 0.
    return std::max(resolution, 0);
}

int TGIFImage::GetBitsPerPixel() const
{
    int bits = FHeader->GetBitsPerPixel();
    for (int i = 0; i < FImages->Count(); ++i)
        bits = std::max(bits, FImages->GetImage(i)->GetBitsPerPixel());
    return bits;
}

int TGIFImage::GetBackgroundColorIndex() const
{
    return FHeader->BackgroundColorIndex();
}

void TGIFImage::SetBackgroundColorIndex(int Index)
{
    FHeader->SetBackgroundColorIndex(Index);
}

TColor TGIFImage::GetBackgroundColor()
{
    return FHeader->GetBackgroundColor();
}

void TGIFImage::SetBackgroundColor(TColor Color)
{
    FHeader->SetBackgroundColor(Color);
}

int TGIFImage::GetAspectRatio() const
{
    return FHeader->AspectRatio();
}

void TGIFImage::SetAspectRatio(int Value)
{
    FHeader->SetAspectRatio(static_cast<std::uint8_t>(Value));
}

bool TGIFImage::GetIsTransparent() const
{
    for (int i = 0; i < FImages->Count(); ++i) {
        const TGIFGraphicControlExtension* gce = FImages->GetImage(i)->GraphicControlExtension();
        if (gce && gce->GetTransparent())
            return true;
    }
    return false;
}

void TGIFImage::SetDrawOptions(TGIFDrawOptions Value)
{
    if (Value == FDrawOptions)
        return;
    FDrawOptions = Value;
    // Pack drops the cached bitmaps and palettes, because draw options such as dithering change
    // which palette GetPalette picks.
    Pack();
    Changed();
}

void TGIFImage::SetAnimationSpeed(int Value)
{
    // Out-of-range values are pulled into range rather than rejected: 1500 becomes 1000 and -5
    // becomes 0.
    Value = std::clamp(Value, 0, 1000);
    if (Value == FAnimationSpeed)
        return;
    FAnimationSpeed = Value;
    std::lock_guard lock(FPainterLock);
    if (FPainter)
        FPainter->SetAnimationSpeed(Value);
}

void TGIFImage::SetReductionBits(int Value)
{
    // Values outside 3 to 8 throw and leave the stored value unchanged; a valid value rebuilds
    // nothing at once.
    if (Value < 3 || Value > 8)
        throw GIFException(gtInvalidBitsPerPixel);
    FReductionBits = Value;
}

bool TGIFImage::GetDoDither() const
{
    // goAutoDither only allows dithering while the global DoAutoDither is true, and
    // InitializeGIFImage sets that to false, so in that case only goDither without goAutoDither
    // dithers.
    return FDrawOptions.Contains(goDither) && (!FDrawOptions.Contains(goAutoDither) || DoAutoDither);
}

void TGIFImage::Warning(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message)
{
    if (OnWarning)
        OnWarning(Sender, Severity, Message);
}

void TGIFImage::Progress(
    TObject* Sender, TProgressStage Stage, int PercentDone, bool RedrawNow, const AnsiString& Message)
{
    if (OnProgress)
        OnProgress(Sender, Stage, PercentDone, RedrawNow, TRect(), Message);
}

int TGIFImage::Add(TPersistent* Source)
{
    int index;
    auto* frame = dynamic_cast<TGIFSubImage*>(Source);
    // A frame that already belongs to this picture is never listed twice: if it is already in the
    // list, its existing index is returned.
    if (frame && frame->Image() == this) {
        index = FImages->IndexOf(frame);
        if (index < 0)
            index = FImages->Add(frame);
    } else if (frame || dynamic_cast<TGraphic*>(Source) || dynamic_cast<TPicture*>(Source)) {
        // A frame of another picture stays with it: this picture gets a copy.
        auto* made = new TGIFSubImage(this);
        // If the copy fails, the new frame is deleted before the exception goes on, so nothing is
        // left half-added.
        try {
            made->Assign(Source);
        } catch (...) {
            delete made;
            throw;
        }
        index = FImages->Add(made);
    } else {
        throw GIFException(gtObjectNotSupported);
    }
    // In both successful cases the composed bitmap is dropped and listeners are told.
    FreeBitmap();
    Changed();
    return index;
}

void TGIFImage::Pack()
{
    FreeBitmap();
    SetPalette(TGIFPalette());
    // Each frame loses its cached bitmap and palette too, so all of them are rebuilt from the
    // colour tables on next use.
    for (int i = 0; i < FImages->Count(); ++i) {
        TGIFSubImage* frame = FImages->GetImage(i);
        frame->FreeBitmap();
        frame->SetPalette(TGIFPalette());
    }
    // A single frame with a local table and no global table has that table moved up into the
    // global one, which leaves the frame using the global table.
    if (GetColorMap()->Count() == 0 && FImages->Count() == 1) {
        TGIFSubImage* frame = FImages->GetImage(0);
        if (frame->ColorMap()->Count() > 0) {
            GetColorMap()->Assign(frame->ColorMap());
            frame->ColorMap()->Clear();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Bitmap and palette.

void TGIFImage::BitmapChanged(TObject*)
{
    Changed();
}

TBitmap* TGIFImage::GetBitmap()
{
    if (Empty())
        return nullptr;
    if (FBitmap)
        return FBitmap.get();
    NewBitmap();
    TGIFSubImage* first = FImages->GetImage(0);
    // A first frame that covers the whole logical screen is copied as it is, keeping its 8-bit
    // palette bitmap; only the first frame is ever shown here.
    if (first->Left() == 0 && first->Top() == 0 && first->Width() == Width() && first->Height() == Height()) {
        FBitmap->Assign(first->GetBitmap());
    } else {
        // Frames of other tables may follow: the picture keeps true colours.
        FBitmap->SetPixelFormat(pf24bit);
        FBitmap->SetSize(Width(), Height());
        first->Draw(FBitmap->Canvas(), TRect(0, 0, Width(), Height()), false, false);
    }
    return FBitmap.get();
}

void TGIFImage::NewBitmap()
{
    FreeBitmap();
    FBitmap = std::make_unique<TBitmap>();
    // Edits made directly to the bitmap reach the picture's listeners through BitmapChanged.
    FBitmap->OnChange = TNotifyEvent(this, &TGIFImage::BitmapChanged);
}

void TGIFImage::FreeBitmap()
{
    // The painter Draw started may paint into the bitmap.
    StopDraw();
}

TGIFPalette TGIFImage::GetPalette()
{
    // A frame without a table of its own asks the picture, which may ask the first frame again.
    if (FPaletteGuard)
        throw GIFException(gtNoColorTable);
    // The flag is cleared by Guard's destructor on every return and every throw, so only a true
    // re-entry trips it.
    FPaletteGuard = true;
    struct Guard {
        bool& Flag;
        ~Guard() { Flag = false; }
    } guard {FPaletteGuard};
    // The order is: the bitmap's palette, then the cached one, then the web palette when
    // dithering, then the global table, then the first frame's palette; each result found after
    // the bitmap's is cached in FPalette except the first frame's.
    if (FBitmap && !FBitmap->Palette().empty())
        return FBitmap->Palette();
    if (!FPalette.empty())
        return FPalette;
    if (GetDoDither()) {
        FPalette = GIFWebPalette();
        return FPalette;
    }
    if (GetColorMap()->Count() > 0) {
        FPalette = GetColorMap()->ExportPalette();
        return FPalette;
    }
    // A first frame with no local table asks the picture again, and the guard turns that loop into
    // gtNoColorTable.
    if (!Empty())
        return FImages->GetImage(0)->GetPalette();
    return TGIFPalette();
}

void TGIFImage::SetPalette(const TGIFPalette& Palette)
{
    // An empty palette, as passed by Clear and Pack, makes GetPalette work the palette out again
    // on its next call.
    if (Palette == FPalette)
        return;
    FPalette = Palette;
    // The bitmap is only given up, and FPaletteModified set, when its palette differs from the new
    // one.
    if (FBitmap && FBitmap->Palette() != Palette) {
        FreeBitmap();
        FPaletteModified = true;
        Changed();
    }
}

void TGIFImage::AssignTo(TPersistent* Dest)
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        // For an empty picture GetBitmap returns null, and that null is what is passed on.
        bitmap->Assign(GetBitmap());
        return;
    }
    inherited::AssignTo(Dest);
}

// ---------------------------------------------------------------------------------------------------
// Streams and assignment.

void TGIFImage::LoadFromStream(TStream* Stream)
{
    Progress(this, psStarting, 0, false, GIFText(gtLoading));
    struct Budget {
        std::int64_t& Value;
        // The pixel limit only applies while loading: the destructor resets FLoadBudget to
        // INT64_MAX on every exit, including a throw.
        ~Budget() { Value = INT64_MAX; }
    } budget {FLoadBudget};
    try {
        Clear();
        const std::int64_t start = Stream->Position();
        // The budget is set after Clear, so clearing works without the limit.
        FLoadBudget = GIFMaximumPicturePixels;
        try {
            FHeader->LoadFromStream(Stream);
            FImages->LoadFromStream(Stream, this);
            TGIFTrailer trailer(this);
            trailer.LoadFromStream(Stream);
        } catch (...) {
            // A failed load puts the stream back where it started before the exception goes on.
            Stream->SetPosition(start);
            throw;
        }
    } catch (...) {
        // Even a failed load reports an ending and calls Changed, because Clear has already
        // emptied the picture.
        Progress(this, psEnding, 0, true, GIFText(gtLoading));
        Changed();
        throw;
    }
    Progress(this, psEnding, 100, true, GIFText(gtLoading));
    Changed();
}

void TGIFImage::SaveToStream(TStream* Stream)
{
    Progress(this, psStarting, 0, false, GIFText(gtSaving));
    try {
        FHeader->SaveToStream(Stream);
        FImages->SaveToStream(Stream);
        TGIFTrailer trailer(this);
        trailer.SaveToStream(Stream);
    } catch (...) {
        // A failed save reports an ending at 0 percent; saving never calls Changed.
        Progress(this, psEnding, 0, false, GIFText(gtSaving));
        throw;
    }
    Progress(this, psEnding, 100, false, GIFText(gtSaving));
}

void TGIFImage::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    // A null source empties the picture, while assigning the picture to itself does nothing.
    if (!Source) {
        Clear();
        Changed();
        return;
    }
    if (auto* other = dynamic_cast<TGIFImage*>(Source)) {
        AssignFromGIF(other);
        Changed();
        return;
    }
    Clear();
    auto* frame = new TGIFSubImage(this);
    try {
        frame->Assign(Source);
    } catch (...) {
        delete frame;
        throw;
    }
    FImages->Add(frame);
    // A copied frame keeps its place: the logical screen grows to hold it.
    if (frame->Left() + frame->Width() > Width())
        FHeader->SetWidth(frame->Left() + frame->Width());
    if (frame->Top() + frame->Height() > Height())
        FHeader->SetHeight(frame->Top() + frame->Height());
    Changed();
}

void TGIFImage::AssignFromGIF(TGIFImage* Source)
{
    Clear();
    // The copy reports through the source's handlers; this picture's own ones come back afterwards.
    const TGIFWarning ownWarning = OnWarning;
    const TGIFProgressEvent ownProgress = OnProgress;
    OnWarning = Source->OnWarning;
    OnProgress = Source->OnProgress;
    Progress(this, psStarting, 0, false, GIFText(gtCopying));
    try {
        FHeader->Assign(Source->FHeader.get());
        FDrawBackgroundColor = Source->FDrawBackgroundColor;
        // FAnimationSpeed, FReductionBits and FCompression are not copied, so they keep this
        // picture's values.
        FDrawOptions = Source->FDrawOptions;
        FColorReduction = Source->FColorReduction;
        FDitherMode = Source->FDitherMode;
        const int count = Source->FImages->Count();
        for (int i = 0; i < count; ++i) {
            auto* frame = new TGIFSubImage(this);
            try {
                frame->Assign(Source->FImages->GetImage(i));
            } catch (...) {
                delete frame;
                throw;
            }
            FImages->Add(frame);
            // With 4 frames, progress is 25 after the first frame and 100 after the last; a source
            // with no frames never reaches this division.
            Progress(this, psRunning, (i + 1) * 100 / count, false, GIFText(gtCopying));
        }
    } catch (...) {
        Progress(this, psEnding, 0, false, GIFText(gtCopying));
        // The picture's own handlers are put back on failure as well as on success.
        OnWarning = ownWarning;
        OnProgress = ownProgress;
        throw;
    }
    Progress(this, psEnding, 100, false, GIFText(gtCopying));
    OnWarning = ownWarning;
    OnProgress = ownProgress;
}

// ---------------------------------------------------------------------------------------------------
// Clipboard.

void TGIFImage::SaveToClipboardFormat(unsigned& Format, std::vector<std::uint8_t>& Data)
{
    Format = 0;
    Data.clear();
    // An empty picture gives a Format of 0, empty Data and no clipboard write.
    if (Empty())
        return;
    TMemoryStream bitmap;
    // Data holds the composed bitmap as a DIB, while the GIF bytes go straight onto the clipboard
    // under the registered format.
    GetBitmap()->SaveToStream(&bitmap);
    const auto* b = static_cast<const std::uint8_t*>(bitmap.Memory());
    Data.assign(b, b + bitmap.Size());
    Format = CF_DIB;
    TMemoryStream gif;
    SaveToStream(&gif);
    const auto* g = static_cast<const std::uint8_t*>(gif.Memory());
    const unsigned format = GIFClipboardFormat();
    Clipboard()->SetAsHandle(format, std::vector<std::uint8_t>(g, g + gif.Size()));
    if (!Clipboard()->HasFormat(format))
        throw GIFException(gtClipboardFailed);
}

void TGIFImage::LoadFromClipboardFormat(unsigned Format, const std::vector<std::uint8_t>& Data)
{
    const unsigned gifFormat = GIFClipboardFormat();
    if (Format == gifFormat) {
        // With empty Data the bytes are read from the clipboard itself.
        const std::vector<std::uint8_t> bytes = Data.empty() ? Clipboard()->GetAsHandle(Format) : Data;
        TMemoryStream stream;
        if (!bytes.empty())
            stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        LoadFromStream(&stream);
        return;
    }
    if (Format == CF_BITMAP || Format == CF_DIB) {
        TBitmap bitmap;
        if (Data.empty()) {
            Clipboard()->AssignTo(&bitmap);
        } else {
            TMemoryStream stream;
            stream.WriteBuffer(Data.data(), static_cast<std::int64_t>(Data.size()));
            stream.SetPosition(0);
            bitmap.LoadFromStream(&stream);
        }
        // A bitmap becomes a single-frame picture through Assign.
        Assign(&bitmap);
        return;
    }
    throw GIFException(gtUnsupportedClipboardFormat);
}

// ---------------------------------------------------------------------------------------------------
// Unit start-up.

namespace {
int StartupCount = 0;
} // namespace

void InitializeGIFImage()
{
    // Only the first call registers anything; later calls just raise the count.
    if (StartupCount++ > 0)
        return;
    TPicture::RegisterFileFormat("gif", "GIF Image", TGIFImage::StaticClass());
    CF_GIF = TClipboard::RegisterClipboardFormat("GIF Image");
    // The screens this program runs on show true colours: no palette device, no automatic dither.
    PaletteDevice = false;
    DoAutoDither = false;
}

void FinalizeGIFImage()
{
    // Extra calls while the count is 0 are ignored, and only the call that brings the count back
    // to 0 unregisters; after two starts and one finish the format is still registered.
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    FreeGIFExtensionRegistries();
    TPicture::UnregisterGraphicClass(TGIFImage::StaticClass());
}
