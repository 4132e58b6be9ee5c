/*
 * Checks metafile writing on its own and through the metafile export format. A fixed scene is
 * drawn once onto a bitmap and once through a metafile canvas, in the enhanced and the old form.
 * The saved bytes are played back and compared pixel by pixel, and their header fields and record
 * counts are checked against the file they describe. The chart test repeats the comparison with
 * the fixture's chart against its bitmap reference and looks for its texts among the played-back
 * records.
 */
#include "ExportTestSupport.h"

namespace {
using namespace export_test;

// Pixels whose colour differs by more than a shade of smoothed text.
int Differences(TBitmap& a, TBitmap& b)
{
    // A pixel counts as different when red, green or blue is more than 8 apart, so slight
    // smoothing differences at text edges are not counted; sizes must match, and only the common
    // length is compared.
    const std::vector<TColor> pa = Pixels(a), pb = Pixels(b);
    EXPECT_EQ(pa.size(), pb.size());
    int n = 0;
    for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
        const TColor x = pa[i], y = pb[i];
        n += std::abs(GetRValue(x) - GetRValue(y)) > 8 || std::abs(GetGValue(x) - GetGValue(y)) > 8
            || std::abs(GetBValue(x) - GetBValue(y)) > 8;
    }
    return n;
}

std::string MetafileBytes(TMetafile& metafile)
{
    TMemoryStream stream;
    // The metafile is written to memory and the bytes are returned, so tests can read header
    // fields by offset.
    metafile.SaveToStream(&stream);
    return StreamBytes(stream);
}

// Something of everything the chart draws: fills with and without outline, hatches over an opaque
// and a clear background, dashes, wide lines, an ellipse, polygons, texts across and upwards, a
// clip with a hole and a pen changed inside it, a picture and a single pixel.
void Scene(TCanvas* c)
{
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clYellow);
    c->Rectangle(10, 10, 60, 40);
    c->Brush()->SetStyle(bsDiagCross);
    c->Brush()->SetColor(clGreen);
    c->Rectangle(70, 10, 120, 40);
    // The second hatch is drawn with a transparent background so only its lines show; opaque mode
    // is then restored for the later fills.
    c->Handle()->SetBkMode(TRANSPARENT);
    c->Brush()->SetStyle(bsHorizontal);
    c->Rectangle(125, 10, 150, 40);
    c->Handle()->SetBkMode(OPAQUE);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clAqua);
    c->Ellipse(155, 10, 195, 40);
    c->Pen()->SetStyle(psDash);
    c->MoveTo(10, 48);
    c->LineTo(190, 48);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(3);
    c->Pen()->SetColor(clMaroon);
    const TPoint zigzag[] = {{10, 110}, {30, 95}, {50, 110}, {70, 95}};
    c->Polyline(zigzag, 4);
    c->Pen()->SetWidth(1);
    // A clear pen draws the triangle as a fill with no outline.
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetColor(clPurple);
    const TPoint triangle[] = {{80, 110}, {100, 95}, {120, 110}};
    c->Polygon(triangle, 3);
    c->Pen()->SetStyle(psSolid);

    c->Font()->SetName("Arial");
    c->Font()->SetHeight(-13);
    c->Font()->SetColor(clNavy);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(130, 95, "Text");
    // Orientation is in tenths of a degree, so 900 writes the second text upwards; it is set back
    // to 0 afterwards.
    c->Font()->SetOrientation(900);
    c->TextOut(185, 110, "Up");
    c->Font()->SetOrientation(0);

    HDC dc = c->Handle();
    std::unique_ptr<TGdiRegion> area(TGdiRegion::CreateRect(0, 55, 200, 90));
    std::unique_ptr<TGdiRegion> hole(TGdiRegion::CreateRect(80, 62, 120, 82));
    // The clip is the band minus the hole, so the red rectangle and the lime line drawn next leave
    // the hole untouched.
    TGdiRegion::Combine(area.get(), area.get(), hole.get(), RGN_DIFF);
    dc->SelectClipRgn(area.get());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clRed);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(5, 52, 195, 93);
    c->Pen()->SetColor(clLime);
    c->MoveTo(0, 72);
    c->LineTo(200, 72);
    // With the clip cleared, the olive line reaches the whole width.
    dc->SelectClipRgn(nullptr);
    c->Pen()->SetColor(clOlive);
    c->MoveTo(0, 92);
    c->LineTo(200, 92);

    TBitmap checker;
    checker.SetPixelFormat(pf24bit);
    checker.SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.Canvas()->SetPixel(x, y, (x + y) % 2 ? clBlack : clWhite);
    // An 8 by 8 checkerboard stretched to 16 by 16 puts a picture inside the metafile.
    c->StretchDraw(TRect(150, 60, 166, 76), &checker);
    c->SetPixel(198, 2, clFuchsia);
}

TEST(ExportMetafile, EveryFormReplaysTheCallsItWasDrawnWith)
{
    // The reference is the scene drawn straight onto a 200 by 120 bitmap, after a FillRect with
    // the canvas's current brush.
    TBitmap direct;
    direct.SetPixelFormat(pf24bit);
    direct.SetSize(200, 120);
    direct.Canvas()->FillRect(TRect(0, 0, 200, 120));
    Scene(direct.Canvas());

    for (bool enhanced : {true, false}) {
        TMetafile metafile;
        metafile.SetWidth(200);
        metafile.SetHeight(120);
        metafile.SetEnhanced(enhanced);
        {
            // The canvas is scoped so it is destroyed, and the metafile finished, before the bytes
            // are read.
            TMetafileCanvas canvas(&metafile, nullptr);
            Scene(&canvas);
        }
        const std::string bytes = MetafileBytes(metafile);
        TBitmap played;
        const Playback playback = enhanced ? PlayEmf(bytes, played) : PlayWmf(bytes, played);
        ASSERT_EQ(played.Width(), 200);
        ASSERT_EQ(played.Height(), 120);
        // The player must recognise every record, and at most 60 of the 24000 pixels may differ.
        EXPECT_EQ(playback.Unknown, 0);
        EXPECT_LE(Differences(direct, played), 60) << (enhanced ? "EMF" : "WMF");
        EXPECT_EQ(playback.Texts, (std::vector<std::string> {"Text", "Up"}));
        // Vectors stay vectors: shapes and texts are records of their own, not one picture.
        const std::map<unsigned, int>& n = playback.Counts;
        if (enhanced) {
            EXPECT_EQ(n.count(43), 1u); // rectangles
            EXPECT_EQ(n.count(42), 1u); // ellipse
            EXPECT_EQ(n.count(84), 1u); // texts
            EXPECT_EQ(n.count(75), 1u); // clip regions
            EXPECT_EQ(n.count(81), 1u); // the picture
        } else {
            EXPECT_EQ(n.count(0x041B), 1u);
            EXPECT_EQ(n.count(0x0418), 1u);
            EXPECT_EQ(n.count(0x0A32), 1u);
            EXPECT_EQ(n.count(0x0415), 1u); // the hole is cut out of the clip
            EXPECT_EQ(n.count(0x0F43), 1u);
        }
    }
}

TEST(ExportMetafile, EnhancedFileHeaderDescribesTheFile)
{
    const struct {
        int Width, Height;
        bool Draw;
    } cases[] = {{200, 120, true}, {1, 1, false}, {850, 503, true}};
    for (const auto& c : cases) {
        TMetafile metafile;
        metafile.SetWidth(c.Width);
        metafile.SetHeight(c.Height);
        if (c.Draw) {
            TMetafileCanvas canvas(&metafile, nullptr);
            Scene(&canvas);
        }
        const std::string b = MetafileBytes(metafile);
        const std::vector<Record> records = EmfRecords(b);
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(records.front().Type, 1u);
        EXPECT_EQ(records.back().Type, 14u);
        EXPECT_EQ(U32(b, 4), 108u);
        // Bounds in pixels and frame in hundredths of a millimetre at 96 pixels per inch, inclusive.
        EXPECT_EQ(I32(b, 8), 0);
        // For 200 by 120 the bounds end at 199 and 119; the frame is about 200 × 2540 / 96 ≈ 5292
        // hundredths of a millimetre wide, stored as one less.
        EXPECT_EQ(I32(b, 16), c.Width - 1);
        EXPECT_EQ(I32(b, 20), c.Height - 1);
        EXPECT_NEAR(I32(b, 32) + 1, c.Width * 2540.0 / 96, 1.0);
        EXPECT_NEAR(I32(b, 36) + 1, c.Height * 2540.0 / 96, 1.0);
        EXPECT_EQ(b.substr(40, 4), " EMF");
        EXPECT_EQ(U32(b, 44), 0x10000u);
        EXPECT_EQ(U32(b, 48), b.size());
        EXPECT_EQ(U32(b, 52), records.size());
        // The reference device's pixels and millimetres agree with 96 pixels per inch.
        EXPECT_NEAR(I32(b, 72) * 25.4 / 96, I32(b, 80), 0.5);
        EXPECT_NEAR(I32(b, 76) * 25.4 / 96, I32(b, 84), 0.5);
        EXPECT_EQ(I32(b, 100), I32(b, 80) * 1000);
        // The handle count covers every object the records make.
        unsigned highest = 0;
        // For each record of the listed types, the value at its data position is read; the
        // header's count at offset 56 must be one above the largest of them.
        for (const Record& r : records)
            if (r.Type == 38 || r.Type == 39 || r.Type == 82 || r.Type == 94 || r.Type == 95)
                highest = std::max(highest, U32(b, r.At));
        EXPECT_EQ(U16(b, 56), highest + 1);
        if (!c.Draw) {
            EXPECT_EQ(records.size(), 3u); // header, text alignment, end
        }
    }
}

TEST(ExportMetafile, OldFormatFileHasAPlaceableHeaderWithItsSize)
{
    TMetafile metafile;
    metafile.SetWidth(200);
    metafile.SetHeight(120);
    metafile.SetEnhanced(false);
    {
        TMetafileCanvas canvas(&metafile, nullptr);
        Scene(&canvas);
    }
    const std::string b = MetafileBytes(metafile);
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(U32(b, 0), 0x9AC6CDD7u);
    EXPECT_EQ(I16(b, 6), 0);
    EXPECT_EQ(I16(b, 8), 0);
    // The header's box runs from 0,0 to 200,120.
    EXPECT_EQ(I16(b, 10), 200);
    EXPECT_EQ(I16(b, 12), 120);
    EXPECT_EQ(U16(b, 14), 96u);
    // The checksum at byte 20 is the XOR of the ten 16-bit words before it.
    unsigned checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= U16(b, 2 * i);
    EXPECT_EQ(U16(b, 20), checksum);
    // The standard header: in memory, nine words, version 3, the size in words, the largest record.
    EXPECT_EQ(U16(b, 22), 1u);
    EXPECT_EQ(U16(b, 24), 9u);
    EXPECT_EQ(U16(b, 26), 0x0300u);
    // The size in words counts everything after the 22-byte header that comes first.
    EXPECT_EQ(U32(b, 28) * 2, b.size() - 22);
    const std::vector<Record> records = WmfRecords(b);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Type, 0u);
    std::size_t largest = 0;
    for (const Record& r : records)
        largest = std::max(largest, (r.Size + 6) / 2);
    EXPECT_EQ(U32(b, 34), largest);
    // The object table is as large as the most objects alive at once.
    int alive = 0, most = 0;
    // Records of the four listed types each add a live object and the deleting type removes one;
    // the table size at offset 32 must equal the highest count reached.
    for (const Record& r : records) {
        if (r.Type == 0x02FA || r.Type == 0x02FB || r.Type == 0x02FC || r.Type == 0x0142)
            most = std::max(most, ++alive);
        if (r.Type == 0x01F0)
            --alive;
    }
    EXPECT_EQ(static_cast<int>(U16(b, 32)), most);
}

// --- The metafile format on a chart ------------------------------------------------------------

TEST_F(ExportTest, MetafileOfAChartLooksLikeItsBitmapAndKeepsItsTexts)
{
    // With the legend on and a gradient, the reference is detailed, and the metafile must still
    // match it within 100 pixels.
    chart->Legend()->SetVisible(true);
    UseGradient();
    auto reference = Reference();
    for (bool enhanced : {true, false}) {
        TEMFExportFormat format;
        format.Panel = chart;
        if (!enhanced) {
            // Asking for the entry after the format's first filter index switches it to the old
            // metafile form.
            ASSERT_TRUE(format.WantsFilterIndex(format.FileFilterIndex() + 1));
        }
        const std::string file = TempName("chart", enhanced ? ".emf" : ".wmf");
        format.SaveToFile(file.c_str());
        const std::string b = ReadFile(file);
        std::remove(file.c_str());
        if (enhanced)
            EXPECT_EQ(b.substr(40, 4), " EMF");
        else
            EXPECT_EQ(U32(b, 0), 0x9AC6CDD7u);
        TBitmap played;
        const Playback playback = enhanced ? PlayEmf(b, played) : PlayWmf(b, played);
        // Playback happens at the panel's size, 400 by 250.
        ASSERT_EQ(played.Width(), 400);
        ASSERT_EQ(played.Height(), 250);
        EXPECT_LE(Differences(*reference, played), 100) << (enhanced ? "EMF" : "WMF");
        auto has = [&](const std::string& text) {
            return std::find(playback.Texts.begin(), playback.Texts.end(), text) != playback.Texts.end();
        };
        // Texts are written as text records, so the chart's label strings appear in playback.
        EXPECT_TRUE(has("Export"));
        EXPECT_TRUE(has("10"));
        EXPECT_TRUE(has("7,5"));
    }
}

} // namespace
