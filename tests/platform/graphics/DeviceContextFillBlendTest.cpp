// A see-through solid rectangle in one pass must give the bytes of its three steps: a copy of the
// area saved first, the rectangle filled, the copy blended back with the constant alpha.

#include "platform/graphics/QtBridge.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 53;
constexpr int Height = 41;

// Every pixel different, every channel value somewhere.
QImage Background(QImage::Format format)
{
    // Pixels are set in RGB32 and converted at the end, so every format starts from the same
    // colours as far as it can hold them.
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(
                x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53 + 255) & 0xFF, (x * y * 7 + 91) & 0xFF));
    return image.convertToFormat(format);
}

// fill is the rectangle drawn with the brush and area is the part copied and blended back; the
// scenes make them equal, nested, apart, overlapping or reversed.
struct Scene {
    TRect fill;
    TRect area;
    std::vector<TRect> clip; // none: no clip
};

// The null pen leaves the brush as the only thing painting; the stock context brush gets its
// colour only after it is selected.
void Prepare(HDC dc, TColor colour, bool dcBrush, const std::vector<TRect>& clip)
{
    dc->SelectPen(TGdiPen::Stock(NULL_PEN));
    HBRUSH brush = dcBrush ? TGdiBrush::Stock(DC_BRUSH) : TGdiBrush::CreateSolid(colour);
    dc->SelectBrush(brush);
    // Only a created brush is deleted here; a stock brush is not.
    if (!brush->IsStock())
        delete brush;
    if (dcBrush)
        dc->SetDCBrushColor(colour);
    if (clip.empty())
        return;
    // The region starts empty and each clip rectangle is OR-ed in, so a two-rectangle clip is
    // their union; it is deleted once selected.
    HRGN region = TGdiRegion::CreateRect(0, 0, 0, 0);
    for (const TRect& r : clip) {
        HRGN part = TGdiRegion::CreateRect(r.Left, r.Top, r.Right, r.Bottom);
        TGdiRegion::Combine(region, region, part, RGN_OR);
        delete part;
    }
    dc->SelectClipRgn(region);
    delete region;
}

// The three steps: a copy of the area, the rectangle, the copy blended back.
QImage InSteps(QImage::Format format, const Scene& s, TColor colour, int alpha)
{
    QImage image = Background(format);
    // std::max keeps each side at least 1, so an area with no width or height still gives a valid
    // image to copy into; for "one pixel" the area 7..8 by 7..8 gives a 1 by 1 copy.
    QImage saved(std::max(1, s.area.Right - s.area.Left), std::max(1, s.area.Bottom - s.area.Top), format);
    std::unique_ptr<TDeviceContext> copy(CreateImageDC(&saved));
    std::unique_ptr<TDeviceContext> dc(CreateImageDC(&image));
    // The copy is taken before Prepare and Rectangle, so it holds the untouched background; taken
    // after the fill, the blend back would mix the fill with itself.
    copy->BitBlt(0, 0, saved.width(), saved.height(), dc.get(), s.area.Left, s.area.Top, SRCCOPY);
    // The expected bytes always use a created solid brush, while the one pass below uses the stock
    // context brush for clBlack, so both brush kinds must give identical bytes.
    Prepare(dc.get(), colour, false, s.clip);
    dc->Rectangle(s.fill.Left, s.fill.Top, s.fill.Right, s.fill.Bottom);
    TBlendFunction blend;
    blend.SourceConstantAlpha = alpha;
    // The blend is drawn on the same context after Prepare, so it goes through the same clip as
    // the fill.
    dc->AlphaBlend(s.area.Left, s.area.Top, saved.width(), saved.height(), copy.get(), 0, 0, saved.width(),
        saved.height(), blend);
    // Flush makes the drawing reach image before the returned copy is taken.
    dc->Flush();
    return image;
}

std::string FirstDifference(const QImage& a, const QImage& b)
{
    // depth() / 8 gives 4 bytes per pixel for RGB32 and 3 for BGR888; comparing row by row through
    // constScanLine skips any padding at the end of a row. It returns "(x, y)" of the first
    // differing pixel, or an empty string when none differ.
    const int size = a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::memcmp(a.constScanLine(y) + x * size, b.constScanLine(y) + x * size,
                    static_cast<std::size_t>(size))
                != 0)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

TEST(DeviceContextFillBlend, OnePassGivesTheBytesOfFillAndBlendBack)
{
    const std::vector<std::pair<std::string, Scene>> scenes = {
        {"the same rectangle", {TRect(5, 4, 30, 20), TRect(5, 4, 30, 20), {}}},
        // As the grid bands have it: the fill one column wider, its bottom row left to the blend.
        {"band", {TRect(6, 10, 48, 21), TRect(6, 10, 47, 21), {}}},
        {"area inside the fill", {TRect(2, 2, 40, 30), TRect(10, 8, 20, 14), {}}},
        {"fill inside the area", {TRect(10, 8, 20, 14), TRect(2, 2, 40, 30), {}}},
        {"apart", {TRect(1, 1, 10, 10), TRect(30, 20, 45, 35), {}}},
        {"overlapping corners", {TRect(1, 1, 25, 25), TRect(15, 15, 45, 35), {}}},
        {"reversed corners", {TRect(30, 20, 5, 4), TRect(5, 4, 30, 20), {}}},
        {"past the surface", {TRect(-5, -3, 70, 60), TRect(40, 30, 53, 41), {}}},
        {"one pixel", {TRect(7, 7, 9, 9), TRect(7, 7, 8, 8), {}}},
        {"no fill", {TRect(7, 7, 8, 20), TRect(7, 7, 8, 20), {}}},
        {"clip of one rectangle", {TRect(3, 3, 50, 38), TRect(3, 3, 49, 38), {TRect(10, 5, 31, 25)}}},
        {"clip of two rectangles",
            {TRect(3, 3, 50, 38), TRect(3, 3, 49, 38), {TRect(0, 0, 12, 41), TRect(20, 10, 53, 17)}}},
        {"clip beside the rectangle", {TRect(3, 3, 20, 20), TRect(3, 3, 20, 20), {TRect(30, 0, 53, 41)}}},
    };
    // 13 scenes, 2 formats, 7 alphas and 4 colours give 728 combinations, each drawn both ways.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_BGR888};
    const int alphas[] = {0, 1, 89, 128, 200, 254, 255};
    const TColor colours[] = {clSilver, RGB(1, 254, 77), clBlack, clWhite};
    for (const auto& [name, scene] : scenes)
        for (const QImage::Format format : formats)
            for (const int alpha : alphas)
                for (const TColor colour : colours) {
                    // The trace names the combination, so a failed assertion shows which scene,
                    // format, alpha and colour broke.
                    SCOPED_TRACE(testing::Message() << name << ", format " << format << ", alpha " << alpha
                                                    << ", colour " << std::hex << colour);
                    const QImage expected = InSteps(format, scene, colour, alpha);
                    QImage image = Background(format);
                    {
                        std::unique_ptr<TDeviceContext> dc(CreateImageDC(&image));
                        Prepare(dc.get(), colour, colour == clBlack, scene.clip);
                        // ASSERT stops the test at the first combination the one pass refuses or
                        // gets wrong.
                        ASSERT_TRUE(dc->FillAndBlendBack(scene.fill, scene.area, alpha));
                    }
                    ASSERT_EQ(FirstDifference(image, expected), "");
                }
}

// Where the one pass would not give the steps' pixels it draws nothing and says so.
TEST(DeviceContextFillBlend, OtherSettingsLeaveTheSurfaceAlone)
{
    // Each case changes one setting after the plain red brush is prepared; format defaults to
    // RGB32.
    struct Case {
        std::string name;
        std::function<void(HDC)> set;
        QImage::Format format = QImage::Format_RGB32;
    };
    const std::vector<Case> cases = {
        {"hatched brush",
            [](HDC dc) {
                HBRUSH b = TGdiBrush::CreateHatch(HS_CROSS, clRed);
                dc->SelectBrush(b);
                delete b;
            }},
        {"visible pen", [](HDC dc) { dc->SelectPen(TGdiPen::Stock(BLACK_PEN)); }},
        {"mix mode", [](HDC dc) { dc->SetROP2(R2_XORPEN); }},
        {"mapping", [](HDC dc) { dc->SetViewportOrg(1, 0); }},
        {"image with alpha", [](HDC) {}, QImage::Format_ARGB32_Premultiplied},
        {"16-bit image", [](HDC) {}, QImage::Format_RGB16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Background(c.format);
        // The copy is taken before any context exists, so it holds the background exactly.
        const QImage before = image.copy();
        std::unique_ptr<TDeviceContext> dc(CreateImageDC(&image));
        Prepare(dc.get(), clRed, false, {});
        c.set(dc.get());
        EXPECT_FALSE(dc->FillAndBlendBack(TRect(2, 2, 20, 20), TRect(2, 2, 20, 20), 89));
        // Destroying the context first means anything it writes on the way out still counts
        // against the unchanged copy.
        dc.reset();
        EXPECT_TRUE(image == before);
    }
    // With the switch off, the one pass must refuse even with the default settings; the switch is
    // turned back on so that later tests find it available.
    SetGdiAlphaBlendAvailable(false);
    QImage image = Background(QImage::Format_RGB32);
    std::unique_ptr<TDeviceContext> dc(CreateImageDC(&image));
    Prepare(dc.get(), clRed, false, {});
    EXPECT_FALSE(dc->FillAndBlendBack(TRect(2, 2, 20, 20), TRect(2, 2, 20, 20), 89));
    SetGdiAlphaBlendAvailable(true);
}

} // namespace
