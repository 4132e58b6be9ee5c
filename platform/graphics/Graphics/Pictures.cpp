// PNG pictures, the picture container and the registry of picture formats.

#include "platform/graphics/Graphics.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Graphics/Internals.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/QtBridge.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// PNG pictures (read and written by the toolkit), kept as 32-bit bitmaps.

class TPngImage : public TBitmap {
    KELVANOR_CLASS(TPngImage, TBitmap)
public:
    // Reads from the stream's position to its end and decodes that as PNG. A failed decode throws
    // before QImageToBitmap, so the bitmap keeps its old content and no change is reported.
    void LoadFromStream(TStream* stream) override
    {
        std::vector<std::uint8_t> data = ReadRest(stream);
        QImage img;
        if (!img.loadFromData(data.data(), static_cast<int>(data.size()), "PNG"))
            throw EInvalidGraphic("PNG image is not valid");
        QImageToBitmap(img, this);
        Changed();
    }
    // Encodes into an in-memory buffer first, then writes all the bytes to the stream in one call.
    void SaveToStream(TStream* stream) override
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BitmapToQImage(this).save(&buffer, "PNG");
        stream->WriteBuffer(bytes.constData(), bytes.size());
    }
};

KELVANOR_CLASS_IMPL(TPngImage)

// ---------------------------------------------------------------------------------------------------
// Picture container and format registry.

namespace {
// One registered format: an extension without the dot, the description shown in the filter, and
// the class created for that extension.
struct FileFormat {
    AnsiString extension;
    AnsiString description;
    TGraphicClass graphicClass;
};

// A function-local static, built on first use, so registration works no matter when it is first
// called.
std::vector<FileFormat>& Formats()
{
    static std::vector<FileFormat> formats; // filled by InitializeGraphics
    return formats;
}

// Returns the text after the last dot, provided that dot comes after the last slash or backslash.
// For example, "dir.v1/photo.PNG" gives "PNG", while "dir.v1/readme" and "a/b." give an empty
// string.
AnsiString ExtensionOf(const AnsiString& fileName)
{
    const std::string& s = fileName.str();
    std::size_t slash = s.find_last_of("/\\");
    std::size_t dot = s.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return AnsiString();
    return AnsiString(s.substr(dot + 1));
}
} // namespace

KELVANOR_CLASS_IMPL(TPicture)

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Extensions are compared ignoring case. Re-registering one replaces its description and class in
// place and keeps its position in the filter, so each extension is listed at most once.
void TPicture::RegisterFileFormat(
    const AnsiString& extension, const AnsiString& description, TGraphicClass graphicClass)
{
    for (FileFormat& f : Formats()) {
        if (f.extension.CompareIC(extension) == 0) {
            f.description = description;
            f.graphicClass = graphicClass;
            return;
        }
    }
    Formats().push_back({extension, description, graphicClass});
}

// Removes every extension mapped to the class, for example both "jpg" and "jpeg".
void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass)
{
    auto& f = Formats();
    f.erase(std::remove_if(
                f.begin(), f.end(), [&](const FileFormat& x) { return x.graphicClass == graphicClass; }),
        f.end());
}

// The comparison ignores case. Returns null for an unknown extension, including the empty one
// ExtensionOf returns for a name without an extension.
TGraphicClass TPicture::FindFileFormat(const AnsiString& extension)
{
    for (const FileFormat& f : Formats())
        if (f.extension.CompareIC(extension) == 0)
            return f.graphicClass;
    return nullptr;
}

// Builds an "All" entry first, followed by one description|mask pair per format. With bmp and png
// registered, the result is "All (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|Portable Network
// Graphics (*.png)|*.png".
AnsiString TPicture::GraphicFilter()
{
    AnsiString all, each, masks;
    for (const FileFormat& f : Formats()) {
        AnsiString mask = AnsiString("*.") + f.extension;
        if (!masks.IsEmpty())
            masks += ";";
        masks += mask;
        each += AnsiString("|") + f.description + " (" + mask + ")|" + mask;
    }
    all = AnsiString("All (") + masks + ")|" + masks;
    return all + each;
}

void TPicture::GraphicChanged(TObject*)
{
    Changed();
}
void TPicture::Changed()
{
    OnChange(this);
}

// Keeps its own copy: a new object of value's class, filled by Assign. If that class does not
// create a TGraphic, the object is deleted and EInvalidGraphic is thrown, leaving the current
// graphic in place. Null clears the graphic.
void TPicture::SetGraphic(TGraphic* value)
{
    if (value == graphic_.get())
        return;
    std::unique_ptr<TGraphic> next;
    if (value) {
        TPersistent* made = value->ClassType()->CreatePersistent();
        next.reset(dynamic_cast<TGraphic*>(made));
        if (!next) {
            delete made;
            throw EInvalidGraphic(AnsiString("Cannot copy a picture of class ") + value->ClassName());
        }
        next->Assign(value);
        // Only the copy is hooked, so changes to it are reported as this picture's OnChange.
        next->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    }
    graphic_ = std::move(next);
    Changed();
}

// When there is no graphic, or it is not a TBitmap, it is replaced by a new empty bitmap. The
// previous graphic is discarded and a change is reported.
TBitmap* TPicture::Bitmap()
{
    auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
    if (!bitmap) {
        graphic_ = std::make_unique<TBitmap>();
        graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
        bitmap = static_cast<TBitmap*>(graphic_.get());
        Changed();
    }
    return bitmap;
}

void TPicture::SetBitmap(TBitmap* value)
{
    SetGraphic(value);
}

int TPicture::Width() const
{
    return graphic_ ? graphic_->Width() : 0;
}
int TPicture::Height() const
{
    return graphic_ ? graphic_->Height() : 0;
}

// The class is chosen from the extension alone. The new graphic replaces the old one only after it
// has loaded; if LoadFromFile throws, made frees it and the picture keeps its graphic.
void TPicture::LoadFromFile(const AnsiString& fileName)
{
    AnsiString ext = ExtensionOf(fileName);
    TGraphicClass cls = FindFileFormat(ext);
    if (!cls)
        throw EInvalidGraphic(AnsiString("Unknown picture file extension (.") + ext + ")");
    std::unique_ptr<TPersistent> made(cls->CreatePersistent());
    auto* graphic = dynamic_cast<TGraphic*>(made.get());
    if (!graphic)
        throw EInvalidGraphic(AnsiString("Unknown picture file extension (.") + ext + ")");
    graphic->LoadFromFile(fileName);
    // Ownership passes from made to graphic_ exactly once.
    made.release();
    graphic_.reset(graphic);
    graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    Changed();
}

void TPicture::SaveToFile(const AnsiString& fileName)
{
    // With no graphic, nothing is saved.
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

void TPicture::Assign(TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
        SetGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
    } else {
        inherited::Assign(source);
    }
}

void InitializeGraphics()
{
    // Returns at once when any format is already registered, so repeated calls add nothing.
    if (!Formats().empty())
        return;
    TPicture::RegisterFileFormat("bmp", "Bitmaps", TBitmap::StaticClass());
    TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass());
    TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass());
    TPicture::RegisterFileFormat("png", "Portable Network Graphics", TPngImage::StaticClass());
    TPicture::RegisterFileFormat("emf", "Enhanced Metafiles", TMetafile::StaticClass());
    TPicture::RegisterFileFormat("wmf", "Metafiles", TMetafile::StaticClass());
}

void FinalizeGraphics()
{
    // An empty list lets a later InitializeGraphics register the defaults again.
    Formats().clear();
}
