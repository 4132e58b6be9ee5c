// The old metafile form (WMF) with the placeable header that gives its size: 16-bit records in
// words, an object table whose free slots new objects take, 16-bit coordinates. The form knows no
// clip regions: a clip is set between a saved and a restored state as its bounding box with the
// parts outside the region cut away.

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/MetafileWriter.h"
#include "platform/graphics/QtBridge.h"

#include <QPainter>

#include <algorithm>

namespace metafile_detail {
namespace {

// Function numbers written after each record's 32-bit length.
enum : unsigned {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_POLYPOLYGON = 0x0538,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHDIB = 0x0F43,
};

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7u;
// The standard header is 9 words (18 bytes); the file size in the header is also counted in words.
constexpr int HeaderWords = 9;
// Point counts are signed 16-bit values; longer lists are cut, or split in Polylines.
constexpr int MaxPoints = 32767;
constexpr unsigned BS_DIBPATTERN = 5;
constexpr unsigned ANSI_CHARSET = 0;

int Clamp16(int v)
{
    // Coordinates saturate instead of wrapping. Example: 40000 becomes 32767.
    return std::clamp(v, -32768, 32767);
}

// An image as the file shows it: no transparency, so it is laid on white.
QImage Flattened(const QImage& image, int opacity)
{
    // A fully opaque image without alpha is returned as is; any other image is drawn with its
    // opacity over white. Example: opacity 128 blends each pixel about halfway toward white.
    if (!image.hasAlphaChannel() && opacity >= 255)
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.setOpacity(opacity / 255.0);
    p.drawImage(0, 0, image);
    p.end();
    return flat;
}

class TOldFormatWriter : public TMetafileRecordWriter {
public:
    TOldFormatWriter(int width, int height)
        : TMetafileRecordWriter(width, height)
    {
        // An anisotropic mapping with the window at the picture's size lets a player stretch the
        // calls onto the placeable frame.
        Begin(META_SETMAPMODE);
        out_.U16(MM_ANISOTROPIC);
        End();
        Begin(META_SETWINDOWORG);
        out_.I16(0);
        out_.I16(0);
        End();
        Begin(META_SETWINDOWEXT);
        // The parameters of these records are written in reverse order, so height comes before
        // width.
        out_.I16(Clamp16(height));
        out_.I16(Clamp16(width));
        End();
        Begin(META_SETTEXTALIGN);
        out_.U16(TA_BASELINE | TA_LEFT);
        End();
    }

    QByteArray Finish() override
    {
        // A clip that is still open has its saved state restored before the end record, so every
        // save is matched by a restore.
        if (clipSaved_)
            Restore();
        Begin(META_EOF);
        End();

        const int width = Clamp16(PictureWidth()), height = Clamp16(PictureHeight());
        TRecordBytes placeable;
        placeable.U32(PlaceableKey);
        placeable.U16(0);
        placeable.I16(0);
        placeable.I16(0);
        placeable.I16(width);
        placeable.I16(height);
        placeable.U16(ScreenPixelsPerInch);
        placeable.U32(0);
        // The checksum is the XOR of the 10 little-endian 16-bit words written so far (20 bytes).
        unsigned checksum = 0;
        for (int i = 0; i < 10; ++i)
            checksum ^= static_cast<unsigned char>(placeable.Bytes()[2 * i])
                | (static_cast<unsigned char>(placeable.Bytes()[2 * i + 1]) << 8);
        placeable.U16(checksum);

        TRecordBytes header;
        header.U16(1); // in memory
        header.U16(HeaderWords);
        header.U16(0x0300);
        // End pads each record to 2 bytes, so out_.Size() is always even and halving it gives
        // whole words.
        header.U32(static_cast<std::uint32_t>(HeaderWords + out_.Size() / 2));
        // The slot table only grows, so its length is the largest number of objects alive at once.
        header.U16(static_cast<unsigned>(slots_.size()));
        header.U32(static_cast<std::uint32_t>(maxRecord_));
        header.U16(0);

        QByteArray file = placeable.Bytes();
        file.append(header.Bytes());
        file.append(out_.Bytes());
        return file;
    }

protected:
    void SelectPen(const TFilePen& pen) override
    {
        // Every pen takes a slot, even a null one, which is written with PS_NULL and width 0.
        const int index = NewObject();
        Begin(META_CREATEPENINDIRECT);
        out_.U16(pen.Null ? static_cast<unsigned>(PS_NULL) : static_cast<unsigned>(pen.Style) & 0xFFFF);
        out_.I16(pen.Null ? 0 : Clamp16(pen.Width));
        out_.I16(0);
        out_.Color(pen.Color);
        End();
        Replace(Pen, index);
    }

    void SelectBrush(const TFileBrush& brush) override
    {
        const int index = NewObject();
        if (brush.Kind == TBrushKind::Pattern) {
            const QByteArray bits = DibBits(brush.Pattern, 24);
            Begin(META_DIBCREATEPATTERNBRUSH);
            out_.U16(BS_DIBPATTERN);
            out_.U16(0); // DIB_RGB_COLORS
            out_.Raw(DibHeader(brush.Pattern.width(), brush.Pattern.height(), 24, bits.size()));
            out_.Raw(bits);
        } else {
            Begin(META_CREATEBRUSHINDIRECT);
            out_.U16(brush.Kind == TBrushKind::Null     ? BS_NULL
                    : brush.Kind == TBrushKind::Hatched ? BS_HATCHED
                                                        : BS_SOLID);
            out_.Color(brush.Color);
            out_.U16(brush.Kind == TBrushKind::Hatched ? static_cast<unsigned>(brush.Hatch) : 0);
        }
        End();
        Replace(Brush, index);
    }

    void SelectFont(const TFileFont& font) override
    {
        const int index = NewObject();
        Begin(META_CREATEFONTINDIRECT);
        out_.I16(Clamp16(font.Height));
        out_.I16(Clamp16(font.Width));
        out_.I16(font.Escapement);
        out_.I16(font.Escapement);
        out_.I16(font.Weight);
        out_.U8(font.Italic);
        out_.U8(font.Underline);
        out_.U8(font.StrikeOut);
        out_.U8(ANSI_CHARSET);
        out_.U8(OUT_DEFAULT_PRECIS);
        out_.U8(0);
        out_.U8(DEFAULT_QUALITY);
        out_.U8(0);
        // The face name is converted to 8-bit text, cut to 31 bytes and zero-padded to 32, so it
        // always ends with a zero.
        QByteArray face(FromQString(font.Face).c_str());
        face = face.left(31);
        out_.Raw(face);
        out_.Zeros(32 - static_cast<int>(face.size()));
        End();
        Replace(Font, index);
    }

    void SelectClip(const std::optional<QRegion>& clip) override
    {
        // An earlier clip is undone first: the state is restored and, if a new clip is given,
        // saved again.
        if (clipSaved_)
            Restore();
        if (!clip)
            return;
        Begin(META_SAVEDC);
        End();
        clipSaved_ = true;
        // What is selected now comes back at the restore: it must live until then.
        for (int kind = 0; kind < KindCount; ++kind)
            pinned_[kind] = current_[kind];
        const QRect box = clip->boundingRect();
        // A clip region becomes its bounding box minus the missing parts. Example: for an L-shaped
        // region, the box is intersected and the empty corner rectangle is excluded.
        ClipRect(META_INTERSECTCLIPRECT, box);
        for (const QRect& hole : QRegion(box) - *clip)
            ClipRect(META_EXCLUDECLIPRECT, hole);
    }

    void SetRop2(int rop2) override { Simple(META_SETROP2, static_cast<unsigned>(rop2)); }

    void SetBackground(const TFileBackground& background) override
    {
        Simple(META_SETBKMODE, background.Opaque ? OPAQUE : TRANSPARENT);
        if (background.Opaque) {
            Begin(META_SETBKCOLOR);
            out_.Color(background.Color);
            End();
        }
    }

    void SetPolyFillMode(int mode) override { Simple(META_SETPOLYFILLMODE, static_cast<unsigned>(mode)); }

    void SetTextColor(const QColor& color) override
    {
        Begin(META_SETTEXTCOLOR);
        out_.Color(color);
        End();
    }

    void Polygons(const std::vector<QPolygon>& polygons) override
    {
        // A single polygon uses the plain polygon record; otherwise each polygon's count comes
        // first, then all of the points.
        if (polygons.size() == 1) {
            Points(META_POLYGON, polygons.front());
            return;
        }
        Begin(META_POLYPOLYGON);
        out_.U16(static_cast<unsigned>(polygons.size()));
        for (const QPolygon& poly : polygons)
            out_.U16(static_cast<unsigned>(std::min<qsizetype>(poly.size(), MaxPoints)));
        for (const QPolygon& poly : polygons)
            for (qsizetype i = 0; i < std::min<qsizetype>(poly.size(), MaxPoints); ++i) {
                out_.I16(Clamp16(poly[i].x()));
                out_.I16(Clamp16(poly[i].y()));
            }
        End();
    }

    void Polylines(const std::vector<QPolygon>& lines) override
    {
        for (const QPolygon& line : lines) {
            // A long line goes in pieces that share their end points.
            for (qsizetype first = 0; first + 1 < line.size(); first += MaxPoints - 1)
                Points(META_POLYLINE, line.mid(first, MaxPoints));
        }
    }

    // Rectangle and ellipse records use the same bottom, right, top, left layout as the clip
    // rectangles.
    void Rectangle(const QRect& box) override { ClipRect(META_RECTANGLE, box); }
    void Ellipse(const QRect& box) override { ClipRect(META_ELLIPSE, box); }

    void Pixel(const QPoint& p, const QColor& color) override
    {
        Begin(META_SETPIXEL);
        out_.Color(color);
        // Coordinates are written in reverse order, y before x.
        out_.I16(Clamp16(p.y()));
        out_.I16(Clamp16(p.x()));
        End();
    }

    void Text(const QPoint& reference, const QString& text, const std::vector<int>& dx, const QRect&) override
    {
        // The text is converted to 8-bit bytes, and the length is given in bytes. The option word
        // is 0, so no clipping rectangle is written and the bounds go unused.
        const AnsiString bytes = FromQString(text);
        Begin(META_EXTTEXTOUT);
        out_.I16(Clamp16(reference.y()));
        out_.I16(Clamp16(reference.x()));
        out_.I16(bytes.Length());
        out_.U16(0);
        out_.Raw(QByteArray(bytes.c_str(), bytes.Length()));
        // The string is padded to a whole word before the 16-bit spacing values.
        out_.PadTo(2);
        for (int d : dx)
            out_.I16(Clamp16(d));
        End();
    }

    void Image(const QRect& dest, const QImage& image, int opacity, int rop) override
    {
        // The bits are always 24-bit, because the image is first flattened onto white.
        const QByteArray bits = DibBits(Flattened(image, opacity), 24);
        Begin(META_STRETCHDIB);
        out_.U32(static_cast<std::uint32_t>(rop));
        out_.U16(0); // DIB_RGB_COLORS
        out_.I16(Clamp16(image.height()));
        out_.I16(Clamp16(image.width()));
        out_.I16(0);
        out_.I16(0);
        out_.I16(Clamp16(dest.height()));
        out_.I16(Clamp16(dest.width()));
        out_.I16(Clamp16(dest.y()));
        out_.I16(Clamp16(dest.x()));
        out_.Raw(DibHeader(image.width(), image.height(), 24, bits.size()));
        out_.Raw(bits);
        End();
    }

private:
    enum Kind { Pen, Brush, Font, KindCount };

    void Begin(unsigned function)
    {
        // Each record starts with a 32-bit length in words, filled in by End, followed by the
        // function number.
        start_ = out_.Size();
        out_.U32(0);
        out_.U16(function);
    }
    void End()
    {
        out_.PadTo(2);
        const int words = (out_.Size() - start_) / 2;
        out_.PutU32(start_, static_cast<std::uint32_t>(words));
        // The largest record, in words, is kept for the header.
        maxRecord_ = std::max(maxRecord_, words);
    }
    void Simple(unsigned function, unsigned value)
    {
        Begin(function);
        out_.U16(value);
        End();
    }
    // Rectangles go bottom, right, top, left.
    void ClipRect(unsigned function, const QRect& box)
    {
        Begin(function);
        out_.I16(Clamp16(box.y() + box.height()));
        out_.I16(Clamp16(box.x() + box.width()));
        out_.I16(Clamp16(box.y()));
        out_.I16(Clamp16(box.x()));
        End();
    }
    void Points(unsigned function, const QPolygon& poly)
    {
        const qsizetype count = std::min<qsizetype>(poly.size(), MaxPoints);
        Begin(function);
        out_.I16(static_cast<int>(count));
        for (qsizetype i = 0; i < count; ++i) {
            out_.I16(Clamp16(poly[i].x()));
            out_.I16(Clamp16(poly[i].y()));
        }
        End();
    }

    int NewObject()
    {
        // The lowest free slot is reused; only when every slot is taken does the table grow.
        auto free = std::find(slots_.begin(), slots_.end(), false);
        if (free == slots_.end()) {
            slots_.push_back(true);
            return static_cast<int>(slots_.size()) - 1;
        }
        *free = true;
        return static_cast<int>(free - slots_.begin());
    }

    void Delete(int index)
    {
        Begin(META_DELETEOBJECT);
        out_.U16(static_cast<unsigned>(index));
        End();
        slots_[static_cast<std::size_t>(index)] = false;
    }

    // Selects the new object and deletes the one it replaces, unless a saved state still holds it.
    void Replace(Kind kind, int index)
    {
        Begin(META_SELECTOBJECT);
        out_.U16(static_cast<unsigned>(index));
        End();
        const int old = current_[kind];
        // An old object is deleted unless the saved state still holds it; -1 means nothing of that
        // kind was selected yet.
        if (old >= 0 && old != pinned_[kind])
            Delete(old);
        current_[kind] = index;
    }

    // Back to the state before the clip: the objects selected then are selected again, and those
    // made since are no longer selected anywhere.
    void Restore()
    {
        Begin(META_RESTOREDC);
        out_.I16(-1);
        End();
        clipSaved_ = false;
        for (int kind = 0; kind < KindCount; ++kind) {
            // Objects made since the save are deleted, and the pinned ones, which are active again
            // after the restore, become current.
            if (current_[kind] >= 0 && current_[kind] != pinned_[kind])
                Delete(current_[kind]);
            current_[kind] = pinned_[kind];
            pinned_[kind] = -1;
        }
        ForgetWrittenState();
    }

    TRecordBytes out_;
    int start_ = 0;
    int maxRecord_ = 0;
    std::vector<bool> slots_;
    // -1 means nothing of that kind has been selected or pinned.
    int current_[KindCount] = {-1, -1, -1};
    int pinned_[KindCount] = {-1, -1, -1};
    bool clipSaved_ = false;
};

} // namespace

std::unique_ptr<TMetafileRecordWriter> CreateOldFormatWriter(int width, int height)
{
    return std::make_unique<TOldFormatWriter>(width, height);
}

} // namespace metafile_detail
