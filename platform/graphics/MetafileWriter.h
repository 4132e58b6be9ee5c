#pragma once

// Platform-internal: the metafile file forms. A recording is replayed through a device context onto
// a painter whose paint engine turns every painter call into records of the enhanced (EMF) or the
// old (WMF) file form. The engine reduces the painter's state and shapes to what both forms share
// (device pixels, one pen, one brush, one font, a clip region, a mix mode); the two record writers
// below put them into their own records and object tables.

#include "platform/graphics/Metafile.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPolygon>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

namespace metafile_detail {

// A pen as the file records it (device pixels).
struct TFilePen {
    bool Null = true;
    QColor Color;
    int Width = 1; // 1 for cosmetic pens
    int Style = 0; // PS_SOLID, PS_DASH, ... with end cap and join bits for wide pens
    bool operator==(const TFilePen&) const = default;
};

// The background that dashes, hatches and text leave between their strokes.
struct TFileBackground {
    bool Opaque = false;
    QColor Color = Qt::white;
    bool operator==(const TFileBackground&) const = default;
};

enum class TBrushKind { Null, Solid, Hatched, Pattern };

struct TFileBrush {
    TBrushKind Kind = TBrushKind::Null;
    QColor Color; // Solid and Hatched
    int Hatch = 0; // HS_*
    QImage Pattern; // Pattern: 32-bit, no alpha
    TFileBackground Back; // Hatched: what shows between the hatch lines
    bool operator==(const TFileBrush& other) const
    {
        return Kind == other.Kind && Color == other.Color && Hatch == other.Hatch && Pattern == other.Pattern
            && Back == other.Back;
    }
};

struct TFileFont {
    QString Face;
    int Height = 0; // negative: character height in pixels
    int Width = 0;
    int Escapement = 0; // tenths of a degree, counter-clockwise
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const TFileFont&) const = default;
};

// The paint engine: keeps the painter's state, turns shapes into device pixels and hands them to
// the record writer with the attributes each one needs.
class TMetafileRecordWriter : public QPaintEngine {
public:
    TMetafileRecordWriter(int width, int height);
    ~TMetafileRecordWriter() override;

    bool begin(QPaintDevice* device) override;
    bool end() override;
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override;

    void drawRects(const QRect* rects, int rectCount) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawLines(const QLine* lines, int lineCount) override;
    void drawLines(const QLineF* lines, int lineCount) override;
    void drawEllipse(const QRectF& r) override;
    void drawEllipse(const QRect& r) override;
    void drawPath(const QPainterPath& path) override;
    void drawPoints(const QPointF* points, int pointCount) override;
    void drawPoints(const QPoint* points, int pointCount) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(
        const QRectF& r, const QImage& pm, const QRectF& sr, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;

    // The whole file once the drawing has ended.
    virtual QByteArray Finish() = 0;

    int PictureWidth() const { return width_; }
    int PictureHeight() const { return height_; }

protected:
    // Record writers. Before a shape is written the engine selects the pen and brush it needs (a
    // null one where the shape has none), the clip, the mix mode, the background and the fill mode.
    virtual void SelectPen(const TFilePen& pen) = 0;
    virtual void SelectBrush(const TFileBrush& brush) = 0;
    virtual void SelectFont(const TFileFont& font) = 0;
    // No value: no clip.
    virtual void SelectClip(const std::optional<QRegion>& clip) = 0;
    virtual void SetRop2(int rop2) = 0;
    virtual void SetBackground(const TFileBackground& background) = 0;
    virtual void SetPolyFillMode(int mode) = 0;
    virtual void SetTextColor(const QColor& color) = 0;

    // Closed polygons, filled with the brush and outlined with the pen.
    virtual void Polygons(const std::vector<QPolygon>& polygons) = 0;
    // Open lines with the pen (the last point of each is left out, as lines end).
    virtual void Polylines(const std::vector<QPolygon>& lines) = 0;
    // The shapes' boxes leave out their right and bottom edge.
    virtual void Rectangle(const QRect& box) = 0;
    virtual void Ellipse(const QRect& box) = 0;
    virtual void Pixel(const QPoint& p, const QColor& color) = 0;
    // Text from its baseline start; dx holds the advance of every character.
    virtual void Text(
        const QPoint& reference, const QString& text, const std::vector<int>& dx, const QRect& bounds)
        = 0;
    // The image stretched into dest; opacity 0..255 with the image's own alpha when it has one.
    virtual void Image(const QRect& dest, const QImage& image, int opacity, int rop) = 0;

    // After a writer resets the player's state itself (WMF clips restore saved states), everything
    // is selected and set again before the next shape.
    void ForgetWrittenState();

private:
    struct Written;
    void Sync(bool withPen, bool withBrush);
    QPoint Device(const QPointF& p) const;
    QPolygon DevicePolygon(const QPolygonF& polygon) const;
    TFilePen CurrentPen() const;
    TFileBrush CurrentBrush() const;
    std::optional<QRegion> DeviceClip() const;
    bool PenIsNull() const;
    bool BrushIsNull() const;
    bool Rotated() const;
    void ApplyClip(Qt::ClipOperation operation, const QRegion& region);
    void DrawPolygonF(const QPolygonF& polygon, PolygonDrawMode mode);

    int width_;
    int height_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
    Qt::BGMode backgroundMode_ = Qt::TransparentMode;
    QBrush background_;
    double opacity_ = 1.0;
    bool clipEnabled_ = false;
    std::optional<QRegion> clip_;
    std::unique_ptr<Written> written_;
};

// The two file forms.
std::unique_ptr<TMetafileRecordWriter> CreateEnhancedWriter(int width, int height);
std::unique_ptr<TMetafileRecordWriter> CreateOldFormatWriter(int width, int height);

// The GDI mix mode of a composition mode of the device context (R2_COPYPEN for plain drawing).
int CompositionRop2(QPainter::CompositionMode mode);
// The ternary raster operation of an image drawn with the composition mode (SRCCOPY for plain).
int CompositionRop3(QPainter::CompositionMode mode);

// Little-endian record building.
class TRecordBytes {
public:
    void U8(unsigned v) { bytes_.append(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I16(int v) { U16(static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)))); }
    void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v);
    void Color(const QColor& c) { U32(ColorRef(c)); }
    void Raw(const QByteArray& b) { bytes_.append(b); }
    void Zeros(int n) { bytes_.append(QByteArray(n, '\0')); }
    void PadTo(int multiple)
    {
        while (bytes_.size() % multiple)
            U8(0);
    }
    void PutU32(int offset, std::uint32_t v);
    int Size() const { return static_cast<int>(bytes_.size()); }
    const QByteArray& Bytes() const { return bytes_; }

    static std::uint32_t ColorRef(const QColor& c)
    {
        return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8)
            | (static_cast<std::uint32_t>(c.blue()) << 16);
    }

private:
    QByteArray bytes_;
};

// A device-independent bitmap of the image: information header (40 bytes), then the rows
// bottom-up, 24 bits per pixel (or 32 with premultiplied alpha).
QByteArray DibHeader(int width, int height, int bitsPerPixel, int imageBytes);
QByteArray DibBits(const QImage& image, int bitsPerPixel);

} // namespace metafile_detail

// Replays the recording onto the context with the state a new context has, its picture
// (0, 0, width, height) mapped onto the device rectangle.
void PlayMetafileRecording(
    TDeviceContext& dc, const TMetafileRecording& recording, int width, int height, const TRect& deviceRect);

// The metafile's calls as a file of its form (TMetafile::Enhanced): EMF or WMF with a placeable
// header. The picture's coordinates are its pixels at 96 pixels per inch.
QByteArray WriteMetafileFile(const TMetafile& metafile);
