/*
 * Unit tests of the device context, each drawing through a context and checking the pixels it
 * leaves. DcTest gives every test a fresh 16 by 12 white bitmap and reads it back with At and Row.
 * Select and Own keep each non-stock pen or brush a test creates, so it lives until the fixture is
 * torn down. FormatPairScene builds the source and target for the tests that cross 24- and 32-bit
 * formats, and expected colours are worked out in the tests from formulas such as the alpha mix
 * with its rounding term of 127.
 */
#include "platform/graphics/DeviceContext.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>

namespace {

// A small white surface with a context and helpers to read what was drawn.
class DcTest : public ::testing::Test {
protected:
    // SetUp runs before every test, so each one starts on white pixels with the context's
    // defaults; dc is the canvas handle of bmp and is used only while bmp lives.
    void SetUp() override
    {
        bmp = WhiteBitmap(16, 12);
        dc = bmp->Canvas()->Handle();
    }
    // Outside a selected clip this gives CLR_INVALID, as ClipRegionsCombine checks.
    TColor At(int x, int y) { return dc->GetPixel(x, y); }
    // Row y as a string: '#' for the colour, '.' for white, '?' otherwise.
    std::string Row(int y, TColor ink = clBlack, int width = 16)
    {
        std::string s;
        for (int x = 0; x < width; ++x) {
            TColor c = At(x, y);
            s += c == ink ? '#' : c == clWhite ? '.' : '?';
        }
        return s;
    }
    void Select(HPEN pen)
    {
        Own(pen);
        dc->SelectPen(pen);
    }
    void Select(HBRUSH brush)
    {
        Own(brush);
        dc->SelectBrush(brush);
    }
    // Stock objects are not put in owned, so the fixture never destroys them.
    void Own(TGdiObject* object)
    {
        if (!object->IsStock())
            owned.emplace_back(object);
    }

    std::unique_ptr<TBitmap> bmp;
    HDC dc = nullptr;
    // owned is declared after bmp, so its objects are destroyed before the bitmap.
    std::vector<std::unique_ptr<TGdiObject>> owned;
};

// With a 1-pixel pen, Rectangle(1, 1, 6, 5) covers columns 1 to 5 and rows 1 to 4: the right and
// bottom coordinates are left out.
TEST_F(DcTest, RectangleOutlineCoversLeftToRightMinusOne)
{
    Select(TGdiPen::Create(PS_SOLID, 1, clBlack));
    Select(TGdiBrush::CreateSolid(clRed));
    dc->Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Row(1), ".#####..........");
    // The red interior is columns 2 to 4; the black outline at columns 1 and 5 shows as '?'
    // because Row is given red as its ink.
    EXPECT_EQ(Row(2, clRed), ".?###?.........."); // outline black at 1 and 5
    EXPECT_EQ(At(1, 2), clBlack);
    EXPECT_EQ(At(5, 2), clBlack);
    EXPECT_EQ(Row(4), ".#####..........");
    EXPECT_EQ(Row(5), "................");
}

// Without a pen the fill covers columns 1 to 4 and rows 1 to 3, one pixel fewer on the right and
// at the bottom than with an outline.
TEST_F(DcTest, FillsWithoutOutlineLeaveRightAndBottomEdge)
{
    Select(TGdiPen::Stock(NULL_PEN));
    Select(TGdiBrush::CreateSolid(clRed));
    dc->Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Row(1, clRed), ".####...........");
    EXPECT_EQ(Row(3, clRed), ".####...........");
    EXPECT_EQ(Row(4, clRed), "................");

    std::unique_ptr<TGdiBrush> blue(TGdiBrush::CreateSolid(clBlue));
    dc->FillRect(TRect(8, 1, 11, 3), blue.get());
    // FillRect(8, 1, 11, 3) fills columns 8 to 10 of rows 1 and 2; the '?' pixels at 1 to 4 are
    // the red from before.
    EXPECT_EQ(Row(1, clBlue), ".????...###.....");
    EXPECT_EQ(Row(2, clBlue), ".????...###.....");
    EXPECT_EQ(Row(3, clBlue), ".????...........");
}

// A 9 by 9 box gives outline pixels at 0 and 8 on each axis and none at 9; with the null brush the
// centre stays white.
TEST_F(DcTest, EllipseStaysInsideItsBox)
{
    Select(TGdiPen::Create(PS_SOLID, 1, clBlack));
    Select(TGdiBrush::Stock(NULL_BRUSH));
    dc->Ellipse(0, 0, 9, 9);
    EXPECT_EQ(At(4, 0), clBlack);
    EXPECT_EQ(At(0, 4), clBlack);
    EXPECT_EQ(At(8, 4), clBlack);
    EXPECT_EQ(At(4, 8), clBlack);
    EXPECT_EQ(At(9, 4), clWhite);
    EXPECT_EQ(At(4, 9), clWhite);
    EXPECT_EQ(At(4, 4), clWhite);
}

// Each LineTo leaves out its end, but the next segment starts there, so (6, 1) is drawn while the
// final end (6, 4) is not.
TEST_F(DcTest, LineToLeavesOutItsEndPoint)
{
    dc->MoveTo(1, 1);
    dc->LineTo(6, 1);
    dc->LineTo(6, 4);
    EXPECT_EQ(Row(1), ".######........."); // (6, 1) starts the second segment
    EXPECT_EQ(At(6, 3), clBlack);
    EXPECT_EQ(At(6, 4), clWhite);
    EXPECT_EQ(dc->CurrentPosition(), TPoint(6, 4));
}

// The red rectangle puts red under part of the lines, so the two XOR passes must restore both
// white and red pixels.
TEST_F(DcTest, XorTwiceRestoresThePixels)
{
    Select(TGdiBrush::CreateSolid(clRed));
    dc->Rectangle(2, 2, 10, 8);
    std::vector<std::uint8_t> before = PixelBytes(bmp.get());
    Select(TGdiPen::Create(PS_SOLID, 1, clRed));
    dc->SetROP2(R2_XORPEN);
    for (int pass = 0; pass < 2; ++pass) {
        dc->MoveTo(0, 5);
        dc->LineTo(15, 5);
        dc->Rectangle(1, 1, 12, 10);
        if (pass == 0) {
            // White (255, 255, 255) XOR red (255, 0, 0) gives (0, 255, 255).
            EXPECT_EQ(At(0, 5), RGB(0, 255, 255)); // white xor red
        }
    }
    EXPECT_EQ(PixelBytes(bmp.get()), before);
}

// Each case paints (3, 3) red in copy mode, then draws from (3, 3) to (4, 3), which touches only
// (3, 3) because the end is left out. With pen blue (0, 0, 255) and red (255, 0, 0) below, merge
// is their OR, (255, 0, 255), and not-xor is the complement of (255, 0, 255), which is green.
TEST_F(DcTest, MixModesOnKnownPixels)
{
    struct Case {
        int rop2;
        TColor expected; // pen blue over a red pixel
    };
    const Case cases[] = {
        {R2_BLACK, clBlack},
        {R2_WHITE, clWhite},
        {R2_NOP, clRed},
        {R2_NOT, RGB(0, 255, 255)},
        {R2_COPYPEN, clBlue},
        {R2_NOTCOPYPEN, RGB(255, 255, 0)},
        {R2_MERGEPEN, RGB(255, 0, 255)},
        {R2_MASKPEN, clBlack},
        {R2_XORPEN, RGB(255, 0, 255)},
        {R2_NOTXORPEN, RGB(0, 255, 0)},
        {R2_MASKPENNOT, clBlue},
        {R2_MERGENOTPEN, RGB(255, 255, 0)},
        {R2_NOTMERGEPEN, RGB(0, 255, 0)},
    };
    Select(TGdiPen::Create(PS_SOLID, 1, clBlue));
    for (const Case& c : cases) {
        dc->SetROP2(R2_COPYPEN);
        dc->SetPixel(3, 3, clRed);
        dc->SetROP2(c.rop2);
        dc->MoveTo(3, 3);
        dc->LineTo(4, 3);
        EXPECT_EQ(At(3, 3), c.expected) << "mix mode " << c.rop2;
    }
}

// Each case names a pixel on a hatch line and one in a gap: opaque mode paints gaps in the
// background blue, transparent mode leaves the white fill. PatBlt fills the left 8 by 8 and the
// Rectangle the part from column 8 on, and a case's two points may lie on either side of column 8,
// so both must lay the hatch at the same phase.
TEST_F(DcTest, HatchesPaintTheBackgroundOnlyWhenOpaque)
{
    struct Case {
        int hatch;
        TPoint on;
        TPoint off;
    };
    const Case cases[] = {
        {HS_HORIZONTAL, {3, 0}, {3, 1}},
        {HS_VERTICAL, {0, 3}, {1, 3}},
        {HS_FDIAGONAL, {2, 2}, {3, 2}},
        {HS_BDIAGONAL, {2, 5}, {2, 2}},
        {HS_CROSS, {8, 5}, {5, 5}},
        {HS_DIAGCROSS, {6, 1}, {6, 2}},
    };
    for (const Case& c : cases) {
        Select(TGdiBrush::CreateHatch(c.hatch, clRed));
        std::unique_ptr<TGdiBrush> white(TGdiBrush::CreateSolid(clWhite));
        dc->FillRect(TRect(0, 0, 16, 12), white.get());
        dc->SetBkColor(clBlue);
        dc->SetBkMode(OPAQUE);
        dc->PatBlt(0, 0, 8, 8, PATCOPY);
        Select(TGdiPen::Stock(NULL_PEN));
        // With the null pen the fill stops one short of 17 and 13, which covers the surface up to
        // its edges at 16 and 12.
        dc->Rectangle(8, 0, 17, 13); // same brush through a shape
        EXPECT_EQ(At(c.on.X, c.on.Y), clRed) << c.hatch;
        EXPECT_EQ(At(c.off.X, c.off.Y), clBlue) << c.hatch;
        dc->SetBkMode(TRANSPARENT);
        dc->FillRect(TRect(0, 0, 16, 12), white.get());
        dc->Rectangle(0, 0, 17, 13);
        EXPECT_EQ(At(c.on.X, c.on.Y), clRed) << c.hatch;
        EXPECT_EQ(At(c.off.X, c.off.Y), clWhite) << c.hatch;
    }
}

// AND of columns 0 to 4 and 3 to 15 leaves columns 3 and 4, a simple region; XOR leaves columns 0
// to 2 and 5 to 15.
TEST_F(DcTest, ClipRegionsCombine)
{
    std::unique_ptr<TGdiRegion> left(TGdiRegion::CreateRect(0, 0, 5, 12));
    std::unique_ptr<TGdiRegion> right(TGdiRegion::CreateRect(3, 0, 16, 12));
    std::unique_ptr<TGdiBrush> black(TGdiBrush::CreateSolid(clBlack));
    std::unique_ptr<TGdiBrush> white(TGdiBrush::CreateSolid(clWhite));

    dc->SelectClipRgn(left.get());
    dc->ExtSelectClipRgn(right.get(), RGN_AND);
    dc->FillRect(TRect(0, 0, 16, 12), black.get());
    TRect box;
    EXPECT_EQ(dc->ClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, TRect(3, 0, 5, 12));
    EXPECT_EQ(At(0, 0), CLR_INVALID); // outside the clip nothing can be read
    dc->SelectClipRgn(nullptr);
    EXPECT_EQ(Row(0), "...##...........");

    dc->FillRect(TRect(0, 0, 16, 12), white.get());
    dc->SelectClipRgn(left.get());
    dc->ExtSelectClipRgn(right.get(), RGN_XOR);
    dc->FillRect(TRect(0, 0, 16, 12), black.get());
    std::unique_ptr<TGdiRegion> saved(new TGdiRegion);
    // GetClipRgn gives 1 while a clip is selected and 0 once it is removed.
    EXPECT_EQ(dc->GetClipRgn(saved.get()), 1);
    dc->SelectClipRgn(nullptr);
    EXPECT_EQ(dc->GetClipRgn(saved.get()), 0);
    EXPECT_EQ(Row(0), "###..###########");
    dc->FillRect(TRect(0, 0, 16, 12), white.get());
    EXPECT_EQ(Row(0), "................");
}

// The corner (0, 0) lies outside the ellipse; (8, 8) lies beyond the triangle's edge x + y = 10.
// The difference keeps (7, 7), inside the ellipse and past that edge, and drops (2, 2), which the
// triangle covers.
TEST_F(DcTest, EllipticAndPolygonRegionsClip)
{
    std::unique_ptr<TGdiRegion> ellipse(TGdiRegion::CreateElliptic(0, 0, 10, 10));
    EXPECT_TRUE(ellipse->Contains(5, 5));
    EXPECT_FALSE(ellipse->Contains(0, 0));
    const TPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    std::unique_ptr<TGdiRegion> poly(TGdiRegion::CreatePolygon(tri, 3, ALTERNATE));
    EXPECT_TRUE(poly->Contains(1, 1));
    EXPECT_FALSE(poly->Contains(8, 8));
    std::unique_ptr<TGdiRegion> both(new TGdiRegion);
    EXPECT_EQ(TGdiRegion::Combine(both.get(), ellipse.get(), poly.get(), RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(both->Contains(7, 7));
    EXPECT_FALSE(both->Contains(2, 2));
}

// After RestoreDC the pen is black again, the alignment is 0 and the 2 by 2 clip is gone, which
// the line at row 5 shows; restoring to the same level a second time fails.
TEST_F(DcTest, SaveAndRestoreBringBackPenAndClip)
{
    std::unique_ptr<TGdiRegion> clip(TGdiRegion::CreateRect(0, 0, 2, 2));
    int level = dc->SaveDC();
    Select(TGdiPen::Create(PS_SOLID, 1, clRed));
    dc->SelectClipRgn(clip.get());
    dc->SetTextAlign(TA_BASELINE);
    EXPECT_TRUE(dc->RestoreDC(level));
    EXPECT_EQ(dc->TextAlign(), 0);
    EXPECT_EQ(dc->CurrentPen()->Color, clBlack);
    dc->MoveTo(0, 5);
    dc->LineTo(8, 5);
    EXPECT_EQ(At(6, 5), clBlack);
    EXPECT_FALSE(dc->RestoreDC(level));
}

// Source: four pixels of known colours; destination: a known colour; brush: a third colour.
TEST_F(DcTest, BlockTransfersApplyTheirRasterOperation)
{
    // For example SRCPAINT expects s | d = (F0 | CC, 0F | 33, 55 | AA) = (FC, 3F, FF); the masks
    // with 0xFFFFFF keep complemented values within the three colour bytes.
    const TColor s = RGB(0xF0, 0x0F, 0x55), d = RGB(0xCC, 0x33, 0xAA), p = RGB(0x11, 0x88, 0xFF);
    auto src = WhiteBitmap(2, 2);
    src->Canvas()->SetPixel(0, 0, s);
    src->Canvas()->SetPixel(1, 0, s);
    HDC sdc = src->Canvas()->Handle();
    Select(TGdiBrush::CreateSolid(p));
    struct Case {
        const char* name;
        int rop;
        TColor expected;
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCPAINT", SRCPAINT, s | d},
        {"SRCAND", SRCAND, s & d},
        {"SRCINVERT", SRCINVERT, s ^ d},
        {"SRCERASE", SRCERASE, s & ~d & 0xFFFFFF},
        {"NOTSRCCOPY", NOTSRCCOPY, ~s & 0xFFFFFF},
        {"NOTSRCERASE", NOTSRCERASE, ~(s | d) & 0xFFFFFF},
        {"MERGEPAINT", MERGEPAINT, (~s | d) & 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, p & s},
        {"PATCOPY", PATCOPY, p},
        {"PATINVERT", PATINVERT, p ^ d},
        {"PATPAINT", PATPAINT, (p | ~s | d) & 0xFFFFFF},
        {"DSTINVERT", DSTINVERT, ~d & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, clBlack},
        {"WHITENESS", WHITENESS, clWhite},
    };
    // The destination is reset to d in each case because each operation changes it; both copied
    // pixels come from source pixels set to s, and (7, 5) checks that nothing is written past the
    // width of 2.
    for (const Case& c : cases) {
        dc->SetPixel(5, 5, d);
        dc->SetPixel(6, 5, d);
        dc->BitBlt(5, 5, 2, 1, sdc, 0, 0, c.rop);
        EXPECT_EQ(At(5, 5), c.expected) << c.name;
        EXPECT_EQ(At(6, 5), c.expected) << c.name;
        EXPECT_EQ(At(7, 5), clWhite) << c.name;
    }
}

// A 2 by 2 source stretched to 4 by 4 turns each source pixel into a 2 by 2 block.
TEST_F(DcTest, StretchBltScalesByWholePixels)
{
    auto src = WhiteBitmap(2, 2);
    src->Canvas()->SetPixel(0, 0, clRed);
    src->Canvas()->SetPixel(1, 1, clBlue);
    dc->StretchBlt(0, 0, 4, 4, src->Canvas()->Handle(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(Row(0, clRed, 5), "##...");
    EXPECT_EQ(Row(1, clRed, 5), "##...");
    EXPECT_EQ(Row(3, clBlue, 5), "..##.");
    // Within a clip only the clipped part changes.
    std::unique_ptr<TGdiRegion> clip(TGdiRegion::CreateRect(8, 0, 9, 12));
    dc->SelectClipRgn(clip.get());
    // The single red pixel stretched to 2 by 2 is XORed with white only in column 8, giving cyan
    // there, while column 9, outside the clip, stays white.
    dc->StretchBlt(8, 0, 2, 2, src->Canvas()->Handle(), 0, 0, 1, 1, SRCINVERT);
    dc->SelectClipRgn(nullptr);
    EXPECT_EQ(At(8, 0), RGB(0, 255, 255));
    EXPECT_EQ(At(9, 0), clWhite);
}

TEST_F(DcTest, AlphaBlendMixesWithConstantAlpha)
{
    auto src = WhiteBitmap(2, 2);
    src->Canvas()->Brush()->SetColor(clRed);
    src->Canvas()->FillRect(TRect(0, 0, 2, 2));
    TBlendFunction blend;
    blend.SourceConstantAlpha = 128;
    EXPECT_TRUE(dc->AlphaBlend(0, 0, 2, 2, src->Canvas()->Handle(), 0, 0, 2, 2, blend));
    EXPECT_EQ(At(0, 0), RGB(255, 127, 127)); // (0 * 128 + 255 * 127 + 127) / 255
    EXPECT_EQ(At(2, 0), clWhite);

    // With the blend marked unavailable the call returns false and the target stays white; the
    // flag is set back before the pixel is checked.
    SetGdiAlphaBlendAvailable(false);
    EXPECT_FALSE(dc->AlphaBlend(4, 0, 2, 2, src->Canvas()->Handle(), 0, 0, 2, 2, blend));
    SetGdiAlphaBlendAvailable(true);
    EXPECT_EQ(At(4, 0), clWhite);
}

TEST_F(DcTest, AlphaBlendGivesTheSamePixelsOnEveryTargetFormat)
{
    // A stretched blend of a two-colour source: 32-bit and 24-bit targets take different paths through
    // the blend and must still agree pixel for pixel.
    auto src = WhiteBitmap(2, 2);
    src->Canvas()->SetPixel(0, 0, clRed);
    src->Canvas()->SetPixel(1, 1, RGB(10, 200, 30));
    TBlendFunction blend;
    blend.SourceConstantAlpha = 89;
    std::vector<TColor> seen[2];
    const TPixelFormat formats[] = {pf32bit, pf24bit};
    for (int f = 0; f < 2; ++f) {
        auto target = WhiteBitmap(7, 5, formats[f]);
        target->Canvas()->Brush()->SetColor(RGB(40, 90, 250));
        target->Canvas()->FillRect(TRect(0, 0, 3, 5));
        HDC t = target->Canvas()->Handle();
        ASSERT_TRUE(t->AlphaBlend(1, 0, 5, 5, src->Canvas()->Handle(), 0, 0, 2, 2, blend));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                seen[f].push_back(t->GetPixel(x, y));
    }
    EXPECT_EQ(seen[0], seen[1]);
    // Index 1 is pixel (1, 0), the first blended pixel, which takes the red source pixel (0, 0);
    // the target weight is 255 - 89 = 166.
    EXPECT_EQ(seen[0][1],
        RGB((255 * 89 + 40 * 166 + 127) / 255, (90 * 166 + 127) / 255,
            (250 * 166 + 127) / 255)); // red over the filled part
    EXPECT_EQ(seen[0][0], RGB(40, 90, 250)); // left of the target rectangle
}

// The scene of the format-pair tests: a 9 x 6 source and a 12 x 8 target of the given formats,
// distinct colours in every pixel (Pattern with salt 3 and 200), and a clip on the target made of
// two rectangles.
struct FormatPairScene {
    static TColor Pattern(int x, int y, int salt)
    {
        return RGB((x * 53 + y * 29 + salt) % 256, (x * 17 + y * 91 + 2 * salt) % 256,
            (x * 7 + y * 131 + salt) % 256);
    }

    // s and t read src and target, which works because src and target are declared before them and
    // so are built first.
    FormatPairScene(TPixelFormat from, TPixelFormat to)
        : src(WhiteBitmap(9, 6, from))
        , target(WhiteBitmap(12, 8, to))
        , s(src->Canvas()->Handle())
        , t(target->Canvas()->Handle())
    {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                s->SetPixel(x, y, Pattern(x, y, 3));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                t->SetPixel(x, y, Pattern(x, y, 200));
    }

    // The clip is kept in the scene so the selected region lives as long as the scene; Combine
    // forms the union in place, with clip as both result and first source.
    void SelectClip(const TRect& a, const TRect& b)
    {
        clip.reset(TGdiRegion::CreateRect(a.Left, a.Top, a.Right, a.Bottom));
        std::unique_ptr<TGdiRegion> rest(TGdiRegion::CreateRect(b.Left, b.Top, b.Right, b.Bottom));
        TGdiRegion::Combine(clip.get(), clip.get(), rest.get(), RGN_OR);
        t->SelectClipRgn(clip.get());
    }

    std::unique_ptr<TBitmap> src, target;
    HDC s, t;
    std::unique_ptr<TGdiRegion> clip;
};

// The blend asks for target columns 4 to 13, but the source runs out at column 8, which lands on
// target column 10 (8 + 2), so the blended area is columns 4 to 10 and rows 1 to 5 without the
// clipped column 5; target pixel (x, y) takes source pixel (x - 2, y).
TEST_F(DcTest, UnscaledAlphaBlendRoundsEveryChannelOnEveryFormatPair)
{
    // Source and target of distinct colours in every pixel; the blended rectangle runs past the
    // source's right edge and the target's, and a clip leaves out one column. Each mixed channel is
    // (s * a + t * (255 - a) + 127) / 255 of the pixels before; everything outside the blended and
    // clipped area stays as it was.
    const TPixelFormat formats[] = {pf24bit, pf32bit};
    for (const TPixelFormat from : formats) {
        for (const TPixelFormat to : formats) {
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            FormatPairScene scene(from, to);
            HDC s = scene.s;
            HDC t = scene.t;
            std::vector<TColor> before;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x)
                    before.push_back(t->GetPixel(x, y));
            scene.SelectClip(TRect(0, 0, 5, 8), TRect(6, 0, 12, 8));
            TBlendFunction blend;
            blend.SourceConstantAlpha = 89;
            ASSERT_TRUE(t->AlphaBlend(4, 1, 10, 5, s, 2, 1, 10, 5, blend));
            t->SelectClipRgn(nullptr);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) {
                    const TColor old = before[static_cast<std::size_t>(y * 12 + x)];
                    TColor expected = old;
                    if (x >= 4 && x <= 10 && x != 5 && y >= 1 && y < 6) {
                        const TColor over = FormatPairScene::Pattern(x - 2, y, 3);
                        const auto mix = [](int a, int b) { return (a * 89 + b * 166 + 127) / 255; };
                        expected = RGB(mix(GetRValue(over), GetRValue(old)),
                            mix(GetGValue(over), GetGValue(old)), mix(GetBValue(over), GetBValue(old)));
                    }
                    ASSERT_EQ(t->GetPixel(x, y), expected) << x << "," << y;
                }
        }
    }
}

// The copy covers target columns 5 to 11 and rows 1 to 5, taking source pixel (x - 3, y - 1); the
// clip leaves out row 3, so that row keeps the target pattern.
TEST_F(DcTest, CopyBetweenImagesOfEveryFormatPairKeepsClipAndOffsets)
{
    // Every pixel of the copied rectangle takes the source pixel at the same offset, inside the clip
    // only; the rest keeps its colour. Pairs of one format copy rows directly, the others convert.
    const auto colour = FormatPairScene::Pattern;
    const TPixelFormat formats[] = {pf24bit, pf32bit};
    for (const TPixelFormat from : formats) {
        for (const TPixelFormat to : formats) {
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            FormatPairScene scene(from, to);
            HDC s = scene.s;
            HDC t = scene.t;
            scene.SelectClip(TRect(0, 0, 12, 3), TRect(0, 4, 12, 8));
            ASSERT_TRUE(t->BitBlt(5, 1, 7, 5, s, 2, 0, SRCCOPY));
            t->SelectClipRgn(nullptr);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) {
                    const bool copied = x >= 5 && y >= 1 && y < 6 && y != 3;
                    ASSERT_EQ(t->GetPixel(x, y), copied ? colour(x - 3, y - 1, 3) : colour(x, y, 200))
                        << x << "," << y;
                }
        }
    }
}

// Widths run from 1 to 39 and the source starts at column 1, so the last source pixel read is
// column 39, the source's last; target pixel x takes source x - 2, and row 1 checks that no write
// runs into the next row.
TEST_F(DcTest, CopyFrom32To24BitsOfEveryRowWidthKeepsTheNeighbouringPixels)
{
    // Rows are converted several pixels at a time with a rest one by one: every width up to a few
    // steps, each pixel of the row taking its source pixel, the pixels right of it and the next row
    // keeping theirs.
    const auto colour = FormatPairScene::Pattern;
    std::unique_ptr<TBitmap> src(WhiteBitmap(40, 1, pf32bit));
    std::unique_ptr<TBitmap> target(WhiteBitmap(48, 2, pf24bit));
    HDC s = src->Canvas()->Handle();
    HDC t = target->Canvas()->Handle();
    for (int x = 0; x < 40; ++x)
        s->SetPixel(x, 0, colour(x, 0, 3));
    for (int width = 1; width <= 39; ++width) {
        SCOPED_TRACE(width);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 48; ++x)
                t->SetPixel(x, y, colour(x, y, 200));
        ASSERT_TRUE(t->BitBlt(3, 0, width, 1, s, 1, 0, SRCCOPY));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool copied = y == 0 && x >= 3 && x < 3 + width;
                ASSERT_EQ(t->GetPixel(x, y), copied ? colour(x - 2, 0, 3) : colour(x, y, 200))
                    << x << "," << y;
            }
    }
}

TEST_F(DcTest, ContextColoursOfTheStockPenAndBrush)
{
    dc->SelectBrush(TGdiBrush::Stock(DC_BRUSH));
    dc->SelectPen(TGdiPen::Stock(NULL_PEN));
    // SetDCBrushColor gives back the colour before, white at the start; the PatBlt below shows the
    // same context colour used for patterns.
    EXPECT_EQ(dc->SetDCBrushColor(clRed), clWhite);
    dc->Rectangle(0, 0, 3, 3);
    EXPECT_EQ(At(1, 1), clRed);
    dc->SetDCBrushColor(clBlue);
    dc->PatBlt(0, 0, 2, 2, PATCOPY);
    EXPECT_EQ(At(1, 1), clBlue);

    // With context colours marked unavailable the call gives CLR_INVALID and leaves the colour
    // blue.
    SetGdiDCColorsAvailable(false);
    EXPECT_EQ(dc->SetDCBrushColor(clGreen), CLR_INVALID);
    SetGdiDCColorsAvailable(true);
    EXPECT_EQ(dc->DCBrushColor(), clBlue);
}

// A window of 100 onto a viewport of 10 by 20 maps logical 50 to device 5 across and 10 down, so
// the fill covers device columns 0 to 4 and rows 0 to 9.
TEST_F(DcTest, AnisotropicMappingScalesShapes)
{
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(100, 100);
    dc->SetViewportExt(10, 20);
    std::unique_ptr<TGdiBrush> black(TGdiBrush::CreateSolid(clBlack));
    dc->FillRect(TRect(0, 0, 50, 50), black.get());
    dc->SetMapMode(MM_TEXT);
    EXPECT_EQ(At(4, 9), clBlack);
    EXPECT_EQ(At(5, 9), clWhite);
    EXPECT_EQ(At(4, 10), clWhite);

    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(10, 10);
    dc->SetWindowExt(2, 2);
    dc->SetViewportOrg(1, 1);
    dc->SetViewportExt(3, -3);
    TPoint pts[] = {{10, 10}, {12, 14}};
    // Device = viewport origin + (logical - window origin) * viewport extent / window extent: x =
    // 1 + 2 * 3 / 2 = 4, y = 1 + 4 * -3 / 2 = -5; DPtoLP maps it back.
    dc->LPtoDP(pts, 2);
    EXPECT_EQ(pts[0], TPoint(1, 1));
    EXPECT_EQ(pts[1], TPoint(4, -5));
    dc->DPtoLP(pts, 2);
    EXPECT_EQ(pts[1], TPoint(12, 14));
}

TEST_F(DcTest, PensDrawTheirStylesAndEnds)
{
    // The alternate style sets every other pixel; the line ends before column 9, so columns 0 to 8
    // give five dots.
    Select(TGdiPen::CreateExt(PS_COSMETIC | PS_ALTERNATE, 1, TLogBrush {BS_SOLID, clBlack, 0}));
    dc->MoveTo(0, 0);
    dc->LineTo(9, 0);
    EXPECT_EQ(Row(0), "#.#.#.#.#.......");

    Select(TGdiPen::CreateExt(
        PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, TLogBrush {BS_SOLID, clBlack, 0}));
    dc->MoveTo(3, 6);
    dc->LineTo(9, 6);
    EXPECT_EQ(At(2, 6), clWhite);
    EXPECT_EQ(At(3, 6), clBlack);
    EXPECT_EQ(At(8, 6), clBlack);
    EXPECT_EQ(At(9, 6), clWhite);

    // With a round end cap of width 3 the pen reaches one pixel past each end, to columns 2 and 9,
    // where a flat cap stops at 3 and 8.
    Select(TGdiPen::CreateExt(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 3, TLogBrush {BS_SOLID, clBlue, 0}));
    dc->MoveTo(3, 10);
    dc->LineTo(9, 10);
    EXPECT_EQ(At(2, 10), clBlue);
    EXPECT_EQ(At(9, 10), clBlue);

    // Dashed lines in opaque mode fill their gaps with the background colour.
    Select(TGdiPen::Create(PS_DOT, 1, clBlack));
    dc->SetBkColor(clRed);
    dc->SetBkMode(OPAQUE);
    dc->MoveTo(0, 2);
    dc->LineTo(12, 2);
    EXPECT_EQ(At(0, 2), clBlack);
    EXPECT_EQ(At(4, 2), clRed);
}

// Each case clears the surface and draws a segment of zero length at (7, 5); a dot must cover the
// centre and the pixels width / 2 to each side and stop one pixel further out. For the 1-pixel pen
// width / 2 is 0, so only (7, 5) and its neighbours are checked to stay white.
TEST_F(DcTest, LineWithoutLengthLeavesADotOnlyForWideRoundPens)
{
    struct Case {
        int style;
        int width;
        bool dot;
    };
    const Case cases[] = {
        {PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 5, true},
        {PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 3, true},
        {PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 5, false},
        {PS_COSMETIC | PS_SOLID, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        dc->PatBlt(0, 0, 16, 12, WHITENESS);
        Select(TGdiPen::CreateExt(c.style, c.width, TLogBrush {BS_SOLID, clBlue, 0}));
        dc->MoveTo(7, 5);
        dc->LineTo(7, 5);
        dc->Flush();
        EXPECT_EQ(At(7, 5), c.dot ? clBlue : clWhite);
        EXPECT_EQ(At(7 + c.width / 2, 5), c.dot ? clBlue : clWhite);
        EXPECT_EQ(At(7 - c.width / 2, 5), c.dot ? clBlue : clWhite);
        EXPECT_EQ(At(7 + c.width / 2 + 1, 5), clWhite);
        EXPECT_EQ(At(7, 5 - c.width / 2 - 1), clWhite);
    }
    // The same through a polyline that never leaves its point.
    const TPoint still[3] = {{3, 3}, {3, 3}, {3, 3}};
    // The pen here is still the cosmetic one selected in the last case, so nothing shows.
    dc->Polyline(still, 3);
    EXPECT_EQ(At(3, 3), clWhite); // the cosmetic pen of the last case
    Select(TGdiPen::CreateExt(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 3, TLogBrush {BS_SOLID, clRed, 0}));
    dc->Polyline(still, 3);
    EXPECT_EQ(At(3, 3), clRed);
}

// Nothing is drawn while the path is recorded; FillPath then fills columns and rows 1 to 5,
// leaving the corner (6, 6) white.
TEST_F(DcTest, PathsFillStrokeAndClip)
{
    Select(TGdiBrush::CreateSolid(clRed));
    dc->BeginPath();
    dc->MoveTo(1, 1);
    dc->LineTo(6, 1);
    dc->LineTo(6, 6);
    dc->LineTo(1, 6);
    dc->CloseFigure();
    dc->EndPath();
    EXPECT_EQ(At(3, 3), clWhite); // nothing drawn while recording the path
    dc->FillPath();
    EXPECT_EQ(At(3, 3), clRed);
    EXPECT_EQ(At(6, 6), clWhite);

    dc->BeginPath();
    dc->Rectangle(8, 0, 12, 4);
    dc->EndPath();
    EXPECT_TRUE(dc->SelectClipPath(RGN_COPY));
    std::unique_ptr<TGdiBrush> black(TGdiBrush::CreateSolid(clBlack));
    dc->FillRect(TRect(0, 0, 16, 12), black.get());
    // SelectClipPath uses up the path, so a second call right after fails.
    EXPECT_FALSE(dc->SelectClipPath(RGN_AND)); // the path is used up
    dc->SelectClipRgn(nullptr);
    EXPECT_EQ(At(9, 1), clBlack);
    EXPECT_EQ(At(3, 3), clRed);
}

// The radial points (10, 5) and (0, 5) lie right and left of the centre (5, 5); the first Pie
// fills the upper half, and the clockwise one fills the lower half without clearing the first.
TEST_F(DcTest, PieAndArcFollowTheRadialPoints)
{
    Select(TGdiBrush::CreateSolid(clRed));
    Select(TGdiPen::Stock(NULL_PEN));
    // Upper half: from the ray to the right, counter-clockwise to the ray to the left.
    dc->Pie(0, 0, 11, 11, 10, 5, 0, 5);
    EXPECT_EQ(At(5, 2), clRed);
    EXPECT_EQ(At(5, 8), clWhite);
    dc->SetArcDirection(AD_CLOCKWISE);
    dc->Pie(0, 0, 11, 11, 10, 5, 0, 5);
    EXPECT_EQ(At(5, 8), clRed);
}

TEST_F(DcTest, ArcsOnAnEllipseEndWhereTheRayMeetsIt)
{
    // An ellipse twice as wide as high, centred at (40, 20). A radial point at 45 degrees: the ray
    // meets the ellipse at x = y = 40 / sqrt(5) from the centre, about (58, 2).
    const double d = 40 / std::sqrt(5.0);
    const TPoint onRay(40 + static_cast<int>(std::lround(d)), 20 - static_cast<int>(std::lround(d)));
    for (const int direction : {AD_COUNTERCLOCKWISE, AD_CLOCKWISE}) {
        SCOPED_TRACE(direction);
        dc->SetArcDirection(direction);
        // The start point (0, 20) is both the current position and the first radial point, so the
        // arc starts where the position already is; ArcTo moves the position to the arc's end, and
        // one pixel of tolerance allows for rounding.
        dc->MoveTo(0, 20);
        // From the left end to the 45-degree ray, the long way round or the short one.
        dc->ArcTo(0, 0, 81, 41, 0, 20, 70, -10);
        const TPoint end = dc->CurrentPosition();
        EXPECT_LE(std::abs(end.X - onRay.X), 1) << end.X;
        EXPECT_LE(std::abs(end.Y - onRay.Y), 1) << end.Y;
    }
}

// ---------------------------------------------------------------------------------------------------
// Text.

TLogFont Arial8()
{
    // 8 points at 96 pixels per inch is 8 * 96 / 72, about 10.7 pixels; the height is given
    // negated.
    TLogFont lf;
    lf.FaceName = "Arial";
    lf.Height = -MulDiv(8, 96, 72);
    return lf;
}

TEST_F(DcTest, TextExtentOfArialEightPointIsStable)
{
    std::unique_ptr<TGdiFont> font(TGdiFont::Create(Arial8()));
    dc->SelectFont(font.get());
    // Measured with the installed metric-compatible face; a change here shifts every chart layout.
    EXPECT_EQ(dc->TextExtent("Temperature 25,0"), TSize(87, 12));
    TTextMetric tm = dc->TextMetrics();
    // The cell height must equal ascent plus descent, and be 12 pixels for this font.
    EXPECT_EQ(tm.Height, tm.Ascent + tm.Descent);
    EXPECT_EQ(tm.Height, 12);
    EXPECT_GT(tm.AveCharWidth, 0);
    EXPECT_GE(tm.InternalLeading, 0);
}

TEST_F(DcTest, CharacterExtraWidensEveryCharacter)
{
    std::unique_ptr<TGdiFont> font(TGdiFont::Create(Arial8()));
    dc->SelectFont(font.get());
    int plain = dc->TextExtent("ABCD").cx;
    dc->SetTextCharacterExtra(2);
    // Two extra pixels for each of the four characters make 8.
    EXPECT_EQ(dc->TextExtent("ABCD").cx, plain + 8);
}

TEST_F(DcTest, TextAlignmentPlacesTheReferencePoint)
{
    std::unique_ptr<TGdiFont> font(TGdiFont::Create(Arial8()));
    dc->SelectFont(font.get());
    auto wide = WhiteBitmap(120, 40);
    HDC t = wide->Canvas()->Handle();
    t->SelectFont(font.get());
    t->SetBkMode(OPAQUE);
    t->SetBkColor(clBlue);
    TSize ext = t->TextExtent("Wg");
    // With right and bottom alignment the reference point is the cell's bottom-right corner, so
    // the cell spans x from 60 - cx up to 59 and y from 30 - cy up to 29; the checks probe its
    // corner and one pixel past each side.
    t->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    t->TextOut(60, 30, "Wg");
    // The opaque background fills exactly the text cell left of and above the reference point.
    EXPECT_EQ(t->GetPixel(60 - ext.cx, 30 - ext.cy), clBlue);
    EXPECT_EQ(t->GetPixel(60, 29), clWhite);
    EXPECT_EQ(t->GetPixel(59, 30), clWhite);
    EXPECT_EQ(t->GetPixel(60 - ext.cx - 1, 29), clWhite);
}

TEST_F(DcTest, RecordingContextDrawsNothingButMeasures)
{
    // A context with no surface reads CLR_INVALID for any pixel, yet measures text to the same
    // width of 87 as a context on a bitmap.
    TDeviceContext plain;
    std::unique_ptr<TGdiFont> font(TGdiFont::Create(Arial8()));
    plain.SelectFont(font.get());
    plain.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(plain.GetPixel(1, 1), CLR_INVALID);
    EXPECT_EQ(plain.TextExtent("Temperature 25,0").cx, 87);
}

} // namespace
