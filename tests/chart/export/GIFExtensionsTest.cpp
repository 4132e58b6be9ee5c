// Extensions: their bytes, how they are recognised, and what they do to their frame.

#include "tests/chart/export/GifTestSupport.h"

using namespace gif_test;
using namespace std::string_literals;

namespace {

// A picture of one 2 x 1 frame with the given extensions (as bytes) before its descriptor.
std::string FileWith(const std::string& extensions)
{
    // Clear, 1, 0, end: the 2 x 1 frame decodes to pixels 1 and 0, so only the extensions differ
    // between callers. The extensions go between the header and the descriptor, where the reader
    // attaches them to the frame that follows.
    CodeWriter w;
    for (int code : {4, 1, 0, 5})
        w.Put(code, 3);
    return Header(2, 1) + extensions + FrameWithLocalTable(2, 1, 1) + w.ImageData(2) + ";";
}

TGIFImage& OneFrame(TGIFImage& gif)
{
    TBitmap bmp;
    // Left column blue, right column red. rmNone keeps just those two colours, so the frame's
    // table has two entries.
    Paint(bmp, 2, 2, [](int x, int) { return x ? clRed : clBlue; });
    gif.SetColorReduction(rmNone);
    gif.Assign(&bmp);
    return gif;
}

TEST(GIFExtensions, LoopingExtensionIsWrittenAsAnimationsExpect)
{
    struct Case {
        int loops;
        std::uint32_t buffer;
        std::string data;
    };
    // Sub-block 03 holds id 01 and the loop count, least significant byte first: 1000 is 0x03E8,
    // written E8 03. A buffer size adds a 05 sub-block with id 02 and four bytes, 70000 being
    // 0x00011170, before the terminator 00. A zero buffer size writes no such sub-block.
    const Case cases[] = {
        {0, 0, "\x03\x01\x00\x00\x00"s},
        {5, 0, "\x03\x01\x05\x00\x00"s},
        {1000, 0, "\x03\x01\xE8\x03\x00"s},
        {2, 70000, "\x03\x01\x02\x00\x05\x02\x70\x11\x01\x00\x00"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        TGIFImage gif;
        OneFrame(gif);
        TGIFSubImage* frame = gif.Images()->GetImage(0);
        auto* loop = new TGIFAppExtNSLoop(frame);
        loop->SetLoops(c.loops);
        loop->SetBufferSize(c.buffer);
        frame->Extensions()->Insert(0, loop);
        const std::string bytes = Saved(gif);
        EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
        // Introducer '!', application label FF, then an identifier block of 11 bytes.
        const std::string expected = "!\xFF\x0BNETSCAPE2.0"s + c.data;
        // The extension must directly follow the 6 signature bytes and 7 screen bytes.
        EXPECT_EQ(bytes.substr(13, expected.size()), expected);

        const DecodedGif d = DecodeWithGiflib(bytes);
        ASSERT_TRUE(d.Ok);
        // giflib gives the identifier as a 0xFF block and each later sub-block as a 0x00
        // continuation without its length byte, so substr(1, 3) skips the 03.
        const auto& blocks = d.Frames[0].Extensions;
        // At least the identifier and the loop sub-block are present, and a buffer size adds a
        // third block.
        ASSERT_GE(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].Function, 0xFF);
        EXPECT_EQ(blocks[0].Bytes, "NETSCAPE2.0");
        EXPECT_EQ(blocks[1].Function, 0x00);
        EXPECT_EQ(blocks[1].Bytes, c.data.substr(1, 3));

        TGIFImage back;
        LoadBytes(back, bytes);
        // Reading back must build the looping class again, as the frame's first extension.
        auto* read
            = dynamic_cast<TGIFAppExtNSLoop*>(back.Images()->GetImage(0)->Extensions()->GetExtension(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Loops(), c.loops);
        EXPECT_EQ(read->BufferSize(), c.buffer);
    }
}

TEST(GIFExtensions, ApplicationBlocksAreRecognisedByTheirIdentifier)
{
    struct Case {
        const char* name;
        std::string block;
        bool looping;
    };
    // Two identifiers are read as looping blocks. An unregistered identifier, or a header of 10 or
    // 12 bytes instead of 11, even one that begins NETSCAPE2.0, is kept as an unknown application
    // extension.
    const Case cases[] = {
        {"NETSCAPE2.0", "!\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"s, true},
        {"ANIMEXTS1.0",
            "!\xFF\x0B"
            "ANIMEXTS1.0\x03\x01\x07\x00\x00"s,
            true},
        {"foreign identifier", "!\xFF\x0BXYZZYAPP1.0\x02\xAB\xCD\x01\x07\x00"s, false},
        {"ten-byte header", "!\xFF\x0AOLDSTYLE10\x01\x05\x00"s, false},
        {"longer header", "!\xFF\x0CNETSCAPE2.0!\x03\x01\x09\x00\x00"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif;
        LoadBytes(gif, FileWith(c.block));
        TGIFExtensionList* list = gif.Images()->GetImage(0)->Extensions();
        ASSERT_EQ(list->Count(), 1);
        TGIFExtension* e = list->GetExtension(0);
        // Exactly one of the two classes applies in each case.
        EXPECT_EQ(dynamic_cast<TGIFAppExtNSLoop*>(e) != nullptr, c.looping);
        EXPECT_EQ(dynamic_cast<TGIFUnknownAppExtension*>(e) != nullptr, !c.looping);
        // What no registered class reads goes back out byte for byte, and so is read the same way
        // again.
        if (!c.looping) {
            // The saved file must contain the block unchanged.
            EXPECT_NE(Saved(gif).find(c.block), std::string::npos);
        }
    }
}

TEST(GIFExtensions, LongCommentIsWrittenInBlocksAndReadBackAsLines)
{
    TGIFImage gif;
    OneFrame(gif);
    TGIFSubImage* frame = gif.Images()->GetImage(0);
    auto* comment = new TGIFCommentExtension(frame);
    // A first line of 300 characters, longer than one sub-block's 255.
    const std::string text = std::string(255, 'a') + std::string(45, 'b');
    comment->Text()->Add(AnsiString(text));
    comment->Text()->Add("");
    comment->Text()->Add("end");
    frame->Extensions()->Add(comment);
    const std::string bytes = Saved(gif);
    // The 300-character line splits into sub-blocks of 255 (length FF) and 45 (length 2D). The
    // empty line adds no sub-block, since a zero length would end the extension. 'end' takes
    // length 03, and the terminator 00 follows.
    const std::string expected = "!\xFE\xFF"s + std::string(255, 'a') + "\x2D"s + std::string(45, 'b')
        + "\x03"
          "end\0"s;
    EXPECT_NE(bytes.find(expected), std::string::npos);

    const DecodedGif d = DecodeWithGiflib(bytes);
    ASSERT_TRUE(d.Ok);
    // giflib reports one block per sub-block: the first carries function 0xFE, and the later two
    // continue it.
    ASSERT_EQ(d.Frames[0].Extensions.size(), 3u);
    EXPECT_EQ(d.Frames[0].Extensions[0].Function, 0xFE);
    EXPECT_EQ(d.Frames[0].Extensions[0].Bytes.size(), 255u);
    EXPECT_EQ(d.Frames[0].Extensions[1].Bytes, std::string(45, 'b'));

    TGIFImage back;
    LoadBytes(back, bytes);
    auto* read
        = dynamic_cast<TGIFCommentExtension*>(back.Images()->GetImage(0)->Extensions()->GetExtension(0));
    ASSERT_NE(read, nullptr);
    // Lines come back one per sub-block: the long line returns as two and the empty line is lost,
    // so the count is still three but the lines differ.
    ASSERT_EQ(read->Text()->Count(), 3);
    EXPECT_EQ(read->Text()->Get(0).str(), std::string(255, 'a'));
    EXPECT_EQ(read->Text()->Get(1).str(), std::string(45, 'b'));
    EXPECT_EQ(read->Text()->Get(2).str(), "end");
}

TEST(GIFExtensions, GraphicControlExtensionDecidesTheFramesTransparency)
{
    TGIFImage gif;
    // Flags 0D: bit 0 sets transparency, bit 1 (user input) is clear, and bits 2 to 4 hold 3,
    // restore to previous. The delay 2C 01 is 300, least significant byte first, and the
    // transparent index is 1.
    LoadBytes(gif, FileWith("!\xF9\x04\x0D\x2C\x01\x01\0"s));
    TGIFSubImage* frame = gif.Images()->GetImage(0);
    TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
    ASSERT_NE(gce, nullptr);
    EXPECT_TRUE(frame->Transparent());
    EXPECT_EQ(gce->GetDisposal(), dmPrevious);
    EXPECT_EQ(gce->GetDelay(), 300);
    EXPECT_FALSE(gce->GetUserInput());
    EXPECT_EQ(gce->GetTransparentColorIndex(), 1);
    // The colour is entry 1 of the table that FrameWithLocalTable writes.
    EXPECT_EQ(gce->GetTransparentColor(), RGB(16, 16, 16));
    EXPECT_TRUE(gif.GetIsTransparent());

    // Transparency lives in the extension: once it is deleted, both frame and image report opaque.
    frame->Extensions()->Delete(0);
    EXPECT_FALSE(frame->Transparent());
    EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
    EXPECT_FALSE(gif.GetIsTransparent());

    // Set up in code: the bits land where readers look for them.
    auto* made = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(made);
    made->SetDisposal(dmBackground);
    made->SetUserInput(true);
    made->SetDelay(12);
    made->SetTransparentColor(RGB(0, 0, 0));
    made->SetTransparent(true);
    EXPECT_TRUE(frame->Transparent());
    EXPECT_EQ(made->GetTransparentColorIndex(), 0);
    const DecodedGif d = DecodeWithGiflib(Saved(gif));
    ASSERT_TRUE(d.Ok);
    ASSERT_EQ(d.Frames[0].Extensions.size(), 1u);
    // giflib leaves out the size byte. Flags 0B set transparency bit 0 and user-input bit 1 and
    // hold disposal 2 (background) in bits 2 to 4. The delay 0C 00 is 12, and the index is 0.
    EXPECT_EQ(d.Frames[0].Extensions[0].Bytes, "\x0B\x0C\x00\x00"s);
}

TEST(GIFExtensions, ShortGraphicControlBodyOnlyWarns)
{
    TGIFImage gif;
    WarningLog log;
    log.Attach(gif);
    // The body size promises 4 bytes, but only the flags byte follows. The load finishes with a
    // warning instead of throwing.
    LoadBytes(gif, Header(2, 1) + "!\xF9\x04\x01"s);
    EXPECT_TRUE(log.Has("Premature end of data"));
}

TEST(GIFExtensions, TransparentIndexBeyondTheTableWarnsAndTakesZero)
{
    TGIFImage gif;
    WarningLog log;
    OneFrame(gif);
    // Attached after OneFrame, so only warnings from the index setter count.
    log.Attach(gif);
    TGIFSubImage* frame = gif.Images()->GetImage(0);
    auto* gce = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(gce);
    gce->SetTransparentColorIndex(1);
    EXPECT_TRUE(log.Messages.empty());
    // OneFrame's table has two entries, so 1 is the last valid index and 2 lies beyond it.
    gce->SetTransparentColorIndex(2);
    EXPECT_EQ(gce->GetTransparentColorIndex(), 0);
    EXPECT_TRUE(log.Has("Invalid color index"));
}

TEST(GIFExtensions, PlainTextExtensionKeepsItsGridAndText)
{
    TGIFImage gif;
    OneFrame(gif);
    TGIFSubImage* frame = gif.Images()->GetImage(0);
    auto* text = new TGIFTextExtension(frame);
    frame->Extensions()->Add(text);
    const int bounds[4] = {1, 2, 300, 40};
    // Bounds are numbered 1 to 4, hence bounds[i - 1]. Character width and height are likewise
    // numbered 1 and 2.
    for (int i = 1; i <= 4; ++i)
        text->SetBounds(i, bounds[i - 1]);
    text->SetCharWidthHeight(1, 8);
    text->SetCharWidthHeight(2, 12);
    text->SetForegroundColor(clRed);
    text->SetBackgroundColor(clGreen);
    text->Text()->Add("Hello");
    const std::string bytes = Saved(gif);
    // giflib must accept the plain-text block before our reader's fields are checked.
    EXPECT_TRUE(DecodeWithGiflib(bytes).Ok);

    TGIFImage back;
    LoadBytes(back, bytes);
    auto* read = dynamic_cast<TGIFTextExtension*>(back.Images()->GetImage(0)->Extensions()->GetExtension(0));
    ASSERT_NE(read, nullptr);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(read->GetBounds(i), bounds[i - 1]);
    EXPECT_EQ(read->GetCharWidthHeight(1), 8);
    EXPECT_EQ(read->GetCharWidthHeight(2), 12);
    EXPECT_EQ(read->GetForegroundColor(), clRed);
    EXPECT_EQ(read->GetBackgroundColor(), clGreen);
    ASSERT_EQ(read->Text()->Count(), 1);
    EXPECT_EQ(read->Text()->Get(0).str(), "Hello");
}

TEST(GIFExtensions, LaterRegistrationsWin)
{
    TGIFApplicationRec id;
    // Eight identifier bytes and three authentication bytes make the 11-byte block that the file
    // announces with 0B. The copied strings carry no terminator.
    std::memcpy(id.Identifier.data(), "XYZZYAPP", 8);
    std::memcpy(id.Authentication.data(), "1.0", 3);
    // Maps that identifier to the looping class, so its 03 01 04 00 sub-block is read as 4 loops.
    TGIFApplicationExtension::RegisterExtension(id, TGIFAppExtNSLoop::Class());
    TGIFImage gif;
    LoadBytes(gif, FileWith("!\xFF\x0BXYZZYAPP1.0\x03\x01\x04\x00\x00"s));
    auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(gif.Images()->GetImage(0)->Extensions()->GetExtension(0));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loops(), 4);
    // Back to the registries the unit starts with.
    FreeGIFExtensionRegistries();
    // After the reset, the same bytes fall back to an unknown application extension.
    LoadBytes(gif, FileWith("!\xFF\x0BXYZZYAPP1.0\x03\x01\x04\x00\x00"s));
    EXPECT_NE(
        dynamic_cast<TGIFUnknownAppExtension*>(gif.Images()->GetImage(0)->Extensions()->GetExtension(0)),
        nullptr);
}

TEST(GIFExtensions, ByteOutsideAnExtensionEndsTheListWithAWarning)
{
    TGIFImage gif;
    WarningLog log;
    log.Attach(gif);
    // A one-byte comment 'x' and its terminator, then a 0 byte where an extension introducer or an
    // image separator should stand.
    LoadBytes(gif, Header(2, 1) + "!\xFE\x01x\0"s + "\0"s);
    EXPECT_TRUE(log.Has("Invalid extension introducer"));
    ASSERT_EQ(gif.Images()->Count(), 1);
    EXPECT_EQ(gif.Images()->GetImage(0)->Extensions()->Count(), 1);
    // The frame keeps the comment read before the bad byte but never gets image data.
    EXPECT_TRUE(gif.Images()->GetImage(0)->Empty());
}

} // namespace
