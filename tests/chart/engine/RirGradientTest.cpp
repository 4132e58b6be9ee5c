#include "CanvasFixture.h"

#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"

#include <gtest/gtest.h>

namespace {
// Counts notifications. The handler captures this, so the counter must outlive any object that
// holds the handler.
struct Counter {
    int count = 0;
    TNotifyEvent Handler()
    {
        return TNotifyEvent([this](TObject*) { ++count; });
    }
};
} // namespace

TEST(RirGradientSettings, MiddleColourSwitchesAndNotifies)
{
    Counter counter;
    TRirGradient g(counter.Handler());
    EXPECT_EQ(g.Direction(), gdTopBottom);
    EXPECT_EQ(g.StartColor(), clWhite);
    EXPECT_EQ(g.EndColor(), clYellow);
    EXPECT_EQ(g.Balance(), 50);
    EXPECT_FALSE(g.Visible());

    // Setting clNone while the middle colour is already off fires nothing. Setting the same colour
    // twice fires only once.
    g.SetMidColor(clNone);
    EXPECT_EQ(counter.count, 0);
    g.SetMidColor(clRed);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(g.GetMidColor(), clRed);
    g.SetMidColor(clRed);
    EXPECT_EQ(counter.count, 1);
    g.SetMidColor(clNone);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(g.GetMidColor(), clNone);
    // UseMiddleColor brings back the last colour other than clNone that was set, and counts as a
    // change.
    g.UseMiddleColor();
    EXPECT_EQ(g.GetMidColor(), clRed); // the stored colour comes back
    EXPECT_EQ(counter.count, 3);

    TRirGradient copy;
    copy.Assign(&g);
    EXPECT_EQ(copy.GetMidColor(), clRed);
    TChartPen pen;
    // Assign accepts only another gradient; any other source type throws EConvertError.
    EXPECT_THROW(copy.Assign(&pen), EConvertError);
}

using RirGradientDraw = CanvasTest;

TEST_F(RirGradientDraw, NewGradientIsYellowAtTheTopWhiteAtTheBottom)
{
    RecordingCanvas& c = Open(10, 100);
    TRirGradient g;
    g.Draw(&c, TRect(0, 0, 10, 100));
    // With the defaults, the end colour is at the top and the start colour at the bottom for the
    // top-to-bottom direction.
    EXPECT_EQ(Pixel(5, 0), clYellow);
    EXPECT_EQ(Pixel(5, 99), clWhite);
}

TEST_F(RirGradientDraw, MiddleColourMeetsAtTheMiddleWhateverTheBalance)
{
    RecordingCanvas& c = Open(10, 100);
    TRirGradient g;
    g.SetStartColor(clBlue);
    g.SetEndColor(clLime);
    g.SetMidColor(clRed);
    // A balance of 80 would move a two-colour blend's midpoint. With a middle colour set, the two
    // halves still meet at rows 49 and 50 of the 100.
    g.SetBalance(80);
    g.Draw(&c, TRect(0, 0, 10, 100));
    EXPECT_EQ(Pixel(5, 0), clLime);
    EXPECT_EQ(Pixel(5, 99), clBlue);
    EXPECT_EQ(Pixel(5, 49), clRed); // the top half ends in the middle colour
    EXPECT_EQ(Pixel(5, 50), clRed); // the bottom half starts in it
}

TEST_F(RirGradientDraw, DiagonalIgnoresTheMiddleColourAndMonochromeGoesGray)
{
    RecordingCanvas& c = Open(20, 20);
    TRirGradient g;
    g.SetDirection(gdDiagonalUp);
    g.SetStartColor(clRed);
    g.SetEndColor(clRed);
    g.SetMidColor(clBlue);
    // Start and end are both red, so a centre pixel in the blue middle colour would show the
    // diagonal using it.
    g.Draw(&c, TRect(0, 0, 20, 20));
    EXPECT_EQ(Pixel(10, 10), clRed);

    c.SetMonochrome(true);
    TRirGradient linear;
    linear.SetStartColor(clRed);
    linear.SetEndColor(clBlue);
    linear.Draw(&c, TRect(0, 0, 20, 20));
    // In monochrome, red and blue both map to the same gray, so a linear blend between them is
    // flat at both ends.
    EXPECT_EQ(Pixel(10, 2), RGB(85, 85, 85));
    EXPECT_EQ(Pixel(10, 18), RGB(85, 85, 85));

    TRirGradient radial;
    radial.SetDirection(gdRadial);
    radial.SetStartColor(clRed);
    radial.SetEndColor(clBlue);
    radial.Draw(&c, TRect(0, 0, 20, 20));
    EXPECT_EQ(Pixel(0, 0), clBlue); // radial fills keep their colours
}

TEST_F(RirGradientDraw, RoundSizeClipsOnlyWhenPositive)
{
    RecordingCanvas& c = Open(40, 40);
    c.ClipRectangle(TRect(0, 0, 20, 40));
    TRirGradient g;
    g.SetStartColor(clRed);
    g.SetEndColor(clRed);
    // A round size of 0 adds no clip of its own. The red fill stops at the caller's clip at x =
    // 20, so x = 30 keeps the canvas white.
    g.Draw(&c, TRect(0, 0, 40, 40), 0);
    EXPECT_EQ(Pixel(30, 20), clWhite); // the caller's clip is still in force
    c.UnClipRectangle();

    g.SetStartColor(clBlue);
    g.SetEndColor(clBlue);
    // With round size 16 the blue fill covers the whole square except the rounded corners. The
    // corner pixel keeps the red of the first draw.
    g.Draw(&c, TRect(0, 0, 40, 40), 16);
    EXPECT_EQ(Pixel(20, 20), clBlue);
    EXPECT_EQ(Pixel(0, 0), clRed); // the rounded corner is left out
}

TEST_F(RirGradientDraw, PolygonsFlatAndProjected)
{
    RecordingCanvas& c = Open(100, 100, true);
    TRirGradient g;
    g.SetStartColor(clRed);
    g.SetEndColor(clRed);
    const TPoint quad[4] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    g.Draw(static_cast<TRirCanvas*>(&c), quad);
    EXPECT_EQ(Pixel(25, 25), clRed);
    EXPECT_EQ(Pixel(45, 25), clWhite);

    g.SetStartColor(clBlue);
    g.SetEndColor(clBlue);
    g.Draw(static_cast<TCanvas3D*>(&c), quad, 20); // (+20, -20) in the default oblique view
    // The quad at depth 20 lands on x 30 to 60 and y -10 to 20, so (50, 10) is inside it.
    EXPECT_EQ(Pixel(50, 10), clBlue);

    TPointArray triangle {{60, 60}, {90, 60}, {60, 90}};
    g.SetStartColor(clLime);
    g.SetEndColor(clLime);
    g.Draw(&c, triangle, false, 0);
    EXPECT_EQ(Pixel(65, 65), clLime);
    // (88, 88) lies past the hypotenuse, since x + y = 176 is greater than 150. The last check
    // shows the draw leaves the caller's points unchanged.
    EXPECT_EQ(Pixel(88, 88), clWhite);
    EXPECT_EQ(triangle[1], TPoint(90, 60));
}

// ---------------------------------------------------------------------------------------------------
// Shadows.

TEST(RirShadowSettings, SizeAndStoredDefaults)
{
    Counter counter;
    TRirShadow s(counter.Handler());
    EXPECT_EQ(s.Color(), clSilver);
    EXPECT_TRUE(s.Smooth());
    EXPECT_FALSE(s.IsColorStored());
    s.SetSize(5);
    // SetSize sets both the horizontal and the vertical size, and each change notifies, giving 2.
    // Once the horizontal size is 3, setting 5 again changes only that, so it notifies once.
    EXPECT_EQ(counter.count, 2);
    s.SetHorizSize(3);
    counter.count = 0;
    s.SetSize(5);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(s.GetSize(), 5);
    EXPECT_TRUE(s.IsHorizStored());
}

TEST(RirShadowSettings, StoredAgainstTheOwnersDefaults)
{
    TRirShadow plain;
    for (const char* name : {"Color", "HorizSize", "VertSize"})
        EXPECT_FALSE(WritesProperty(&plain, name)) << name;

    // Marks keep gray and size 1 as their shadows' defaults: silver and 0 must then be written.
    TRirShadow marks;
    // Defaults set by the owner change what counts as stored. Against gray and size 1, the
    // built-in silver and 0 differ and are written.
    marks.DefaultColor = 0x808080;
    marks.DefaultSize = 1;
    for (const char* name : {"Color", "HorizSize", "VertSize"})
        EXPECT_TRUE(WritesProperty(&marks, name)) << name;
    marks.SetColor(0x808080);
    marks.SetSize(1);
    for (const char* name : {"Color", "HorizSize", "VertSize"})
        EXPECT_FALSE(WritesProperty(&marks, name)) << name;
}

using RirShadowDraw = CanvasTest;

TEST_F(RirShadowDraw, HardShadowStripsBelowAndRight)
{
    RecordingCanvas& c = Open(40, 40, true);
    c.FrontPlaneBegin();
    TRirShadow s;
    s.SetColor(clGray);
    s.SetSize(3);
    s.SetSmooth(false);
    s.Draw(&c, TRect(10, 10, 20, 20));
    c.FrontPlaneEnd();
    EXPECT_EQ(Pixel(15, 21), clGray); // below
    EXPECT_EQ(Pixel(21, 15), clGray); // right
    EXPECT_EQ(Pixel(22, 22), clGray); // meeting at the lower right
    EXPECT_EQ(Pixel(15, 15), clWhite); // the object itself is not drawn
    // The bottom strip starts at x = 10 + 3, so x = 11 under the object stays white.
    EXPECT_EQ(Pixel(11, 21), clWhite); // the strip starts HorizSize to the right
}

TEST_F(RirShadowDraw, SmoothShadowFadesLineByLine)
{
    RecordingCanvas& c = Open(40, 40, true);
    c.FrontPlaneBegin();
    TRirShadow s;
    s.SetColor(clBlack);
    s.SetSize(4);
    s.Draw(&c, TRect(10, 10, 20, 20));
    c.FrontPlaneEnd();
    const TColor expected[4] = {RGB(0, 0, 0), RGB(64, 64, 64), RGB(128, 128, 128), RGB(192, 192, 192)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Pixel(16, 20 + i), expected[i]) << i;
        EXPECT_EQ(Pixel(20 + i, 16), expected[i]) << i;
    }

    Open(40, 40, true);
    canvas->FrontPlaneBegin();
    TRirShadow small;
    small.SetColor(clBlack);
    small.SetSize(1); // below 2: drawn hard
    small.Draw(canvas.get(), TRect(10, 10, 20, 20));
    EXPECT_EQ(Pixel(15, 20), clBlack);
}

TEST_F(RirShadowDraw, TransparentShadowMixesWithTheBackground)
{
    // Both blend paths are run, with and without GDI alpha blending. Each is expected to put 50
    // percent black over white within 2 of 127.
    for (bool alpha : {true, false}) {
        SetGdiAlphaBlendAvailable(alpha);
        InitializeRirCanvas();
        RecordingCanvas& c = Open(40, 40, true);
        c.FrontPlaneBegin();
        TRirShadow s;
        s.SetColor(clBlack);
        s.SetSmooth(false);
        s.SetSize(6);
        s.SetTransparency(50);
        s.Draw(&c, TRect(10, 10, 20, 20));
        c.FrontPlaneEnd();
        const TColor mixed = Pixel(18, 23);
        EXPECT_NEAR(GetRValue(mixed), 127, 2) << alpha;
        EXPECT_NEAR(GetGValue(mixed), 127, 2) << alpha;
    }
    SetGdiAlphaBlendAvailable(true);
}

TEST_F(RirShadowDraw, EllipseShadowIsDarkestInTheCentre)
{
    RecordingCanvas& c = Open(60, 60);
    TRirShadow s;
    s.SetColor(clGray);
    s.SetSize(4);
    s.DrawEllipse(&c, TRect(10, 10, 40, 40), 0);
    const TColor centre = Pixel(29, 29);
    const TColor edge = Pixel(16, 29);
    EXPECT_LT(GetRValue(centre), GetRValue(edge));
    EXPECT_EQ(Pixel(2, 2), clWhite);
    // (13, 13) is about 17 pixels from the centre (25, 25) of the circle of radius 15, so it lies
    // outside it and gets no shadow.
    EXPECT_EQ(Pixel(13, 13), clWhite); // outside the ellipse
}

namespace {
// Writes each 24-bit pixel as blue, green, red bytes. At reads them back in the same order.
std::unique_ptr<TBitmap> Filled(int w, int h, TColor c)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b->ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(GetBValue(c));
            p[1] = static_cast<std::uint8_t>(GetGValue(c));
            p[2] = static_cast<std::uint8_t>(GetRValue(c));
        }
    return b;
}
TColor At(TBitmap* b, int x, int y)
{
    const std::uint8_t* p = b->ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}
} // namespace

TEST(RirBlendBitmaps, PercentIsTheShareThatRemains)
{
    InitializeRirCanvas();
    for (bool alpha : {true, false}) {
        AlphaBlendAvailable = alpha;
        auto source = Filled(4, 4, clBlack);
        auto dest = Filled(6, 6, RGB(200, 100, 50));
        // Percent is the destination's share: 100 leaves it unchanged and 0 copies the source. The
        // offset (1, 1) keeps pixel (0, 0) out of the 4 by 4 source.
        RirBlendBitmaps(100, source.get(), dest.get(), TPoint(1, 1));
        EXPECT_EQ(At(dest.get(), 2, 2), RGB(200, 100, 50)) << alpha;
        RirBlendBitmaps(0, source.get(), dest.get(), TPoint(1, 1));
        EXPECT_EQ(At(dest.get(), 2, 2), clBlack) << alpha;
        EXPECT_EQ(At(dest.get(), 0, 0), RGB(200, 100, 50)) << alpha;
        // At (5, 5) only one pixel of the 4 by 4 source fits in the 6 by 6 destination. The rest
        // is clipped, not written past the bitmap.
        RirBlendBitmaps(0, source.get(), dest.get(), TPoint(5, 5)); // one pixel fits
        EXPECT_EQ(At(dest.get(), 5, 5), clBlack) << alpha;
    }
    AlphaBlendAvailable = false;
    auto gray = Filled(1, 1, RGB(100, 100, 100));
    auto white = Filled(1, 1, clWhite);
    RirBlendBitmaps(50, gray.get(), white.get(), TPoint(0, 0));
    // Half of 100 plus half of 254 gives 177. With 255, the result is 177.5, which comes out as
    // 178.
    EXPECT_EQ(At(white.get(), 0, 0), RGB(177, 178, 178)); // white's red byte is made 254 first
    InitializeRirCanvas();
}

TEST(RirGrayScale, MethodsAndInversion)
{
    struct Case {
        bool inverted;
        int method;
        int gray;
    } cases[] = {{false, 1, 150}, {false, 0, 85}, {true, 1, 105}, {true, 0, 170}};
    for (const Case& k : cases) {
        auto b = Filled(2, 2, clLime);
        RirGrayScale(b.get(), k.inverted, k.method);
        // At reads three bytes per pixel, so the format is made 24-bit again before reading,
        // whatever RirGrayScale left.
        b->SetPixelFormat(pf24bit);
        EXPECT_EQ(At(b.get(), 1, 1), RGB(k.gray, k.gray, k.gray)) << k.inverted << k.method;
    }
    // A null bitmap must return without touching anything.
    RirGrayScale(nullptr, false, 0);
}
