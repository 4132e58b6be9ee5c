// Frames: filling them from bitmaps, bounds, pixels, the display bitmap, drawing, cropping, merging.

#include "tests/chart/export/GifTestSupport.h"

using namespace gif_test;

namespace {

// A frame at (left, top) with a local table of the colours and the pixels; transparent index t
// when t >= 0.
TGIFSubImage* AddFrame(TGIFImage& gif, int left, int top, int width, int height,
    const std::vector<TColor>& colours, const std::vector<std::uint8_t>& pixels, int t = -1)
{
    // The transparent index is set only after the table is imported, so it can be checked against
    // the frame's colours.
    auto* frame = new TGIFSubImage(&gif);
    gif.Images()->Add(frame);
    frame->DoSetBounds(left, top, width, height);
    frame->ColorMap()->ImportPalette(colours);
    std::copy(pixels.begin(), pixels.end(), frame->Data());
    // Only t >= 0 adds a graphic control extension, and transparency is switched on before the
    // index is set.
    if (t >= 0) {
        auto* gce = new TGIFGraphicControlExtension(frame);
        frame->Extensions()->Add(gce);
        gce->SetTransparent(true);
        gce->SetTransparentColorIndex(t);
    }
    return frame;
}

TEST(GIFFrame, TrueColourBitmapWithoutReductionKeepsItsColoursInFirstOccurrenceOrder)
{
    const TColor order[6] = {clBlue, clRed, clBlue, clGreen, clRed, clGreen};
    TBitmap bmp;
    // (x + y) % 6 shifts the pattern one step per row. Row 0 meets blue first, then red, then
    // green.
    Paint(bmp, 6, 2, [&](int x, int y) { return order[(x + y) % 6]; });
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    // With rmNone every colour fits exactly, so the dither mode must change nothing.
    gif.SetDitherMode(dmFloydSteinberg);
    gif.Assign(&bmp);
    TGIFSubImage* frame = gif.Images()->GetImage(0);
    ASSERT_EQ(frame->ColorMap()->Count(), 3);
    EXPECT_EQ(frame->ColorMap()->GetColor(0), clBlue);
    EXPECT_EQ(frame->ColorMap()->GetColor(1), clRed);
    EXPECT_EQ(frame->ColorMap()->GetColor(2), clGreen);
    // Blue, red and green become indexes 0, 1 and 2, in the order they are first met.
    const std::uint8_t expected[6] = {0, 1, 0, 2, 1, 2};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(frame->GetPixel(x, y), expected[(x + y) % 6]);
    EXPECT_EQ(gif.Width(), 6);
    EXPECT_EQ(gif.Height(), 2);
}

TEST(GIFFrame, MoreThan256ColoursNeedAReduction)
{
    TBitmap bmp;
    // R is 12 * x and G is 17 * y, unique per column and per row, so the 20 x 15 bitmap has 300
    // colours, more than a table's 256.
    Paint(bmp, 20, 15, [](int x, int y) { return RGB(x * 12, y * 17, (x * y) % 7); });
    TGIFImage plain;
    plain.SetColorReduction(rmNone);
    ExpectGIFError([&] { plain.Assign(&bmp); }, "Color table overflow");

    TGIFImage web;
    // Mapping onto the web palette fits any number of colours.
    web.SetColorReduction(rmNetscape);
    web.Assign(&bmp);
    TGIFSubImage* frame = web.Images()->GetImage(0);
    const TGIFPalette palette = GIFWebPalette();
    // The first 216 entries are the web palette and every pixel points into them. Entries past 216
    // are not checked.
    ASSERT_GE(frame->ColorMap()->Count(), 216);
    for (int i = 0; i < 216; ++i)
        EXPECT_EQ(frame->ColorMap()->GetColor(i), palette[static_cast<std::size_t>(i)]);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_LT(frame->GetPixel(x, y), 216);
}

TEST(GIFFrame, PaletteBitmapsKeepTheirIndexes)
{
    struct Case {
        TPixelFormat format;
        int colours;
    };
    const Case cases[] = {{pf1bit, 2}, {pf4bit, 16}, {pf8bit, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        TGIFPalette palette;
        for (int i = 0; i < c.colours; ++i)
            palette.push_back(RGB(i, 3 * i % 256, 255 - i));
        TBitmap bmp;
        bmp.SetPixelFormat(c.format);
        bmp.SetSize(9, 4);
        bmp.SetPalette(palette);
        // Indexes spread over the whole palette. For 16 colours, (8 * 5 + 3 * 3) % 16 = 49 % 16 =
        // 1 at (8, 3).
        auto index = [&](int x, int y) { return (x * 5 + y * 3) % c.colours; };
        const int bits = c.format == pf1bit ? 1 : c.format == pf4bit ? 4 : 8;
        for (int y = 0; y < 4; ++y) {
            std::uint8_t* row = bmp.ScanLine(y);
            // Rows are cleared first because the packing below ORs bits in.
            std::fill(row, row + bmp.BytesPerScanLine(), 0);
            for (int x = 0; x < 9; ++x) {
                const int bit = x * bits;
                // Pixel x starts at bit x * bits, most significant first. With 4 bits, x = 1 gives
                // bit 4, byte 0 and shift 0, the low nibble. With 1 bit, x = 8 starts byte 1 at
                // shift 7.
                row[bit / 8] |= static_cast<std::uint8_t>(index(x, y) << (8 - bits - bit % 8));
            }
        }
        TGIFImage gif;
        gif.Assign(&bmp);
        TGIFSubImage* frame = gif.Images()->GetImage(0);
        // No reduction is chosen here, and the bitmap's palette must pass over with its size and
        // indexes unchanged.
        EXPECT_EQ(frame->ColorMap()->Count(), c.colours);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(frame->GetPixel(x, y), index(x, y)) << x << "," << y;
        const DecodedGif d = DecodeWithGiflib(Saved(gif));
        ASSERT_TRUE(d.Ok);
        // giflib's colour at the last pixel must be the palette entry the bitmap stored there.
        EXPECT_EQ(d.ColorAt(0, 8, 3), palette[static_cast<std::size_t>(index(8, 3))]);
    }
}

TEST(GIFFrame, TransparentBitmapMarksItsTransparentColour)
{
    for (bool covered : {true, false}) {
        SCOPED_TRACE(covered ? "colour present" : "colour absent");
        TBitmap bmp;
        // In the covered case the diagonal is fuchsia, the transparent colour. Otherwise only red
        // and blue occur.
        Paint(bmp, 4, 4,
            [&](int x, int y) { return covered && x == y ? clFuchsia : (x < 2 ? clRed : clBlue); });
        bmp.SetTransparentColor(clFuchsia);
        bmp.SetTransparent(true);
        TGIFImage gif;
        gif.SetColorReduction(rmNone);
        gif.Assign(&bmp);
        TGIFSubImage* frame = gif.Images()->GetImage(0);
        if (!covered) {
            // A transparent colour that no pixel uses adds no extension and no table entry.
            EXPECT_FALSE(frame->Transparent());
            EXPECT_EQ(frame->Extensions()->Count(), 0);
            EXPECT_EQ(frame->ColorMap()->Count(), 2);
            continue;
        }
        ASSERT_TRUE(frame->Transparent());
        ASSERT_NE(frame->GraphicControlExtension(), nullptr);
        const int t = frame->TransparentIndex();
        // The transparent entry is stored as black, not as the bitmap's fuchsia.
        EXPECT_EQ(frame->ColorMap()->GetColor(t), clBlack);
        // Exactly the diagonal pixels carry the transparent index.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(frame->GetPixel(x, y) == t, x == y) << x << "," << y;
        const DecodedGif d = DecodeWithGiflib(Saved(gif));
        ASSERT_TRUE(d.Ok);
        ASSERT_EQ(d.Frames[0].Extensions.size(), 1u);
        const std::string& gce = d.Frames[0].Extensions[0].Bytes;
        EXPECT_EQ(d.Frames[0].Extensions[0].Function, 0xF9);
        // In the extension body, byte 0 is the flags with transparency in bit 0, and byte 3 is the
        // index.
        EXPECT_EQ(At(gce, 0) & 1, 1);
        EXPECT_EQ(At(gce, 3), t);
    }
}

TEST(GIFFrame, BoundsReadBackAreBoundsWrittenBack)
{
    TGIFImage gif;
    TGIFSubImage* frame = AddFrame(gif, 2, 3, 4, 2, {clRed, clBlue}, {0, 1, 1, 0, 1, 0, 0, 1});
    // Setting the rect the frame reports must change neither its place nor its pixels.
    frame->SetBoundsRect(frame->GetBoundsRect());
    // Right and bottom are exclusive: left 2 plus width 4 gives 6, and top 3 plus height 2 gives
    // 5.
    EXPECT_EQ(frame->GetBoundsRect(), TRect(2, 3, 6, 5));
    // (3, 1) is pixel 1 * 4 + 3 = 7, which holds 1.
    EXPECT_EQ(frame->GetPixel(3, 1), 1);
    // The client rect has the same size at origin 0, 0.
    EXPECT_EQ(frame->GetClientRect(), TRect(0, 0, 4, 2));
    // A new size gives new, cleared pixels.
    frame->SetBounds(3, 5);
    // (3, 1) now reads 0.
    EXPECT_EQ(frame->GetPixel(3, 1), 0);
}

TEST(GIFFrame, GrowingBeyondTheLogicalScreenWarns)
{
    TGIFImage gif;
    WarningLog log;
    log.Attach(gif);
    TGIFSubImage* frame = AddFrame(gif, 0, 0, 4, 4, {clRed}, std::vector<std::uint8_t>(16, 0));
    EXPECT_TRUE(log.Messages.empty());
    // Moving the frame to left 2 puts its right edge at 6, past the width of 4, so the image grows
    // to 6 and warns. The height of 4 still fits.
    frame->DoSetBounds(2, 0, 4, 4);
    EXPECT_EQ(gif.Width(), 6);
    EXPECT_TRUE(log.Has("Image width too small for contained frames"));
    EXPECT_TRUE(log.Has("Image exceeds Logical Screen size"));
    EXPECT_FALSE(log.Has("Image height too small for contained frames"));
    // Shrinking the image below its frames throws, since 5 and 3 are under 6 and 4. 10 is
    // accepted.
    ExpectGIFError([&] { gif.SetWidth(5); }, "Image width too small for contained frames");
    ExpectGIFError([&] { gif.SetHeight(3); }, "Image height too small for contained frames");
    gif.SetWidth(10);
    EXPECT_EQ(gif.Width(), 10);
}

TEST(GIFFrame, PixelAccessOutsideTheFrameIsRefused)
{
    TGIFImage gif;
    TGIFSubImage* frame = AddFrame(gif, 0, 0, 3, 2, {clRed}, std::vector<std::uint8_t>(6, 0));
    // One step past each edge of the 3 x 2 frame, where x runs 0 to 2 and y runs 0 to 1.
    const std::pair<int, int> outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}};
    for (const auto& point : outside)
        ExpectGIFError([&] { frame->GetPixel(point.first, point.second); }, "Invalid pixel coordinates");
    // Row 2 is one past the last row.
    ExpectGIFError([&] { frame->GetScanline(2); }, "Invalid pixel coordinates");
    // A frame that was never sized has no image to give.
    TGIFSubImage empty(&gif);
    ExpectGIFError([&] { empty.NeedImage(); }, "Image is empty");
}

TEST(GIFFrame, DisplayBitmapShowsTheFrameWithItsPalette)
{
    TGIFImage gif;
    // Pixels 2, 0 and 1 show as blue, red and lime.
    TGIFSubImage* frame = AddFrame(gif, 0, 0, 3, 1, {clRed, clLime, clBlue}, {2, 0, 1});
    TBitmap* bmp = frame->GetBitmap();
    ASSERT_NE(bmp, nullptr);
    // The display bitmap holds indexes together with the frame's palette.
    EXPECT_EQ(bmp->PixelFormat(), pf8bit);
    EXPECT_EQ(PixelOf(*bmp, 0, 0), clBlue);
    EXPECT_EQ(PixelOf(*bmp, 1, 0), clRed);
    EXPECT_EQ(PixelOf(*bmp, 2, 0), clLime);
    // A changed table drops the bitmap; the next one shows the change.
    frame->ColorMap()->SetColor(2, clYellow);
    EXPECT_EQ(PixelOf(*frame->GetBitmap(), 0, 0), clYellow);
}

TEST(GIFFrame, TiledDrawingRepeatsTheFrame)
{
    TGIFImage gif;
    TGIFSubImage* frame = AddFrame(gif, 0, 0, 2, 2, {clRed, clLime, clBlue, clYellow}, {0, 1, 2, 3});
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(4, 4);
    // The last two arguments turn transparent drawing off and tiling on. The 2 x 2 frame repeats
    // across the 4 x 4 rect, so (x, y) shows frame pixel (x % 2, y % 2), index (y % 2) * 2 + x %
    // 2.
    frame->Draw(target.Canvas(), TRect(0, 0, 4, 4), false, true);
    const TColor expected[4] = {clRed, clLime, clBlue, clYellow};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelOf(target, x, y), expected[(y % 2) * 2 + x % 2]) << x << "," << y;
}

TEST(GIFFrame, TransparentDrawingKeepsTheCanvasUnderTransparentPixels)
{
    TGIFImage gif;
    // Red, blue over blue, lime, with index 2, blue, as the transparent one.
    TGIFSubImage* frame = AddFrame(gif, 0, 0, 2, 2, {clRed, clLime, clBlue}, {0, 2, 2, 1}, 2);
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        TBitmap target;
        target.SetPixelFormat(pf24bit);
        target.SetSize(4, 4);
        target.Canvas()->Brush()->SetColor(clGray);
        // The grey shows through wherever the frame leaves the canvas alone.
        target.Canvas()->FillRect(TRect(0, 0, 4, 4));
        // Stretched twice its size.
        frame->Draw(target.Canvas(), TRect(0, 0, 4, 4), transparent, false);
        EXPECT_EQ(PixelOf(target, 0, 0), clRed);
        EXPECT_EQ(PixelOf(target, 3, 3), clLime);
        // Stretched twice its size, target (3, 0) comes from frame pixel (1, 0) and target (0, 3)
        // from (0, 1), both index 2.
        EXPECT_EQ(PixelOf(target, 3, 0), transparent ? clGray : clBlue);
        EXPECT_EQ(PixelOf(target, 0, 3), transparent ? clGray : clBlue);
    }
    // After both draws the frame holds a mask.
    EXPECT_TRUE(frame->HasMask());
}

TEST(GIFFrame, CroppingRemovesTransparentBorders)
{
    TGIFImage gif;
    std::vector<std::uint8_t> pixels(10 * 9, 1);
    // Every pixel is transparent except column 5 of row 7.
    pixels[7 * 10 + 5] = 0;
    TGIFSubImage* frame = AddFrame(gif, 2, 3, 10, 9, {clRed, clBlack}, pixels, 1);
    frame->Crop();
    // Crop shrinks the frame to that one pixel: left 2 + 5 = 7, top 3 + 7 = 10.
    EXPECT_EQ(frame->GetBoundsRect(), TRect(7, 10, 8, 11));
    EXPECT_EQ(frame->GetPixel(0, 0), 0);

    TGIFSubImage* clear = AddFrame(gif, 0, 0, 3, 3, {clRed, clBlack}, std::vector<std::uint8_t>(9, 1), 1);
    clear->Crop();
    // A frame with no opaque pixel crops to nothing and loses its extension too.
    EXPECT_TRUE(clear->Empty());
    EXPECT_EQ(clear->Extensions()->Count(), 0);

    // An opaque frame is never cropped.
    TGIFSubImage* opaque = AddFrame(gif, 0, 0, 3, 3, {clRed, clBlack}, std::vector<std::uint8_t>(9, 1));
    opaque->Crop();
    EXPECT_EQ(opaque->Width(), 3);
}

TEST(GIFFrame, MergingAnIdenticalFrameMakesEveryOverlappingPixelTransparent)
{
    TGIFImage gif;
    const std::vector<TColor> colours = {clRed, clLime, clBlue};
    const std::vector<std::uint8_t> pixels = {0, 1, 2, 2, 1, 0};
    TGIFSubImage* previous = AddFrame(gif, 0, 0, 3, 2, colours, pixels);
    TGIFSubImage* frame = AddFrame(gif, 1, 0, 3, 2, colours, {1, 2, 0, 1, 0, 0});
    // Previous is 0 1 2 over 2 1 0 at x 0, and frame is 1 2 0 over 1 0 0 at x 1. Frame columns 0
    // and 1 match previous's pixels on both rows. Column 2 lies past previous's right edge, so it
    // keeps its value.
    frame->Merge(previous);
    ASSERT_TRUE(frame->Transparent());
    const int t = frame->TransparentIndex();
    // The three colours are all in use, so the transparent index becomes a fourth table entry.
    EXPECT_EQ(t, 3);
    EXPECT_EQ(frame->ColorMap()->Count(), 4);
    // Overlap: frame columns 0..1 lie on previous columns 1..2.
    const std::uint8_t expected[6] = {3, 3, 0, 3, 3, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frame->GetPixel(i % 3, i / 3), expected[i]) << i;

    // Behind a frame that restores the background nothing is merged.
    TGIFImage other;
    TGIFSubImage* restoring = AddFrame(other, 0, 0, 3, 2, colours, pixels);
    auto* gce = new TGIFGraphicControlExtension(restoring);
    restoring->Extensions()->Add(gce);
    gce->SetDisposal(dmBackground);
    TGIFSubImage* same = AddFrame(other, 0, 0, 3, 2, colours, pixels);
    same->Merge(restoring);
    EXPECT_FALSE(same->Transparent());
}

} // namespace
