// One-pixel lines on an image context are written straight into the pixels; a context drawing with a
// painter on the same image takes the painter's way. Both must give the same bytes for every pen,
// mix mode, clip and mapping.

#include "platform/graphics/QtBridge.h"
#include "tests/platform/graphics/ImageCompare.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 61;
constexpr int Height = 47;

// A background with every bit pattern somewhere, so that each mix mode shows.
QImage Background(QImage::Format format)
{
    QImage image(Width, Height, format);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(
                x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * y * 7 + 91) & 0xFF));
    return image;
}

struct Setting {
    int rop2 = R2_COPYPEN;
    int penStyle = PS_SOLID;
    int penWidth = 1;
    TColor color = RGB(200, 30, 120);
    int bkMode = TRANSPARENT;
    bool clip = false;
    bool mapped = false;
    bool useDCPen = false;
};

using Drawing = std::function<void(HDC)>;

// Draws the same thing on an image context and on a painter context over a copy; the bytes of both.
std::pair<QImage, QImage> BothWays(QImage::Format format, const Setting& s, const Drawing& draw)
{
    QImage direct = Background(format);
    QImage painted = direct.copy();
    auto prepare = [&](HDC dc) {
        // A geometric style carries its ends: such a pen is made as a geometric one.
        HPEN pen = s.useDCPen ? TGdiPen::Stock(DC_PEN)
            : (s.penStyle & PS_TYPE_MASK) != 0
            ? TGdiPen::CreateExt(s.penStyle, s.penWidth, TLogBrush {BS_SOLID, s.color})
            : TGdiPen::Create(s.penStyle, s.penWidth, s.color);
        dc->SelectPen(pen);
        if (!pen->IsStock())
            delete pen;
        if (s.useDCPen)
            dc->SetDCPenColor(s.color);
        dc->SetROP2(s.rop2);
        dc->SetBkMode(s.bkMode);
        dc->SetBkColor(RGB(10, 250, 70));
        if (s.clip) {
            HRGN a = TGdiRegion::CreateRect(5, 4, 30, 40);
            HRGN b = TGdiRegion::CreateRect(25, 10, 58, 20);
            TGdiRegion::Combine(a, a, b, RGN_OR);
            dc->SelectClipRgn(a);
            delete a;
            delete b;
        }
        if (s.mapped) {
            dc->SetMapMode(MM_ANISOTROPIC);
            dc->SetWindowExt(100, 100);
            dc->SetViewportExt(57, 43);
            dc->SetViewportOrg(2, 1);
        }
    };
    {
        std::unique_ptr<TDeviceContext> dc(CreateImageDC(&direct));
        prepare(dc.get());
        draw(dc.get());
        dc->Flush();
    }
    {
        QPainter painter(&painted);
        std::unique_ptr<TDeviceContext> dc(CreatePainterDC(&painter, Width, Height));
        prepare(dc.get());
        draw(dc.get());
        dc->Flush();
    }
    return {direct, painted};
}

// Lines in every direction and length, crossing the clip's edges and the surface's.
void Lines(HDC dc)
{
    dc->MoveTo(3, 7);
    dc->LineTo(57, 7); // long horizontal
    dc->MoveTo(20, 2);
    dc->LineTo(20, 45); // long vertical
    dc->MoveTo(45, 44);
    dc->LineTo(45, 3); // upwards
    dc->MoveTo(2, 3);
    dc->LineTo(58, 44); // shallow diagonal
    dc->MoveTo(50, 1);
    dc->LineTo(8, 46); // steep, right to left
    dc->MoveTo(-10, 30);
    dc->LineTo(80, 33); // beyond both sides
    dc->MoveTo(30, 30);
    dc->LineTo(31, 31); // one pixel
    dc->MoveTo(33, 33);
    dc->LineTo(33, 33); // nothing
}

// A chain of several segments that crosses itself, and a polyline call.
void Chains(HDC dc)
{
    dc->MoveTo(5, 5);
    dc->LineTo(50, 40);
    dc->LineTo(50, 5);
    dc->LineTo(5, 40);
    dc->LineTo(5, 6);
    const TPoint zigzag[] = {{2, 44}, {12, 30}, {22, 44}, {32, 30}, {42, 44}, {52, 30}, {59, 45}};
    dc->Polyline(zigzag, 7);
    const TPoint back[] = {{10, 20}, {40, 21}, {12, 22}};
    dc->Polyline(back, 3);
}

// Lines along rows and columns, each way, as single lines and as two-point polylines: grid lines,
// ticks and frames, long enough for several dash patterns; some past the surface's edges or the
// clip's, some on them, some without length.
void AxisLines(HDC dc)
{
    const TPoint ends[][2] = {{{3, 9}, {57, 9}}, {{57, 11}, {3, 11}}, {{22, 2}, {22, 45}},
        {{24, 45}, {24, 2}}, {{-20, 14}, {90, 14}}, {{40, 60}, {40, -9}}, {{30, 30}, {31, 30}},
        {{31, 32}, {31, 33}}, {{33, 33}, {33, 33}}, {{0, 0}, {Width, 0}},
        {{Width - 1, Height}, {Width - 1, 0}}, {{-5, -1}, {50, -1}}, {{5, 28}, {5, 28}}};
    for (const auto& line : ends) {
        dc->MoveTo(line[0].X, line[0].Y);
        dc->LineTo(line[1].X, line[1].Y);
    }
    for (const auto& line : ends) {
        const TPoint moved[] = {{line[0].X + 2, line[0].Y + 3}, {line[1].X + 2, line[1].Y + 3}};
        dc->Polyline(moved, 2);
    }
}

struct Case {
    const char* name;
    Setting setting;
    Drawing draw;
};

TEST(DeviceContextPixelLines, SameBytesAsThePainterForEveryPenAndMixMode)
{
    std::vector<Case> cases;
    for (int rop2 = R2_BLACK; rop2 <= R2_WHITE; ++rop2) {
        Setting s;
        s.rop2 = rop2;
        cases.push_back({"lines", s, Lines});
        cases.push_back({"chains", s, Chains});
        cases.push_back({"axis lines", s, AxisLines});
    }
    const std::vector<std::pair<const char*, Setting>> more = {
        {"xor dash", {R2_XORPEN, PS_DASH}},
        {"xor dot", {R2_XORPEN, PS_DOT}},
        {"copy dash-dot-dot", {R2_COPYPEN, PS_DASHDOTDOT}},
        {"copy dot", {R2_COPYPEN, PS_DOT}},
        {"copy dash", {R2_COPYPEN, PS_DASH}},
        {"copy dash-dot", {R2_COPYPEN, PS_DASHDOT}},
        {"copy alternate", {R2_COPYPEN, PS_ALTERNATE}},
        {"copy inside frame", {R2_COPYPEN, PS_INSIDEFRAME}},
        {"copy clipped dot", {R2_COPYPEN, PS_DOT, 1, RGB(200, 30, 120), TRANSPARENT, true}},
        {"copy mapped dot", {R2_COPYPEN, PS_DOT, 1, RGB(200, 30, 120), TRANSPARENT, false, true}},
        {"xor alternate", {R2_XORPEN, PS_ALTERNATE}},
        {"xor dash opaque", {R2_XORPEN, PS_DASH, 1, RGB(200, 30, 120), OPAQUE}},
        {"copy dot opaque", {R2_COPYPEN, PS_DOT, 1, RGB(200, 30, 120), OPAQUE}},
        {"xor wide", {R2_XORPEN, PS_SOLID, 3}},
        {"copy wide", {R2_COPYPEN, PS_SOLID, 2}},
        {"not null pen", {R2_NOT, PS_NULL}},
        {"xor clipped", {R2_XORPEN, PS_SOLID, 1, RGB(200, 30, 120), TRANSPARENT, true}},
        {"copy clipped dash", {R2_COPYPEN, PS_DASH, 1, RGB(200, 30, 120), TRANSPARENT, true}},
        {"xor mapped", {R2_XORPEN, PS_SOLID, 1, RGB(200, 30, 120), TRANSPARENT, false, true}},
        {"copy mapped wide", {R2_COPYPEN, PS_SOLID, 2, RGB(200, 30, 120), TRANSPARENT, false, true}},
        {"copy clipped wide", {R2_COPYPEN, PS_SOLID, 2, RGB(200, 30, 120), TRANSPARENT, true}},
        {"copy wide flat ends", {R2_COPYPEN, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 2}},
        {"copy wider flat ends", {R2_COPYPEN, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 5}},
        {"copy wide square ends", {R2_COPYPEN, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 2}},
        {"copy wider square ends", {R2_COPYPEN, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 3}},
        {"copy widest square ends", {R2_COPYPEN, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 6}},
        {"copy wider round ends", {R2_COPYPEN, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 3}},
        {"copy clipped mapped wide square ends",
            {R2_COPYPEN, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 4, RGB(200, 30, 120), TRANSPARENT, true,
                true}},
        {"copy wide dash", {R2_COPYPEN, PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3}},
        {"not clipped mapped", {R2_NOT, PS_SOLID, 1, clBlack, TRANSPARENT, true, true}},
        {"xor context pen", {R2_XORPEN, PS_SOLID, 1, RGB(1, 2, 3), TRANSPARENT, false, false, true}},
        {"copy system colour", {R2_COPYPEN, PS_SOLID, 1, clBtnShadow}},
    };
    for (const auto& [name, s] : more) {
        cases.push_back({name, s, Lines});
        cases.push_back({name, s, Chains});
        cases.push_back({name, s, AxisLines});
    }
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (const Case& c : cases) {
            auto [direct, painted] = BothWays(format, c.setting, c.draw);
            EXPECT_TRUE(SameBytes(direct, painted))
                << c.name << " rop2 " << c.setting.rop2 << " format " << format << ": first difference at "
                << FirstDifference(direct, painted);
            const bool drawsNothing = c.setting.penStyle == PS_NULL || c.setting.rop2 == R2_NOP;
            EXPECT_EQ(SameBytes(direct, Background(format)), drawsNothing)
                << c.name << " rop2 " << c.setting.rop2;
        }
}

// Chains of two segments turning a right angle each way, with short and long legs, as polylines and
// as line chains: the corners of frames and check boxes. Some leave the clip; one leaves the surface.
TEST(DeviceContextPixelLines, RightAngleChainsGiveThePaintersBytes)
{
    const int legs[] = {-14, -5, -2, -1, 1, 2, 5, 14};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (bool clipped : {false, true})
            for (bool rowFirst : {false, true})
                for (int first : legs)
                    for (int second : legs) {
                        Setting s;
                        s.clip = clipped;
                        const TPoint a(30, 23);
                        const TPoint b = rowFirst ? TPoint(a.X + first, a.Y) : TPoint(a.X, a.Y + first);
                        const TPoint c = rowFirst ? TPoint(b.X, b.Y + second) : TPoint(b.X + second, b.Y);
                        auto [direct, painted] = BothWays(format, s, [&](HDC dc) {
                            dc->MoveTo(a.X, a.Y);
                            dc->LineTo(b.X, b.Y);
                            dc->LineTo(c.X, c.Y);
                            const TPoint shifted[]
                                = {{a.X - 3, a.Y + 2}, {b.X - 3, b.Y + 2}, {c.X - 3, c.Y + 2}};
                            dc->Polyline(shifted, 3);
                            const TPoint outside[] = {{a.X + 40, a.Y}, {b.X + 40, b.Y}, {c.X + 40, c.Y}};
                            dc->Polyline(outside, 3);
                        });
                        EXPECT_TRUE(SameBytes(direct, painted))
                            << (rowFirst ? "row" : "column") << " " << first << " then " << second
                            << " format " << format << (clipped ? " clipped" : "") << ": first difference at "
                            << FirstDifference(direct, painted);
                    }
}

// The two chains of a raised frame (its top and left edge, then its right and bottom edge ending one
// pixel past its left side), as bevels draw them around a whole surface: frames on the surface's edges
// and past them give the painter's bytes.
TEST(DeviceContextPixelLines, FrameChainsAtAndPastTheSurfaceEdgesGiveThePaintersBytes)
{
    const TRect frames[] = {
        {0, 0, Width, Height}, // the whole surface: the last chain ends left of it
        {0, 3, Width - 4, Height - 2}, // on the left edge
        {1, 1, Width - 1, Height - 1}, // inside
        {-3, 2, Width - 5, Height - 4}, // past the left edge
        {4, -2, Width - 2, Height - 6}, // past the top
        {3, 5, Width + 4, Height - 2}, // past the right edge
        {2, 3, Width - 7, Height + 3}, // past the bottom
        {-2, -2, Width + 2, Height + 2}, // past them all
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (bool clipped : {false, true})
            for (const TRect& f : frames) {
                Setting s;
                s.clip = clipped;
                auto [direct, painted] = BothWays(format, s, [&](HDC dc) {
                    const TPoint topLeft[] = {{f.Left, f.Bottom - 1}, {f.Left, f.Top}, {f.Right - 1, f.Top}};
                    dc->Polyline(topLeft, 3);
                    const TPoint bottomRight[]
                        = {{f.Right - 1, f.Top}, {f.Right - 1, f.Bottom - 1}, {f.Left - 1, f.Bottom - 1}};
                    dc->Polyline(bottomRight, 3);
                });
                EXPECT_TRUE(SameBytes(direct, painted))
                    << "frame " << f.Left << "," << f.Top << " - " << f.Right << "," << f.Bottom << " format "
                    << format << (clipped ? " clipped" : "") << ": first difference at "
                    << FirstDifference(direct, painted);
            }
}

// Gradients fill their bands as rectangles of one colour with the pattern copy: written straight
// into the pixels, the bands must give the painter's bytes, in and out of the clip and the surface,
// mapped or not, with a brush of its own or the context's brush colour.
TEST(DeviceContextPixelLines, SolidRectanglesGiveThePaintersBytes)
{
    const auto bands = [](bool contextBrush) {
        return [contextBrush](HDC dc) {
            HBRUSH own = contextBrush ? nullptr : TGdiBrush::CreateSolid(RGB(12, 140, 230));
            dc->SelectBrush(contextBrush ? TGdiBrush::Stock(DC_BRUSH) : own);
            for (int i = 0; i < 12; ++i) {
                if (contextBrush)
                    dc->SetDCBrushColor(RGB(20 * i, 255 - 20 * i, 7 * i));
                dc->PatBlt(-6 + 6 * i, -3 + 4 * i, 20, 3 + i % 3, PATCOPY);
            }
            dc->PatBlt(40, 30, 0, 5, PATCOPY); // no width
            dc->PatBlt(50, 40, 30, 30, PATCOPY); // past the corner
            dc->SelectBrush(TGdiBrush::Stock(WHITE_BRUSH));
            delete own;
        };
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (bool clipped : {false, true})
            for (bool mapped : {false, true})
                for (bool contextBrush : {false, true}) {
                    Setting s;
                    s.clip = clipped;
                    s.mapped = mapped;
                    auto [direct, painted] = BothWays(format, s, bands(contextBrush));
                    EXPECT_TRUE(SameBytes(direct, painted))
                        << "format " << format << (clipped ? " clipped" : "") << (mapped ? " mapped" : "")
                        << (contextBrush ? " context brush" : "") << ": first difference at "
                        << FirstDifference(direct, painted);
                    EXPECT_FALSE(SameBytes(direct, Background(format)));
                }
}

// Rectangles outlined and filled: a plain solid outline and fill are written straight into the
// pixels, anything else is drawn by the painter; both must give the painter's bytes, for rectangles
// inside, across each edge of the surface and the clip, tiny and with their corners given in reverse.
TEST(DeviceContextPixelLines, RectanglesGiveThePaintersBytes)
{
    const TRect rects[]
        = {{5, 4, 30, 20}, {-4, 10, 12, 16}, {50, -3, 70, 9}, {20, 40, 33, 52}, {7, 30, 8, 31},
            {9, 30, 11, 32}, {14, 30, 15, 36}, {16, 30, 22, 31}, {40, 25, 26, 14}, {-5, -5, 70, 60}};
    const auto shapes = [&rects](int brushKind) {
        return [&rects, brushKind](HDC dc) {
            HBRUSH own = brushKind == 0 ? TGdiBrush::CreateSolid(RGB(12, 140, 230))
                : brushKind == 1        ? TGdiBrush::CreateHatch(HS_DIAGCROSS, RGB(90, 10, 200))
                                        : nullptr;
            dc->SelectBrush(own ? own : TGdiBrush::Stock(NULL_BRUSH));
            for (const TRect& r : rects)
                dc->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
            dc->SelectBrush(TGdiBrush::Stock(WHITE_BRUSH));
            delete own;
        };
    };
    const std::vector<std::pair<const char*, Setting>> settings = {
        {"copy", {}},
        {"copy clipped", {R2_COPYPEN, PS_SOLID, 1, RGB(200, 30, 120), TRANSPARENT, true}},
        {"copy mapped", {R2_COPYPEN, PS_SOLID, 1, RGB(200, 30, 120), TRANSPARENT, false, true}},
        {"copy context pen", {R2_COPYPEN, PS_SOLID, 1, RGB(1, 2, 3), TRANSPARENT, false, false, true}},
        {"copy without pen", {R2_COPYPEN, PS_NULL}},
        {"copy dot", {R2_COPYPEN, PS_DOT}},
        {"copy wide", {R2_COPYPEN, PS_SOLID, 2}},
        {"xor", {R2_XORPEN}},
        {"not", {R2_NOT}},
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (const auto& [name, s] : settings)
            for (int brushKind : {0, 1, 2}) {
                auto [direct, painted] = BothWays(format, s, shapes(brushKind));
                EXPECT_TRUE(SameBytes(direct, painted))
                    << name << " brush " << brushKind << " format " << format << ": first difference at "
                    << FirstDifference(direct, painted);
            }
}

TEST(DeviceContextPixelLines, ExclusiveOrTwiceGivesBackTheBytes)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (int rop2 : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
            QImage image = Background(format);
            const QImage before = image.copy();
            std::unique_ptr<TDeviceContext> dc(CreateImageDC(&image));
            HPEN pen = TGdiPen::Create(PS_SOLID, 1, RGB(90, 160, 33));
            dc->SelectPen(pen);
            delete pen;
            dc->SetROP2(rop2);
            Lines(dc.get());
            dc->Flush();
            EXPECT_FALSE(SameBytes(image, before)) << rop2;
            Lines(dc.get());
            dc->Flush();
            EXPECT_TRUE(SameBytes(image, before))
                << "rop2 " << rop2 << " format " << format << ": " << FirstDifference(image, before);
        }
}

// Lines on two surfaces of different sizes in turn leave nothing of one on the other.
TEST(DeviceContextPixelLines, SurfacesOfDifferentSizesInTurn)
{
    QImage big = Background(QImage::Format_BGR888);
    QImage small(9, 7, QImage::Format_BGR888);
    small.fill(Qt::white);
    const QImage smallBefore = small.copy();
    std::unique_ptr<TDeviceContext> a(CreateImageDC(&big));
    std::unique_ptr<TDeviceContext> b(CreateImageDC(&small));
    HPEN pen = TGdiPen::Create(PS_SOLID, 1, RGB(90, 160, 33));
    for (HDC dc : {a.get(), b.get()}) {
        dc->SelectPen(pen);
        dc->SetROP2(R2_XORPEN);
    }
    delete pen;
    a->MoveTo(0, 3);
    a->LineTo(60, 3);
    a->Flush();
    b->MoveTo(0, 1);
    b->LineTo(0, 1);
    b->Flush();
    a->MoveTo(0, 3);
    a->LineTo(60, 3);
    a->Flush();
    EXPECT_TRUE(SameBytes(big, Background(QImage::Format_BGR888)));
    EXPECT_TRUE(SameBytes(small, smallBefore));
}

// Pixels set between lines, as a smooth shadow sets them, on a context whose painter stays begun:
// the bytes are those of each step drawn by a context of its own, with the pixel over a line, a line
// over the pixel, and a pixel outside the clip.
TEST(DeviceContextPixelLines, PixelsBetweenLinesGiveTheBytesOfSeparateSteps)
{
    using Step = std::function<void(HDC)>;
    const auto line = [](TColor colour, int x0, int y0, int x1, int y1) -> Step {
        return [=](HDC dc) {
            HPEN pen = TGdiPen::Create(PS_SOLID, 1, colour);
            dc->SelectPen(pen);
            delete pen;
            dc->MoveTo(x0, y0);
            dc->LineTo(x1, y1);
        };
    };
    const auto pixel
        = [](TColor colour, int x, int y) -> Step { return [=](HDC dc) { dc->SetPixel(x, y, colour); }; };
    const std::vector<Step> steps = {
        line(RGB(200, 30, 120), 3, 10, 50, 10),
        pixel(RGB(10, 20, 30), 20, 10), // over the line
        pixel(RGB(40, 50, 60), 21, 12),
        line(RGB(90, 160, 33), 21, 3, 21, 40), // over the last pixel
        pixel(RGB(250, 240, 230), 2, 2), // outside the clip
        line(clBtnShadow, 5, 30, 58, 30),
        pixel(RGB(70, 80, 90), 58, 30), // where the line ends
        line(RGB(1, 2, 3), 30, 44, 30, 5),
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (bool clipped : {false, true}) {
            const auto clip = [clipped](HDC dc) {
                if (!clipped)
                    return;
                HRGN r = TGdiRegion::CreateRect(5, 4, 56, 40);
                dc->SelectClipRgn(r);
                delete r;
            };
            QImage together = Background(format);
            {
                std::unique_ptr<TDeviceContext> dc(CreateImageDC(&together));
                clip(dc.get());
                for (const Step& step : steps)
                    step(dc.get());
                dc->Flush();
            }
            QImage separately = Background(format);
            for (const Step& step : steps) {
                std::unique_ptr<TDeviceContext> dc(CreateImageDC(&separately));
                clip(dc.get());
                step(dc.get());
                dc->Flush();
            }
            EXPECT_TRUE(SameBytes(together, separately))
                << "format " << format << (clipped ? " clipped" : "") << ": first difference at "
                << FirstDifference(together, separately);
            EXPECT_EQ(QColor(together.pixel(20, 10)), QColor(10, 20, 30)) << format;
        }
}

} // namespace
