/*
 * Tests that drawing recorded into a TMetafile through a TMetafileCanvas replays onto a bitmap as
 * the same pixels, that a stretched replay scales the recorded coordinates and leaves the target
 * canvas's mapping mode as it was, and that a copy made with Assign shares the recording and saves
 * as an enhanced metafile. Each test destroys its recorder in its own block before the metafile is
 * read. WhiteBitmap, PixelBytes and PixelAt come from the shared graphics test support.
 */
#include "platform/graphics/Metafile.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Pen and brush colours, an XOR line, a hatched brush and text over a clear brush all go into the
// scene, so the byte comparison covers changes of canvas state as well as shapes. The pen is set
// back to pmCopy before the ellipse so that only the line is XORed.
void DrawScene(TCanvas* c)
{
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clYellow);
    c->Rectangle(2, 2, 20, 12);
    c->Pen()->SetMode(pmXor);
    c->MoveTo(0, 5);
    c->LineTo(30, 5);
    c->Pen()->SetMode(pmCopy);
    c->Brush()->SetStyle(bsDiagCross);
    c->Ellipse(10, 8, 28, 19);
    c->Font()->SetName("Arial");
    c->Font()->SetSize(8);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(3, 12, "Ab");
}

TEST(MetafileTest, ReplayGivesTheSamePixels)
{
    TMetafile mf;
    mf.SetWidth(30);
    mf.SetHeight(20);
    {
        TMetafileCanvas recorder(&mf, nullptr);
        DrawScene(&recorder);
    }
    EXPECT_FALSE(mf.Empty());
    auto direct = WhiteBitmap(30, 20);
    DrawScene(direct->Canvas());
    auto replayed = WhiteBitmap(30, 20);
    replayed->Canvas()->Draw(0, 0, &mf);
    // The whole pixel buffers are compared, so any recorded call that is dropped or replayed with
    // the wrong state shows up.
    EXPECT_EQ(PixelBytes(direct.get()), PixelBytes(replayed.get()));
}

TEST(MetafileTest, StretchedReplayScalesTheCalls)
{
    TMetafile mf;
    mf.SetWidth(10);
    mf.SetHeight(10);
    {
        TMetafileCanvas recorder(&mf, nullptr);
        recorder.Brush()->SetColor(clRed);
        recorder.FillRect(TRect(0, 0, 5, 5));
    }
    auto target = WhiteBitmap(30, 30);
    // The 10x10 metafile is stretched to 20x20 at (5,5), a scale of 2, so the recorded fill from 0
    // to 5 covers target pixels 5 to 14. The checks at (15,15) and (4,4) sit just outside it on
    // either side.
    target->Canvas()->StretchDraw(TRect(5, 5, 25, 25), &mf);
    EXPECT_EQ(PixelAt(target.get(), 5, 5), clRed);
    EXPECT_EQ(PixelAt(target.get(), 14, 14), clRed);
    EXPECT_EQ(PixelAt(target.get(), 15, 15), clWhite);
    EXPECT_EQ(PixelAt(target.get(), 4, 4), clWhite);
    // The target's own state is back after the replay.
    EXPECT_EQ(target->Canvas()->Handle()->MapMode(), MM_TEXT);
}

TEST(MetafileTest, CopiesShareTheRecordingAndSaveAsEnhancedMetafile)
{
    TMetafile mf;
    {
        TMetafileCanvas recorder(&mf, nullptr);
        recorder.Rectangle(0, 0, 2, 2);
    }
    TMetafile copy;
    copy.Assign(&mf);
    // Equal recordings mean the copy refers to the same recorded data as the original.
    EXPECT_EQ(copy.Recording(), mf.Recording());
    TMemoryStream stream;
    mf.SaveToStream(&stream);
    // An enhanced metafile carries its signature " EMF" at byte 40 of the header record.
    ASSERT_GT(stream.Size(), 44);
    const char* bytes = static_cast<const char*>(stream.Memory());
    EXPECT_EQ(std::string(bytes + 40, 4), " EMF");
}

} // namespace
