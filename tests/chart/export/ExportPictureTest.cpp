/*
 * Saves the fixture's chart through the bitmap, JPEG and GIF formats and through the JPEG and
 * bitmap helper routines. Each file is decoded and compared with the chart's bitmap reference:
 * header fields, sizes, colour depths, JPEG quantisation tables and component counts, and GIF
 * palettes and pixels. Option forms are set by hand before saving, to show that each choice
 * reaches the file. The last test copies to the clipboard and reads the bitmap and GIF forms back.
 */
#include "ExportTestSupport.h"

#include "platform/forms/Clipbrd.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

#include <set>

namespace {
using namespace export_test;

// Adds helpers to ExportTest: hiding texts, mapping series values to pixels, counting colours, and
// saving through a format to a temporary file that is read back and then removed.
class ExportPictureTest : public ExportTest {
protected:
    // A chart of aliased lines and plain fills only: no smoothed text, so few colours.
    void WithoutTexts()
    {
        chart->Title()->SetVisible(false);
        chart->LeftAxis()->SetLabels(false);
        chart->BottomAxis()->SetLabels(false);
    }

    // Pixels of the reference at a value of the series (x, y).
    TPoint At(double x, double y) { return TPoint(series->CalcXPosValue(x), series->CalcYPosValue(y)); }

    static int DistinctColors(const std::vector<TColor>& pixels)
    {
        // Counts distinct colours through a set; the GIF tests compare the count with the
        // 256-colour limit.
        return static_cast<int>(std::set<TColor>(pixels.begin(), pixels.end()).size());
    }

    std::string Saved(TRirExportFormat& format, const char* ext)
    {
        // The file is removed once it has been read, so callers only see the bytes.
        const std::string file = TempName("picture", ext);
        format.SaveToFile(file.c_str());
        std::string bytes = ReadFile(file);
        std::remove(file.c_str());
        return bytes;
    }
};

// --- Bitmap ------------------------------------------------------------------------------------

TEST_F(ExportPictureTest, BitmapFileShowsTheChartAtKnownPixels)
{
    TBMPExportFormat format;
    format.Panel = chart;
    const std::string b = Saved(format, ".bmp");
    // File and information headers as a bitmap reader expects them.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    // The file-size field equals the length read. Pixels start right after the 14-byte file header
    // and the 40-byte information header, 54 bytes in all, with no palette.
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(I32(b, 18), 400);
    EXPECT_EQ(I32(b, 22), 250); // positive: rows bottom-up
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U16(b, 28), 32u); // device-dependent pixels are kept with 32 bits
    EXPECT_EQ(U32(b, 30), 0u);

    TBitmap read;
    TMemoryStream stream;
    stream.WriteBuffer(b.data(), static_cast<std::int64_t>(b.size()));
    stream.SetPosition(0);
    // Loading the bytes back checks that they read as a bitmap, not only that the header fields
    // match.
    read.LoadFromStream(&stream);
    ASSERT_EQ(read.Width(), 400);
    ASSERT_EQ(read.Height(), 250);
    const std::vector<TColor> pixels = Pixels(read);
    auto pixel = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 400 + x]; };
    // The rising line crosses the middle height between x = 0.4 and 0.6; the back wall shows white
    // between grid lines; the title above the chart is blue.
    const TPoint left = At(0.4, 5), right = At(0.6, 5), wall = At(0.25, 7.25), top = At(0, 8);
    // Scans the row at value 5 between x values 0.4 and 0.6; the red line should cross that row in
    // one to three pixels.
    int red = 0;
    for (int x = left.X; x <= right.X; ++x)
        red += pixel(x, left.Y) == clRed;
    EXPECT_GE(red, 1);
    EXPECT_LE(red, 3);
    EXPECT_EQ(pixel(wall.X, wall.Y), clWhite);
    EXPECT_EQ(pixel(wall.X, wall.Y + 1), clWhite);
    int blue = 0;
    // Counts strongly blue pixels in columns 150 to 249 above the chart's top, where the title
    // sits; more than ten means it was drawn.
    for (int y = 0; y < top.Y - 2; ++y)
        for (int x = 150; x < 250; ++x) {
            const TColor c = pixel(x, y);
            blue += GetBValue(c) > 150 && GetRValue(c) < 100 && GetGValue(c) < 100;
        }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(pixel(5, 125), clWhite); // the panel's own colour in its margin
    // What the format wrote is the chart's own bitmap picture.
    EXPECT_EQ(Pixels(read), Pixels(*Reference()));
}

TEST_F(ExportPictureTest, BitmapDepthFollowsTheColourChoiceUnlessMonochrome)
{
    const struct {
        int Choice;
        bool Mono;
        unsigned Bits;
        unsigned Offset;
    } cases[] = {
        {0, false, 32, 54}, {1, false, 1, 54 + 8}, {2, false, 4, 54 + 64}, {3, false, 8, 54 + 1024},
        {4, false, 32, 54}, {5, false, 32, 54}, {6, false, 24, 54}, {7, false, 32, 54},
        {6, true, 1, 54 + 8}, // monochrome ignores the colour choice
    };
    // Palette size follows the depth: 1 bit adds 2 entries of 4 bytes (8), 4 bits adds 16 (64) and
    // 8 bits adds 256 (1024); 24 and 32 bits add none.
    for (const auto& c : cases) {
        TBMPExportFormat format;
        format.Panel = chart;
        auto* options = static_cast<TBMPOptions*>(format.Options(true));
        options->CBColors->SetItemIndex(c.Choice);
        options->CBMono->SetChecked(c.Mono);
        const std::string b = Saved(format, ".bmp");
        EXPECT_EQ(U16(b, 28), c.Bits) << c.Choice << (c.Mono ? " mono" : "");
        EXPECT_EQ(U32(b, 10), c.Offset) << c.Choice;
        // Rows are padded to whole 32-bit words. At 24 bits, 400 × 24 = 9600 bits, and (9600 + 31)
        // / 32 = 300 words, or 1200 bytes a row, so the file is 54 + 1200 × 250 = 300054 bytes.
        const unsigned stride = (400 * c.Bits + 31) / 32 * 4;
        EXPECT_EQ(b.size(), c.Offset + stride * 250) << c.Choice;
        TBitmap read;
        TMemoryStream stream;
        stream.WriteBuffer(b.data(), static_cast<std::int64_t>(b.size()));
        stream.SetPosition(0);
        read.LoadFromStream(&stream);
        // Even two colours keep the black frame apart from the white wall.
        const TPoint frame = At(1, 8), wall = At(0.25, 7.25);
        EXPECT_NE(PixelOf(read, frame.X, frame.Y), PixelOf(read, wall.X, wall.Y)) << c.Choice;
    }
}

// --- JPEG --------------------------------------------------------------------------------------

TEST_F(ExportPictureTest, JpegWithoutTheDialogIsQuality95InColour)
{
    TJPEGExportFormat format;
    format.Panel = chart;
    const DecodedJpeg jpeg = DecodeJpeg(Saved(format, ".jpg"));
    ASSERT_TRUE(jpeg.Ok);
    EXPECT_EQ(jpeg.Width, 400);
    EXPECT_EQ(jpeg.Height, 250);
    EXPECT_EQ(jpeg.Components, 3);
    EXPECT_EQ(jpeg.ColorSpace, JCS_YCbCr);
    EXPECT_FALSE(jpeg.Progressive);
    // The luminance table must equal the standard table scaled for quality 95; this is how the
    // quality setting is checked.
    EXPECT_EQ(jpeg.LumaTable, StandardLumaTable(95));
    // Close to the chart everywhere: lossy, but not another picture.
    auto reference = Reference();
    const std::vector<TColor> ref = Pixels(*reference);
    double error = 0;
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 400; ++x) {
            const TColor a = ref[static_cast<std::size_t>(y) * 400 + x], b = jpeg.At(x, y);
            error += std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
                + std::abs(GetBValue(a) - GetBValue(b));
        }
    // The mean absolute difference per channel, over 400 × 250 × 3 samples, must stay under 3.
    EXPECT_LT(error / (400.0 * 250 * 3), 3.0);
    const TPoint wall = At(0.25, 7.25);
    // The wall pixel must stay near white after compression.
    EXPECT_GT(GetRValue(jpeg.At(wall.X, wall.Y)), 240);
}

TEST_F(ExportPictureTest, JpegOptionsReachTheFile)
{
    const struct {
        bool Gray;
        int Quality;
        int Speed;
        int Width, Height;
        int Components;
    } cases[] = {
        {true, 95, 0, 0, 0, 1},
        {false, 40, 0, 0, 0, 3},
        {false, 100, 1, 300, 0, 3},
        {true, 1, 1, 120, 80, 1},
    };
    for (const auto& c : cases) {
        TJPEGExportFormat format;
        format.Panel = chart;
        // Zero sizes take the panel's 400 by 250, so 300 by 0 gives 300 by 250.
        format.Width = c.Width;
        format.Height = c.Height;
        auto* options = static_cast<TRirJPEGOptions*>(format.Options(true));
        // Each option is set on the form, or through SetQuality, before the save reads it.
        options->CBGray->SetChecked(c.Gray);
        options->RGPerf->SetItemIndex(c.Speed);
        format.SetQuality(c.Quality);
        const DecodedJpeg jpeg = DecodeJpeg(Saved(format, ".jpg"));
        ASSERT_TRUE(jpeg.Ok);
        EXPECT_EQ(jpeg.Components, c.Components) << c.Quality;
        EXPECT_EQ(jpeg.ColorSpace, c.Gray ? JCS_GRAYSCALE : JCS_YCbCr);
        EXPECT_EQ(jpeg.LumaTable, StandardLumaTable(c.Quality)) << c.Quality;
        EXPECT_EQ(jpeg.Width, c.Width ? c.Width : 400);
        EXPECT_EQ(jpeg.Height, c.Height ? c.Height : 250);
    }
}

TEST_F(ExportPictureTest, JpegFileRoutinesNameAndSizeTheirFiles)
{
    const std::string stem = TempName("routine", "");
    const struct {
        std::string Given;
        std::string Written;
    } cases[] = {
        {stem, stem + ".jpg"},
        {stem + ".png", stem + ".png"}, // any extension stays
        {stem + ".jpeg", stem + ".jpeg"},
    };
    for (const auto& c : cases) {
        // Quality 60 with zero width and height, which take the panel's size; the true argument
        // gives one component. A name without an extension gets .jpg, and any other extension is
        // kept.
        RirSaveToJPEGFile(chart, c.Given.c_str(), true, jpBestSpeed, 60, 0, 0);
        ASSERT_TRUE(FileExists(c.Written)) << c.Given;
        const DecodedJpeg jpeg = DecodeJpeg(ReadFile(c.Written));
        std::remove(c.Written.c_str());
        ASSERT_TRUE(jpeg.Ok);
        EXPECT_EQ(jpeg.Components, 1);
        EXPECT_EQ(jpeg.LumaTable, StandardLumaTable(60));
        EXPECT_EQ(jpeg.Width, 400);
        EXPECT_EQ(jpeg.Height, 250);
    }
    // Sizes below one take the panel's; full quality in colour.
    RirSaveToJPEG(chart, (stem + ".jpg").c_str(), -5, 90);
    const DecodedJpeg full = DecodeJpeg(ReadFile(stem + ".jpg"));
    std::remove((stem + ".jpg").c_str());
    ASSERT_TRUE(full.Ok);
    EXPECT_EQ(full.Width, 400);
    EXPECT_EQ(full.Height, 90);
    EXPECT_EQ(full.Components, 3);
    EXPECT_EQ(full.LumaTable, StandardLumaTable(100));

    const std::string bmp = TempName("routine", ".bmp");
    // The rectangle from 10,10 to 110,60 gives a 100 by 50 bitmap.
    RirSaveToBitmap(chart, bmp.c_str(), TRect(10, 10, 110, 60));
    const std::string b = ReadFile(bmp);
    std::remove(bmp.c_str());
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(I32(b, 18), 100);
    EXPECT_EQ(I32(b, 22), 50);
}

// --- GIF ---------------------------------------------------------------------------------------

TEST_F(ExportPictureTest, GifWithoutTheDialogKeepsEveryColourOfAChartOfFewColours)
{
    WithoutTexts();
    auto reference = Reference();
    const std::vector<TColor> ref = Pixels(*reference);
    // Without texts the chart has at most 256 colours, so the GIF can keep every pixel exactly.
    ASSERT_LE(DistinctColors(ref), 256);
    TGIFExportFormat format;
    format.Panel = chart;
    const std::string bytes = Saved(format, ".gif");
    ASSERT_GE(bytes.size(), 13u);
    EXPECT_EQ(bytes.substr(0, 3), "GIF");
    const DecodedGif gif = DecodeGif(bytes);
    ASSERT_TRUE(gif.Ok) << gif.Error;
    EXPECT_EQ(gif.Width, 400);
    EXPECT_EQ(gif.Height, 250);
    EXPECT_EQ(gif.Frames, 1);
    EXPECT_GE(gif.ColorCount, DistinctColors(ref));
    EXPECT_EQ(gif.Pixels, ref);
}

TEST_F(ExportPictureTest, GifRunLengthCodingDecodesToTheSamePicture)
{
    WithoutTexts();
    TGIFExportFormat lzw;
    lzw.Panel = chart;
    const std::string lzwBytes = Saved(lzw, ".gif");
    TGIFExportFormat rle;
    rle.Panel = chart;
    // Item 1 of the compression group is RLE.
    static_cast<TRirGIFOptions*>(rle.Options(true))->RGCompression->SetItemIndex(1);
    const std::string rleBytes = Saved(rle, ".gif");
    // The bytes differ, but both decode to the same pixels.
    EXPECT_NE(rleBytes, lzwBytes);
    const DecodedGif a = DecodeGif(lzwBytes), b = DecodeGif(rleBytes);
    ASSERT_TRUE(a.Ok && b.Ok);
    EXPECT_EQ(a.Pixels, b.Pixels);
}

TEST_F(ExportPictureTest, GifOfMoreThan256ColoursIsReducedWithTheDefaultOptions)
{
    UseGradient();
    auto reference = Reference();
    ASSERT_GT(DistinctColors(Pixels(*reference)), 256);
    const std::string file = TempName("overflow", ".gif");
    // "None" cannot keep every colour: the picture takes an optimised palette instead of failing.
    TGIFExportFormat format;
    format.Panel = chart;
    format.SaveToFile(file.c_str());
    const DecodedGif quantized = DecodeGif(ReadFile(file));
    ASSERT_TRUE(quantized.Ok);
    EXPECT_LE(DistinctColors(quantized.Pixels), 256);
    EXPECT_GT(DistinctColors(quantized.Pixels), 64);
    // The fallback leaves the form's choice on None.
    EXPECT_EQ(static_cast<TRirGIFOptions*>(format.Options(true))->CBReduction->ItemIndex(), 0);

    const struct {
        int Reduction;
        int MaxColors;
    } reductions[] = {{1, 20}, {3, 4}, {4, 2}, {5, 256}, {6, 216}, {7, 256}, {8, 256}};
    for (const auto& r : reductions) {
        static_cast<TRirGIFOptions*>(format.Options(true))->CBReduction->SetItemIndex(r.Reduction);
        format.SaveToFile(file.c_str());
        const DecodedGif gif = DecodeGif(ReadFile(file));
        ASSERT_TRUE(gif.Ok) << r.Reduction;
        EXPECT_LE(DistinctColors(gif.Pixels), r.MaxColors) << r.Reduction;
        EXPECT_EQ(gif.Width, 400);
    }
    std::remove(file.c_str());
}

// --- Clipboard ---------------------------------------------------------------------------------

TEST_F(ExportPictureTest, CopiesGoToTheClipboardInTheirForms)
{
    TBMPExportFormat bitmap;
    bitmap.Panel = chart;
    // Width 200 with height 0, so the height comes from the panel: 250.
    bitmap.Width = 200;
    bitmap.CopyToClipboard();
    TBitmap pasted;
    Clipboard()->AssignTo(&pasted);
    EXPECT_EQ(pasted.Width(), 200);
    EXPECT_EQ(pasted.Height(), 250);

    WithoutTexts();
    TGIFExportFormat gif;
    gif.Panel = chart;
    gif.CopyToClipboard();
    // The GIF bytes are stored under the registered format name "GIF Image".
    const unsigned format = TClipboard::RegisterClipboardFormat("GIF Image");
    ASSERT_TRUE(Clipboard()->HasFormat(format));
    const std::vector<std::uint8_t> data = Clipboard()->GetAsHandle(format);
    const DecodedGif decoded = DecodeGif(std::string(data.begin(), data.end()));
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Width, 400);
    // The same picture is there as a bitmap too, for programs that take no GIF.
    Clipboard()->AssignTo(&pasted);
    EXPECT_EQ(pasted.Width(), 400);
    EXPECT_EQ(pasted.Height(), 250);
}

} // namespace
