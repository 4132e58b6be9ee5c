// Colour reduction: palettes, look-ups, the seven ditherers, the quantizer, pixel access, and the
// merging of a picture's colour tables.

#include "tests/chart/export/GifTestSupport.h"

#include <cmath>
#include <set>

using namespace gif_test;

namespace {

// NameOf looks a mode's name up by its value, so it expects the modes to run 0 to 6 in the order
// written here. DiffusingModes is the same list without dmNearest.
const TDitherMode AllModes[]
    = {dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes};
const TDitherMode DiffusingModes[] = {dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes};

const char* NameOf(TDitherMode m)
{
    static const char* const names[]
        = {"Nearest", "FloydSteinberg", "Stucki", "Sierra", "JaJuNI", "SteveArche", "Burkes"};
    // Only the seven modes listed above are valid arguments.
    return names[m];
}

// The palette index of each pixel of an 8-bit bitmap.
std::vector<std::uint8_t> Indexes(TBitmap& bmp)
{
    // Rows are appended top to bottom, each Width() bytes long, so pixel (x, y) lands at y *
    // Width() + x. The gradient test indexes the result that way.
    std::vector<std::uint8_t> out;
    for (int y = 0; y < bmp.Height(); ++y) {
        const std::uint8_t* row = bmp.ScanLine(y);
        out.insert(out.end(), row, row + bmp.Width());
    }
    return out;
}

int Grey(TColor c)
{
    // Only red is read, so callers must pass greys whose three channels are equal.
    return GetRValue(c);
}

TEST(GIFReduction, NoReductionGivesATrueColourCopy)
{
    TBitmap source;
    Paint(source, 7, 3, [](int x, int y) { return RGB(x * 30, y * 70, 5); });
    // A 32-bit source must come back as 24-bit, with every pixel unchanged, under each dither
    // mode.
    source.SetPixelFormat(pf32bit);
    for (TDitherMode mode : AllModes) {
        SCOPED_TRACE(NameOf(mode));
        std::unique_ptr<TBitmap> result = ReduceColors(&source, rmNone, mode, 8, nullptr);
        EXPECT_EQ(result->PixelFormat(), pf24bit);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(PixelOf(*result, x, y), RGB(x * 30, y * 70, 5));
    }
}

TEST(GIFReduction, FixedPalettesMapColoursByTheirRules)
{
    struct Case {
        TColorReduction reduction;
        TColor colour;
        int index;
        TColor shown;
    };
    // For rmNetscape the index is r*36 + g*6 + b over levels 0..5, each level 51 apart. Red 255 is
    // level 5, giving index 5*36 = 180. Grey 100 shows as level 2 (102), giving 2*36 + 2*6 + 2 =
    // 86. A channel of 47 still falls to level 0 while 48 reaches level 1. For rmGrayScale the
    // index equals the grey level shown, and monochrome splits between 127 and 128.
    const Case cases[] = {
        {rmNetscape, RGB(255, 0, 0), 180, RGB(255, 0, 0)},
        {rmNetscape, RGB(100, 100, 100), 86, RGB(102, 102, 102)},
        {rmNetscape, RGB(23, 50, 76), 0 * 36 + 1 * 6 + 1, RGB(0, 51, 51)},
        {rmNetscape, RGB(47, 48, 255), 0 * 36 + 1 * 6 + 5, RGB(0, 51, 255)},
        {rmMonochrome, RGB(127, 127, 127), 0, clBlack},
        {rmMonochrome, RGB(128, 128, 128), 1, clWhite},
        {rmGrayScale, RGB(200, 100, 50), 124, RGB(124, 124, 124)},
        {rmWindowsGray, RGB(150, 150, 150), 1, RGB(128, 128, 128)},
        {rmWindowsGray, RGB(170, 170, 170), 2, RGB(192, 192, 192)},
        {rmWindows20, RGB(250, 5, 5), 13, clRed},
        {rmWindows20, RGB(190, 218, 195), 8, RGB(192, 220, 192)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reduction) + " " + std::to_string(c.colour));
        TBitmap source;
        Paint(source, 2, 1, [&](int, int) { return c.colour; });
        std::unique_ptr<TBitmap> result = ReduceColors(&source, c.reduction, dmNearest, 8, nullptr);
        ASSERT_EQ(result->PixelFormat(), pf8bit);
        // Both pixels of the 2 x 1 picture get the same index. PixelOf then shows the palette
        // colour, not the source colour.
        EXPECT_EQ(Indexes(*result), std::vector<std::uint8_t>(2, static_cast<std::uint8_t>(c.index)));
        EXPECT_EQ(PixelOf(*result, 1, 0), c.shown);
    }
}

TEST(GIFReduction, FlatAreaOfAPaletteColourStaysFlat)
{
    TBitmap source;
    // RGB(51, 204, 153) is itself a web colour at levels 1, 4, 3, so no error is left to diffuse.
    // Every one of the 1200 pixels must get index 36 + 24 + 3 = 63 under every mode.
    Paint(source, 40, 30, [](int, int) { return RGB(51, 204, 153); });
    for (TDitherMode mode : AllModes) {
        SCOPED_TRACE(NameOf(mode));
        std::unique_ptr<TBitmap> result = ReduceColors(&source, rmNetscape, mode, 8, nullptr);
        EXPECT_EQ(
            Indexes(*result), std::vector<std::uint8_t>(1200, static_cast<std::uint8_t>(36 + 4 * 6 + 3)));
    }
}

TEST(GIFReduction, FlatMidGreyBecomesABalancedPatternUnderMonochrome)
{
    TBitmap source;
    Paint(source, 40, 40, [](int, int) { return RGB(128, 128, 128); });
    for (TDitherMode mode : DiffusingModes) {
        SCOPED_TRACE(NameOf(mode));
        std::unique_ptr<TBitmap> result = ReduceColors(&source, rmMonochrome, mode, 8, nullptr);
        const auto indexes = Indexes(*result);
        // 128/255 is about 0.502, so each diffusing mode's share of white pixels must fall between
        // roughly 0.47 and 0.53.
        const double white = std::count(indexes.begin(), indexes.end(), 1) / 1600.0;
        EXPECT_NEAR(white, 128.0 / 255.0, 0.03);
    }
    // Without diffusion every pixel is simply white.
    std::unique_ptr<TBitmap> nearest = ReduceColors(&source, rmMonochrome, dmNearest, 8, nullptr);
    EXPECT_EQ(Indexes(*nearest), std::vector<std::uint8_t>(1600, 1));
}

TEST(GIFReduction, RowsAreWalkedAlternatelyFromEachSide)
{
    TNetscapeColorLookup lookup;
    TFloydSteinbergDitherer ditherer(4, &lookup);
    std::vector<int> visited;
    int r = 0, g = 0, b = 0;
    for (int row = 0; row < 3; ++row) {
        // The loop relies on Column() leaving 0..3 once a row is done. NextLine then reverses the
        // direction for the next row.
        for (int x = ditherer.Column(); x >= 0 && x < 4; x = ditherer.Column()) {
            visited.push_back(x);
            ditherer.Dither(10, 10, 10, r, g, b);
        }
        ditherer.NextLine();
    }
    EXPECT_EQ(visited, (std::vector<int> {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3}));
}

// A grey ramp reduced to four greys: every ditherer yields indexes of that palette; the diffusing
// ones keep the mean brightness of every 16 x 16 block within a few levels of the source's, which
// the plain nearest colour does not.
TEST(GIFReduction, DitherersKeepTheLocalBrightnessOfAGradient)
{
    // With a width of 256, column x holds grey x, and each 16 x 16 block spans 16 levels of the
    // ramp.
    const int width = 256;
    const int height = 64;
    TBitmap source;
    Paint(source, width, height, [](int x, int) { return RGB(x, x, x); });
    const TGIFPalette greys = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
    for (TDitherMode mode : AllModes) {
        SCOPED_TRACE(NameOf(mode));
        TBitmap copy;
        copy.Assign(&source);
        std::unique_ptr<TBitmap> result = ReduceColors(&copy, rmWindowsGray, mode, 8, nullptr);
        ASSERT_EQ(result->Width(), width);
        const TGIFPalette palette = result->Palette();
        ASSERT_GE(palette.size(), 4u);
        // The first four palette entries must be the four greys. The palette may hold more, but
        // every index must stay below 4.
        EXPECT_TRUE(std::equal(greys.begin(), greys.end(), palette.begin()));
        const auto indexes = Indexes(*result);
        ASSERT_TRUE(std::all_of(indexes.begin(), indexes.end(), [](std::uint8_t i) { return i < 4; }));
        double worstBlock = 0;
        int worstPixel = 0;
        for (int bx = 0; bx < width; bx += 16) {
            for (int by = 0; by < height; by += 16) {
                double sum = 0;
                for (int y = by; y < by + 16; ++y)
                    for (int x = bx; x < bx + 16; ++x) {
                        const int shown = Grey(greys[indexes[static_cast<std::size_t>(y * width + x)]]);
                        // The source grey equals x, so shown - x is the pixel's error, and sum /
                        // 256 below is the block's mean error.
                        sum += shown - x;
                        worstPixel = std::max(worstPixel, std::abs(shown - x));
                    }
                worstBlock = std::max(worstBlock, std::abs(sum / 256));
            }
        }
        if (mode == dmNearest) {
            // Half the widest step, and the 8 levels that share one cell of the colour cache.
            EXPECT_LE(worstPixel, 64 + 7);
            // Nearest colour biases whole blocks. For example, columns 32 to 47 all lie below 64,
            // even counting the 7 cache levels, so they all map to 0 and are off by about 40 on
            // average.
            EXPECT_GT(worstBlock, 20);
        } else {
            // Diffusion passes each pixel's error on to later pixels, so a block's mean must stay
            // within 6 levels of the source.
            EXPECT_LT(worstBlock, 6);
        }
    }
}

TEST(GIFReduction, ColourRampUnderEveryDithererUsesOnlyWebColours)
{
    TBitmap source;
    Paint(source, 64, 48, [](int x, int y) { return RGB(x * 4, y * 5, 255 - x * 2); });
    for (TDitherMode mode : AllModes) {
        SCOPED_TRACE(NameOf(mode));
        TBitmap copy;
        copy.Assign(&source);
        TGIFImage gif;
        gif.SetColorReduction(rmNetscape);
        gif.SetDitherMode(mode);
        gif.Assign(&copy);
        const DecodedGif d = DecodeWithGiflib(Saved(gif));
        ASSERT_TRUE(d.Ok);
        for (int y = 0; y < 48; y += 7) {
            for (int x = 0; x < 64; x += 5) {
                const TColor c = d.ColorAt(0, x, y);
                // Each channel of a decoded pixel must be a multiple of 51, i.e. one of the web
                // levels.
                EXPECT_EQ(GetRValue(c) % 51 + GetGValue(c) % 51 + GetBValue(c) % 51, 0);
                const int error = std::abs(GetRValue(c) - x * 4) + std::abs(GetGValue(c) - y * 5)
                    + std::abs(GetBValue(c) - (255 - x * 2));
                // Pixels are sampled every 5th column of every 7th row. The summed channel error
                // may be larger for diffusing modes, which trade per-pixel accuracy for the local
                // mean.
                EXPECT_LE(error, mode == dmNearest ? 3 * 47 : 3 * 128) << x << "," << y;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Optimised palettes.

TEST(GIFReduction, QuantizerFindsTheFewColoursOfAPictureInTreeOrder)
{
    TBitmap source;
    const TColor colours[3] = {RGB(200, 10, 10), RGB(10, 10, 10), RGB(10, 10, 200)};
    Paint(source, 9, 9, [&](int x, int y) { return colours[(x + 2 * y) % 3]; });
    // Sixteen entries are asked for, so the palette is padded to 16 even though only three colours
    // occur. The three come first, dark before blue before red.
    const TGIFPalette palette = CreateOptimizedPaletteFromManyBitmaps({&source}, 16, 8, false);
    ASSERT_EQ(palette.size(), 16u);
    EXPECT_EQ(palette[0], RGB(10, 10, 10));
    EXPECT_EQ(palette[1], RGB(10, 10, 200));
    EXPECT_EQ(palette[2], RGB(200, 10, 10));

    TGIFImage gif;
    gif.SetColorReduction(rmQuantize);
    gif.SetReductionBits(4);
    // With 4 bits the quantizer has room for all three colours, so the decoded file must show
    // every pixel exactly.
    gif.Assign(&source);
    const DecodedGif d = DecodeWithGiflib(Saved(gif));
    ASSERT_TRUE(d.Ok);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(d.ColorAt(0, x, y), colours[(x + 2 * y) % 3]);
}

TEST(GIFReduction, QuantizerHoldsAtMostTheAskedColours)
{
    TBitmap source;
    // The x ^ y blue channel makes the colours numerous enough that the quantizer has to merge
    // them.
    Paint(source, 64, 64, [](int x, int y) { return RGB(x * 4, y * 4, (x ^ y) * 4); });
    for (int bits : {3, 5, 8}) {
        SCOPED_TRACE(bits);
        TBitmap copy;
        copy.Assign(&source);
        std::unique_ptr<TBitmap> result = ReduceColors(&copy, rmQuantize, dmNearest, bits, nullptr);
        const auto indexes = Indexes(*result);
        const std::set<std::uint8_t> used(indexes.begin(), indexes.end());
        // For bits = 3, between 5 and 8 distinct indexes must be used, all of them below 8.
        EXPECT_LE(static_cast<int>(used.size()), 1 << bits);
        EXPECT_GT(static_cast<int>(used.size()), (1 << bits) / 2);
        EXPECT_LT(*used.rbegin(), 1 << bits);
    }
}

TEST(GIFReduction, WindowsQuantizingKeepsTheSystemColoursAtBothEnds)
{
    TBitmap source;
    Paint(source, 30, 30, [](int x, int y) { return RGB(x * 8, y * 8, 77); });
    const TGIFPalette palette = CreateOptimizedPaletteFromManyBitmaps({&source}, 256, 8, true);
    ASSERT_EQ(palette.size(), 256u);
    const TGIFPalette& system = SystemPalette20();
    // The first ten system colours must fill entries 0..9 and the last ten must fill 246..255,
    // leaving the middle for the picture.
    EXPECT_TRUE(std::equal(system.begin(), system.begin() + 10, palette.begin()));
    EXPECT_TRUE(std::equal(system.begin() + 10, system.end(), palette.begin() + 246));
    // An empty bitmap list is refused.
    ExpectGIFError([] { CreateOptimizedPaletteFromManyBitmaps({}, 16, 8, false); }, "Invalid bitmap list");
}

TEST(GIFReduction, WriterRefusesOtherFormatsEmptyPicturesAndForeignRows)
{
    TBitmap target;
    // Only pf8bit is accepted here, and a zero dimension is refused when the writer is
    // constructed.
    ExpectGIFError([&] { TDIBWriter w(&target, {}, 2, 2, pf4bit); }, "Unsupported PixelFormat");
    ExpectGIFError([&] { TDIBWriter w(&target, {}, 0, 2, pf8bit); }, "Invalid image dimensions");
    TDIBWriter writer(&target, {clRed, clBlue}, 2, 3, pf8bit);
    // Rows 0 and 1 exist, so row 2 throws. Byte 2 of row 1 becomes pixel (2, 1), and pixels left
    // unwritten keep index 0, which shows as red after Finish.
    EXPECT_THROW(writer.ScanLine(2), EInvalidGraphicOperation);
    writer.ScanLine(1)[2] = 1;
    writer.Finish();
    EXPECT_EQ(target.PixelFormat(), pf8bit);
    EXPECT_EQ(PixelOf(target, 2, 1), clBlue);
    EXPECT_EQ(PixelOf(target, 0, 0), clRed);
}

// ---------------------------------------------------------------------------------------------------
// One table for all frames.

TEST(GIFColorMapMerge, FramesSharingColoursEndOnOneGlobalTable)
{
    std::vector<TColor> colours;
    for (int i = 0; i < 10; ++i)
        colours.push_back(RGB(i * 20, 255 - i * 20, 7));
    TGIFImage gif;
    for (int f = 0; f < 2; ++f) {
        TBitmap bmp;
        Paint(bmp, 10, 2, [&](int x, int y) {
            // Frame 1 uses the same ten colours in reverse, so the two frames together still hold
            // only ten.
            return colours[static_cast<std::size_t>(f ? 9 - (x + y) % 10 : (x + y) % 10)];
        });
        gif.SetColorReduction(rmNone);
        gif.Add(&bmp);
    }
    // The merged global table holds the ten colours and is marked ordered. Both frames lose their
    // local tables, which giflib reports as a count of -1.
    gif.OptimizeColorMap();
    EXPECT_EQ(gif.GetColorMap()->Count(), 10);
    EXPECT_TRUE(gif.GetColorMap()->Optimized());
    const DecodedGif d = DecodeWithGiflib(Saved(gif));
    ASSERT_TRUE(d.Ok);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(d.Frames[static_cast<std::size_t>(f)].LocalColorCount, -1);
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(d.ColorAt(static_cast<std::size_t>(f), x, 1),
                colours[static_cast<std::size_t>(f ? 9 - (x + 1) % 10 : (x + 1) % 10)]);
    }
}

TEST(GIFColorMapMerge, TransparencyLeavesRoomForOneBlackEntry)
{
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    for (int f = 0; f < 2; ++f) {
        TBitmap bmp;
        // Frame 0 has 200 distinct colours. Frame 1 is shifted by 128 in red and gives 190 more,
        // besides its fuchsia column 0. Together that is 390, more than one table can hold.
        Paint(bmp, 20, 10, [&](int x, int y) {
            if (f == 1 && x == 0)
                return clFuchsia;
            return RGB(f * 128 + y * 12, x * 12, 60);
        });
        if (f == 1) {
            bmp.SetTransparentColor(clFuchsia);
            bmp.SetTransparent(true);
        }
        gif.Add(&bmp);
    }
    ASSERT_TRUE(gif.Images()->GetImage(1)->Transparent());
    gif.OptimizeColorMap();
    TGIFColorMap* global = gif.GetColorMap();
    // The table is full: entries 0..254 carry colours and entry 255 is a black entry for the
    // transparent pixels.
    ASSERT_EQ(global->Count(), 256);
    EXPECT_EQ(global->GetColor(255), clBlack);
    TGIFSubImage* second = gif.Images()->GetImage(1);
    EXPECT_EQ(second->TransparentIndex(), 255);
    // Frame 1's fuchsia column maps to the transparent index.
    EXPECT_EQ(second->GetPixel(0, 5), 255);
    // The 390 colours share 255 entries: each pixel shows the nearest of them.
    auto distance = [](TColor a, TColor b) {
        return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
            + std::abs(GetBValue(a) - GetBValue(b));
    };
    for (int f = 0; f < 2; ++f) {
        TGIFSubImage* frame = gif.Images()->GetImage(f);
        for (int y = 0; y < 10; ++y) {
            for (int x = 1; x < 20; ++x) {
                const TColor original = RGB(f * 128 + y * 12, x * 12, 60);
                int nearest = 1 << 30;
                // Only entries 0..254 are searched, because no visible pixel may use 255, as the
                // check below requires.
                for (int i = 0; i < 255; ++i)
                    nearest = std::min(nearest, distance(global->GetColor(i), original));
                const int index = frame->GetPixel(x, y);
                ASSERT_LT(index, 255);
                EXPECT_EQ(distance(global->GetColor(index), original), nearest) << f << ": " << x << "," << y;
            }
        }
    }
}

} // namespace
