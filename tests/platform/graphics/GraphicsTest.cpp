/*
 * Checks the graphics layer against fixed expectations: colour resolution, face-name substitution,
 * change notification of pens and fonts, canvas text and pixel behaviour, palette bitmaps, BMP
 * save and load including damaged headers, pictures chosen by file extension, and transparent
 * drawing. A global gtest environment brings up the toolkit application and the graphics layer
 * once, before any test, and takes them down after all of them, so every test here relies on that
 * order. Bitmaps come from WhiteBitmap and are read back through their scan lines or PixelAt.
 */
#include "platform/graphics/Graphics.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/QtBridge.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Text measurement needs the toolkit's application object; test programs of this folder make their own
// unless the test main has made one already.
class GraphicsEnvironment : public ::testing::Environment {
public:
    // Runs once before the first test. The application is made before the graphics layer is
    // initialised, and TearDown undoes the two in the reverse order.
    void SetUp() override
    {
        InitializeGraphicsApplication();
        InitializeGraphics();
    }
    void TearDown() override
    {
        FinalizeGraphics();
        FinalizeGraphicsApplication();
    }
};

// Registering during static initialisation puts the environment in place before the tests run.
// gtest owns the object from then on, and the variable exists only to make the call.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

TEST(ColorTest, SystemColoursResolveThroughTheClassicTable)
{
    // clBtnFace and clBtnShadow resolve to fixed RGB values, while plain colours and clNone come
    // back unchanged.
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(128, 128, 128));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    // RGB packs its three components so that GetRValue, GetGValue and GetBValue recover them in
    // that order.
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(ColorTest, FaceNamesMapToInstalledFaces)
{
    // The lookup ignores case, as the "arial" line shows. A name that already names an installed
    // face, such as DejaVu Serif, is returned unchanged.
    EXPECT_EQ(MapFontFaceName("Arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFaceName("arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFaceName("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(MapFontFaceName("Courier New"), "Liberation Mono");
    EXPECT_EQ(MapFontFaceName("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(MapFontFaceName("Lucida Sans Unicode"), "DejaVu Sans");
    EXPECT_EQ(MapFontFaceName("DejaVu Serif"), "DejaVu Serif");
}

TEST(AttributeTest, OnlyEffectiveChangesNotify)
{
    // Setting a pen to black, width 1 and solid must not count as a change, so none of those three
    // calls fires OnChange. Only the two differing values below do.
    int calls = 0;
    TPen pen;
    pen.OnChange = [&](TObject*) { ++calls; };
    pen.SetColor(clBlack);
    pen.SetWidth(1);
    pen.SetStyle(psSolid);
    EXPECT_EQ(calls, 0);
    pen.SetColor(clRed);
    pen.SetWidth(3);
    EXPECT_EQ(calls, 2);

    TFont font;
    font.OnChange = [&](TObject*) { ++calls; };
    // A point size sets a negative (character) height: 8 points give -11 and 12 give -16. These
    // figures match points × 96 / 72 rounded (10.67 → 11, 16 → 16), and Size reads 12 back.
    font.SetSize(8);
    EXPECT_EQ(font.Height(), -11);
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Size(), 12);
}

TEST(AttributeTest, AdoptedPenHandleTravelsWithAssign)
{
    TPen pen;
    TLogBrush lb;
    lb.Color = clBlue;
    // The pen adopts an extended geometric handle, and its colour and width are then read back
    // from that handle (blue, 3).
    pen.SetHandle(TGdiPen::CreateExt(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, lb));
    EXPECT_EQ(pen.Color(), clBlue);
    EXPECT_EQ(pen.Width(), 3);
    TPen copy;
    // Assign carries the adopted handle across, so the flat end cap survives in the copy.
    copy.Assign(&pen);
    EXPECT_EQ(copy.Handle()->Style & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
    copy.SetColor(clRed); // any attribute change drops the special pen
    // After the colour change, the handle's cap bits read as the round cap.
    EXPECT_EQ(copy.Handle()->Style & PS_ENDCAP_MASK, PS_ENDCAP_ROUND);
}

TEST(CanvasTest, BrushStyleDecidesTheTextBackground)
{
    auto bmp = WhiteBitmap(40, 20);
    TCanvas* c = bmp->Canvas();
    // A solid brush makes the context's background opaque in the brush colour, and a clear brush
    // switches it to transparent. This decides whether text gets a filled background.
    c->Brush()->SetColor(clRed);
    c->Brush()->SetStyle(bsSolid);
    EXPECT_EQ(c->Handle()->BkMode(), OPAQUE);
    EXPECT_EQ(c->Handle()->BkColor(), clRed);
    c->Brush()->SetStyle(bsClear);
    EXPECT_EQ(c->Handle()->BkMode(), TRANSPARENT);
}

// A control shows its back buffer's pixels as they stand between two drawings, and the canvas keeps
// drawing afterwards: the lines in progress are in the pixels when they are read, and a copy of the
// pixels taken then (a paint, the clipboard) keeps them while the canvas draws on.
TEST(CanvasTest, PixelsReadBetweenDrawingsHoldTheLinesAndCopiesKeepThem)
{
    auto bmp = WhiteBitmap(40, 20);
    TCanvas* c = bmp->Canvas();
    c->Pen()->SetColor(clRed);
    c->MoveTo(2, 3);
    c->LineTo(30, 15);
    // Pending lines are finished before the surface is read. shown is then a shared copy of the
    // surface, and before is a deep copy of it.
    bmp->FinishPendingDrawing();
    const QImage shown = bmp->Image().surface;
    EXPECT_EQ(shown.pixel(2, 3) & 0xFFFFFF, 0xFF0000u);
    const QImage before = shown.copy();

    c->Brush()->SetColor(clBlue);
    c->Ellipse(5, 1, 38, 19);
    c->MoveTo(0, 18);
    c->LineTo(39, 2);
    bmp->FinishPendingDrawing();
    // shown still equals before after more drawing, so the new drawing went to a surface that no
    // longer shares its pixels with shown, while the bitmap's own surface changed.
    EXPECT_TRUE(shown == before);
    EXPECT_FALSE(bmp->Image().surface == before);
    EXPECT_EQ(bmp->Image().surface.pixel(20, 10) & 0xFFFFFF, 0x0000FFu);
}

TEST(CanvasTest, TextOutMovesThePenBehindTheText)
{
    auto bmp = WhiteBitmap(100, 20);
    TCanvas* c = bmp->Canvas();
    c->Font()->SetName("Arial");
    c->Font()->SetSize(8);
    c->TextOut(3, 4, "Hello");
    // After TextOut, the pen stands at the start point moved right by the text's width, on the
    // same y: "Hello" drawn at (3, 4) leaves it at (3 + TextWidth, 4).
    EXPECT_EQ(c->PenPos(), TPoint(3 + c->TextWidth("Hello"), 4));
}

TEST(CanvasTest, PaletteBitmapStoresNearestIndexes)
{
    // In a 4-bit bitmap each byte holds two pixels, the left one in the high nibble. The fill
    // colour RGB(250, 5, 5) is stored as the nearest palette index, not as a colour.
    auto bmp = WhiteBitmap(9, 2, pf4bit);
    bmp->Canvas()->Brush()->SetColor(RGB(250, 5, 5)); // nearest VGA colour: red (index 9)
    bmp->Canvas()->FillRect(TRect(0, 0, 1, 1));
    std::uint8_t* row = bmp->ScanLine(0);
    EXPECT_EQ(row[0] >> 4, 9);
    // The second pixel of the byte was not filled, so it keeps the index of white from
    // WhiteBitmap.
    EXPECT_EQ(row[0] & 0x0F, 15); // white
    EXPECT_EQ(PixelAt(bmp.get(), 0, 0), clRed);
    // Writing an index through the scan line shows on the canvas.
    bmp->ScanLine(1)[0] = 0x20; // green
    EXPECT_EQ(PixelAt(bmp.get(), 0, 1), clGreen);
}

// ---------------------------------------------------------------------------------------------------
// BMP files.

struct FormatCase {
    TPixelFormat format;
    int bits;
};

// This is a parameterised fixture: each instance runs the round trip with one pixel format and its
// bit count.
class BmpRoundTrip : public ::testing::TestWithParam<FormatCase> { };

TEST_P(BmpRoundTrip, KeepsSizePaletteAndEveryPixel)
{
    const FormatCase c = GetParam();
    TBitmap bmp;
    bmp.SetPixelFormat(c.format);
    bmp.SetSize(5, 3); // odd width: rows are padded
    // Formats of 8 bits or fewer get a full palette of 1 << bits entries (2, 16 or 256). Entry 2,
    // for instance, is RGB(14, 253, 6).
    if (c.bits <= 8) {
        std::vector<TColor> pal;
        for (int i = 0; i < (1 << c.bits); ++i)
            pal.push_back(RGB(i * 7 % 256, 255 - i, i * 3 % 256));
        bmp.SetPalette(pal);
    }
    // These are the bytes that hold five pixels, rounded up: 1 for 1 bit, 3 for 4 bits, and 5, 15
    // and 20 for 8, 24 and 32 bits.
    const int rowBytes = (5 * c.bits + 7) / 8;
    for (int y = 0; y < 3; ++y) {
        std::uint8_t* row = bmp.ScanLine(y);
        for (int i = 0; i < rowBytes; ++i)
            row[i] = static_cast<std::uint8_t>(y * 31 + i * 17 + 1);
        // The fourth byte of each 32-bit pixel is forced to 0xFF, and the comparison below expects
        // it back as 0xFF.
        if (c.bits == 32)
            for (int x = 0; x < 5; ++x)
                row[4 * x + 3] = 0xFF;
        if (c.bits == 1)
            row[0] &= 0xF8; // only 5 pixels in use
        // For 4 bits, the third byte holds the fifth pixel in its high nibble only, so the low
        // nibble is cleared like the spare bits of the 1-bit case.
        if (c.bits == 4)
            row[2] &= 0xF0;
    }
    // Stored rows are padded to a multiple of four bytes: five 8-bit pixels take 8 bytes, and five
    // 24-bit pixels take 16.
    EXPECT_EQ(bmp.BytesPerScanLine(), ((5 * c.bits + 31) / 32) * 4);

    TMemoryStream stream;
    bmp.SaveToStream(&stream);
    stream.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(&stream);

    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(back.Height(), 3);
    EXPECT_EQ(back.PixelFormat(), c.format);
    EXPECT_EQ(back.Palette(), bmp.Palette());
    // Only rowBytes per row are compared, so the padding bytes of a row play no part.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(back.ScanLine(y), bmp.ScanLine(y), static_cast<std::size_t>(rowBytes)))
            << "row " << y;
}

// The round trip runs for 1, 4, 8, 24 and 32 bits.
INSTANTIATE_TEST_SUITE_P(AllFormats, BmpRoundTrip,
    ::testing::Values(FormatCase {pf1bit, 1}, FormatCase {pf4bit, 4}, FormatCase {pf8bit, 8},
        FormatCase {pf24bit, 24}, FormatCase {pf32bit, 32}));

TEST(BmpFileTest, WritesBottomUpRowsWithFileHeader)
{
    auto bmp = WhiteBitmap(2, 2, pf24bit);
    bmp->Canvas()->SetPixel(0, 0, clRed); // top-left
    TMemoryStream stream;
    bmp->SaveToStream(&stream);
    // The size is 14 bytes of file header, 40 of info header, no palette at 24 bits, and two rows
    // of 6 pixel bytes, each padded to 8.
    ASSERT_EQ(stream.Size(), 14 + 40 + 2 * 8);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), stream.Size());
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // 54 is the two headers together (14 + 40), which is where the pixels start when there is no
    // palette.
    EXPECT_EQ(bytes[10], 54); // pixel data offset
    EXPECT_EQ(bytes[28], 24); // bits per pixel
    // The second stored row is the top row: red in blue-green-red order.
    EXPECT_EQ(bytes[54 + 8 + 0], 0);
    EXPECT_EQ(bytes[54 + 8 + 1], 0);
    EXPECT_EQ(bytes[54 + 8 + 2], 255);
}

// Builds a white 8-bit 4 × 4 file to damage. Its 256-entry palette takes 1024 bytes after the 54
// header bytes, and four rows of 4 bytes follow.
std::vector<std::uint8_t> ValidBmp()
{
    auto bmp = WhiteBitmap(4, 4, pf8bit);
    TMemoryStream stream;
    bmp->SaveToStream(&stream);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), stream.Size());
    return bytes;
}

// Writes v at position at in little-endian order, the byte order of BMP header fields.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(BmpFileTest, DamagedFilesRaiseInvalidGraphic)
{
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>&);
    };
    // Each case damages a fresh valid file through standard BMP header fields: offset 10 is the
    // pixel offset, 14 the header size, 18 the width, 22 the height, 26 the planes, 28 the bits
    // per pixel, 30 the compression and 46 the colours used. Every case must raise
    // EInvalidGraphic.
    const Case cases[] = {
        {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
        {"header cut", [](std::vector<std::uint8_t>& b) { b.resize(30); }},
        {"pixels cut", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 1); }},
        {"palette cut", [](std::vector<std::uint8_t>& b) { b.resize(54 + 100); }},
        {"magic", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"bits 3", [](std::vector<std::uint8_t>& b) { b[28] = 3; }},
        {"planes 2", [](std::vector<std::uint8_t>& b) { b[26] = 2; }},
        {"width 0", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0); }},
        {"negative width", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0xFFFFFFF0u); }},
        {"huge height", [](std::vector<std::uint8_t>& b) { Put32(b, 22, 0x7FFFFFFFu); }},
        {"offset past end", [](std::vector<std::uint8_t>& b) { Put32(b, 10, 0x00FFFFFFu); }},
        {"offset inside palette", [](std::vector<std::uint8_t>& b) { Put32(b, 10, 60); }},
        {"too many colours", [](std::vector<std::uint8_t>& b) { Put32(b, 46, 257); }},
        {"header size", [](std::vector<std::uint8_t>& b) { Put32(b, 14, 0x7FFFFFFFu); }},
        {"run-length coded", [](std::vector<std::uint8_t>& b) { Put32(b, 30, 1); }},
        {"bit-field masks past a short header",
            [](std::vector<std::uint8_t>& b) {
                // A 41-byte info header is set with compression 3 (bit-field masks) at 32 bits.
                // The masks would follow the header, but the file ends right after it.
                b.resize(14 + 41);
                Put32(b, 14, 41);
                b[28] = 32;
                Put32(b, 30, 3);
            }},
        {"rows past 64 bits",
            [](std::vector<std::uint8_t>& b) {
                // Width and height are both set to the largest positive 32-bit value at 32 bits,
                // with the colour count cleared.
                Put32(b, 18, 0x7FFFFFFFu);
                Put32(b, 22, 0x7FFFFFFFu);
                b[28] = 32;
                Put32(b, 46, 0);
            }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = ValidBmp();
        c.damage(bytes);
        TMemoryStream stream;
        // The empty case writes nothing, so the stream has no bytes at all.
        if (!bytes.empty())
            stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        TBitmap bmp;
        EXPECT_THROW(bmp.LoadFromStream(&stream), EInvalidGraphic) << c.what;
    }
}

TEST(BmpFileTest, ReadsTopDownFiles)
{
    std::vector<std::uint8_t> bytes = ValidBmp();
    // A negative height marks a top-down file of 4 rows.
    Put32(bytes, 22, static_cast<std::uint32_t>(-4));
    // 54 + 1024 is the first pixel byte after the headers and palette, and in a top-down file it
    // belongs to row 0.
    bytes[54 + 1024] = 1; // first stored row is now the top row
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    TBitmap bmp;
    bmp.LoadFromStream(&stream);
    EXPECT_EQ(bmp.ScanLine(0)[0], 1);
    EXPECT_EQ(bmp.Height(), 4);
}

TEST(PictureTest, LoadsByExtensionAndRejectsUnknownOnes)
{
    std::string dir = ::testing::TempDir();
    // The upper-case extension still picks the bitmap loader.
    AnsiString name = AnsiString(dir + "/picture.BMP");
    auto bmp = WhiteBitmap(3, 2, pf24bit);
    bmp->SaveToFile(name);
    TPicture picture;
    picture.LoadFromFile(name);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    // An extension with no known loader raises EInvalidGraphic.
    EXPECT_THROW(picture.LoadFromFile(AnsiString(dir + "/picture.xyz")), EInvalidGraphic);
    std::remove(name.c_str());
    // Pos returns 0 when the pattern is absent, so this checks that the filter lists JPEG files.
    EXPECT_NE(TPicture::GraphicFilter().Pos("*.jpg"), 0);
}

TEST(PictureTest, TransparentBitmapLeavesItsKeyColourOut)
{
    auto sprite = WhiteBitmap(2, 1);
    sprite->Canvas()->SetPixel(0, 0, clRed);
    // White is the key colour, so drawing the sprite copies only the red pixel and leaves the
    // target's second pixel blue.
    sprite->SetTransparentColor(clWhite);
    sprite->SetTransparent(true);
    auto target = WhiteBitmap(2, 1);
    target->Canvas()->Brush()->SetColor(clBlue);
    target->Canvas()->FillRect(TRect(0, 0, 2, 1));
    target->Canvas()->Draw(0, 0, sprite.get());
    EXPECT_EQ(PixelAt(target.get(), 0, 0), clRed);
    EXPECT_EQ(PixelAt(target.get(), 1, 0), clBlue);
}

} // namespace
