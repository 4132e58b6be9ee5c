// The enhanced metafile form (EMF): a header record, the drawing records with an object table of
// numbered handles, and an end record. Coordinates are the picture's pixels; the reference device
// has 96 pixels per inch.

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/MetafileWriter.h"

#include <algorithm>
#include <cmath>

namespace metafile_detail {
namespace {

// Record type numbers, written as the first 32-bit word of each record.
enum : unsigned {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_ALPHABLEND = 114,
};

// A stock object is selected by its stock index with this high bit set, as Replace does for handle
// 0.
constexpr std::uint32_t StockObject = 0x80000000u;
constexpr std::uint32_t EmfSignature = 0x464D4520u; // " EMF"
// The header fields written in Finish add up to exactly 108 bytes.
constexpr int HeaderSize = 108;
// The reference device: 960 x 480 pixels on 254 x 127 mm, 96 pixels per inch exactly.
constexpr int ReferenceWidth = 960;
// With ScreenPixelsPerInch at 96, the millimetre fields in Finish come to 960 * 254 / 96 / 10 =
// 254 and 127, and the micrometre fields to 254000 and 127000.
constexpr int ReferenceHeight = 480;

// A single point outside the signed 16-bit range forces the 32-bit form for the whole record; an
// empty list counts as fitting.
bool Fits16(const std::vector<QPolygon>& polygons)
{
    for (const QPolygon& poly : polygons)
        for (const QPoint& p : poly)
            if (p.x() < -32768 || p.x() > 32767 || p.y() < -32768 || p.y() > 32767)
                return false;
    return true;
}

QRect Bounds(const std::vector<QPolygon>& polygons)
{
    // The default-constructed empty rectangle adds nothing to the union, so the result is the box
    // around all points.
    QRect bounds;
    for (const QPolygon& poly : polygons)
        bounds |= poly.boundingRect();
    return bounds;
}

class TEnhancedWriter : public TMetafileRecordWriter {
public:
    TEnhancedWriter(int width, int height)
        : TMetafileRecordWriter(width, height)
    {
        // Text is placed by its baseline start, as the painter places it.
        Begin(EMR_SETTEXTALIGN);
        // Written in the constructor, so it comes before every drawing record.
        out_.U32(TA_BASELINE | TA_LEFT);
        End();
    }

    QByteArray Finish() override
    {
        // The end record is written before the header is built, so the size and record count below
        // include it. Its last value repeats the record's own length: 20 bytes, made of two header
        // words and three values.
        Begin(EMR_EOF);
        out_.U32(0); // no palette
        out_.U32(16);
        out_.U32(20);
        End();

        const int width = PictureWidth(), height = PictureHeight();
        TRecordBytes h;
        h.U32(EMR_HEADER);
        h.U32(HeaderSize);
        // The bounds are inclusive: a picture 200 pixels wide spans 0 to 199.
        h.I32(0); // bounds in pixels, inclusive
        h.I32(0);
        h.I32(width - 1);
        h.I32(height - 1);
        h.I32(0); // frame in hundredths of a millimetre, inclusive
        h.I32(0);
        // Example: 200 pixels at 96 per inch gives 200 * 2540 / 96 = 5291.67, rounded to 5292,
        // minus 1 for the inclusive end, so 5291.
        h.I32(static_cast<int>(std::lround(width * 2540.0 / ScreenPixelsPerInch)) - 1);
        h.I32(static_cast<int>(std::lround(height * 2540.0 / ScreenPixelsPerInch)) - 1);
        h.U32(EmfSignature);
        h.U32(0x10000);
        // The size counts the header and every record; the record count adds 1 for the header
        // record itself.
        h.U32(static_cast<std::uint32_t>(HeaderSize + out_.Size()));
        h.U32(static_cast<std::uint32_t>(records_ + 1));
        // The handle count includes index 0, which is always reserved, hence maxHandle_ + 1.
        h.U16(static_cast<unsigned>(maxHandle_ + 1));
        h.U16(0);
        h.U32(0); // no description
        h.U32(0);
        h.U32(0); // no palette
        h.I32(ReferenceWidth);
        h.I32(ReferenceHeight);
        h.I32(ReferenceWidth * 254 / ScreenPixelsPerInch / 10);
        h.I32(ReferenceHeight * 254 / ScreenPixelsPerInch / 10);
        h.U32(0); // no pixel format
        h.U32(0);
        h.U32(0); // no OpenGL
        h.I32(ReferenceWidth * 25400 / ScreenPixelsPerInch); // micrometres
        h.I32(ReferenceHeight * 25400 / ScreenPixelsPerInch);
        QByteArray file = h.Bytes();
        file.append(out_.Bytes());
        return file;
    }

protected:
    void SelectPen(const TFilePen& pen) override
    {
        int handle = 0;
        // A null pen takes no handle; handle 0 makes Replace select the stock NULL_PEN.
        if (!pen.Null) {
            handle = NewHandle();
            // Geometric pens need the extended create record; the others use the plain pen record.
            if (pen.Style & PS_GEOMETRIC) {
                Begin(EMR_EXTCREATEPEN);
                out_.U32(static_cast<std::uint32_t>(handle));
                out_.U32(0); // no brush bitmap
                out_.U32(0);
                out_.U32(0);
                out_.U32(0);
                out_.U32(static_cast<std::uint32_t>(pen.Style));
                out_.U32(static_cast<std::uint32_t>(pen.Width));
                out_.U32(BS_SOLID);
                out_.Color(pen.Color);
                out_.U32(0);
                out_.U32(0); // no style entries
                End();
            } else {
                Begin(EMR_CREATEPEN);
                out_.U32(static_cast<std::uint32_t>(handle));
                out_.U32(static_cast<std::uint32_t>(pen.Style));
                out_.I32(pen.Width);
                out_.I32(0);
                out_.Color(pen.Color);
                End();
            }
        }
        Replace(pen_, handle, NULL_PEN);
    }

    void SelectBrush(const TFileBrush& brush) override
    {
        int handle = 0;
        if (brush.Kind == TBrushKind::Pattern) {
            handle = NewHandle();
            // The pattern travels as a 24-bit DIB: the bitmap header is placed at offset 32, right
            // after the eight 32-bit fields of the record, and the bits follow it.
            const QByteArray bits = DibBits(brush.Pattern, 24);
            const QByteArray header
                = DibHeader(brush.Pattern.width(), brush.Pattern.height(), 24, bits.size());
            Begin(EMR_CREATEDIBPATTERNBRUSHPT);
            out_.U32(static_cast<std::uint32_t>(handle));
            out_.U32(0); // DIB_RGB_COLORS
            out_.U32(32);
            out_.U32(static_cast<std::uint32_t>(header.size()));
            out_.U32(static_cast<std::uint32_t>(32 + header.size()));
            out_.U32(static_cast<std::uint32_t>(bits.size()));
            out_.Raw(header);
            out_.Raw(bits);
            End();
        } else if (brush.Kind != TBrushKind::Null) {
            handle = NewHandle();
            Begin(EMR_CREATEBRUSHINDIRECT);
            out_.U32(static_cast<std::uint32_t>(handle));
            out_.U32(brush.Kind == TBrushKind::Hatched ? BS_HATCHED : BS_SOLID);
            out_.Color(brush.Color);
            out_.U32(brush.Kind == TBrushKind::Hatched ? static_cast<std::uint32_t>(brush.Hatch) : 0);
            End();
        }
        Replace(brush_, handle, NULL_BRUSH);
    }

    void SelectFont(const TFileFont& font) override
    {
        // Every font gets a new handle; a stock font appears only as the starting font_ of 0.
        const int handle = NewHandle();
        Begin(EMR_EXTCREATEFONTINDIRECTW);
        out_.U32(static_cast<std::uint32_t>(handle));
        out_.I32(font.Height);
        out_.I32(font.Width);
        out_.I32(font.Escapement);
        // The same value fills both the escapement and the orientation fields.
        out_.I32(font.Escapement);
        out_.I32(font.Weight);
        out_.U8(font.Italic);
        out_.U8(font.Underline);
        out_.U8(font.StrikeOut);
        out_.U8(DEFAULT_CHARSET);
        out_.U8(OUT_DEFAULT_PRECIS);
        out_.U8(0);
        out_.U8(DEFAULT_QUALITY);
        out_.U8(0);
        // The face name and the full name come from the same string; the style name is left empty.
        WideName(font.Face, 32);
        WideName(font.Face, 64); // full name
        WideName(QString(), 32); // style
        out_.Zeros(6 * 4 + 10 + 2); // version .. panose and padding
        End();
        Replace(font_, handle, SYSTEM_FONT);
    }

    void SelectClip(const std::optional<QRegion>& clip) override
    {
        Begin(EMR_EXTSELECTCLIPRGN);
        // A missing clip is written as empty region data with RGN_COPY, which removes the clip.
        if (!clip) {
            out_.U32(0);
            out_.U32(RGN_COPY);
            End();
            return;
        }
        const int count = clip->rectCount();
        // The region data is a 32-byte header plus 16 bytes per rectangle. Example: 3 rectangles
        // give 32 + 48 = 80.
        out_.U32(static_cast<std::uint32_t>(32 + 16 * count));
        out_.U32(RGN_COPY);
        out_.U32(32);
        out_.U32(1); // rectangles
        out_.U32(static_cast<std::uint32_t>(count));
        out_.U32(static_cast<std::uint32_t>(16 * count));
        const QRect box = clip->boundingRect();
        out_.I32(box.left());
        out_.I32(box.top());
        // Region rectangles use exclusive right and bottom edges, left + width rather than
        // QRect::right().
        out_.I32(box.left() + box.width());
        out_.I32(box.top() + box.height());
        for (const QRect& r : *clip) {
            out_.I32(r.left());
            out_.I32(r.top());
            out_.I32(r.left() + r.width());
            out_.I32(r.top() + r.height());
        }
        End();
    }

    void SetRop2(int rop2) override { Simple(EMR_SETROP2, static_cast<std::uint32_t>(rop2)); }

    void SetBackground(const TFileBackground& background) override
    {
        // In transparent mode no colour record is written, so the last background colour written
        // stays in effect in the file.
        Simple(EMR_SETBKMODE, background.Opaque ? OPAQUE : TRANSPARENT);
        if (background.Opaque)
            Simple(EMR_SETBKCOLOR, TRecordBytes::ColorRef(background.Color));
    }

    void SetPolyFillMode(int mode) override { Simple(EMR_SETPOLYFILLMODE, static_cast<std::uint32_t>(mode)); }

    void SetTextColor(const QColor& color) override
    {
        Simple(EMR_SETTEXTCOLOR, TRecordBytes::ColorRef(color));
    }

    void Polygons(const std::vector<QPolygon>& polygons) override
    {
        // One polygon uses the single form and more use the poly-poly form; Poly then picks the
        // 16-bit or 32-bit variant.
        Poly(polygons, polygons.size() == 1 ? EMR_POLYGON16 : EMR_POLYPOLYGON16,
            polygons.size() == 1 ? EMR_POLYGON : EMR_POLYPOLYGON);
    }

    void Polylines(const std::vector<QPolygon>& lines) override
    {
        Poly(lines, lines.size() == 1 ? EMR_POLYLINE16 : EMR_POLYPOLYLINE16,
            lines.size() == 1 ? EMR_POLYLINE : EMR_POLYPOLYLINE);
    }

    void Rectangle(const QRect& box) override { Box(EMR_RECTANGLE, box); }
    void Ellipse(const QRect& box) override { Box(EMR_ELLIPSE, box); }

    void Pixel(const QPoint& p, const QColor& color) override
    {
        Begin(EMR_SETPIXELV);
        out_.I32(p.x());
        out_.I32(p.y());
        out_.Color(color);
        End();
    }

    void Text(const QPoint& reference, const QString& text, const std::vector<int>& dx,
        const QRect& bounds) override
    {
        Begin(EMR_EXTTEXTOUTW);
        RectL(bounds);
        out_.U32(1); // GM_COMPATIBLE
        // These are the scale from pixels to hundredths of a millimetre, used for both axes.
        out_.F32(static_cast<float>(2540.0 / ScreenPixelsPerInch));
        out_.F32(static_cast<float>(2540.0 / ScreenPixelsPerInch));
        out_.I32(reference.x());
        out_.I32(reference.y());
        const int chars = static_cast<int>(text.size());
        // The UTF-16 string is padded to a multiple of 4 bytes. Example: 3 characters take 6
        // bytes, padded to 8.
        const int stringBytes = (chars * 2 + 3) / 4 * 4;
        out_.U32(static_cast<std::uint32_t>(chars));
        // The string starts 76 bytes into the record; the spacing values follow at 76 plus the
        // padded string length.
        out_.U32(76);
        out_.U32(0); // no options
        out_.Zeros(16);
        out_.U32(static_cast<std::uint32_t>(76 + stringBytes));
        for (QChar c : text)
            out_.U16(c.unicode());
        out_.Zeros(stringBytes - chars * 2);
        for (int d : dx)
            out_.I32(d);
        End();
    }

    void Image(const QRect& dest, const QImage& image, int opacity, int rop) override
    {
        // Any alpha channel or partial opacity selects the 32-bit alpha-blend record; a fully
        // opaque image uses 24-bit StretchDIBits.
        const bool alpha = image.hasAlphaChannel() || opacity < 255;
        const int bpp = alpha ? 32 : 24;
        const QByteArray bits = DibBits(image, bpp);
        const QByteArray header = DibHeader(image.width(), image.height(), bpp, bits.size());
        if (!alpha) {
            Begin(EMR_STRETCHDIBITS);
            RectL(dest);
            out_.I32(dest.x());
            out_.I32(dest.y());
            out_.I32(0);
            out_.I32(0);
            out_.I32(image.width());
            out_.I32(image.height());
            // The bitmap header sits at offset 80, right after the fixed fields of this record;
            // the bits come directly after the header.
            out_.U32(80);
            out_.U32(static_cast<std::uint32_t>(header.size()));
            out_.U32(static_cast<std::uint32_t>(80 + header.size()));
            out_.U32(static_cast<std::uint32_t>(bits.size()));
            out_.U32(0); // DIB_RGB_COLORS
            out_.U32(static_cast<std::uint32_t>(rop));
            out_.I32(dest.width());
            out_.I32(dest.height());
        } else {
            Begin(EMR_ALPHABLEND);
            RectL(dest);
            out_.I32(dest.x());
            out_.I32(dest.y());
            out_.I32(dest.width());
            out_.I32(dest.height());
            out_.U8(AC_SRC_OVER);
            out_.U8(0);
            out_.U8(static_cast<unsigned>(opacity));
            out_.U8(image.hasAlphaChannel() ? AC_SRC_ALPHA : 0);
            out_.I32(0);
            out_.I32(0);
            // An identity transform for the source.
            for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
                out_.F32(f);
            out_.U32(0); // background of the source
            out_.U32(0); // DIB_RGB_COLORS
            // In the alpha-blend record the fixed fields end at byte 108, where the bitmap header
            // begins.
            out_.U32(108);
            out_.U32(static_cast<std::uint32_t>(header.size()));
            out_.U32(static_cast<std::uint32_t>(108 + header.size()));
            out_.U32(static_cast<std::uint32_t>(bits.size()));
            out_.I32(image.width());
            out_.I32(image.height());
        }
        out_.Raw(header);
        out_.Raw(bits);
        End();
    }

private:
    // Writes the type and a zero size placeholder; End fills in the size. Records never nest,
    // because start_ holds a single position.
    void Begin(unsigned type)
    {
        start_ = out_.Size();
        out_.U32(type);
        out_.U32(0);
    }
    void End()
    {
        // Each record is padded to 4 bytes before its length is written at start_ + 4; the count
        // feeds the header's record total.
        out_.PadTo(4);
        out_.PutU32(start_ + 4, static_cast<std::uint32_t>(out_.Size() - start_));
        ++records_;
    }
    void Simple(unsigned type, std::uint32_t value)
    {
        Begin(type);
        out_.U32(value);
        End();
    }
    // Bounds rectangles are inclusive (right = left + width - 1), unlike Box and the clip
    // rectangles.
    void RectL(const QRect& r)
    {
        out_.I32(r.left());
        out_.I32(r.top());
        out_.I32(r.left() + r.width() - 1);
        out_.I32(r.top() + r.height() - 1);
    }
    void Box(unsigned type, const QRect& box)
    {
        Begin(type);
        out_.I32(box.x());
        out_.I32(box.y());
        out_.I32(box.x() + box.width());
        out_.I32(box.y() + box.height());
        End();
    }
    void WideName(const QString& name, int chars)
    {
        // The name is cut to chars - 1 so at least one zero character always ends the field.
        const QString cut = name.left(chars - 1);
        for (QChar c : cut)
            out_.U16(c.unicode());
        out_.Zeros(2 * (chars - static_cast<int>(cut.size())));
    }

    void Poly(const std::vector<QPolygon>& polygons, unsigned type16, unsigned type32)
    {
        if (polygons.empty())
            return;
        const bool small = Fits16(polygons);
        // Only the poly-poly types carry the polygon count and the point count of each polygon.
        const bool several = type16 == EMR_POLYPOLYGON16 || type16 == EMR_POLYPOLYLINE16;
        Begin(small ? type16 : type32);
        const QRect bounds = Bounds(polygons);
        RectL(bounds);
        // The total point count is written for both forms: after the polygon count in the
        // poly-poly form, or alone in the single form.
        std::uint32_t total = 0;
        for (const QPolygon& poly : polygons)
            total += static_cast<std::uint32_t>(poly.size());
        if (several) {
            out_.U32(static_cast<std::uint32_t>(polygons.size()));
            out_.U32(total);
            for (const QPolygon& poly : polygons)
                out_.U32(static_cast<std::uint32_t>(poly.size()));
        } else {
            out_.U32(total);
        }
        for (const QPolygon& poly : polygons)
            for (const QPoint& p : poly) {
                if (small) {
                    out_.I16(p.x());
                    out_.I16(p.y());
                } else {
                    out_.I32(p.x());
                    out_.I32(p.y());
                }
            }
        End();
    }

    int NewHandle()
    {
        // Takes the lowest free index from 1 upward; index 0 is always marked used. Example: used_
        // {true, true, false} gives 2 without growing the table.
        int handle = 1;
        while (handle < static_cast<int>(used_.size()) && used_[static_cast<std::size_t>(handle)])
            ++handle;
        if (handle >= static_cast<int>(used_.size()))
            used_.resize(static_cast<std::size_t>(handle) + 1, false);
        used_[static_cast<std::size_t>(handle)] = true;
        maxHandle_ = std::max(maxHandle_, handle);
        return handle;
    }

    // Selects the new object (a stock one for handle 0) and deletes the one it replaces.
    void Replace(int& current, int handle, int stock)
    {
        Begin(EMR_SELECTOBJECT);
        out_.U32(
            handle ? static_cast<std::uint32_t>(handle) : StockObject | static_cast<std::uint32_t>(stock));
        End();
        // The old object is deleted only after the new one is selected, and its index becomes free
        // for reuse.
        if (current) {
            Begin(EMR_DELETEOBJECT);
            out_.U32(static_cast<std::uint32_t>(current));
            End();
            used_[static_cast<std::size_t>(current)] = false;
        }
        current = handle;
    }

    TRecordBytes out_;
    int start_ = 0;
    int records_ = 0;
    // Slot 0 starts as used, so NewHandle never hands it out.
    std::vector<bool> used_ {true};
    int maxHandle_ = 0;
    // The handle currently selected for each kind; 0 means a stock object, which is never deleted.
    int pen_ = 0;
    int brush_ = 0;
    int font_ = 0;
};

} // namespace

std::unique_ptr<TMetafileRecordWriter> CreateEnhancedWriter(int width, int height)
{
    return std::make_unique<TEnhancedWriter>(width, height);
}

} // namespace metafile_detail
