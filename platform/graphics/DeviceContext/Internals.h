#pragma once

// What the primitives of the device context share: the private parts of brushes and regions,
// pixel access and raster operations, the logical-to-device mapper, the painter set up with the
// current state, and the recording and flushing that precede every primitive. Included by the
// files of platform/graphics/DeviceContext/ only; callers include platform/graphics/DeviceContext.h.

#include "platform/graphics/DeviceContext.h"

#include "platform/graphics/Metafile.h"
#include "platform/graphics/QtBridge.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

struct TGdiBrush::Pattern {
    QImage image; // 8x8 (or smaller) pattern, RGB32
    bool mono = false; // one-bit source: bits choose text colour (0) or background colour (1)
    std::vector<bool> bits;
};

struct TRegionData {
    QRegion region;
};

// Every primitive and state change is first recorded when the context records a metafile.
#define KV_RECORD(...)                                                                                       \
    if (recording_)                                                                                          \
    recording_->Add(__VA_ARGS__)

// Every state change and every other primitive first completes the batched lines.
#define KV_FLUSH() Flush()

namespace dc_detail {

// Whether the platform offers the DC pen and brush colours and alpha blending (tests switch
// them off).
extern bool dcColorsAvailable;
extern bool alphaBlendAvailable;
// Whether a single polygon takes the one-call way (tests compare it with the general way).
extern bool singlePolygonFastPath;
// Whether text on a raster surface is drawn from its kept glyph runs (tests compare it with the
// painter's own text drawing).
extern bool shapedTextKept;

inline QRgb ToRgbValue(TColor c)
{
    TColor rgb = ColorToRGB(c);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// 0x00RRGGBB of a device pixel, formats the drawing stack uses.
inline std::uint32_t ReadPixel(const QImage& img, int x, int y)
{
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
        || img.format() == QImage::Format_ARGB32_Premultiplied)
        return reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] & 0xFFFFFF;
    if (img.format() == QImage::Format_BGR888) {
        const uchar* p = img.constScanLine(y) + x * 3;
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
    return img.pixel(x, y) & 0xFFFFFF;
}

inline void WritePixel(QImage& img, int x, int y, std::uint32_t rgb)
{
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
        || img.format() == QImage::Format_ARGB32_Premultiplied) {
        reinterpret_cast<QRgb*>(img.scanLine(y))[x] = 0xFF000000u | rgb;
        return;
    }
    if (img.format() == QImage::Format_BGR888) {
        uchar* p = img.scanLine(y) + x * 3;
        p[0] = rgb & 0xFF;
        p[1] = (rgb >> 8) & 0xFF;
        p[2] = (rgb >> 16) & 0xFF;
        return;
    }
    img.setPixel(x, y, 0xFF000000u | rgb);
}

inline TColor RgbValueToColor(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The generic ternary raster operation on 24 bits: bit i of the code's byte gives the result for
// pattern/source/destination bits (P << 2 | S << 1 | D) = i.
inline std::uint32_t Rop3(int rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    const unsigned code = (static_cast<unsigned>(rop) >> 16) & 0xFF;
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1u << i)))
            continue;
        std::uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        result |= m;
    }
    return result & 0xFFFFFF;
}

inline bool RopUsesSource(int rop)
{
    const unsigned code = (static_cast<unsigned>(rop) >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

inline bool RopUsesPattern(int rop)
{
    const unsigned code = (static_cast<unsigned>(rop) >> 16) & 0xFF;
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

inline QPainter::CompositionMode Rop2Composition(int rop2)
{
    switch (rop2) {
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

inline bool HatchBit(int hatch, int x, int y)
{
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

inline int RoundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

inline QRect NormalRect(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

inline int RegionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

struct Mapper {
    const TDCState& s;
    double sx = 1, sy = 1;
    bool identity = true;
    explicit Mapper(const TDCState& st)
        : s(st)
    {
        if (s.mapMode != MM_TEXT && s.windowExt.cx != 0 && s.windowExt.cy != 0) {
            sx = double(s.viewportExt.cx) / s.windowExt.cx;
            sy = double(s.viewportExt.cy) / s.windowExt.cy;
        }
        identity = sx == 1 && sy == 1 && s.windowOrg == TPoint() && s.viewportOrg == TPoint();
    }
    QPoint P(int x, int y) const
    {
        if (identity)
            return QPoint(x, y);
        return QPoint(RoundHalfUp((x - s.windowOrg.X) * sx) + s.viewportOrg.X,
            RoundHalfUp((y - s.windowOrg.Y) * sy) + s.viewportOrg.Y);
    }
    QPointF PF(double x, double y) const
    {
        return QPointF(
            (x - s.windowOrg.X) * sx + s.viewportOrg.X, (y - s.windowOrg.Y) * sy + s.viewportOrg.Y);
    }
    // A rectangle given by two corners, normalised in device units.
    QRect R(int l, int t, int r, int b) const
    {
        QPoint a = P(l, t), c = P(r, b);
        return NormalRect(a.x(), a.y(), c.x(), c.y());
    }
    TPoint Back(int x, int y) const
    {
        if (identity)
            return TPoint(x, y);
        return TPoint(RoundHalfUp((x - s.viewportOrg.X) / sx) + s.windowOrg.X,
            RoundHalfUp((y - s.viewportOrg.Y) / sy) + s.windowOrg.Y);
    }
};

inline QVector<qreal> DashPattern(int style, bool cosmetic)
{
    switch (style) {
    case PS_DASH: return cosmetic ? QVector<qreal> {18, 6} : QVector<qreal> {3, 1};
    case PS_DOT: return cosmetic ? QVector<qreal> {3, 3} : QVector<qreal> {1, 1};
    case PS_DASHDOT: return cosmetic ? QVector<qreal> {9, 6, 3, 6} : QVector<qreal> {3, 1, 1, 1};
    case PS_DASHDOTDOT:
        return cosmetic ? QVector<qreal> {9, 3, 3, 3, 3, 3} : QVector<qreal> {3, 1, 1, 1, 1, 1};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

inline Qt::PenCapStyle PenCap(int penStyle)
{
    switch (penStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return Qt::SquareCap;
    case PS_ENDCAP_FLAT: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

inline Qt::PenJoinStyle PenJoin(int penStyle)
{
    switch (penStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return Qt::BevelJoin;
    case PS_JOIN_MITER: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

// The painter of the surface with the current pen, brush, mix mode and clip applied; null when
// nothing can be drawn (no surface, null mix mode).
QPainter* Ready(TDeviceContext& dc, bool withPen, bool withBrush, bool useRop = true);

inline bool PenIsNull(const TDCState& s)
{
    return (s.pen.Style & PS_STYLE_MASK) == PS_NULL;
}
// The colour the selected pen draws in: its own, or the context's pen colour for the context pen.
inline TColor PenColour(const TDCState& s)
{
    return s.pen.IsDCPen ? s.dcPenColor : s.pen.Color;
}
inline bool BrushIsNull(const TDCState& s)
{
    return s.brush.Style == BS_NULL
        || (s.brush.Style == BS_PATTERN && (!s.brush.PatternData || s.brush.PatternData->image.isNull()));
}
inline int PenDeviceWidth(const TDCState& s)
{
    if (PenIsNull(s))
        return 0;
    Mapper m(s);
    return std::max(1, RoundHalfUp(s.pen.Width * std::abs(m.sx)));
}

// Draws the polyline with the painter's pen; a wide round pen leaves a dot where all points meet.
void StrokePolyline(QPainter* p, const QPolygon& points);

// Draws the polyline with the selected one-pixel pen and mix mode straight into the pixels of the
// image, when that gives the painter's pixels; false when the painter has to draw it.
bool StrokeThinPolyline(TDeviceContext& dc, const QPolygon& points);

// Draws a two-point polyline along a row or a column, or a two-segment one turning a right angle,
// with the selected one-pixel pen as the runs of pixels the painter's line covers, written at once;
// false when the painter has to draw it.
bool FillAxisLine(TDeviceContext& dc, const QPolygon& points);

// Draws the one-pixel outline of the device rectangle (its first and last row and column) with the
// selected solid pen as a plain copy, straight into the pixels of the image within the clip; false
// when the painter has to draw it.
bool FrameOutline(TDeviceContext& dc, const QRect& box);

// Fills the device rectangle with the selected solid brush, as a plain copy of its colour, straight
// into the pixels of the image within the clip; false when the painter has to fill it.
bool FillSolidRect(TDeviceContext& dc, const QRect& dest);

// Block operations that work on the pixels, dest and src in device rectangles.
void RasterBlt(TDeviceContext& dc, const QRect& dest, const QImage* src, const QRect& srcRect, int rop);

// Combines the clip region with Region (null: the whole surface) by the mode; the region kind.
int ApplyClip(TDeviceContext& dc, const QRegion* region, int mode);

} // namespace dc_detail
