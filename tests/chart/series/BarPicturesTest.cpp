#include "BarPieFixture.h"

#include <cstdlib>
#include <vector>

namespace {

// Where a probe must find the bar: 'B' its colour, 'W' the white background, 'K' the black pen.
struct TProbe {
    // Across the bar (0 left or top edge, 1 the other edge) and along it (0 the value end, 1 the
    // origin end).
    double Across;
    double Along;
    char Expect;
};

struct TStyleProbes {
    TBarStyle Style;
    std::vector<TProbe> Flat;
    // In the orthogonal 3-D view, on the face at the depth the style draws its front.
    std::vector<TProbe> Solid;
    bool FrontAtMiddle;
};

const std::vector<TStyleProbes>& StyleProbes()
{
    static const std::vector<TStyleProbes> probes = {
        {bsRectangle, {{0.5, 0.5, 'B'}, {0.1, 0.1, 'B'}, {0.5, -0.1, 'W'}},
            {{0.5, 0.5, 'B'}, {0.1, 0.9, 'B'}}, false},
        {bsPyramid, {{0.5, 0.8, 'B'}, {0.06, 0.1, 'W'}, {0.94, 0.1, 'W'}}, {{0.1, 0.1, 'W'}}, false},
        {bsInvPyramid, {{0.5, 0.2, 'B'}, {0.06, 0.9, 'W'}, {0.94, 0.9, 'W'}}, {{0.1, 0.9, 'W'}}, false},
        {bsCilinder, {{0.5, 0.5, 'B'}, {0.1, 0.1, 'B'}}, {}, false},
        {bsEllipse, {{0.5, 0.5, 'B'}, {0.04, 0.04, 'W'}, {0.96, 0.96, 'W'}},
            {{0.5, 0.5, 'B'}, {0.04, 0.04, 'W'}}, true},
        {bsArrow, {{0.5, 0.8, 'B'}, {0.05, 0.9, 'W'}, {0.5, 0.1, 'B'}}, {{0.5, 0.8, 'B'}, {0.05, 0.9, 'W'}},
            true},
        {bsRectGradient, {{0.1, 0.1, '-'}}, {}, false},
        {bsCone, {{0.5, 0.8, 'B'}, {0.06, 0.1, 'W'}}, {{0.06, 0.1, 'W'}}, false},
        {bsBevel, {{0.5, 0.5, 'B'}, {0.5, -0.1, 'W'}}, {{0.5, 0.5, 'B'}}, false},
        {bsSlantCube, {{0.25, 0.5, 'B'}, {0.75, 0.5, 'B'}}, {}, false},
        {bsDiamond, {{0.5, 0.5, 'B'}, {0.05, 0.05, 'W'}, {0.95, 0.95, 'W'}},
            {{0.5, 0.5, 'B'}, {0.05, 0.05, 'W'}}, true},
        {bsInvArrow, {{0.5, 0.2, 'B'}, {0.05, 0.1, 'W'}, {0.5, 0.9, 'B'}},
            {{0.5, 0.2, 'B'}, {0.05, 0.1, 'W'}}, true},
        {bsInvCone, {{0.5, 0.2, 'B'}, {0.06, 0.9, 'W'}}, {{0.06, 0.9, 'W'}}, false},
    };
    return probes;
}

class BarPicturesTest : public BarPieTest {
protected:
    void SetUp() override
    {
        BarPieTest::SetUp();
        NoGrids();
    }
    // The pixel of a probe on the bar of the last drawing (value end up or right).
    static TPoint ProbePoint(TCustomBarSeries* Bar, bool Horizontal, const TProbe& P)
    {
        const TRect& r = Bar->BarBounds;
        const auto lerp
            = [](int a, int b, double f) { return a + static_cast<int>(std::lround((b - a) * f)); };
        if (Horizontal)
            return TPoint(lerp(r.Right, r.Left, P.Along), lerp(r.Top, r.Bottom, P.Across));
        return TPoint(lerp(r.Left, r.Right, P.Across), lerp(r.Top, r.Bottom, P.Along));
    }
    TColor Expected(char C, TColor Bar) { return C == 'B' ? Bar : (C == 'W' ? clWhite : clBlack); }
};

TEST_F(BarPicturesTest, EveryStyleDrawsItsShapeIn2DAnd3D)
{
    TPictureSheet sheet(4);
    for (const bool horizontal : {false, true}) {
        for (const TStyleProbes& style : StyleProbes()) {
            for (const bool solid : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                    << "style " << style.Style << (horizontal ? " horizontal" : "")
                    << (solid ? " 3-D" : " 2-D"));
                chart->FreeAllSeries();
                TCustomBarSeries* bar = horizontal
                    ? static_cast<TCustomBarSeries*>(Add<THorizBarSeries>({40, 90}))
                    : Add<TBarSeries>({40, 90});
                bar->SetBarStyle(style.Style);
                bar->Marks()->SetVisible(false);
                if (horizontal)
                    Scales(0, 120, -1, 2);
                else
                    Scales(-1, 2, 0, 120);
                if (solid)
                    View3DOrthogonal();
                else
                    chart->SetView3D(false);
                NewPicture();
                Render();
                sheet.Add(bitmap);
                if (horizontal)
                    static_cast<THorizBarSeries*>(bar)->CalcBarBounds(1);
                else
                    static_cast<TBarSeries*>(bar)->CalcBarBounds(1);
                for (const TProbe& probe : solid ? style.Solid : style.Flat) {
                    TPoint p = ProbePoint(bar, horizontal, probe);
                    if (solid)
                        p = chart->Canvas->Calculate3DPosition(
                            p.X, p.Y, style.FrontAtMiddle ? bar->MiddleZ : bar->StartZ);
                    if (probe.Expect != '-') {
                        EXPECT_EQ(Px(p), Expected(probe.Expect, clRed))
                            << probe.Across << ", " << probe.Along;
                    }
                }
                // Nothing beyond the value end.
                if (!solid) {
                    const TPoint beyond = ProbePoint(bar, horizontal, {0.5, -0.15, 'W'});
                    EXPECT_EQ(Px(beyond), clWhite);
                }
            }
        }
    }
    sheet.Save("BarStyles");
    // The four-sided cylinder leaves the canvas' side count as it was.
    EXPECT_EQ(RirNumCylinderSides, 16);
}

TEST_F(BarPicturesTest, GradientBarsRunFromTheStartColourToTheBarColour)
{
    for (const bool horizontal : {false, true}) {
        chart->FreeAllSeries();
        TCustomBarSeries* bar = horizontal ? static_cast<TCustomBarSeries*>(Add<THorizBarSeries>({100}))
                                           : Add<TBarSeries>({100});
        bar->SetBarStyle(bsRectGradient);
        bar->Marks()->SetVisible(false);
        NewPicture();
        Render();
        if (horizontal)
            static_cast<THorizBarSeries*>(bar)->CalcBarBounds(0);
        else
            static_cast<TBarSeries*>(bar)->CalcBarBounds(0);
        const TRect& r = bar->BarBounds;
        // The bar colour at the top of a vertical bar and at the left of a horizontal one (the
        // gradients' directions), the start colour at the other end.
        const TColor own = horizontal ? Pixel(r.Left + 3, (r.Top + r.Bottom) / 2)
                                      : Pixel((r.Left + r.Right) / 2, r.Top + 3);
        const TColor start = horizontal ? Pixel(r.Right - 3, (r.Top + r.Bottom) / 2)
                                        : Pixel((r.Left + r.Right) / 2, r.Bottom - 3);
        EXPECT_GT(GetGValue(start), 230) << horizontal;
        EXPECT_LT(GetGValue(own), 25) << horizontal;
        EXPECT_EQ(GetRValue(own), 255);
    }
}

TEST_F(BarPicturesTest, BevelFramesTheBarInsideItsBorder)
{
    Scales(-1, 1, 0, 100);
    auto* bar = Add<TBarSeries>({80});
    bar->SetBarStyle(bsBevel);
    bar->SetBevelSize(3);
    bar->Marks()->SetVisible(false);
    Render();
    bar->CalcBarBounds(0);
    const TRect& r = bar->BarBounds;
    const int my = (r.Top + r.Bottom) / 2;
    EXPECT_EQ(Pixel(r.Left, my), clBlack);
    EXPECT_EQ(Pixel(r.Left + 2, my), ApplyBright(clRed, DarkerColorQuantity));
    EXPECT_EQ(Pixel(r.Right - 3, my), ApplyDark(clRed, DarkColorQuantity));
    EXPECT_EQ(Pixel(r.Left + 6, my), clRed);
}

TEST_F(BarPicturesTest, SideStackedAndFullStacksInOnePicture)
{
    TPictureSheet sheet(3);
    struct Case {
        TMultiBar Multi;
        const char* Name;
    };
    for (const Case& c :
        {Case {mbSide, "side"}, Case {mbStacked, "stacked"}, Case {mbStacked100, "stacked 100"}})
        for (const bool solid : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.Name << (solid ? " 3-D" : " 2-D"));
            chart->FreeAllSeries();
            if (solid)
                View3DOrthogonal();
            else
                chart->SetView3D(false);
            auto* a = Add<TBarSeries>({20, 40}, clRed);
            auto* b = Add<TBarSeries>({30, 10}, clBlue);
            a->SetMultiBar(c.Multi);
            a->Marks()->SetVisible(false);
            b->Marks()->SetVisible(false);
            NewPicture();
            Render();
            sheet.Add(bitmap);
            for (int i = 0; i < 2; ++i) {
                a->CalcBarBounds(i);
                const TRect ra = a->BarBounds;
                b->CalcBarBounds(i);
                const TRect rb = b->BarBounds;
                // The front faces (side and stacked bars share one depth plane).
                EXPECT_EQ(a->StartZ, b->StartZ);
                const TPoint fa = chart->Canvas->Calculate3DPosition(
                    (ra.Left + ra.Right) / 2, (ra.Top + ra.Bottom) / 2, a->StartZ);
                const TPoint fb = chart->Canvas->Calculate3DPosition(
                    (rb.Left + rb.Right) / 2, (rb.Top + rb.Bottom) / 2, b->StartZ);
                EXPECT_EQ(Px(fa), clRed) << i;
                EXPECT_EQ(Px(fb), clBlue) << i;
                if (c.Multi == mbSide) {
                    // Side by side, the first on the left, meeting at the point's pixel.
                    EXPECT_LE(ra.Right - 1, rb.Left);
                    EXPECT_EQ(ra.Bottom, rb.Bottom);
                } else {
                    // The second on top of the first, in the same column.
                    EXPECT_EQ(ra.Left, rb.Left);
                    EXPECT_EQ(rb.Bottom, ra.Top);
                }
                if (c.Multi == mbStacked100) {
                    EXPECT_EQ(rb.Top, chart->LeftAxis()->CalcYPosValue(100));
                    EXPECT_EQ(ra.Bottom, chart->LeftAxis()->CalcYPosValue(0));
                }
            }
            if (!solid) {
                EXPECT_EQ(Pixel((a->BarBounds.Left + a->BarBounds.Right) / 2,
                              std::min(a->BarBounds.Top, b->BarBounds.Top) - 3),
                    clWhite);
            }
        }
    sheet.Save("BarPlacements");
}

TEST_F(BarPicturesTest, SeeThroughBarsMixWithTheBackground)
{
    Scales(-1, 1, 0, 100);
    auto* bar = Add<TBarSeries>({80});
    bar->Marks()->SetVisible(false);
    bar->SetTransparency(50);
    Render();
    bar->CalcBarBounds(0);
    const TRect& r = bar->BarBounds;
    const TColor mixed = Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(GetRValue(mixed), 255);
    EXPECT_NEAR(GetGValue(mixed), 128, 3);
    EXPECT_NEAR(GetBValue(mixed), 128, 3);
}

TEST_F(BarPicturesTest, NullPointLeavesAGapAndTheOtherBarsInPlace)
{
    Scales(-1, 3, 0, 100);
    auto* bar = Add<TBarSeries>({50, 60, 70});
    bar->Marks()->SetVisible(false);
    bar->TickLines()->SetVisible(true);
    bar->SetNull(1);
    RenderAs("BarNullPoint");
    bar->CalcBarBounds(1);
    const TRect gap = bar->BarBounds;
    // Up to the axis line at the origin.
    EXPECT_EQ(CountColor(TRect(gap.Left, gap.Top - 5, gap.Right, gap.Bottom - 1), clWhite),
        (gap.Right - gap.Left) * (gap.Bottom - 1 - gap.Top + 5));
    for (int i : {0, 2}) {
        bar->CalcBarBounds(i);
        EXPECT_EQ(Pixel((bar->BarBounds.Left + bar->BarBounds.Right) / 2, bar->BarBounds.Bottom - 3), clRed)
            << i;
    }
}

TEST_F(BarPicturesTest, TickLinesCrossTheBarAtTheAxisTicks)
{
    Scales(-1, 1, 0, 100);
    auto* bar = Add<TBarSeries>({100});
    bar->Marks()->SetVisible(false);
    bar->TickLines()->SetVisible(true);
    bar->TickLines()->SetColor(clBlue);
    Render();
    bar->CalcBarBounds(0);
    const TRect& r = bar->BarBounds;
    int lines = 0;
    for (int p : chart->LeftAxis()->TickPixels) {
        if (p > r.Top && p < r.Bottom) {
            EXPECT_EQ(Pixel((r.Left + r.Right) / 2, p), clBlue) << p;
            ++lines;
        }
    }
    EXPECT_GT(lines, 2);
}

TEST_F(BarPicturesTest, FullWidthBarsTouch)
{
    Scales(-0.5, 3.5, 0, 100);
    auto* bar = Add<TBarSeries>({50, 50, 50, 50});
    bar->Marks()->SetVisible(false);
    bar->Pen()->SetVisible(false);
    bar->SetBarWidthPercent(100);
    RenderAs("BarsTouch");
    bar->CalcBarBounds(0);
    const int y = (bar->BarBounds.Top + bar->BarBounds.Bottom) / 2;
    const int from = bar->BarBounds.Left;
    // Without a border the fill ends one pixel before the rectangle's right edge: the last bar is
    // BarSize + 1 wide, and no pixel between the bars is left out.
    bar->CalcBarBounds(3);
    const int to = bar->BarBounds.Right - 1;
    EXPECT_EQ(to - bar->BarBounds.Left, bar->BarSize + 1);
    EXPECT_EQ(CountColor(TRect(from, y, to, y + 1), clRed), to - from);
    EXPECT_EQ(Pixel(to, y), clWhite);
}

// A lying bar drawn in the transposed rectangle of an upright one gives the upright bar's picture
// with X and Y exchanged, style by style. Transposed, the foot of an upright bar (its bottom) lands
// on the right, where a lying bar has its head: each pointed style meets its inverse. Arrows,
// ellipses and bevels are worked out along one axis first, and a borderless slanted edge fills the
// pixels its line passes through by one side's rule, so those may differ by a pixel; the style
// probes above hold them.
TEST_F(BarPicturesTest, LyingBarsAreTheUprightBarsTransposed)
{
    struct TMirror {
        TBarStyle Upright;
        TBarStyle Lying;
        bool Borderless;
    };
    const TMirror mirrors[] = {{bsRectangle, bsRectangle, true}, {bsCilinder, bsCilinder, true},
        {bsRectGradient, bsRectGradient, true}, {bsSlantCube, bsSlantCube, true},
        {bsDiamond, bsDiamond, true}, {bsInvPyramid, bsPyramid, true}, {bsInvCone, bsCone, true},
        {bsPyramid, bsInvPyramid, false}, {bsCone, bsInvCone, false}};
    auto* upright = Add<TBarSeries>({1});
    auto* lying = Add<THorizBarSeries>({1});
    upright->SetActive(false);
    lying->SetActive(false);
    chart->SetView3D(false);
    NoGrids();
    // Odd sizes keep every slanted edge off the pixel centres, where filling would favour a side.
    const TRect bounds(150, 80, 191, 201);
    const TRect transposed(bounds.Top, bounds.Left, bounds.Bottom, bounds.Right);
    const int from = 70;
    const int to = 211;
    TCustomBarSeries* drawing = nullptr;
    chart->OnAfterDraw = [&](TObject*) {
        const bool up = drawing == upright;
        drawing->BarBounds = up ? bounds : transposed;
        drawing->CurrentBarColor = clRed;
        if (up)
            upright->DrawBar(0, bounds.Top, bounds.Bottom);
        else
            lying->DrawBar(0, transposed.Left, transposed.Right);
    };
    for (const bool border : {true, false}) {
        for (const TMirror& m : mirrors) {
            if (!border && !m.Borderless)
                continue;
            SCOPED_TRACE(::testing::Message() << "style " << m.Upright << (border ? "" : " without border"));
            upright->SetBarStyle(m.Upright);
            lying->SetBarStyle(m.Lying);
            upright->Pen()->SetVisible(border);
            lying->Pen()->SetVisible(border);
            drawing = upright;
            NewPicture();
            Render();
            std::vector<TColor> first;
            for (int y = from; y < to; ++y)
                for (int x = from; x < to; ++x)
                    first.push_back(Pixel(x, y));
            drawing = lying;
            NewPicture();
            Render();
            int differing = 0;
            int inked = 0;
            for (int y = from; y < to; ++y)
                for (int x = from; x < to; ++x) {
                    const TColor c = first[static_cast<std::size_t>((x - from) * (to - from) + (y - from))];
                    differing += Pixel(x, y) != c;
                    inked += c != clWhite;
                }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(inked, 500);
        }
    }
}

} // namespace
