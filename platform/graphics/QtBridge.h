#pragma once

// Platform-internal: how the drawing stack sits on Qt. Only code below platform/ includes this.

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Graphics.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct TFontTexts;

// The drawing state a device context keeps (saved and restored as a whole).
struct TDCState {
    TGdiPen pen;
    HPEN penHandle = nullptr;
    TGdiBrush brush;
    HBRUSH brushHandle = nullptr;
    TGdiFont font;
    HFONT fontHandle = nullptr;
    TColor bkColor = clWhite;
    TColor textColor = clBlack;
    int bkMode = OPAQUE;
    int textAlign = 0;
    int charExtra = 0;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int stretchMode = BLACKONWHITE;
    TColor dcPenColor = clBlack;
    TColor dcBrushColor = clWhite;
    TPoint brushOrg;
    int mapMode = MM_TEXT;
    TPoint windowOrg;
    TPoint viewportOrg;
    TSize windowExt {1, 1};
    TSize viewportExt {1, 1};
    TPoint position;
    bool hasClip = false;
    QRegion clip;
    bool pathOpen = false;
    bool pathReady = false;
    QPainterPath path;
};

// The surface of a device context and what its painter has been given already.
struct TDCTarget {
    QImage* image = nullptr;
    QPainter* external = nullptr;
    std::unique_ptr<QPainter> own;
    int width = 0;
    int height = 0;
    int ppi = ScreenPixelsPerInch;

    // What the painter has been given already; cleared whenever the matching state changes.
    bool penApplied = false;
    bool brushApplied = false;
    bool clipApplied = false;
    bool compositionApplied = false;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    std::optional<QFont> font;
    std::optional<QFontMetrics> metrics;
    QString fontKey; // the whole description of font, for the widths measured on other threads
    // What the texts measured or drawn in font need again (width, glyphs), by the texts' own bytes:
    // shared by every context of the application thread that uses the same font, so that a label
    // measured or drawn once is not converted, looked up by a combined key or shaped again. None for
    // fonts built on other threads.
    std::shared_ptr<TFontTexts> texts;

    const uchar* paintedBits = nullptr; // the pixels the own painter began on
    QPolygon pending; // batched LineTo chain in device units
    bool hasPending = false;

    bool HasSurface() const { return image != nullptr || external != nullptr; }
    QPainter* Painter()
    {
        if (external)
            return external;
        if (!image || image->isNull())
            return nullptr;
        // A painter draws into the pixels it began on. Should the image have been copied since (its
        // pixels shared with a copy taken meanwhile, or moved by a write beside the painter), a new
        // painter takes the image's own pixels again, and a copy keeps what it was given.
        if (own && (image->constBits() != paintedBits || !image->isDetached()))
            EndPainter();
        if (!own) {
            own = std::make_unique<QPainter>(image);
            paintedBits = image->constBits();
            own->setRenderHint(QPainter::Antialiasing, false);
            own->setRenderHint(QPainter::SmoothPixmapTransform, false);
            penApplied = brushApplied = clipApplied = compositionApplied = false;
        }
        return own.get();
    }
    void EndPainter()
    {
        own.reset();
        penApplied = brushApplied = clipApplied = compositionApplied = false;
    }
    void Release()
    {
        EndPainter();
        hasPending = false;
        pending.clear();
    }
    void InvalidateAll()
    {
        penApplied = brushApplied = clipApplied = compositionApplied = false;
        font.reset();
        metrics.reset();
    }
};

QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);
// The RGB of the colour (system colours resolved), opaque.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// A device context drawing on an image that the caller owns and keeps alive (and does not copy or
// resize while the context exists). The caller frees the context with delete.
HDC CreateImageDC(QImage* image);
// A device context drawing with a painter that the caller has begun on a widget, printer or image;
// width and height give the surface in device pixels. The painter's own state is left alone except
// for the attributes each primitive sets.
HDC CreatePainterDC(QPainter* painter, int width, int height, int pixelsPerInch = ScreenPixelsPerInch);
// The image a context draws on, null for painter and recording contexts. Pending lines are drawn
// first so the pixels are final.
QImage* DCImage(HDC dc);

// Draws an image with its own alpha (source-over) into a rectangle of logical units, clipped.
void DrawImageOnDC(HDC dc, const TRect& dest, const QImage& image);

// The font the device context uses for a description (face mapped, height in device pixels).
QFont MakeQFont(const TLogFont& font, double pixelHeight);

// The pixels of a bitmap. 24- and 32-bit bitmaps draw directly in their pixel memory; 1/4/8-bit
// bitmaps keep their palette indexes in dib and draw on a 32-bit working copy, converted when the
// other side is asked for.
struct TBitmapImage {
    QImage surface; // Format_RGB32 or Format_BGR888
    std::vector<std::uint8_t> dib; // palette formats: rows top-down, 4-byte aligned
    std::vector<TColor> palette;
    int bitsPerPixel = 32;
    int width = 0;
    int height = 0;
    bool surfaceCurrent = true; // surface holds the latest pixels
    bool dibCurrent = true; // dib holds the latest pixels (palette formats)

    int DibStride() const { return ((width * bitsPerPixel + 31) / 32) * 4; }
    bool Paletted() const { return bitsPerPixel <= 8; }
    // Brings the surface up to date (expanding palette indexes) before drawing or reading.
    void SyncSurface();
    // Brings dib up to date (nearest palette entry) before scan-line access.
    void SyncDib();
};

// The bitmap as a 32-bit image (a copy), for the toolkit and for drawing.
QImage BitmapToQImage(TBitmap* bitmap);
// Replaces the bitmap's pixels by the image (32 bits per pixel, or 24 when the bitmap is 24-bit).
void QImageToBitmap(const QImage& image, TBitmap* bitmap);
