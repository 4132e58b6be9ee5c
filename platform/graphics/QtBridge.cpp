/*
 * Converts the program's text, colours, fonts and bitmaps to and from Qt's, and keeps a paletted
 * bitmap's index rows and its 32-bit drawing surface in step. Text maps byte by byte through
 * Windows-1252, except strings holding the 0x81 name escape, which go through UTF-16 so escaped
 * characters come back whole. Paletted pixels convert lazily: SyncSurface expands indexes into
 * surface and SyncDib maps surface pixels back to their nearest palette entries. Each returns at
 * once when its current flag is already set, and sets it when done. A QGuiApplication is created
 * only when none exists, and only that one is deleted.
 */
#include "platform/graphics/QtBridge.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

// Any 0x81 byte sends the text through ToUtf16, which decodes escapes and surrogate pairs. A 0x81
// byte that starts no valid escape still maps by the code page there, so both paths agree on plain
// text.
QString ToQString(const AnsiString& text)
{
    // A file name may carry characters outside the code page (see AnsiString::FromUtf8Name).
    if (text.str().find('\x81') != std::string::npos) {
        const std::u16string units = text.ToUtf16();
        // QChar holds one UTF-16 unit, so the units are taken as a QChar array of the same length.
        return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
    }
    QString result;
    result.reserve(text.Length());
    for (unsigned char c : text.str())
        result.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(c))));
    return result;
}

// Each UTF-16 unit becomes one byte, and no escapes are written. A unit outside the code page
// becomes '?', so a surrogate pair yields two '?' bytes.
AnsiString FromQString(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes.push_back(static_cast<char>(UnicodeToCp1252(c.unicode())));
    return AnsiString(std::move(bytes));
}

QColor ToQColor(TColor color)
{
    TColor rgb = ColorToRGB(color);
    // The result is always opaque because only red, green and blue are taken.
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

QFont MakeQFont(const TLogFont& lf, double pixelHeight)
{
    QFont f(ToQString(MapFontFaceName(lf.FaceName)));
    // Metrics must not depend on the machine: no hinting, no kerning, exact pixel sizes.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    f.setStyleStrategy(lf.Quality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferDefault);
    // A weight of 0 means normal. Weights are clamped to 100..900 before being cast to
    // QFont::Weight.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(lf.Weight == 0 ? FW_NORMAL : lf.Weight, 100, 900)));
    f.setItalic(lf.Italic);
    f.setUnderline(lf.Underline);
    f.setStrikeOut(lf.StrikeOut);
    int px;
    if (pixelHeight < 0) {
        // Rounds half up: a height of -12.5 gives 13 px.
        px = static_cast<int>(std::floor(-pixelHeight + 0.5));
    } else if (pixelHeight > 0) {
        // A cell height: scale the character height so that ascent + descent fit it.
        f.setPixelSize(100);
        QFontMetricsF fm(f);
        double cell = fm.ascent() + fm.descent();
        px = static_cast<int>(std::floor(pixelHeight * 100.0 / (cell > 0 ? cell : 100.0) + 0.5));
    } else {
        px = 16;
    }
    // Never below 1 px, even for a tiny or rounded-away height.
    f.setPixelSize(std::max(1, px));
    // The stretch percentage is the requested width over the average width at this size. For
    // example, width 5 against an average of 10 gives 50.
    if (lf.Width > 0) {
        QFontMetricsF fm(f);
        double avg = fm.averageCharWidth();
        if (avg > 0)
            f.setStretch(std::clamp(static_cast<int>(lf.Width * 100.0 / avg + 0.5), 1, 4000));
    }
    return f;
}

// ---------------------------------------------------------------------------------------------------

namespace {
// Returns the palette entry with the smallest squared RGB distance. The earliest entry wins ties,
// and the search stops at an exact match. An empty palette yields 0.
int NearestIndex(const std::vector<TColor>& palette, QRgb c)
{
    int best = 0;
    long bestDist = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        TColor p = ColorToRGB(palette[i]);
        long dr = GetRValue(p) - qRed(c), dg = GetGValue(p) - qGreen(c), db = GetBValue(p) - qBlue(c);
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
            if (d == 0)
                break;
        }
    }
    return best;
}
} // namespace

// Rows are read top-down. At 4 bits the high nibble is the left pixel; at 1 bit the most
// significant bit is the leftmost pixel. An index past the palette's end paints black.
void TBitmapImage::SyncSurface()
{
    if (surfaceCurrent || !Paletted())
        return;
    const int stride = DibStride();
    std::vector<QRgb> colors(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        TColor c = ColorToRGB(palette[i]);
        colors[i] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = dib.data() + static_cast<std::size_t>(y) * stride;
        QRgb* out = reinterpret_cast<QRgb*>(surface.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int index;
            if (bitsPerPixel == 8)
                index = row[x];
            else if (bitsPerPixel == 4)
                index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
            else
                index = (row[x / 8] >> (7 - (x & 7))) & 1;
            out[x] = index < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(index)]
                                                             : qRgb(0, 0, 0);
        }
    }
    surfaceCurrent = true;
}

// The buffer is rebuilt from zero because 4- and 1-bit pixels are ORed into shared bytes. At 1 bit
// only the index's lowest bit is stored.
void TBitmapImage::SyncDib()
{
    if (dibCurrent || !Paletted())
        return;
    const int stride = DibStride();
    dib.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    // Drawing repeats few colours: remember the last match.
    QRgb lastColor = 0;
    int lastIndex = -1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib.data() + static_cast<std::size_t>(y) * stride;
        const QRgb* in = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The alpha byte is masked off, so matching and caching look at RGB only.
            QRgb c = in[x] & 0xFFFFFF;
            // Runs of one colour reuse the previous index instead of searching the palette again.
            int index = (lastIndex >= 0 && c == lastColor) ? lastIndex : NearestIndex(palette, c);
            lastColor = c;
            lastIndex = index;
            if (bitsPerPixel == 8)
                row[x] = static_cast<std::uint8_t>(index);
            else if (bitsPerPixel == 4)
                row[x / 2] |= static_cast<std::uint8_t>((index & 0x0F) << ((x & 1) ? 0 : 4));
            else if (index & 1)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
    }
    dibCurrent = true;
}

QImage BitmapToQImage(TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return QImage();
    // Pending drawing on the canvas's context is flushed first, so the pixels read are final.
    if (bitmap->Canvas()->HandleAllocated())
        bitmap->Canvas()->Handle()->Flush();
    TBitmapImage& img = bitmap->Image();
    img.SyncSurface();
    // copy() gives the caller pixels that later drawing on the bitmap cannot change.
    return img.surface.convertToFormat(QImage::Format_RGB32).copy();
}

void QImageToBitmap(const QImage& image, TBitmap* bitmap)
{
    if (!bitmap)
        return;
    if (image.isNull()) {
        bitmap->SetSize(0, 0);
        return;
    }
    // Any format other than 24-bit, paletted ones included, becomes 32-bit.
    if (bitmap->PixelFormat() != pf24bit)
        bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(image.width(), image.height());
    QImage converted = image.convertToFormat(
        bitmap->PixelFormat() == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32);
    // Each row copies the shorter of the two row lengths, so neither buffer is overrun.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(converted.constScanLine(y),
            std::min<qsizetype>(converted.bytesPerLine(), bitmap->BytesPerScanLine()), bitmap->ScanLine(y));
}

namespace {
QGuiApplication* ownApplication = nullptr;
}

void InitializeGraphicsApplication()
{
    // An existing application is used as it is and is never owned or deleted here.
    if (QCoreApplication::instance())
        return;
    // Static storage is used because QGuiApplication keeps argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "kelvanor";
    static char* argv[] = {name, nullptr};
    ownApplication = new QGuiApplication(argc, argv);
}

void FinalizeGraphicsApplication()
{
    // Deleting a null pointer does nothing when the application was not created here.
    delete ownApplication;
    ownApplication = nullptr;
}
