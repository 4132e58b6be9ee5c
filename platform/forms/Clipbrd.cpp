/*
 * Gives the application one clipboard object over the Qt clipboard. Text and pictures pass
 * straight through QClipboard; pictures are first drawn into a bitmap and are converted pixel by
 * pixel on the way back. Custom formats receive a numeric id from a name registry, and their bytes
 * are stored under a MIME type built from that id. Storing raw bytes keeps whatever the clipboard
 * already held and adds the new format beside it. Clipboard creates the object on first use, and
 * FinalizeClipboard deletes it.
 */
#include "platform/forms/Clipbrd.h"

#include "platform/forms/QtForms.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <map>

namespace {
// Names of registered formats mapped to their ids; allocated once and never freed.
std::map<std::string, unsigned>& Formats()
{
    static std::map<std::string, unsigned>* formats = new std::map<std::string, unsigned>();
    return *formats;
}

// Each custom id is carried under its own MIME type, so any format number is found again under the
// same name.
QString MimeOf(unsigned format)
{
    return QString("application/x-kelvanor-format-%1").arg(format);
}

TClipboard* gClipboard = nullptr;
} // namespace

KELVANOR_CLASS_IMPL(TClipboard)

AnsiString TClipboard::AsText() const
{
    return FromQ(QGuiApplication::clipboard()->text());
}

void TClipboard::SetAsText(const AnsiString& value)
{
    QGuiApplication::clipboard()->setText(ToQ(value));
}

void TClipboard::Assign(TPersistent* source)
{
    // A picture is reduced to its graphic; anything else goes to the base Assign.
    TGraphic* graphic = dynamic_cast<TGraphic*>(source);
    if (auto pic = dynamic_cast<TPicture*>(source))
        graphic = pic->Graphic();
    if (!graphic) {
        TPersistent::Assign(source);
        return;
    }
    // Drawing into a bitmap turns any graphic type into pixels that BitmapToQImage can convert.
    TBitmap bmp;
    bmp.SetSize(graphic->Width(), graphic->Height());
    bmp.Canvas()->Draw(0, 0, graphic);
    QGuiApplication::clipboard()->setImage(BitmapToQImage(&bmp));
}

void TClipboard::AssignTo(TPersistent* dest)
{
    // An empty clipboard gives a null image, which sends the request to the base AssignTo.
    QImage img = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    TBitmap* bmp = dynamic_cast<TBitmap*>(dest);
    if (auto pic = dynamic_cast<TPicture*>(dest))
        bmp = pic->Bitmap();
    if (!bmp || img.isNull()) {
        TPersistent::AssignTo(dest);
        return;
    }
    bmp->SetSize(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        std::uint8_t* dst = bmp->ScanLine(y);
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Each pixel is written as blue, green, red in 4 bytes; the fourth byte is left as SetSize
        // made it.
        for (int x = 0; x < img.width(); ++x) {
            dst[x * 4] = static_cast<std::uint8_t>(qBlue(src[x]));
            dst[x * 4 + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
            dst[x * 4 + 2] = static_cast<std::uint8_t>(qRed(src[x]));
        }
    }
}

bool TClipboard::HasFormat(unsigned format) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    // Text and both bitmap formats map to Qt's own checks; any other number is looked up under its
    // MIME type.
    switch (format) {
    case CF_TEXT: return data->hasText();
    case CF_BITMAP:
    case CF_DIB: return data->hasImage();
    default: return data->hasFormat(MimeOf(format));
    }
}

unsigned TClipboard::RegisterClipboardFormat(const AnsiString& name)
{
    // Lookup ignores case, so differently cased spellings of a name share one id.
    std::string key = name.LowerCase().str();
    auto it = Formats().find(key);
    if (it != Formats().end())
        return it->second;
    // Ids count up from 0xC000 in order of registration: the first name gets 0xC000 and the second
    // 0xC001.
    unsigned id = 0xC000 + static_cast<unsigned>(Formats().size());
    Formats()[key] = id;
    return id;
}

void TClipboard::SetAsHandle(unsigned format, const std::vector<std::uint8_t>& data)
{
    // A format is added beside those already there (a picture is put there as bitmap and in its
    // own format); only Clear, text and pictures replace the whole clipboard.
    auto* mime = new QMimeData();
    // Qt's internal image type is skipped and the image is set again through setImageData, so the
    // picture survives in a form Qt recognizes.
    if (const QMimeData* old = QGuiApplication::clipboard()->mimeData()) {
        for (const QString& f : old->formats())
            if (f != QLatin1String("application/x-qt-image"))
                mime->setData(f, old->data(f));
        if (old->hasImage())
            mime->setImageData(old->imageData());
        if (old->hasText())
            mime->setText(old->text());
    }
    mime->setData(MimeOf(format),
        QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
}

std::vector<std::uint8_t> TClipboard::GetAsHandle(unsigned format) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(MimeOf(format)))
        return {};
    QByteArray bytes = data->data(MimeOf(format));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void TClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

TClipboard* Clipboard()
{
    // Created on first call, so it is made only after the Qt application object is in use.
    if (!gClipboard)
        gClipboard = new TClipboard();
    return gClipboard;
}

void FinalizeClipboard()
{
    // Resetting the pointer lets a later Clipboard call create a new object.
    delete gClipboard;
    gClipboard = nullptr;
}
