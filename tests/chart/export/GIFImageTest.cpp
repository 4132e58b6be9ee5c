// The GIF picture: settings, packing, copying, rendering, optimising, the picture format and the
// clipboard, and a multi-frame picture through writer and reader.

#include "platform/forms/Clipbrd.h"
#include "tests/chart/export/GifTestSupport.h"

#include <cstdio>
#include <filesystem>

using namespace gif_test;

namespace {

// Paints diagonal stripes: the pixel at (x, y) takes colours[(x + y) % size], so with three
// colours the pixel at (4, 3) gets colours[7 % 3] = colours[1]. Several tests below name the
// colour expected at a pixel by this rule.
void Striped(TBitmap& bmp, int width, int height, const std::vector<TColor>& colours)
{
    Paint(bmp, width, height,
        [&](int x, int y) { return colours[static_cast<std::size_t>(x + y) % colours.size()]; });
}

TEST(GIFImage, WebReductionWithDitheringGivesTheWebColours)
{
    TBitmap bmp;
    Striped(bmp, 16, 16, {clRed, RGB(10, 200, 30), clBlue});
    TGIFImage gif;
    // Netscape reduction with Floyd-Steinberg dithering. Whatever the striped colours are, the
    // decoded local table must begin with the 216 colours of GIFWebPalette in the same order, and
    // it may hold more entries.
    gif.SetColorReduction(rmNetscape);
    gif.SetDitherMode(dmFloydSteinberg);
    gif.Assign(&bmp);
    const DecodedGif d = DecodeWithGiflib(Saved(gif));
    ASSERT_TRUE(d.Ok);
    const TGIFPalette web = GIFWebPalette();
    ASSERT_GE(d.Frames[0].LocalColors.size(), 216u);
    EXPECT_TRUE(std::equal(web.begin(), web.end(), d.Frames[0].LocalColors.begin()));
}

TEST(GIFImage, SettingsAreCheckedOrClamped)
{
    TGIFImage gif;
    // A fresh picture starts with Netscape reduction, nearest-colour dithering, LZW and 8 bits.
    EXPECT_EQ(gif.ColorReduction(), rmNetscape);
    EXPECT_EQ(gif.DitherMode(), dmNearest);
    EXPECT_EQ(gif.Compression(), gcLZW);
    EXPECT_EQ(gif.ReductionBits(), 8);
    // 2, 9 and -1 each raise the same error; 3 is then accepted and read back.
    for (int bits : {2, 9, -1})
        ExpectGIFError([&] { gif.SetReductionBits(bits); }, "Invalid Bits Per Pixel value");
    gif.SetReductionBits(3);
    EXPECT_EQ(gif.ReductionBits(), 3);
    // The speed is clamped rather than refused: 5000 comes back as 1000 and -3 as 0.
    gif.SetAnimationSpeed(5000);
    EXPECT_EQ(gif.AnimationSpeed(), 1000);
    gif.SetAnimationSpeed(-3);
    EXPECT_EQ(gif.AnimationSpeed(), 0);
}

TEST(GIFImage, DitheredDrawingDependsOnTheScreenUnlessForced)
{
    // One expected result for each pair of draw options and value of the global DoAutoDither.
    struct Case {
        TGIFDrawOptions options;
        bool autoDither;
        bool dither;
    };
    // goDither alone dithers even with DoAutoDither off. goAutoDither alone does not dither even
    // with it on. With the default options the global decides.
    const Case cases[] = {
        {GIFImageDefaultDrawOptions, false, false},
        {GIFImageDefaultDrawOptions, true, true},
        {TGIFDrawOptions {goDither}, false, true},
        {TGIFDrawOptions {goAutoDither}, true, false},
    };
    // DoAutoDither is global state, so it is kept here and restored after the loop for the tests
    // that follow.
    const bool saved = DoAutoDither;
    for (const Case& c : cases) {
        DoAutoDither = c.autoDither;
        TGIFImage gif;
        gif.SetDrawOptions(c.options);
        EXPECT_EQ(gif.GetDoDither(), c.dither);
    }
    DoAutoDither = saved;
}

TEST(GIFImage, DitheredDisplayBitmapUsesTheWebColours)
{
    TBitmap bmp;
    // Both colours lie on the web palette's levels, which are multiples of 51, so dithering to
    // that palette must give them back exactly at (0, 0) and (1, 0).
    Striped(bmp, 8, 4, {RGB(0, 51, 102), RGB(255, 204, 153)});
    TGIFImage gif;
    // rmNone keeps the bitmap's own colours in the frame, so the web colours seen below come only
    // from the goDither display path.
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    gif.SetDrawOptions(TGIFDrawOptions {goDither});
    // The bitmap is asked for after goDither was set. Its palette must begin with the 216 web
    // colours.
    TBitmap* shown = gif.Images()->GetImage(0)->GetBitmap();
    const TGIFPalette palette = shown->Palette();
    const TGIFPalette web = GIFWebPalette();
    ASSERT_GE(palette.size(), 216u);
    EXPECT_TRUE(std::equal(web.begin(), web.end(), palette.begin()));
    EXPECT_EQ(PixelOf(*shown, 0, 0), RGB(0, 51, 102));
    EXPECT_EQ(PixelOf(*shown, 1, 0), RGB(255, 204, 153));
}

TEST(GIFImage, PackMovesTheOnlyLocalTableToTheGlobalTable)
{
    TBitmap bmp;
    // Three colours with rmNone give a local table of exactly those three. At (4, 3) the stripe
    // index is 7 % 3 = 1, so clLime is expected there after packing.
    Striped(bmp, 5, 5, {clRed, clLime, clBlue});
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    // Pack moves the single frame's local table into the global one and empties the local table,
    // so the counts become 3 and 0.
    gif.Pack();
    EXPECT_EQ(gif.GetColorMap()->Count(), 3);
    EXPECT_EQ(gif.Images()->GetImage(0)->ColorMap()->Count(), 0);
    const std::string bytes = Saved(gif);
    // Byte 10 is the packed field of the logical screen descriptor. Its top bit says a global
    // table follows, and its low three bits n give the size as 2^(n+1), so 0x81 means a four-entry
    // table holding the three colours.
    EXPECT_EQ(At(bytes, 10) & 0x87, 0x81);
    // The 13 bytes of header and screen descriptor plus the 12 of the four-entry global table lead
    // to the image descriptor. Its byte 9 is the packed field, and the top bit of that field flags
    // a local table.
    EXPECT_EQ(At(bytes, 13 + 12 + 9) & 0x80, 0) << "frame without local table";
    const DecodedGif d = DecodeWithGiflib(bytes);
    ASSERT_TRUE(d.Ok);
    // The written global table is padded from 3 to 4 entries, and the decoder reports -1 for a
    // frame with no local table.
    EXPECT_EQ(d.GlobalColorCount, 4);
    EXPECT_EQ(d.Frames[0].LocalColorCount, -1);
    EXPECT_EQ(d.ColorAt(0, 4, 3), clLime);
}

TEST(GIFImage, AssigningAnotherPictureCopiesFramesButNotCodingSettings)
{
    TBitmap bmp;
    Striped(bmp, 6, 3, {clRed, clBlue});
    TGIFImage source;
    // Every setting is moved away from its default so that the checks below show which ones the
    // copy takes.
    source.SetColorReduction(rmNone);
    source.SetDitherMode(dmBurkes);
    source.SetCompression(gcRLE);
    source.SetReductionBits(4);
    source.SetAnimationSpeed(250);
    source.Assign(&bmp);
    source.Add(&bmp);
    // A comment on the second frame shows whether extensions are copied as new objects or shared.
    auto* comment = new TGIFCommentExtension(source.Images()->GetImage(1));
    comment->Text()->Add("second");
    source.Images()->GetImage(1)->Extensions()->Add(comment);

    TGIFImage copy;
    int warnings = 0;
    // The handler is set before Assign. It must survive the assignment, and the warning count must
    // stay at zero.
    copy.OnWarning = [&](TObject*, TGIFSeverity, const AnsiString&) { ++warnings; };
    copy.Assign(&source);
    ASSERT_EQ(copy.Images()->Count(), 2);
    // Colour reduction and dither mode come across from the source. Compression, reduction bits
    // and animation speed stay at the copy's own defaults.
    EXPECT_EQ(copy.ColorReduction(), rmNone);
    EXPECT_EQ(copy.DitherMode(), dmBurkes);
    EXPECT_EQ(copy.Compression(), gcLZW);
    EXPECT_EQ(copy.ReductionBits(), 8);
    EXPECT_EQ(copy.AnimationSpeed(), 100);
    EXPECT_TRUE(copy.OnWarning.Assigned()) << "the copy keeps its own handler";
    EXPECT_EQ(copy.Images()->GetImage(1)->Extensions()->Count(), 1);
    // Same count but a different object, so the extension was duplicated for the copy.
    EXPECT_NE(copy.Images()->GetImage(1)->Extensions()->GetExtension(0), comment);
    // The copy is independent and writes the same file.
    source.SetCompression(gcLZW);
    // With the source switched back to LZW, the only coding difference is gone, so both pictures
    // must write identical bytes.
    EXPECT_EQ(Saved(copy), Saved(source));
    EXPECT_EQ(warnings, 0);
}

TEST(GIFImage, AddTakesFramesAndPicturesOnly)
{
    TBitmap bmp;
    Striped(bmp, 3, 3, {clRed, clBlue});
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    // Add returns the new frame's index, counting from 0.
    EXPECT_EQ(gif.Add(&bmp), 0);
    EXPECT_EQ(gif.Add(&bmp), 1);
    TFont font;
    // A font is neither a bitmap nor a GIF part, so Add refuses it with the unsupported-type
    // error.
    ExpectGIFError([&] { gif.Add(&font); }, "Object type not supported for operation");

    // A frame of another picture is copied; the other picture keeps its own.
    TGIFImage other;
    other.Add(gif.Images()->GetImage(0));
    EXPECT_EQ(other.Images()->Count(), 1);
    EXPECT_EQ(gif.Images()->Count(), 2);
    EXPECT_NE(other.Images()->GetImage(0), gif.Images()->GetImage(0));
}

TEST(GIFImage, BitmapShowsTheFirstFrameAtTheScreenSize)
{
    TGIFImage gif;
    // An empty picture has no bitmap to give.
    EXPECT_EQ(gif.GetBitmap(), nullptr);
    TBitmap bmp;
    Striped(bmp, 4, 2, {clRed, clBlue});
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    TBitmap out;
    // Assigning the picture to a bitmap renders frame 0 at the screen size. With two-colour
    // stripes, column 0 is red and column 3 is blue.
    out.Assign(&gif);
    ASSERT_EQ(out.Width(), 4);
    EXPECT_EQ(PixelOf(out, 0, 0), clRed);
    EXPECT_EQ(PixelOf(out, 3, 0), clBlue);

    // A frame smaller than the screen is drawn at its place.
    gif.SetWidth(6);
    gif.Images()->GetImage(0)->SetBounds(1, 2);
    // FreeBitmap drops the bitmap rendered for out, so the next Assign renders again with the new
    // width and frame position.
    gif.FreeBitmap();
    TBitmap placed;
    placed.Assign(&gif);
    // The screen width of 6 wins over the frame's width of 4.
    ASSERT_EQ(placed.Width(), 6);
    EXPECT_EQ(PixelOf(placed, 2, 0), clRed);
    EXPECT_EQ(PixelOf(placed, 5, 1), clRed);
}

TEST(GIFImage, PictureDrawsItsFirstFrameScaledOntoACanvas)
{
    TBitmap bmp;
    Striped(bmp, 2, 1, {clRed, clBlue});
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(8, 4);
    // StretchDraw scales the 2 x 1 picture to 8 x 4, so each picture pixel covers a 4 x 4 block:
    // (3, 3) lies in the red block and (4, 0) in the blue one.
    target.Canvas()->StretchDraw(TRect(0, 0, 8, 4), &gif);
    EXPECT_EQ(PixelOf(target, 3, 3), clRed);
    EXPECT_EQ(PixelOf(target, 4, 0), clBlue);
}

// ---------------------------------------------------------------------------------------------------
// Several frames through writer and reader.

TEST(GIFImage, MultiFramePictureReadsBackAsItWasWritten)
{
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    TBitmap first;
    // Five colours with rmNone. After Pack they form the global table that the third frame indexes
    // directly.
    Striped(first, 10, 8, {clRed, clLime, clBlue, clYellow, clWhite});
    gif.Assign(&first);
    // Packing here leaves frame 0 without a local table before the other frames are added.
    gif.Pack();
    // Background index 2 is checked again after reading back.
    gif.SetBackgroundColorIndex(2);
    // Second frame: its own table, placed inside the screen, transparent, timed, interlaced table-less
    // frames aside.
    TBitmap second;
    Striped(second, 4, 3, {clAqua, clFuchsia});
    const int index = gif.Add(&second);
    TGIFSubImage* frame = gif.Images()->GetImage(index);
    // Placed at (5, 4) with size 4 x 3, the frame ends at (9, 7) inside the 10 x 8 screen, which
    // is the rectangle expected after reading back.
    frame->DoSetBounds(5, 4, 4, 3);
    // The frame's pixels are rewritten as alternating indices 0 and 1. Index 1 is then made
    // transparent, and (0, 0) keeps index 0, which the decoded file shows as clAqua.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            frame->GetScanline(y)[x] = static_cast<std::uint8_t>((x + y) % 2);
    auto* gce = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(gce);
    // Delay, disposal and transparency are all checked again on the read-back frame's graphic
    // control extension.
    gce->SetDelay(25);
    gce->SetDisposal(dmBackground);
    gce->SetTransparent(true);
    gce->SetTransparentColorIndex(1);
    // Third frame on the global table, interlaced.
    TGIFSubImage* third = new TGIFSubImage(&gif);
    gif.Images()->Add(third);
    third->DoSetBounds(0, 0, 10, 8);
    // The 80 bytes cover the whole 10 x 8 frame, and the values 0 to 4 stay within the five global
    // colours.
    for (int i = 0; i < 80; ++i)
        third->Data()[i] = static_cast<std::uint8_t>(i % 5);
    third->SetInterlaced(true);
    // The looping extension goes first in frame 0's extension list.
    auto* loop = new TGIFAppExtNSLoop(gif.Images()->GetImage(0));
    gif.Images()->GetImage(0)->Extensions()->Insert(0, loop);

    const std::string bytes = Saved(gif);
    const DecodedGif d = DecodeWithGiflib(bytes);
    ASSERT_TRUE(d.Ok);
    ASSERT_EQ(d.Frames.size(), 3u);
    EXPECT_EQ(d.Width, 10);
    EXPECT_EQ(d.Height, 8);
    EXPECT_EQ(d.Frames[1].Left, 5);
    EXPECT_EQ(d.Frames[1].Top, 4);
    EXPECT_TRUE(d.Frames[2].Interlace);
    // Each of the 80 decoded pixels must equal the index written, i % 5.
    for (int i = 0; i < 80; ++i)
        ASSERT_EQ(d.Frames[2].Pixels[static_cast<std::size_t>(i)], i % 5) << i;
    EXPECT_EQ(d.ColorAt(1, 0, 0), clAqua);

    TGIFImage back;
    // The log is attached before loading, so any complaint of the reader lands in Messages, which
    // must stay empty.
    WarningLog log;
    log.Attach(back);
    LoadBytes(back, bytes);
    EXPECT_TRUE(log.Messages.empty());
    ASSERT_EQ(back.Images()->Count(), 3);
    EXPECT_EQ(back.GetBackgroundColorIndex(), 2);
    TGIFSubImage* b1 = back.Images()->GetImage(1);
    EXPECT_EQ(b1->GetBoundsRect(), TRect(5, 4, 9, 7));
    ASSERT_NE(b1->GraphicControlExtension(), nullptr);
    EXPECT_TRUE(b1->Transparent());
    EXPECT_EQ(b1->GraphicControlExtension()->GetDelay(), 25);
    EXPECT_EQ(b1->GraphicControlExtension()->GetDisposal(), dmBackground);
    EXPECT_TRUE(back.Images()->GetImage(2)->GetInterlaced());
    // The comparison uses the frame written earlier, which gif still owns.
    EXPECT_TRUE(std::equal(third->Data(), third->Data() + 80, back.Images()->GetImage(2)->Data()));
    // The looping extension must come back as a TGIFAppExtNSLoop at the head of frame 0's list.
    EXPECT_NE(
        dynamic_cast<TGIFAppExtNSLoop*>(back.Images()->GetImage(0)->Extensions()->GetExtension(0)), nullptr);
    // Writing the read-back picture must reproduce the original bytes exactly.
    EXPECT_EQ(Saved(back), bytes);
}

// ---------------------------------------------------------------------------------------------------
// Optimising.

TEST(GIFImage, CleanupKeepsOnlyWhatShowsAnything)
{
    TBitmap bmp;
    Striped(bmp, 4, 4, {clRed, clBlue});
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    TGIFSubImage* frame = gif.Images()->GetImage(0);
    auto* comment = new TGIFCommentExtension(frame);
    comment->Text()->Add("remove me");
    frame->Extensions()->Add(comment);
    frame->Extensions()->Add(new TGIFAppExtNSLoop(frame));
    frame->Extensions()->Add(new TGIFGraphicControlExtension(frame));
    // With these three extensions on the frame, the picture is written as version 89a.
    ASSERT_EQ(Saved(gif).substr(3, 3), "89a");
    // Cleanup alone removes all three extensions from the frame, and with them the 89a features,
    // so the version written falls back to 87a.
    gif.Optimize(TGIFOptimizeOptions {ooCleanup}, rmNone, dmNearest, 8);
    EXPECT_EQ(frame->Extensions()->Count(), 0);
    EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
    EXPECT_EQ(Saved(gif).substr(3, 3), "87a");
}

TEST(GIFImage, CroppingDropsInvisibleFramesAndKeepsTheirTime)
{
    TGIFImage gif;
    // Each frame is 6 x 6 with red at index 0 and black at index 1. Index 1 is transparent: the
    // last transparentPixels pixels get it, and the rest get 0.
    auto addFrame = [&](int transparentPixels, int delay) {
        auto* f = new TGIFSubImage(&gif);
        gif.Images()->Add(f);
        f->DoSetBounds(0, 0, 6, 6);
        f->ColorMap()->ImportPalette({clRed, clBlack});
        // Fill order matters: every pixel is first set to the transparent index 1, then the
        // leading opaque part is overwritten with 0.
        std::fill(f->Data(), f->Data() + 36, 1);
        std::fill(f->Data(), f->Data() + (36 - transparentPixels), 0);
        auto* g = new TGIFGraphicControlExtension(f);
        f->Extensions()->Add(g);
        g->SetTransparent(true);
        g->SetTransparentColorIndex(1);
        g->SetDelay(delay);
        return f;
    };
    addFrame(0, 10);
    TGIFSubImage* partly = addFrame(24, 20); // two opaque rows at the top
    addFrame(36, 30); // nothing to show
    // Crop removes the frame that shows nothing and adds its 30 to the delay of the frame before
    // it, giving 20 + 30 = 50. The partly shown frame shrinks to its two opaque rows.
    gif.Optimize(TGIFOptimizeOptions {ooCrop}, rmNone, dmNearest, 8);
    ASSERT_EQ(gif.Images()->Count(), 2);
    EXPECT_EQ(partly->GetBoundsRect(), TRect(0, 0, 6, 2));
    EXPECT_EQ(partly->GraphicControlExtension()->GetDelay(), 50);
    // The cropped picture must still decode.
    EXPECT_TRUE(DecodeWithGiflib(Saved(gif)).Ok);
}

TEST(GIFImage, MergingAndColourMapOptionsShrinkAnAnimation)
{
    TBitmap a, b;
    Striped(a, 8, 8, {clRed, clBlue, clLime});
    // b differs from a only at the single pixel (3, 3).
    Paint(b, 8, 8, [&](int x, int y) { return x == 3 && y == 3 ? clYellow : PixelOf(a, x, y); });
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    gif.Add(&a);
    gif.Add(&b);
    // Merging and cropping leave the second frame as just the changed pixel: a 1 x 1 frame at (3,
    // 3) whose pixel decodes as yellow.
    gif.Optimize(TGIFOptimizeOptions {ooMerge, ooCrop, ooColorMap}, rmNone, dmNearest, 8);
    TGIFSubImage* second = gif.Images()->GetImage(1);
    EXPECT_EQ(second->GetBoundsRect(), TRect(3, 3, 4, 4));
    const DecodedGif d = DecodeWithGiflib(Saved(gif));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.ColorAt(1, 0, 0), clYellow);
    // rmPalette with ooReduceColors alone raises the reduction-method error.
    ExpectGIFError([&] { gif.Optimize(TGIFOptimizeOptions {ooReduceColors}, rmPalette, dmNearest, 8); },
        "Invalid reduction method");
    // The same method is expected to complete without an error when ooCleanup is asked for too.
    gif.Optimize(TGIFOptimizeOptions {ooReduceColors, ooCleanup}, rmPalette, dmNearest, 8);
}

// ---------------------------------------------------------------------------------------------------
// Picture format and clipboard.

class GIFUnit : public ::testing::Test {
protected:
    // Each test in this fixture runs between InitializeGIFImage and FinalizeGIFImage. The format
    // and clipboard checks below look for what that setup registers.
    void SetUp() override { InitializeGIFImage(); }
    void TearDown() override { FinalizeGIFImage(); }
};

TEST_F(GIFUnit, PictureFilesNamedGifOpenAsGIFPictures)
{
    // The "GIF" extension maps to TGIFImage, and the picture filter lists GIF files.
    EXPECT_EQ(TPicture::FindFileFormat("GIF"), TGIFImage::StaticClass());
    EXPECT_NE(TPicture::GraphicFilter().Pos("GIF Image (*.gif)"), 0);
    TBitmap bmp;
    Striped(bmp, 3, 2, {clRed, clBlue});
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    const std::string path = (std::filesystem::temp_directory_path() / "kelvanor-gif-picture.gif").string();
    gif.SaveToFile(path);
    TPicture picture;
    picture.LoadFromFile(path);
    // The file is removed before any assertion can end the test early.
    std::remove(path.c_str());
    auto* loaded = dynamic_cast<TGIFImage*>(picture.Graphic());
    ASSERT_NE(loaded, nullptr);
    // Frame 0 of the loaded picture still holds index 1 at (1, 0), where the second stripe colour
    // was.
    EXPECT_EQ(loaded->Images()->GetImage(0)->GetPixel(1, 0), 1);
}

TEST_F(GIFUnit, ClipboardCarriesTheGIFItself)
{
    // CF_GIF is the format registered under the name "GIF Image".
    EXPECT_EQ(CF_GIF, TClipboard::RegisterClipboardFormat("GIF Image"));
    TBitmap bmp;
    Striped(bmp, 5, 4, {clRed, clBlue, clLime});
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    unsigned format = 0;
    std::vector<std::uint8_t> data;
    // The format and data handed back are a device-independent bitmap whose bytes start with 'B',
    // as a bitmap file does. The GIF itself is placed on the clipboard under CF_GIF.
    gif.SaveToClipboardFormat(format, data);
    EXPECT_EQ(format, static_cast<unsigned>(CF_DIB));
    ASSERT_GT(data.size(), 2u);
    EXPECT_EQ(data[0], 'B');
    ASSERT_TRUE(Clipboard()->HasFormat(CF_GIF));

    TGIFImage pasted;
    // With empty data the GIF comes from the clipboard, and the pasted picture must write the same
    // bytes as the one copied.
    pasted.LoadFromClipboardFormat(CF_GIF, {});
    EXPECT_EQ(Saved(pasted), Saved(gif));

    // The returned bitmap data makes a picture of the same pixels.
    TGIFImage fromBitmap;
    fromBitmap.SetColorReduction(rmNone);
    // Loading the returned bitmap bytes as CF_DIB gives the stripes back: at (2, 0) the index is 2
    // % 3 = 2, which is clLime.
    fromBitmap.LoadFromClipboardFormat(CF_DIB, data);
    const DecodedGif d = DecodeWithGiflib(Saved(fromBitmap));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.ColorAt(0, 2, 0), clLime);
    // Any other format, here text, is refused.
    ExpectGIFError([&] { pasted.LoadFromClipboardFormat(CF_TEXT, {}); }, "Unsupported clipboard format");
}

TEST(GIFImage, ProgressRunsFromStartToEnd)
{
    TBitmap bmp;
    Striped(bmp, 3, 3, {clRed, clBlue});
    TGIFImage gif;
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    std::vector<std::pair<TProgressStage, int>> saving;
    // Only progress calls with the message "Saving..." are recorded, as stage and percent pairs.
    gif.OnProgress
        = [&](TObject*, TProgressStage stage, int percent, bool, const TRect&, const AnsiString& m) {
              if (m == "Saving...")
                  saving.push_back({stage, percent});
          };
    Saved(gif);
    // There must be at least a start and an end: the first call is psStarting and the last is
    // psEnding at 100.
    ASSERT_GE(saving.size(), 2u);
    EXPECT_EQ(saving.front().first, psStarting);
    EXPECT_EQ(saving.back(), std::make_pair(psEnding, 100));
    saving.clear();
    // A picture with no frames cannot be saved. It gets the same handler by copying the function
    // object.
    TGIFImage empty;
    empty.OnProgress = gif.OnProgress;
    ExpectGIFError([&] { Saved(empty); }, "Unsupported GIF version");
    // Even the failed save ends its progress, with psEnding at 0 percent.
    EXPECT_EQ(saving.back(), std::make_pair(psEnding, 0));
}

} // namespace
