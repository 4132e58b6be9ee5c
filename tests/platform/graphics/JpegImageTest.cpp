/*
 * Checks JPEG encoding and decoding of bitmaps: colour and grayscale round trips, the effect of
 * the quality, speed and progressive settings, scaled decoding, drawing onto a canvas, and how
 * damaged, cut or oversized files fail. Helpers build two-coloured bitmaps, compare colours within
 * a tolerance, and find or rewrite the frame header of encoded data, so that one valid file can be
 * made to claim another size or sampling. Failing loads must raise EInvalidGraphic and, where
 * checked, leave the image empty.
 */
#include "platform/graphics/JpegImage.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Left half red, right half blue.
std::unique_ptr<TBitmap> TwoColours(int width = 32, int height = 16)
{
    auto bmp = WhiteBitmap(width, height, pf24bit);
    bmp->Canvas()->Brush()->SetColor(clRed);
    // width / 2 splits the halves: for a width of 32, red covers x 0 to 15 and blue covers 16 to
    // 31.
    bmp->Canvas()->FillRect(TRect(0, 0, width / 2, height));
    bmp->Canvas()->Brush()->SetColor(clBlue);
    bmp->Canvas()->FillRect(TRect(width / 2, 0, width, height));
    return bmp;
}

bool Near(TColor a, TColor b, int tolerance)
{
    // JPEG is lossy, so colours are compared per component within a tolerance rather than exactly.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance
        && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance
        && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Number of colour components in the frame header of a JPEG file.
int FrameComponents(const std::vector<std::uint8_t>& data)
{
    // The scan starts at 2 to skip the start-of-image marker. The first baseline, extended or
    // progressive frame marker found has its component count 9 bytes on, and -1 means no marker
    // was found.
    for (std::size_t i = 2; i + 9 < data.size(); ++i)
        if (data[i] == 0xFF && (data[i + 1] == 0xC0 || data[i + 1] == 0xC1 || data[i + 1] == 0xC2))
            return data[i + 9];
    return -1;
}

TEST(JpegImageTest, RoundTripKeepsSizeAndColours)
{
    auto bmp = TwoColours();
    TJPEGImage jpeg;
    // Quality 95 keeps the two solid halves within 12 of their colours, and the sampled points lie
    // away from the border at x 16.
    jpeg.SetCompressionQuality(95);
    jpeg.Assign(bmp.get());
    ASSERT_FALSE(jpeg.Data().empty());
    EXPECT_EQ(FrameComponents(jpeg.Data()), 3);

    TMemoryStream stream;
    jpeg.SaveToStream(&stream);
    stream.SetPosition(0);
    TJPEGImage back;
    back.LoadFromStream(&stream);
    EXPECT_EQ(back.Width(), 32);
    EXPECT_EQ(back.Height(), 16);
    // A three-component frame must load back as colour.
    EXPECT_FALSE(back.Grayscale());
    TBitmap* decoded = back.Bitmap();
    EXPECT_TRUE(Near(PixelAt(decoded, 4, 8), clRed, 12));
    EXPECT_TRUE(Near(PixelAt(decoded, 28, 8), clBlue, 12));
}

TEST(JpegImageTest, GrayscaleWritesOneComponent)
{
    auto bmp = TwoColours();
    TJPEGImage jpeg;
    // Setting grayscale before Assign makes the encoder write a single component.
    jpeg.SetGrayscale(true);
    jpeg.Assign(bmp.get());
    EXPECT_EQ(FrameComponents(jpeg.Data()), 1);
    TMemoryStream stream;
    jpeg.SaveToStream(&stream);
    stream.SetPosition(0);
    TJPEGImage back;
    back.LoadFromStream(&stream);
    EXPECT_TRUE(back.Grayscale());
    TColor red = PixelAt(back.Bitmap(), 4, 8);
    // A decoded gray pixel has equal red, green and blue.
    EXPECT_EQ(GetRValue(red), GetGValue(red));
    EXPECT_EQ(GetRValue(red), GetBValue(red));
}

TEST(JpegImageTest, QualityAndSpeedChangeTheFile)
{
    auto bmp = WhiteBitmap(64, 64, pf24bit);
    // Sparse coloured points on white give the encoder detail whose size depends on the quality.
    for (int i = 0; i < 64; i += 3)
        bmp->Canvas()->SetPixel(i, (i * 7) % 64, RGB(i * 4, 255 - i, i));
    TJPEGImage best, poor, fast, progressive;
    EXPECT_EQ(best.CompressionQuality(), 90);
    best.SetCompressionQuality(100);
    poor.SetCompressionQuality(5);
    fast.SetPerformance(jpBestSpeed);
    progressive.SetProgressiveEncoding(true);
    for (TJPEGImage* j : {&best, &poor, &fast, &progressive})
        j->Assign(bmp.get());
    // The lowest quality must give a smaller file than the highest, and fast and progressive
    // encodings must differ in their bytes.
    EXPECT_LT(poor.Data().size(), best.Data().size());
    EXPECT_NE(fast.Data(), progressive.Data());
    poor.SetCompressionQuality(0); // clamped
    EXPECT_EQ(poor.CompressionQuality(), 1);
}

TEST(JpegImageTest, ScaleDecodesSmaller)
{
    auto bmp = TwoColours(64, 32);
    TJPEGImage jpeg;
    jpeg.Assign(bmp.get());
    // Scale applies at decode time: a quarter of 64 × 32 is 16 × 8, and Width already reports the
    // scaled size.
    jpeg.SetScale(jsQuarter);
    EXPECT_EQ(jpeg.Width(), 16);
    EXPECT_EQ(jpeg.Bitmap()->Width(), 16);
    EXPECT_EQ(jpeg.Bitmap()->Height(), 8);
}

TEST(JpegImageTest, DamagedDataRaisesInvalidGraphic)
{
    auto bmp = TwoColours();
    TJPEGImage jpeg;
    jpeg.Assign(bmp.get());
    // Three inputs must each raise: the first 20 bytes of a valid file, plain text with no JPEG
    // markers, and an empty stream.
    std::vector<std::uint8_t> cut(jpeg.Data().begin(), jpeg.Data().begin() + 20);
    const std::uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
    for (const auto& bytes : {cut, std::vector<std::uint8_t>(std::begin(garbage), std::end(garbage))}) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        TJPEGImage bad;
        EXPECT_THROW(bad.LoadFromStream(&stream), EInvalidGraphic);
    }
    TMemoryStream empty;
    TJPEGImage none;
    EXPECT_THROW(none.LoadFromStream(&empty), EInvalidGraphic);
}

TEST(JpegImageTest, CutFilesAreLoadErrorsAndLeaveThePictureEmpty)
{
    auto bmp = TwoColours(64, 64);
    TJPEGImage jpeg, progressive;
    jpeg.Assign(bmp.get());
    progressive.SetProgressiveEncoding(true);
    progressive.Assign(bmp.get());
    // The same files claiming 10000 x 10000 pixels: their few bytes end long before the picture does.
    auto claimHuge = [](std::vector<std::uint8_t> bytes) {
        // Rewrites the height (5 bytes after the marker) and the width (7 bytes after) of the
        // first baseline or progressive frame header in big-endian order, so 10000 is stored as 39
        // and 16.
        for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
                for (std::size_t at : {i + 5, i + 7}) {
                    bytes[at] = 10000 >> 8;
                    bytes[at + 1] = 10000 & 0xFF;
                }
                break;
            }
        return bytes;
    };
    const std::vector<std::uint8_t>& whole = jpeg.Data();
    // A valid file missing its last 40 bytes.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 40);
    for (const auto& bytes : {claimHuge(whole), claimHuge(progressive.Data()), cut}) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        TJPEGImage bad;
        EXPECT_THROW(bad.LoadFromStream(&stream), EInvalidGraphic);
        // After the failure the image is empty, with no width and an empty bitmap.
        EXPECT_TRUE(bad.Empty());
        EXPECT_EQ(bad.Width(), 0);
        EXPECT_TRUE(bad.Bitmap()->Empty());
    }
}

std::vector<std::uint8_t> TestFile(const char* name)
{
    // A file missing from the test data folder reads as an empty vector, which the size check in
    // the loop below rejects.
    std::ifstream in(std::string(KELVANOR_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file with its frame header claiming another size and, when sampling is not 0, that sampling
// for every component.
std::vector<std::uint8_t> Claiming(std::vector<std::uint8_t> bytes, int width, int height, int sampling = 0)
{
    // Every marker from 0xC0 to 0xCF counts as a frame header except 0xC4, 0xC8 and 0xCC. Only the
    // first header found is rewritten.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        const int marker = bytes[i + 1];
        if (bytes[i] != 0xFF || marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8
            || marker == 0xCC)
            continue;
        // Height and then width follow the marker at 5 and 7 bytes, each as two big-endian bytes.
        bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
        bytes[i + 6] = static_cast<std::uint8_t>(height);
        bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
        bytes[i + 8] = static_cast<std::uint8_t>(width);
        // The component count is 9 bytes after the marker, and each component's sampling byte lies
        // at 11 + 3 × its index.
        for (int c = 0; sampling && c < bytes[i + 9]; ++c)
            bytes[i + 11 + 3 * c] = static_cast<std::uint8_t>(sampling);
        break;
    }
    return bytes;
}

TEST(JpegImageTest, DecodingIsBoundedInPixelsAndMemory)
{
    auto bmp = TwoColours(64, 64);
    TJPEGImage progressive;
    progressive.SetProgressiveEncoding(true);
    progressive.Assign(bmp.get());
    // Enough bytes that every block could have its bit, so only the memory limit stops it.
    std::vector<std::uint8_t> padded = Claiming(progressive.Data(), 7000, 7000, 0x11);
    // The zeros go in before the last two bytes, so the file still ends with its end-of-image
    // marker.
    padded.insert(padded.end() - 2, 400000, 0);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error; // nullptr: decodes
    };
    const std::vector<std::uint8_t> colour = TestFile("JpegArithmeticColour.jpg");
    const std::vector<std::uint8_t> gray = TestFile("JpegArithmeticGray.jpg");
    // Cases with a null error must load at 72 × 56. The others must fail with "JPEG error: "
    // followed by their text.
    const Case cases[] = {
        {"arithmetic colour with restart markers", colour, nullptr},
        {"arithmetic gray", gray, nullptr},
        {"arithmetic progressive", TestFile("JpegArithmeticProgressive.jpg"), nullptr},
        {"arithmetic frame of 10000 x 10000", Claiming(colour, 10000, 10000), "picture too large"},
        {"one pixel more than 50 million", Claiming(gray, 50000, 1001), "picture too large"},
        {"coefficients of a 49-megapixel picture of several scans", padded, "picture too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards against a missing test file, which would read as empty.
        ASSERT_GT(c.bytes.size(), 100u);
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        TJPEGImage jpeg;
        if (!c.error) {
            jpeg.LoadFromStream(&stream);
            EXPECT_EQ(jpeg.Width(), 72);
            EXPECT_EQ(jpeg.Height(), 56);
            // Every scale decodes too.
            for (TJPEGScale scale : {jsHalf, jsQuarter, jsEighth}) {
                jpeg.SetScale(scale);
                EXPECT_GT(jpeg.Bitmap()->Width(), 0);
            }
            continue;
        }
        try {
            jpeg.LoadFromStream(&stream);
            // Reached only if the load did not throw.
            ADD_FAILURE() << "decoded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, AnsiString("JPEG error: ") + c.error);
        }
        // Whatever the failure, the image is left empty.
        EXPECT_TRUE(jpeg.Empty());
    }
}

TEST(JpegImageTest, DrawsOntoACanvas)
{
    auto bmp = TwoColours();
    TJPEGImage jpeg;
    jpeg.Assign(bmp.get());
    auto target = WhiteBitmap(40, 20);
    // The picture is drawn at (2, 2), so (6, 10) shows source pixel (4, 8) in the red half, while
    // (1, 1) lies outside the picture and stays white.
    target->Canvas()->Draw(2, 2, &jpeg);
    EXPECT_TRUE(Near(PixelAt(target.get(), 6, 10), clRed, 12));
    EXPECT_EQ(PixelAt(target.get(), 1, 1), clWhite);
}

} // namespace
