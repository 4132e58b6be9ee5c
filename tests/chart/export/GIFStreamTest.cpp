// The file's block structure: signature and version, logical screen, colour tables, the frame and
// trailer loop, and the refusals of damaged files.

#include "tests/chart/export/GifTestSupport.h"

using namespace gif_test;
using namespace std::string_literals;

namespace {

// A picture of one frame made from a bitmap of the given colours, without reduction.
void FromColours(TGIFImage& gif, int width, int height, const std::vector<TColor>& colours)
{
    // Pixel (x, y) takes colours[(x + y * width) % count], cycling through the list in row order.
    TBitmap bmp;
    Paint(bmp, width, height,
        [&](int x, int y) { return colours[static_cast<std::size_t>(x + y * width) % colours.size()]; });
    // rmNone keeps the exact colours, so the frame's table holds only the distinct colours.
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
}

TEST(GIFStream, ThreeColourBitmapGetsFourEntryLocalTableAndCodeSizeTwo)
{
    const TColor colours[3] = {clRed, clLime, clBlue};
    // The stripes are four pixels wide and shift by one colour each row, so all three colours
    // appear.
    auto colourAt = [&](int x, int y) { return colours[(x / 4 + y) % 3]; };
    for (TGIFCompression compression : {gcLZW, gcRLE}) {
        SCOPED_TRACE(compression == gcLZW ? "LZW" : "RLE");
        TBitmap bmp;
        Paint(bmp, 16, 16, colourAt);
        TGIFImage gif;
        gif.SetColorReduction(rmNone);
        gif.SetCompression(compression);
        gif.Assign(&bmp);
        const std::string bytes = Saved(gif);

        EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
        // Width and height of the logical screen follow the six-byte signature as two 16-bit
        // words.
        EXPECT_EQ(bytes.substr(6, 4), Word(16) + Word(16));
        // The top bit of the screen's packed byte is clear, so the image descriptor follows
        // directly at offset 13.
        EXPECT_EQ(At(bytes, 10) & 0x80, 0) << "no global table";
        // The descriptor is ',' followed by left 0, top 0 and the size 16 x 16.
        EXPECT_EQ(bytes.substr(13, 9), "," + Word(0) + Word(0) + Word(16) + Word(16));
        EXPECT_EQ(At(bytes, 22), 0x81) << "local table of 2 << 1 entries";
        // Colours in the order they first occur, then black up to four entries.
        EXPECT_EQ(bytes.substr(23, 12), std::string("\xFF\0\0\0\xFF\0\0\0\xFF\0\0\0", 12));
        // A minimum code size of 2 matches the four-entry table.
        EXPECT_EQ(At(bytes, 35), 2) << "LZW code size";
        EXPECT_EQ(bytes.back(), ';');

        const DecodedGif d = DecodeWithGiflib(bytes);
        ASSERT_TRUE(d.Ok) << d.Error;
        ASSERT_EQ(d.Frames.size(), 1u);
        // giflib reports -1 when there is no global table.
        EXPECT_EQ(d.GlobalColorCount, -1);
        EXPECT_EQ(d.Frames[0].LocalColorCount, 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(d.ColorAt(0, x, y), colourAt(x, y)) << x << "," << y;
    }
}

TEST(GIFStream, ColourTablesArePaddedToAPowerOfTwoWithBlack)
{
    struct Case {
        int colours;
        int sizeField;
        int entries;
    };
    // A size field of n means 2 << n entries. One or two colours give field 0 (2 entries), five
    // need 8 = 2 << 2, and 200 need 256 = 2 << 7.
    const Case cases[] = {{1, 0, 2}, {2, 0, 2}, {3, 1, 4}, {5, 2, 8}, {9, 3, 16}, {17, 4, 32}, {200, 7, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        std::vector<TColor> colours;
        for (int i = 0; i < c.colours; ++i)
            colours.push_back(RGB(10 + i, 255 - i, 100));
        TGIFImage gif;
        FromColours(gif, 20, 10, colours);
        const std::string bytes = Saved(gif);
        EXPECT_EQ(At(bytes, 22) & 0x07, c.sizeField);
        const std::string table = bytes.substr(23, static_cast<std::size_t>(3 * c.entries));
        // Everything past the real colours must be zero bytes, i.e. black padding.
        EXPECT_EQ(table.substr(static_cast<std::size_t>(3 * c.colours)),
            std::string(static_cast<std::size_t>(3 * (c.entries - c.colours)), '\0'));
        const DecodedGif d = DecodeWithGiflib(bytes);
        ASSERT_TRUE(d.Ok) << d.Error;
        EXPECT_EQ(d.Frames[0].LocalColorCount, c.entries);
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(d.ColorAt(0, x, 3), colours[static_cast<std::size_t>(x + 60) % colours.size()]);
    }
}

TEST(GIFStream, GlobalTableIsWrittenAsLargeAsTheScreenAnnouncesIt)
{
    // The screen's size field follows the picture's largest table: a global table of two colours
    // beside a local table of five is written with eight entries.
    TGIFImage gif;
    FromColours(gif, 4, 2, {clRed, clBlue});
    gif.Pack();
    TBitmap bmp;
    Paint(bmp, 5, 1, [](int x, int) { return RGB(40 * x, 0, 0); });
    gif.Add(&bmp);
    const std::string bytes = Saved(gif);
    // The mask 0x87 keeps the global flag and size field and skips the resolution bits. 0x82 means
    // a global table with field 2 (8 entries), because the added frame's five colours need eight.
    EXPECT_EQ(At(bytes, 10) & 0x87, 0x82);
    // Twenty-four bytes hold 8 entries of 3: the two colours, then six black entries.
    EXPECT_EQ(bytes.substr(13, 24), std::string("\xFF\0\0\0\0\xFF", 6) + std::string(18, '\0'));
    EXPECT_EQ(At(bytes, 13 + 24), ',');
    const DecodedGif d = DecodeWithGiflib(bytes);
    ASSERT_TRUE(d.Ok) << d.Error;
    EXPECT_EQ(d.GlobalColorCount, 8);
    EXPECT_EQ(d.ColorAt(0, 1, 0), clBlue);
    // Frame 1, column 4 has red 40 * 4 = 160.
    EXPECT_EQ(d.ColorAt(1, 4, 0), RGB(160, 0, 0));
    TGIFImage back;
    LoadBytes(back, bytes);
    ASSERT_EQ(back.Images()->Count(), 2);
    // Loading and saving again must reproduce the file byte for byte.
    EXPECT_EQ(Saved(back), bytes);
}

TEST(GIFStream, VersionFollowsTheFramesOnly)
{
    struct Case {
        const char* name;
        std::function<void(TGIFImage&, TGIFSubImage*)> change;
        const char* version;
    };
    // A graphic control, a comment or a sorted local table each require 89a. Changing only the
    // screen's aspect ratio keeps 87a.
    const Case cases[] = {
        {"plain frame", [](TGIFImage&, TGIFSubImage*) {}, "87a"},
        {"graphic control",
            [](TGIFImage&, TGIFSubImage* f) { f->Extensions()->Add(new TGIFGraphicControlExtension(f)); },
            "89a"},
        {"comment",
            [](TGIFImage&, TGIFSubImage* f) {
                auto* c = new TGIFCommentExtension(f);
                c->Text()->Add("hello");
                f->Extensions()->Add(c);
            },
            "89a"},
        {"sorted local table", [](TGIFImage&, TGIFSubImage* f) { f->ColorMap()->SetOptimized(true); }, "89a"},
        {"aspect ratio of the screen", [](TGIFImage& g, TGIFSubImage*) { g.SetAspectRatio(49); }, "87a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif;
        FromColours(gif, 4, 4, {clRed, clBlue});
        c.change(gif, gif.Images()->GetImage(0));
        const std::string bytes = Saved(gif);
        EXPECT_EQ(bytes.substr(3, 3), c.version);
        EXPECT_TRUE(DecodeWithGiflib(bytes).Ok);
    }
}

TEST(GIFStream, PictureWithoutFramesIsRefusedBeforeAnyByteIsWritten)
{
    TGIFImage gif;
    TMemoryStream s;
    ExpectGIFError([&] { gif.SaveToStream(&s); }, "Unsupported GIF version");
    // The refusal comes before anything reaches the stream.
    EXPECT_EQ(s.Size(), 0);

    // A file that ends after its logical screen is such a picture.
    LoadBytes(gif, Header(10, 20));
    EXPECT_TRUE(gif.Empty());
    EXPECT_EQ(gif.Width(), 10);
    EXPECT_EQ(gif.Height(), 20);
    ExpectGIFError([&] { Saved(gif); }, "Unsupported GIF version");
}

TEST(GIFStream, SignatureMayFollowFourForeignBytes)
{
    TGIFImage source;
    FromColours(source, 3, 2, {clRed, clGreen, clBlue});
    const std::string file = Saved(source);

    TGIFImage gif;
    // The four bytes before the signature are skipped.
    LoadBytes(gif, "\x01\x02\x03\x04" + file);
    ASSERT_EQ(gif.Images()->Count(), 1);
    // Pixel (2, 1) is pixel 5 of the 3-wide picture, and 5 % 3 = 2 selects blue. Colours enter the
    // table in order of first use, so blue has index 2.
    EXPECT_EQ(gif.Images()->GetImage(0)->GetPixel(2, 1), 2);

    ExpectGIFError(
        [&] { LoadBytes(gif, "\x01\x02\x03\x04PNG89a" + file.substr(6)); }, "Invalid GIF signature");
    ExpectGIFError([&] { LoadBytes(gif, "ABCDGI"); }, "Premature end of data");
    ExpectGIFError([&] { LoadBytes(gif, "GIF8"); }, "Premature end of data");
}

TEST(GIFStream, ZeroBytesBetweenBlocksAndAMissingTrailerAreAccepted)
{
    CodeWriter w;
    // With code size 2 the clear code is 4 and the end code is 5, so codes 1, 2, 3 are the three
    // pixels of the 3 x 1 frame.
    for (int code : {4, 1, 2, 3, 5})
        w.Put(code, 3);
    const std::string frame = FrameWithLocalTable(3, 1, 1) + w.ImageData(2);
    WarningLog log;
    TGIFImage gif;
    log.Attach(gif);
    // Runs of zero bytes between blocks are skipped without a warning.
    LoadBytes(gif, Header(3, 1) + std::string(3, '\0') + frame + std::string(2, '\0') + frame);
    EXPECT_EQ(gif.Images()->Count(), 2);
    EXPECT_TRUE(log.Messages.empty());
    EXPECT_EQ(gif.Images()->GetImage(1)->GetPixel(2, 0), 3);

    // An 'X' where a block should start draws a warning, so does the missing trailer, and the
    // frame read before it is kept.
    LoadBytes(gif, Header(3, 1) + frame + "X");
    EXPECT_EQ(gif.Images()->Count(), 1);
    EXPECT_TRUE(log.Has("Unknown GIF block type"));
    EXPECT_TRUE(log.Has("Invalid Image trailer"));
}

TEST(GIFStream, FrameWithoutSizeTakesTheLogicalScreen)
{
    CodeWriter w;
    w.Put(4, 3);
    w.Put(5, 3);
    WarningLog log;
    TGIFImage gif;
    log.Attach(gif);
    // The descriptor declares a 0 x 0 frame, so the frame takes the 7 x 5 screen and a warning is
    // logged. Its data is only a clear code and an end code.
    LoadBytes(gif, Header(7, 5) + FrameWithLocalTable(0, 0, 1) + w.ImageData(2) + ";");
    ASSERT_EQ(gif.Images()->Count(), 1);
    EXPECT_EQ(gif.Images()->GetImage(0)->Width(), 7);
    EXPECT_EQ(gif.Images()->GetImage(0)->Height(), 5);
    EXPECT_TRUE(log.Has("Image exceeds Logical Screen size"));
}

TEST(GIFStream, DamagedFilesAreRefusedAndTheStreamGoesBack)
{
    // frame(codeSize) builds a 2 x 2 frame of clear, pixel 1, end, written under whatever code
    // size byte is given.
    auto frame = [](int codeSize) {
        CodeWriter w;
        w.Put(4, 3);
        w.Put(1, 3);
        w.Put(5, 3);
        return FrameWithLocalTable(2, 2, 1) + w.ImageData(codeSize);
    };
    // Two entries that name each other as prefix.
    CodeWriter cycle;
    cycle.Put(4, 3);
    cycle.Put(7, 3);
    cycle.Put(6, 3);
    cycle.Put(7, 3);
    cycle.Put(6, 4);
    cycle.Put(5, 4);
    struct Case {
        const char* name;
        std::string file;
        const char* error;
    };
    // In the last size case, 65000 + 1000 goes past the 16-bit coordinate range.
    const Case cases[] = {
        {"nothing", "", "Premature end of data"},
        {"code size above 11", Header(2, 2) + frame(12) + ";", "Invalid GIF data"},
        {"code size 255", Header(2, 2) + frame(255) + ";", "Invalid GIF data"},
        {"circular table", Header(10, 10) + FrameWithLocalTable(10, 10, 1) + cycle.ImageData(2) + ";",
            "Circular decoder table entry"},
        {"frame of 65535 x 65535", Header(2, 2) + "," + Word(0) + Word(0) + Word(65535) + Word(65535) + "\0"s,
            "Invalid image dimensions"},
        {"frame beyond 16-bit coordinates",
            Header(2, 2) + "," + Word(65000) + Word(0) + Word(1000) + Word(1) + "\0"s,
            "Invalid image dimensions"},
        {"cut image descriptor", Header(2, 2) + ",\0\0\0"s, "Premature end of data"},
        {"cut local table", Header(2, 2) + FrameWithLocalTable(2, 2, 7).substr(0, 100),
            "Premature end of data"},
        {"cut global table", "GIF89a" + Word(2) + Word(2) + std::string("\x87\0\0", 3) + "abc",
            "Premature end of data"},
        {"unknown extension label", Header(2, 2) + "!\x99\x01x\0"s + frame(2) + ";",
            "Unknown extension type"},
        {"application block of 9 bytes", Header(2, 2) + "!\xFF\x09NETSCAPE2\0"s + frame(2) + ";",
            "Unsupported Application Extension block size"},
        {"loop count cut short", Header(2, 2) + "!\xFF\x0BNETSCAPE2.0\x02\x01\x05\0"s + frame(2) + ";",
            "Invalid GIF data"},
        {"comment longer than the file", Header(2, 2) + "!\xFE\x20short", "Premature end of data"},
        {"plain text record cut", Header(2, 2) + "!\x01\x0C\0\0"s, "Premature end of data"},
    };
    // Each file sits after five bytes and is loaded from position 5. Every refusal must leave the
    // stream back at 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream s;
        s.WriteBuffer("12345", 5);
        if (!c.file.empty())
            s.WriteBuffer(c.file.data(), static_cast<std::int64_t>(c.file.size()));
        s.SetPosition(5);
        TGIFImage gif;
        ExpectGIFError([&] { gif.LoadFromStream(&s); }, c.error);
        EXPECT_EQ(s.Position(), 5);
    }
}

TEST(GIFStream, ALoadedPictureMayHoldOnlySoManyPixels)
{
    // Four frames of 8000 x 8000 are allowed; the fifth goes past what one picture may hold.
    std::string file = Header(8000, 8000);
    // Each frame is 8000 * 8000 = 64,000,000 pixels. It has no local table, code size 2 and an
    // empty data block.
    for (int i = 0; i < 5; ++i)
        file += "," + Word(0) + Word(0) + Word(8000) + Word(8000) + std::string("\0\x02\0", 3);
    TGIFImage gif;
    ExpectGIFError([&] { LoadBytes(gif, file + ";"); }, "Invalid image dimensions");
    // The four frames read before the refusal stay in the picture.
    EXPECT_EQ(gif.Images()->Count(), 4);
}

TEST(GIFStream, FailureInTheThirdFrameKeepsWhatWasReadAndRewindsTheStream)
{
    TBitmap bmp;
    Paint(bmp, 4, 3, [](int x, int y) { return (x + y) % 2 ? clRed : clBlue; });
    TGIFImage source;
    source.SetColorReduction(rmNone);
    source.Assign(&bmp);
    source.Add(&bmp);
    source.Add(&bmp);
    ASSERT_EQ(source.Images()->Count(), 3);
    std::string file = Saved(source);
    // Three equal frames after the 13 bytes of signature and screen; each is a descriptor, a table of
    // two entries and the image data. The third frame's code size becomes 12.
    const std::size_t frameLength = (file.size() - 14) / 3;
    // The third frame starts at 13 + 2 * frameLength. Its 10-byte descriptor and 6-byte two-entry
    // table come before the code size byte.
    file[13 + 2 * frameLength + 10 + 6] = 12;
    TMemoryStream s;
    s.WriteBuffer("xy", 2);
    s.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    s.SetPosition(2);
    TGIFImage gif;
    ExpectGIFError([&] { gif.LoadFromStream(&s); }, "Invalid GIF data");
    EXPECT_EQ(s.Position(), 2);
    // The two frames read before the bad one are kept.
    EXPECT_EQ(gif.Images()->Count(), 2);
}

// ---------------------------------------------------------------------------------------------------
// Colour tables.

class ColorMapTest : public ::testing::Test {
protected:
    TGIFImage gif;
    TGIFSubImage* frame = nullptr;
    WarningLog log;

    void SetUp() override
    {
        // The four pixels red, green, blue, green give a local table of three colours.
        FromColours(gif, 4, 1, {clRed, clGreen, clBlue, clGreen});
        frame = gif.Images()->GetImage(0);
        log.Attach(gif);
    }
};

TEST_F(ColorMapTest, OverflowAndBadIndexesAreRefused)
{
    TGIFColorMap* map = frame->ColorMap();
    // This fills the table to its limit of 256 entries.
    for (int i = map->Count(); i < 256; ++i)
        map->Add(RGB(i, 0, 1));
    ExpectGIFError([&] { map->Add(clWhite); }, "Color table overflow");
    ExpectGIFError([&] { map->Delete(256); }, "Invalid color index");
    ExpectGIFError([&] { map->SetColor(-1, clWhite); }, "Invalid color index");
    // An out-of-range read does not throw. It returns entry 0 (red) and logs a warning.
    EXPECT_EQ(map->GetColor(300), clRed);
    EXPECT_TRUE(log.Has("Invalid color index"));
    map->Clear();
    ExpectGIFError([&] { map->GetColor(0); }, "Color table is empty");
}

TEST_F(ColorMapTest, IndexOfFindsTheLastDuplicateUntilTheTableIsOrderedByUse)
{
    TGIFColorMap* map = frame->ColorMap();
    ASSERT_EQ(map->Count(), 3);
    map->Add(clRed); // index 3, used by no pixel
    // Red sits at both 0 and 3. While the table is unordered IndexOf gives 3, and once it is
    // marked ordered it gives 0.
    EXPECT_EQ(map->IndexOf(clRed), 3);
    map->SetOptimized(true);
    EXPECT_EQ(map->IndexOf(clRed), 0);
}

TEST_F(ColorMapTest, OptimizingOrdersByUseAndDropsUnusedColoursOnlyWhenTheOrderChanges)
{
    TGIFColorMap* map = frame->ColorMap();
    // Pixels red, green, blue, green: green is used most.
    map->Add(clWhite);
    // Green, used twice, moves to index 0, and white, used by no pixel, is dropped. The pixels are
    // remapped to {1, 0, 2, 0}.
    EXPECT_TRUE(map->Optimize());
    EXPECT_TRUE(map->Optimized());
    ASSERT_EQ(map->Count(), 3);
    EXPECT_EQ(map->GetColor(0), clGreen);
    EXPECT_EQ(map->GetColor(1), clRed);
    EXPECT_EQ(map->GetColor(2), clBlue);
    const std::uint8_t expected[4] = {1, 0, 2, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(frame->GetPixel(x, 0), expected[x]);

    // Already in falling order of use: nothing moves, an unused colour stays.
    map->Add(clWhite);
    // Optimize still returns true and keeps the table marked ordered even though nothing moves.
    EXPECT_TRUE(map->Optimize());
    EXPECT_EQ(map->Count(), 4);
    EXPECT_TRUE(map->Optimized());
    EXPECT_EQ(map->GetColor(0), clGreen);
}

TEST_F(ColorMapTest, BackgroundIndexBeyondTheGlobalTableWarnsAndTakesZero)
{
    gif.Pack();
    // Pack has put the frame's three colours in the global table.
    ASSERT_EQ(gif.GetColorMap()->Count(), 3);
    gif.SetBackgroundColorIndex(2);
    EXPECT_EQ(gif.GetBackgroundColor(), clBlue);
    // Index 3 is one past the three-entry table.
    gif.SetBackgroundColorIndex(3);
    EXPECT_EQ(gif.GetBackgroundColorIndex(), 0);
    EXPECT_TRUE(log.Has("Invalid color index"));
    // Yellow is not in the table, so it is appended at index 3 and becomes the background.
    gif.SetBackgroundColor(clYellow);
    EXPECT_EQ(gif.GetBackgroundColorIndex(), 3);
    const DecodedGif d = DecodeWithGiflib(Saved(gif));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.GlobalColors.at(3), clYellow);
}

} // namespace
