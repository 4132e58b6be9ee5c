// Image data: the decoder on hand-made code streams, both encoders against our decoder and giflib's.

#include "tests/chart/export/GifTestSupport.h"

using namespace gif_test;

namespace {

// A picture whose only frame has a local table of Colors greys and the given pixels.
TGIFSubImage* MakeFrame(
    TGIFImage& gif, int width, int height, int colors, const std::vector<std::uint8_t>& pixels)
{
    // The frame joins the image first, and the copy below writes into Data() only after
    // DoSetBounds, so pixels must hold no more than width times height values.
    auto* frame = new TGIFSubImage(&gif);
    gif.Images()->Add(frame);
    frame->DoSetBounds(0, 0, width, height);
    TGIFPalette palette;
    // Each index gets its own colour because the green part 255 - i differs for every i, and with
    // colors at most 256 every component stays within 0..255.
    for (int i = 0; i < colors; ++i)
        palette.push_back(RGB(i, 255 - i, i / 2));
    frame->ColorMap()->ImportPalette(palette);
    std::copy(pixels.begin(), pixels.end(), frame->Data());
    return frame;
}

// Fills count pixels from a linear congruential generator, so one seed always gives the same
// pixels and a failing case can be run again.
std::vector<std::uint8_t> Noise(std::size_t count, int colors, unsigned seed)
{
    std::vector<std::uint8_t> pixels(count);
    for (std::uint8_t& p : pixels) {
        // Unsigned arithmetic wraps modulo 2^32. Taking bits 16 and up skips the low bits, which
        // repeat quickly in such a generator, and the modulo keeps each value below colors, which
        // must be positive. Seed 0 becomes 12345, and 12345 >> 16 is 0, so the first pixel is 0.
        seed = seed * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>((seed >> 16) % static_cast<unsigned>(colors));
    }
    return pixels;
}

// Decoded by giflib and by our reader, the pixels come back as they were.
void ExpectRoundTrip(TGIFImage& gif, const std::vector<std::uint8_t>& pixels)
{
    // The image is saved once, so giflib and our reader check identical bytes.
    const std::string bytes = Saved(gif);
    const DecodedGif d = DecodeWithGiflib(bytes);
    ASSERT_TRUE(d.Ok) << "giflib error " << d.Error;
    ASSERT_EQ(d.Frames.size(), 1u);
    EXPECT_TRUE(d.Frames[0].Pixels == pixels) << "giflib sees other pixels";
    TGIFImage back;
    WarningLog log;
    // The log is attached before loading so warnings raised while decoding are caught, and a clean
    // round trip must leave it empty.
    log.Attach(back);
    LoadBytes(back, bytes);
    ASSERT_EQ(back.Images()->Count(), 1);
    const TGIFSubImage* frame = back.Images()->GetImage(0);
    // Checking the size first keeps std::equal from reading past the frame's pixels when it walks
    // pixels.size() values from Data().
    ASSERT_EQ(frame->DataSize(), static_cast<std::int64_t>(pixels.size()));
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), frame->Data())) << "our reader sees other pixels";
    EXPECT_TRUE(log.Messages.empty());
}

// A frame of the given size and a 4-entry table, its image data from the writer.
std::string FileWithData(int width, int height, const std::string& imageData)
{
    // The trailing ';' is the GIF trailer byte, so imageData supplies everything between the
    // frame's table and the trailer.
    return Header(width, height) + FrameWithLocalTable(width, height, 1) + imageData + ";";
}

// Copies all DataSize() pixels of the first frame, so a frame that decoded short still yields its
// full size, with the undecoded part included.
std::vector<std::uint8_t> PixelsOf(TGIFImage& gif)
{
    const TGIFSubImage* f = gif.Images()->GetImage(0);
    return std::vector<std::uint8_t>(f->Data(), f->Data() + f->DataSize());
}

TEST(GIFDecoder, StringsThatEndWithTheirOwnFirstValueDecode)
{
    struct Case {
        const char* name;
        std::vector<int> codes; // all 3 bits wide
        std::vector<std::uint8_t> pixels;
    };
    // With code size 2 the clear code is 4, the end code 5 and the first free code 6, and codes
    // start 3 bits wide. In the first case 1 gives pixel 1, and 6 is not yet in the table, so it
    // stands for the previous string plus its own first value, 1 1: three 1s in all. Three clears
    // in a row still leave 3 and 2 as two pixels with the third at 0, and an end right after a
    // clear gives no pixels.
    const Case cases[] = {
        {"code equal to the next free one", {4, 1, 6, 5}, {1, 1, 1}},
        {"code above the next free one", {4, 1, 7, 5}, {1, 1, 1}},
        {"no clear code at the start", {2, 6, 5}, {2, 2, 2}},
        {"clear codes in a row", {4, 4, 4, 3, 2, 5}, {3, 2, 0}},
        {"end code right after a clear", {4, 5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodeWriter w;
        for (int code : c.codes)
            w.Put(code, 3);
        TGIFImage gif;
        WarningLog log;
        log.Attach(gif);
        // A 3 x 1 frame, so each case accounts for exactly three pixels or leaves the rest at 0.
        LoadBytes(gif, FileWithData(3, 1, w.ImageData(2)));
        EXPECT_EQ(PixelsOf(gif), c.pixels);
        EXPECT_TRUE(log.Messages.empty());
    }
}

TEST(GIFDecoder, TableStopsGrowingAtFullSizeAndKeepsTwelveBitCodes)
{
    // 5000 codes without a clear code; the widths follow the table as any decoder grows it.
    CodeWriter w;
    int width = 3;
    int limit = 8;
    int next = 6;
    w.Put(4, width);
    for (int i = 0; i < 5000; ++i) {
        w.Put(1, width);
        // The first code after a clear adds no entry, hence i > 0. Each later code adds one, and
        // when the next free code reaches the limit the width grows: next reaching 8 moves to 4
        // bits, 16 to 5 bits, and so on up to 12. Once next is 4096 the table is full, and neither
        // next nor the width changes again.
        if (i > 0 && next < 4096 && ++next >= limit && limit < 4096) {
            limit *= 2;
            ++width;
        }
    }
    // Confirms that 5000 codes are enough to fill the table, so the rest of the stream is read
    // with a full table and no clear code.
    EXPECT_EQ(width, 12);
    w.Put(5, width);
    TGIFImage gif;
    WarningLog log;
    log.Attach(gif);
    LoadBytes(gif, FileWithData(5000, 1, w.ImageData(2)));
    // Every code is the literal 1, one pixel each, so 5000 codes give exactly the frame's 5000
    // pixels whatever the table holds.
    EXPECT_EQ(PixelsOf(gif), std::vector<std::uint8_t>(5000, 1));
    EXPECT_TRUE(log.Messages.empty());
}

TEST(GIFDecoder, DataEndingBeforeTheEndCodeKeepsWhatWasDecoded)
{
    CodeWriter w;
    // Clear, then 0, 1 and 2 with no end code: three pixels of a six-pixel frame, and the data
    // runs out before the decoder meets an end.
    for (int code : {4, 0, 1, 2})
        w.Put(code, 3);
    TGIFImage gif;
    WarningLog log;
    log.Attach(gif);
    LoadBytes(gif, FileWithData(6, 1, w.ImageData(2)));
    const std::vector<std::uint8_t> pixels = PixelsOf(gif);
    EXPECT_EQ(
        std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 3), (std::vector<std::uint8_t> {0, 1, 2}));
    // Pixels the data never reached stay 0.
    EXPECT_EQ(pixels[5], 0);
    EXPECT_TRUE(log.Has("Decoder bit buffer under-run"));
    // The trailer after the data's terminator was read as one.
    EXPECT_FALSE(log.Has("Invalid Image trailer"));
    EXPECT_FALSE(log.Has("Unknown GIF block type"));
}

TEST(GIFDecoder, SubBlockLongerThanTheFileIsCutWithAWarning)
{
    CodeWriter w;
    for (int code : {4, 3, 2, 1, 5})
        w.Put(code, 3);
    std::string data = w.ImageData(2, false);
    // Byte 0 is the code size, so byte 1 is the first sub-block's length. 200 promises more bytes
    // than the file holds, and nothing follows the data, not even a trailer.
    data[1] = static_cast<char>(200);
    TGIFImage gif;
    WarningLog log;
    log.Attach(gif);
    LoadBytes(gif, Header(4, 1) + FrameWithLocalTable(4, 1, 1) + data);
    EXPECT_TRUE(log.Has("Premature end of data"));
    const std::vector<std::uint8_t> pixels = PixelsOf(gif);
    // The codes that did arrive still decode to 3, 2, 1.
    EXPECT_EQ(
        std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 3), (std::vector<std::uint8_t> {3, 2, 1}));
}

TEST(GIFDecoder, TransparentFramesStartFilledWithTheTransparentIndex)
{
    CodeWriter w;
    for (int code : {4, 1, 5})
        w.Put(code, 3);
    // Graphic control extension: introducer '!', label F9, body size 4, flags 1 with the
    // transparency bit set, a zero delay, transparent index 3 and the block terminator.
    const std::string gce = std::string("!\xF9\x04\x01\0\0\x03\0", 8);
    TGIFImage gif;
    LoadBytes(gif, Header(3, 1) + gce + FrameWithLocalTable(3, 1, 1) + w.ImageData(2) + ";");
    EXPECT_TRUE(gif.Images()->GetImage(0)->Transparent());
    // Only one code decodes, to 1. The two remaining pixels hold the transparent index 3 rather
    // than 0.
    EXPECT_EQ(PixelsOf(gif), (std::vector<std::uint8_t> {1, 3, 3}));
}

// ---------------------------------------------------------------------------------------------------
// Encoders.

const TGIFCompression BothCompressions[] = {gcLZW, gcRLE};

// Any compression other than gcLZW is named RLE, which covers both members of BothCompressions.
const char* NameOf(TGIFCompression c)
{
    return c == gcLZW ? "LZW" : "RLE";
}

TEST(GIFEncoder, NoiseOfManyColoursSurvivesManyTableResets)
{
    struct Case {
        int width;
        int height;
        int colors;
    };
    // The cases run from a million pixels of 256 colours, which gives the LZW table many chances
    // to fill and be cleared, down to a single pixel. 17 colours is one past 16, and 2 colours is
    // the smallest table.
    const Case cases[] = {{1000, 1000, 256}, {333, 211, 5}, {97, 13, 2}, {1, 1, 2}, {257, 3, 17}};
    for (TGIFCompression compression : BothCompressions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(compression)) + " " + std::to_string(c.width) + "x"
                + std::to_string(c.height) + " colours " + std::to_string(c.colors));
            // The seed depends on the colour count, so each case gets its own noise.
            const auto pixels = Noise(static_cast<std::size_t>(c.width) * c.height, c.colors, 7u + c.colors);
            TGIFImage gif;
            gif.SetCompression(compression);
            MakeFrame(gif, c.width, c.height, c.colors, pixels);
            ExpectRoundTrip(gif, pixels);
        }
    }
}

TEST(GIFEncoder, RunsOfEveryLengthSurvive)
{
    // Runs of 1, 2, 3, ... pixels and long flat stretches: what the run-length coder turns into
    // codes of growing length, repeats and clear codes.
    std::vector<std::uint8_t> pixels;
    int colour = 0;
    // Run lengths go 1, 2, ..., 300, which is 45150 pixels, then triple: 900, 2700, 8100, 24300,
    // 72900 and 218700, which passes 200000 and ends the loop. Colours cycle 0, 1, 2, so
    // neighbouring runs always differ.
    for (int run = 1; pixels.size() < 200000; run = run < 300 ? run + 1 : run * 3) {
        pixels.insert(pixels.end(), static_cast<std::size_t>(run), static_cast<std::uint8_t>(colour));
        colour = (colour + 1) % 3;
    }
    // Trims the last run so the pixels fill the 500 x 400 frame exactly.
    pixels.resize(200000);
    for (TGIFCompression compression : BothCompressions) {
        SCOPED_TRACE(NameOf(compression));
        TGIFImage gif;
        gif.SetCompression(compression);
        MakeFrame(gif, 500, 400, 3, pixels);
        ExpectRoundTrip(gif, pixels);
    }
}

TEST(GIFEncoder, OneColourMillionPixelFrameIsSmallAndReadsBack)
{
    const std::vector<std::uint8_t> pixels(1000 * 1000, 1);
    for (TGIFCompression compression : BothCompressions) {
        SCOPED_TRACE(NameOf(compression));
        TGIFImage gif;
        gif.SetCompression(compression);
        MakeFrame(gif, 1000, 1000, 2, pixels);
        ExpectRoundTrip(gif, pixels);
        // A million equal pixels must take under 20000 bytes, so an encoder that wrote about one
        // code per pixel fails here even though it reads back.
        EXPECT_LT(Saved(gif).size(), 20000u);
    }
}

TEST(GIFEncoder, TwoColourFrameUsesCodeSizeTwo)
{
    // Two colours still get code size 2, the smallest a GIF code size may be.
    const std::vector<std::uint8_t> pixels = {0, 1, 1, 0, 1, 0};
    for (TGIFCompression compression : BothCompressions) {
        SCOPED_TRACE(NameOf(compression));
        TGIFImage gif;
        gif.SetCompression(compression);
        MakeFrame(gif, 3, 2, 2, pixels);
        // Byte 22 is the descriptor's flags: 6 signature bytes and 7 screen bytes put the
        // descriptor at 13, and the flags are its tenth byte. A table-size field of 0 means 2
        // entries. These offsets assume no global table and no extension before the descriptor.
        const std::string bytes = Saved(gif);
        // Screen, descriptor with a table of 2 entries, then the code size.
        EXPECT_EQ(At(bytes, 22) & 0x07, 0);
        // The descriptor is 10 bytes and the 2-entry table 6 bytes, so the code-size byte sits at
        // 29.
        EXPECT_EQ(At(bytes, 13 + 10 + 6), 2);
        ExpectRoundTrip(gif, pixels);
    }
}

TEST(GIFEncoder, PixelBeyondTheTableIsRefused)
{
    for (TGIFCompression compression : BothCompressions) {
        SCOPED_TRACE(NameOf(compression));
        TGIFImage gif;
        gif.SetCompression(compression);
        // Three colours make index 3 one past the table's last entry.
        MakeFrame(gif, 2, 2, 3, {0, 1, 2, 3});
        // Saving must throw with this message rather than write the pixel.
        ExpectGIFError([&] { Saved(gif); }, "Color not in color table");
    }
}

TEST(GIFEncoder, InterlacedFramesWriteEveryRowOnceInPassOrder)
{
    for (TGIFCompression compression : BothCompressions) {
        for (int height : {1, 2, 3, 4, 5, 8, 9, 17}) {
            SCOPED_TRACE(std::string(NameOf(compression)) + " height " + std::to_string(height));
            TBitmap bmp;
            // Row y is painted RGB(10 * y, 0, 0), a distinct colour per row, and the checks below
            // expect each row's index to equal y, so every row found in the file names itself.
            Paint(bmp, 3, height, [](int, int y) { return RGB(10 * y, 0, 0); });
            TGIFImage gif;
            gif.SetColorReduction(rmNone);
            gif.SetCompression(compression);
            gif.Assign(&bmp);
            // Frames on the global table keep their interlace flag.
            gif.Pack();
            gif.Images()->GetImage(0)->SetInterlaced(true);
            const std::string bytes = Saved(gif);

            std::vector<int> order;
            // Interlace passes: rows 0, 8, 16, ..., then 4, 12, ..., then 2, 6, 10, ..., then the
            // odd rows. For height 9 that is 0, 8, 4, 2, 6, 1, 3, 5, 7, and for height 1 only row
            // 0.
            for (int start : {0, 4, 2, 1})
                for (int r = start; r < height; r += start == 0 ? 8 : start * 2)
                    order.push_back(r);
            bool interlace = false;
            // Gives the rows in the order they are stored, and sets interlace from the
            // descriptor's flag.
            const auto rows = RowsInFileOrder(bytes, interlace);
            EXPECT_TRUE(interlace);
            ASSERT_EQ(rows.size(), order.size());
            for (std::size_t k = 0; k < rows.size(); ++k)
                EXPECT_EQ(rows[k], std::vector<std::uint8_t>(3, static_cast<std::uint8_t>(order[k])))
                    << "row " << k;

            TGIFImage back;
            LoadBytes(back, bytes);
            // Reading back undoes the interlace, so each row is again at its own y.
            for (int y = 0; y < height; ++y)
                EXPECT_EQ(back.Images()->GetImage(0)->GetPixel(1, y), y);
        }
    }
}

TEST(GIFEncoder, RunCostCountsCodesOfGrowingLength)
{
    struct Case {
        int count;
        int maxCodes;
        int cost;
    };
    // The expected cost is the number of codes for runs of 1, 2, 3, ... pixels. 6 = 1 + 2 + 3
    // costs 3, 7 needs a fourth code for its last pixel, and 10 = 1 + 2 + 3 + 4 costs 4. With room
    // for three codes the pattern starts over after each 1 + 2 + 3, so 12 costs 6 and 13 costs 7.
    const Case cases[] = {
        {1, 100, 1},
        {2, 100, 2},
        {3, 100, 2},
        {6, 100, 3},
        {7, 100, 4},
        {10, 100, 4},
        {11, 100, 5},
        // A table that holds three codes: runs of 1 + 2 + 3 pixels, then the rest.
        {6, 3, 3},
        {12, 3, 6},
        {13, 3, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RLETriangleCost(c.count, c.maxCodes), c.cost) << c.count << " of " << c.maxCodes;
}

TEST(GIFEncoder, SubBlockWriterCannotBeReadOrPositioned)
{
    TMemoryStream target;
    // The writer puts data into target as sub-blocks, each after its length byte, and refuses
    // reading and seeking.
    TGIFWriter writer(&target);
    char b = 0;
    EXPECT_THROW(writer.Read(&b, 1), Exception);
    EXPECT_THROW(writer.Seek(0, soFromBeginning), Exception);
    std::string data(600, 'a');
    writer.Write(data.data(), 600);
    writer.Flush();
    // 255 + 255 + 90 bytes, each block after its length byte.
    const std::string bytes = Bytes(target);
    // 603 is 600 data bytes plus three length bytes, so Flush adds no zero-length terminator.
    ASSERT_EQ(bytes.size(), 603u);
    // The length bytes sit at 0, 256 and 512, since each block takes its own byte plus 255 data
    // bytes.
    EXPECT_EQ(At(bytes, 0), 255);
    EXPECT_EQ(At(bytes, 256), 255);
    EXPECT_EQ(At(bytes, 512), 90);
}

} // namespace
