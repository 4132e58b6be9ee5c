/*
 * Tests of series marks: their defaults and settings, the positions list that records each mark's
 * box, the anti-overlap step that shifts a new box off earlier ones, the binary "Items" block that
 * stores per-mark styling, and the drawing of one mark. Helpers in the anonymous namespace build
 * positions, strip frame and shadow, and pass the Items block through a memory stream as a byte
 * string. Drawing tests use the ShapePanelTest fixture, whose canvas records each text and line
 * call and whose pixels can be read back.
 */
#include "ShapesFixture.h"

#include <functional>

namespace {
// Builds a position whose box starts at (left, top) with the given size. The arrow tip sits at the
// middle of the bottom edge and the arrow start 10 pixels below it, e.g. Box(0, 100, 40, 20) gives
// tip (20, 120) and start (20, 130). The callout, clipping and anti-overlap tests compare against
// this layout, so changing it changes their expected numbers.
TSeriesMarkPosition Box(int left, int top, int width, int height)
{
    TSeriesMarkPosition p;
    p.BoxTopLeft = TPoint(left, top);
    p.BoxWidth = width;
    p.BoxHeight = height;
    p.ArrowStart = TPoint(left + width / 2, top + height + 10);
    p.ArrowTip = TPoint(left + width / 2, top + height);
    return p;
}

// Marks whose boxes cover exactly their bounds: no frame, no shadow.
void PlainBoxes(TSeriesMarks& marks)
{
    marks.Frame()->Hide();
    // A shadow of size zero adds nothing to the area a box covers, which the anti-overlap tests
    // rely on.
    marks.Shadow()->SetSize(0);
}

// The bytes of the "Items" block of marks.
std::string ItemsBlock(TSeriesMarks& marks)
{
    TMemoryStream stream;
    marks.WriteItems(&stream);
    // The string is built from pointer and length, so zero bytes inside the block are kept.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Feeds the given bytes to ReadItems through a fresh stream, so the reader sees exactly these
// bytes and nothing else; an empty string gives an empty stream, which is the "empty" damaged
// case.
void ReadBlock(TSeriesMarks& marks, const std::string& bytes)
{
    TMemoryStream stream;
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Writing leaves the position at the end; without the rewind ReadItems would start past the
    // data.
    stream.SetPosition(0);
    marks.ReadItems(&stream);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Settings.

TEST(SeriesMarks, DefaultsOfNewMarks)
{
    TSeriesMarks marks;
    EXPECT_FALSE(marks.Visible());
    EXPECT_EQ(marks.Style(), smsLabel);
    EXPECT_EQ(marks.DrawEvery(), 1);
    EXPECT_EQ(marks.Color(), clInfoBk);
    EXPECT_EQ(marks.BackColor(), clInfoBk);
    EXPECT_EQ(marks.Shadow()->Color(), clGray);
    EXPECT_EQ(marks.Shadow()->GetSize(), 1);
    EXPECT_EQ(marks.Callout(), nullptr);
    EXPECT_EQ(marks.Symbol(), nullptr);
    // The gradient is the marks' own subclass, which is where the right-to-left, silver-to-white
    // defaults come from.
    EXPECT_TRUE(marks.GetGradient()->Is<TSeriesMarksGradient>());
    EXPECT_EQ(marks.GetGradient()->Direction(), gdRightLeft);
    EXPECT_EQ(marks.GetGradient()->StartColor(), clSilver);
    EXPECT_EQ(marks.GetGradient()->EndColor(), clWhite);
    // An untouched marks object writes none of its defaults.
    TSeriesMarks fresh;
    // WritesProperty reports whether streaming would emit the named property; nested names such as
    // "Shadow.Color" are checked too, and "Callout.Length" must not appear even though the callout
    // can be created later on demand.
    for (const char* name : {"Color", "Shadow.Color", "Shadow.HorizSize", "Style", "DrawEvery", "Visible",
             "Callout.Length", "Items", "BackColor", "Arrow.Color", "ArrowLength"})
        EXPECT_FALSE(WritesProperty(&fresh, name)) << name;
}

// SetDrawEvery stores values below 1 as 1, so 0 and -4 both read back as 1 and the step through
// marks is never zero or negative.
TEST(SeriesMarks, DrawEveryIsAtLeastOne)
{
    struct Case {
        int given;
        int stored;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-4, 1}};
    for (const Case& c : cases) {
        TSeriesMarks marks;
        marks.SetDrawEvery(c.given);
        EXPECT_EQ(marks.DrawEvery(), c.stored) << c.given;
    }
}

TEST(SeriesMarks, CalloutAndSymbolAreCreatedOnFirstUse)
{
    TSeriesMarks marks;
    // Callout() was null by default; reading the arrow length creates the callout, with length 8
    // and not visible.
    EXPECT_EQ(marks.GetArrowLength(), 8);
    ASSERT_NE(marks.Callout(), nullptr);
    EXPECT_FALSE(marks.Callout()->Visible());
    EXPECT_EQ(marks.GetArrowPen()->Color(), clWhite);
    // The arrow length is kept in the callout, so setting one changes the other.
    marks.SetArrowLength(20);
    EXPECT_EQ(marks.Callout()->Length(), 20);
    // Dropping the callout makes Callout() null again; the getters would create a new one.
    marks.SetCallout(nullptr);
    EXPECT_EQ(marks.Callout(), nullptr);

    // GetSymbol creates the symbol on first use in the same way as the callout getters.
    TSeriesMarksSymbol* symbol = marks.GetSymbol();
    EXPECT_FALSE(symbol->Visible());
    EXPECT_FALSE(symbol->ShouldDraw());
    EXPECT_EQ(symbol->Shadow()->GetSize(), 1);
    symbol->SetVisible(true);
    EXPECT_TRUE(symbol->ShouldDraw());
    symbol->SetTransparent(true);
    // ShouldDraw needs the symbol visible and not transparent; either one alone switches drawing
    // off.
    EXPECT_FALSE(symbol->ShouldDraw());
}

TEST(SeriesMarks, AssignCopiesSettingsAndItems)
{
    TSeriesMarks source;
    source.SetAngle(90);
    source.SetClip(true);
    source.SetDrawEvery(4);
    source.SetStyle(smsValue);
    source.SetMultiLine(true);
    source.SetArrowLength(12);
    source.GetSymbol()->SetVisible(true);
    source.GetItem(2)->SetColor(clRed);
    source.SetColor(clYellow);

    TSeriesMarks target;
    // The target's list has six entries before Assign and three after it, so the items are
    // replaced by the source's, not merged.
    target.GetItem(5)->SetColor(clBlue);
    target.Assign(&source);
    EXPECT_EQ(target.Angle(), 90);
    EXPECT_TRUE(target.Clip());
    EXPECT_EQ(target.DrawEvery(), 4);
    EXPECT_EQ(target.Style(), smsValue);
    EXPECT_TRUE(target.MultiLine());
    EXPECT_EQ(target.GetArrowLength(), 12);
    ASSERT_NE(target.Symbol(), nullptr);
    EXPECT_TRUE(target.Symbol()->Visible());
    EXPECT_EQ(target.Color(), clYellow);
    EXPECT_EQ(target.Items().Count(), 3);
    EXPECT_EQ(target.Items().Item(2)->Color(), clRed);
    // GetItem(2) on the source padded entries 0 and 1 with nulls, and the copy keeps those gaps.
    EXPECT_EQ(target.Items().Item(0), nullptr);
}

TEST(SeriesMarks, MarkItemIsTheMarksBeyondTheItems)
{
    TSeriesMarks marks;
    // MarkItem returns the styling for a mark: its own item if one exists, otherwise the marks
    // object itself.
    EXPECT_EQ(marks.MarkItem(0), &marks);
    TMarksItem* item = marks.GetItem(1);
    EXPECT_EQ(item->Color(), clInfoBk);
    EXPECT_EQ(item->Shadow()->GetSize(), 1);
    EXPECT_EQ(marks.MarkItem(1), item);
    EXPECT_EQ(marks.MarkItem(2), &marks);
    // Indices past the list and negative ones fall back to the marks object rather than throwing.
    EXPECT_EQ(marks.MarkItem(-1), &marks);
    // An empty entry within the list gets an item of its own.
    EXPECT_EQ(marks.Items().Item(0), nullptr);
    // Unlike a past-the-end index, a null slot inside the list is filled with a new item by this
    // call, so MarkItem can grow the list's contents.
    TRirCustomShape* first = marks.MarkItem(0);
    EXPECT_NE(first, &marks);
    EXPECT_EQ(marks.Items().Item(0), first);
    // GetItem, by contrast, rejects a negative index with EListError.
    EXPECT_THROW(marks.GetItem(-1), EListError);
}

TEST(SeriesMarks, ClearKeepsItemsThatAStreamSupplied)
{
    TSeriesMarks marks;
    marks.Positions().Put(0, Box(0, 0, 10, 10));
    // This item was created in code, so the Clear below removes it along with the positions.
    marks.GetItem(0);
    marks.Clear();
    EXPECT_EQ(marks.Positions().Count(), 0);
    EXPECT_EQ(marks.Items().Count(), 0);

    TSeriesMarks source;
    source.GetItem(1)->SetColor(clRed);
    // Reading a block sets ItemsLoaded, and Clear then keeps the two items it supplied while still
    // emptying the positions.
    ReadBlock(marks, ItemsBlock(source));
    marks.Positions().Put(0, Box(0, 0, 10, 10));
    marks.Clear();
    EXPECT_EQ(marks.Positions().Count(), 0);
    EXPECT_EQ(marks.Items().Count(), 2);
    EXPECT_TRUE(marks.Items().ItemsLoaded);
}

// ---------------------------------------------------------------------------------------------------
// Positions.

TEST(SeriesMarksPositions, PutPadsAndMarksUserPlaced)
{
    TSeriesMarksPositions positions;
    EXPECT_FALSE(positions.ExistCustom());
    // Put pads the list with null entries up to the index, so Count becomes 4 here.
    positions.Put(3, Box(1, 2, 3, 4));
    EXPECT_EQ(positions.Count(), 4);
    EXPECT_EQ(positions.Get(0), nullptr);
    EXPECT_EQ(positions.Get(4), nullptr);
    EXPECT_EQ(positions.Get(-1), nullptr);
    ASSERT_NE(positions.Get(3), nullptr);
    EXPECT_TRUE(positions.Get(3)->UserPlaced);
    // Bounds come from top-left and size: (1, 2) with width 3 and height 4 gives right 4 and
    // bottom 6.
    EXPECT_EQ(positions.Get(3)->Bounds(), TRect(1, 2, 4, 6));
    EXPECT_TRUE(positions.ExistCustom());
    // Automatic clears UserPlaced; the null entry 0 and the out-of-range 99 are ignored without
    // throwing.
    positions.Automatic(3);
    positions.Automatic(0);
    positions.Automatic(99);
    // ExistCustom is true only while some entry is still user-placed.
    EXPECT_FALSE(positions.ExistCustom());
    EXPECT_THROW(positions.Put(-1, Box(0, 0, 1, 1)), EListError);
}

TEST(SeriesMarksPositions, UserPlacedPositionWinsUntilMadeAutomatic)
{
    TSeriesMarks marks;
    TSeriesMarkPosition placed = Box(100, 10, 30, 12);
    marks.Positions().Put(2, placed);

    TSeriesMarkPosition automatic = Box(50, 60, 30, 12);
    TSeriesMarkPosition* p = &automatic;
    // With a user-placed entry stored, p afterwards reads the stored box and arrow, not the
    // automatic place the series computed.
    marks.UsePosition(2, p);
    EXPECT_EQ(p->BoxTopLeft, TPoint(100, 10));
    EXPECT_EQ(p->ArrowStart, placed.ArrowStart);

    // With KeepArrowStart the arrow still starts at the point the series computed.
    placed.KeepArrowStart = true;
    marks.Positions().Put(2, placed);
    automatic = Box(50, 60, 30, 12);
    // The same call again, but with KeepArrowStart the stored box is used while the arrow start
    // comes from the automatic place.
    marks.UsePosition(2, p);
    EXPECT_EQ(p->BoxTopLeft, TPoint(100, 10));
    EXPECT_EQ(p->ArrowStart, Box(50, 60, 30, 12).ArrowStart);

    // Made automatic, the stored entry follows the automatic place.
    marks.ResetPositions();
    automatic = Box(50, 60, 30, 12);
    // After ResetPositions the stored entry is automatic, so the call goes the other way: the
    // computed place overwrites the stored entry.
    marks.UsePosition(2, p);
    EXPECT_EQ(p->BoxTopLeft, TPoint(50, 60));
    EXPECT_EQ(marks.Positions().Get(2)->BoxTopLeft, TPoint(50, 60));
    EXPECT_FALSE(marks.Positions().Get(2)->UserPlaced);

    // A new index gets an automatic entry.
    TSeriesMarkPosition other = Box(5, 5, 5, 5);
    TSeriesMarkPosition* q = &other;
    // Index 6 lies past the list, so a new automatic entry is added; 4 and 5 stay null padding.
    marks.UsePosition(6, q);
    ASSERT_NE(marks.Positions().Get(6), nullptr);
    EXPECT_EQ(marks.Positions().Get(6)->BoxTopLeft, TPoint(5, 5));
    EXPECT_EQ(marks.Positions().Get(4), nullptr);
}

TEST(SeriesMarksPositions, ClickedAnswersOnlyEveryNthBox)
{
    TSeriesMarks marks;
    marks.SetDrawEvery(3);
    for (int i = 0; i < 7; ++i)
        marks.Positions().Put(i, Box(i * 20, 0, 10, 10));
    struct Case {
        TPoint at;
        int index;
    } cases[] = {{{5, 5}, 0}, {{25, 5}, -1}, {{45, 5}, -1}, {{65, 5}, 3}, {{60, 0}, 3}, {{70, 10}, 3},
        {{71, 5}, -1}, {{125, 5}, 6}, {{200, 5}, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(marks.Clicked(c.at.X, c.at.Y), c.index) << c.at.X << "," << c.at.Y;
}

TEST(SeriesMarksPositions, ArrowLengthLiftsTheBoxAndTheArrowTip)
{
    TSeriesMarks marks;
    TSeriesMarkPosition p = Box(10, 100, 20, 10);
    marks.ApplyArrowLength(&p);
    // By default there is no callout, and ApplyArrowLength then leaves the position unchanged.
    EXPECT_EQ(p.BoxTopLeft, TPoint(10, 100)) << "no callout, no move";

    // GetCallout creates the callout so that a distance can be set.
    marks.GetCallout()->SetDistance(2);
    marks.SetArrowLength(8);
    const TSeriesMarkPosition before = p;
    marks.ApplyArrowLength(&p);
    // Box and tip rise by length plus distance, 8 + 2 = 10, while the arrow start rises by the
    // distance alone, 2.
    EXPECT_EQ(p.BoxTopLeft.Y, before.BoxTopLeft.Y - 10);
    EXPECT_EQ(p.ArrowTip.Y, before.ArrowTip.Y - 10);
    EXPECT_EQ(p.ArrowStart.Y, before.ArrowStart.Y - 2);
    EXPECT_EQ(p.BoxTopLeft.X, before.BoxTopLeft.X);
}

// ---------------------------------------------------------------------------------------------------
// Anti-overlap.

TEST(SeriesMarksAntiOverlap, MovesOffEarlierMarks)
{
    struct Case {
        const char* name;
        std::vector<TSeriesMarkPosition> earlier; // points 0, 1, ...
        TSeriesMarkPosition placed;
        int expectedTop;
    } cases[] = {
        {"earlier below, 5 pixels", {Box(0, 100, 40, 20)}, Box(10, 85, 40, 20), 80},
        {"earlier above, 5 pixels", {Box(0, 100, 40, 20)}, Box(10, 115, 40, 20), 120},
        {"touching edges", {Box(0, 100, 40, 20)}, Box(10, 80, 40, 20), 80},
        {"beside", {Box(0, 100, 40, 20)}, Box(40, 90, 40, 20), 90},
        // Both comparisons use the place before any move: up 5 off the lower one, down 5 off the
        // upper one.
        {"between two", {Box(0, 100, 40, 20), Box(0, 70, 40, 20)}, Box(10, 85, 40, 20), 85},
    };
    for (const Case& c : cases) {
        TSeriesMarks marks;
        PlainBoxes(marks);
        for (std::size_t j = 0; j < c.earlier.size(); ++j)
            marks.Positions().Put(static_cast<int>(j), c.earlier[j]);
        TSeriesMarkPosition p = c.placed;
        // Passing the count of earlier entries as the index compares the new mark with every one
        // of them.
        const int index = static_cast<int>(c.earlier.size());
        marks.AntiOverlap(0, index, &p);
        EXPECT_EQ(p.BoxTopLeft.Y, c.expectedTop) << c.name;
        // The arrow tip moves with the box by the same amount, while the arrow start stays on the
        // point.
        EXPECT_EQ(p.ArrowTip.Y - c.placed.ArrowTip.Y, c.expectedTop - c.placed.BoxTopLeft.Y) << c.name;
        EXPECT_EQ(p.ArrowStart, c.placed.ArrowStart) << c.name;
    }
}

TEST(SeriesMarksAntiOverlap, SkipsEmptyEntriesAndPointsBeforeFirst)
{
    TSeriesMarks marks;
    PlainBoxes(marks);
    marks.Positions().Put(1, Box(0, 100, 40, 20));
    TSeriesMarkPosition p = Box(10, 85, 40, 20);
    // Only entries from index 2 up are checked, and entry 2 is null, so the overlapping entry 1 is
    // skipped.
    marks.AntiOverlap(2, 3, &p);
    EXPECT_EQ(p.BoxTopLeft.Y, 85);
    marks.AntiOverlap(0, 3, &p);
    // Starting from 0, the null entry 0 is passed over and entry 1 pushes the box up 5, as in the
    // first anti-overlap case.
    EXPECT_EQ(p.BoxTopLeft.Y, 80);
}

TEST(SeriesMarksAntiOverlap, FrameAndShadowWidenTheCoveredArea)
{
    TSeriesMarks marks;
    marks.Frame()->SetWidth(1);
    marks.Shadow()->SetSize(2);
    marks.Positions().Put(0, Box(0, 100, 40, 20));
    // One pixel apart, the box (79..98) reaches 101 with frame (1) and shadow (2): up by 2.
    TSeriesMarkPosition p = Box(10, 79, 40, 20);
    marks.AntiOverlap(0, 1, &p);
    EXPECT_EQ(p.BoxTopLeft.Y, 77);
    // A shadow to the upper left widens the box up and to the left instead.
    TSeriesMarks left;
    PlainBoxes(left);
    // Negative shadow sizes put the shadow to the upper left, so it widens each box upward by 4
    // instead of downward.
    left.Shadow()->SetHorizSize(-4);
    left.Shadow()->SetVertSize(-4);
    left.Positions().Put(0, Box(0, 100, 40, 20));
    TSeriesMarkPosition q = Box(10, 122, 40, 20);
    left.AntiOverlap(0, 1, &q);
    // The earlier box's area now starts at 96, and q's starts at 118 while the earlier one ends at
    // 120: an overlap of 2, so q moves down 2 to 124.
    EXPECT_EQ(q.BoxTopLeft.Y, 124);
}

// ---------------------------------------------------------------------------------------------------
// The "Items" block.

TEST(SeriesMarksItems, NoItemsWriteNoBlock)
{
    TSeriesMarks marks;
    EXPECT_FALSE(WritesProperty(&marks, "Items"));
    // A single default item is enough for the block to be written.
    marks.GetItem(0);
    EXPECT_TRUE(WritesProperty(&marks, "Items"));
}

TEST(SeriesMarksItems, BlockRoundTripsIntoEqualItems)
{
    TSeriesMarks source;
    TMarksItem* styled = source.GetItem(2);
    styled->SetColor(clRed);
    styled->SetShapeStyle(fosRoundRectangle);
    styled->SetTransparent(true);
    styled->SetBevel(bvRaised);
    styled->Font()->SetColor(clBlue);
    styled->Shadow()->SetSize(4);
    styled->GetGradient()->SetVisible(true);
    styled->SetTransparency(25);

    const std::string bytes = ItemsBlock(source);
    // 32-bit little-endian count first, then one list per item, each ending with its marker.
    ASSERT_GE(bytes.size(), 4u + 3 * 2);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    // The first item's list starts right after the count, and the last byte closes the final list.
    EXPECT_EQ(bytes[4], static_cast<char>(vaList));
    EXPECT_EQ(bytes.back(), static_cast<char>(vaNull));
    // Items 0 and 1 were created to be written, with nothing to say.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\x00\x01\x00", 4));

    TSeriesMarks target;
    ReadBlock(target, bytes);
    // Reading a block sets ItemsLoaded, which Clear checks before keeping the items.
    EXPECT_TRUE(target.Items().ItemsLoaded);
    ASSERT_EQ(target.Items().Count(), 3);
    TMarksItem* read = target.Items().Item(2);
    EXPECT_EQ(read->Color(), clRed);
    EXPECT_EQ(read->ShapeStyle(), fosRoundRectangle);
    EXPECT_TRUE(read->Transparent());
    EXPECT_EQ(read->Bevel(), bvRaised);
    EXPECT_EQ(read->Font()->Color(), clBlue);
    EXPECT_EQ(read->Shadow()->GetSize(), 4);
    ASSERT_NE(read->Gradient(), nullptr);
    EXPECT_TRUE(read->Gradient()->Visible());
    EXPECT_EQ(read->Transparency(), 25);
    // An item that was written empty reads back with the default colour.
    EXPECT_EQ(target.Items().Item(0)->Color(), clInfoBk);
    // The same bytes come out again.
    EXPECT_EQ(ItemsBlock(target), bytes);
}

TEST(SeriesMarksItems, BlockThroughTheMarksStream)
{
    TSeriesMarks source;
    source.GetItem(1)->SetColor(clLime);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        // The Items block travels inside the marks' ordinary property list, so TReader must hand
        // it to the marks' own reading.
        writer.WriteProperties(&source);
        // ReadPropertyList expects the list to be closed by this end marker.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TSeriesMarks target;
    TReader reader(&stream);
    reader.ReadPropertyList(&target);
    ASSERT_EQ(target.Items().Count(), 2);
    EXPECT_EQ(target.Items().Item(1)->Color(), clLime);
}

TEST(SeriesMarksItems, DamagedBlocksAreRefusedAndChangeNothing)
{
    TSeriesMarks good;
    good.GetItem(1)->SetColor(clRed);
    const std::string valid = ItemsBlock(good);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short count", std::string("\x01\x00\x00", 3)},
        {"negative count", std::string("\xFF\xFF\xFF\xFF", 4)},
        {"count beyond the bytes", std::string("\x00\x00\x00\x10\x01\x00", 6)},
        {"count one too many", std::string("\x03\x00\x00\x00", 4) + valid.substr(4)},
        {"list without end", valid.substr(0, valid.size() - 1)},
        {"bytes after the lists", valid + std::string("\x00\x00", 2)},
        {"no list marker", std::string("\x01\x00\x00\x00\x05\x00", 6)},
        {"unknown property", std::string("\x01\x00\x00\x00\x01\x04Nope\x02\x01\x00", 13)},
        {"huge count", std::string("\xFF\xFF\xFF\x7F", 4) + std::string(64, '\x00')},
    };
    for (const Case& c : cases) {
        TSeriesMarks marks;
        marks.GetItem(0)->SetColor(clBlue);
        // Every damaged case throws ChartException and leaves the marks as before: one blue item
        // and ItemsLoaded still false, so a failed read changes nothing.
        EXPECT_THROW(ReadBlock(marks, c.bytes), ChartException) << c.name;
        EXPECT_EQ(marks.Items().Count(), 1) << c.name;
        EXPECT_EQ(marks.Items().Item(0)->Color(), clBlue) << c.name;
        EXPECT_FALSE(marks.Items().ItemsLoaded) << c.name;
    }
    // A count of zero is a valid, empty block.
    TSeriesMarks empty;
    ReadBlock(empty, std::string("\x00\x00\x00\x00", 4));
    EXPECT_EQ(empty.Items().Count(), 0);
    // A zero count reads without error and leaves ItemsLoaded unset.
    EXPECT_FALSE(empty.Items().ItemsLoaded);
}

// ---------------------------------------------------------------------------------------------------
// Drawing one mark.

using SeriesMarksDrawing = ShapePanelTest;

TEST_F(SeriesMarksDrawing, SecondLineIsOneFontHeightBelowTheFirst)
{
    ShapeCanvas& c = OpenPanel(200, 100);
    TSeriesMarks marks;
    marks.SetParent(panel);
    TSeriesMarkPosition p = Box(50, 20, 60, 40);
    // The text is split at RirLineSeparator, and each line is drawn by its own text call.
    marks.InternalDraw(0, clRed, AnsiString("One") + RirLineSeparator + "Two", &p);
    ASSERT_EQ(c.Texts.size(), 2u);
    EXPECT_EQ(c.Texts[0].St, "One");
    EXPECT_EQ(c.Texts[1].St, "Two");
    EXPECT_EQ(c.Texts[0].X, c.Texts[1].X);
    EXPECT_EQ(c.Texts[1].Y - c.Texts[0].Y, c.GetFontHeight());
    // Centred in the box less 2 pixels at the left; below the top by the frame width.
    EXPECT_EQ(c.Texts[0].X, (52 + 110) / 2);
    EXPECT_EQ(c.Texts[0].Y, 20 + 1);
    // The box itself, in the marks' colour.
    EXPECT_EQ(Pixel(55, 25), ColorToRGB(clInfoBk));
}

TEST_F(SeriesMarksDrawing, UserPlacedMarkIsDrawnWhereItWasPlaced)
{
    OpenPanel(200, 100);
    TSeriesMarks marks;
    marks.SetParent(panel);
    PlainBoxes(marks);
    marks.SetColor(clRed);
    marks.Positions().Put(0, Box(120, 50, 30, 20));
    TSeriesMarkPosition p = Box(10, 10, 30, 20);
    // The stored user-placed box at (120, 50) replaces p, so the fill lands there and the computed
    // place stays background white.
    marks.InternalDraw(0, clBlue, "x", &p);
    EXPECT_EQ(Pixel(130, 60), clRed);
    EXPECT_EQ(Pixel(20, 12), clWhite);
}

TEST_F(SeriesMarksDrawing, TransparentMarkDrawsOnlyItsText)
{
    ShapeCanvas& c = OpenPanel(200, 100);
    TSeriesMarks marks;
    marks.SetParent(panel);
    marks.SetTransparent(true);
    TSeriesMarkPosition p = Box(50, 20, 60, 40);
    marks.InternalDraw(0, clRed, "x", &p);
    // With the marks transparent no fill is drawn inside the box, yet the text still gets its one
    // call.
    EXPECT_EQ(Pixel(55, 25), clWhite);
    EXPECT_EQ(c.Texts.size(), 1u);
}

TEST_F(SeriesMarksDrawing, CalloutLineJoinsPointAndBox)
{
    ShapeCanvas& c = OpenPanel(200, 100);
    TSeriesMarks marks;
    marks.SetParent(panel);
    marks.GetArrowPen()->SetColor(clGreen);
    TSeriesMarkPosition p = Box(50, 20, 60, 20);
    marks.InternalDraw(0, clRed, "x", &p);
    // Box(50, 20, 60, 20) gives start (80, 50) and tip (80, 40); one line joins them in the arrow
    // pen's colour, so (80, 45) is green.
    ASSERT_EQ(c.Lines.size(), 1u);
    EXPECT_EQ(c.Lines[0].first, p.ArrowStart);
    EXPECT_EQ(c.Lines[0].second, p.ArrowTip);
    EXPECT_EQ(Pixel(80, 45), clGreen);
}

TEST_F(SeriesMarksDrawing, SymbolTakesThePointColourAndMovesTheText)
{
    ShapeCanvas& c = OpenPanel(200, 100);
    TSeriesMarks marks;
    marks.SetParent(panel);
    marks.GetSymbol()->SetVisible(true);
    TSeriesMarkPosition p = Box(50, 20, 80, 30);
    marks.InternalDraw(0, clRed, "x", &p);
    const int f = c.GetFontHeight();
    // Symbol bounds start at (54, 23) from the box's corner (50, 20) and end at 50 + f - 1 and 20
    // + f - 2, where f is the font height.
    EXPECT_EQ(marks.Symbol()->ShapeBounds, TRect(54, 23, 50 + f - 1, 20 + f - 2));
    EXPECT_EQ(marks.Symbol()->Color(), clRed);
    EXPECT_EQ(Pixel(56, 25), clRed);
    ASSERT_EQ(c.Texts.size(), 1u);
    const int left = 52 + marks.Symbol()->GetWidth() + 4;
    // Text is centred between 52 plus the symbol width plus 4 and the box's right edge 130.
    EXPECT_EQ(c.Texts[0].X, (left + 130) / 2);
}

TEST_F(SeriesMarksDrawing, ClippedMarkMovesInsideTheChartRectangle)
{
    // Plot from (20, 20) to (180, 80); boxes 30 x 20.
    struct Case {
        const char* name;
        int left, top;
        bool clip;
        int angle;
        TPoint drawnAt;
    } cases[] = {
        {"inside", 60, 40, true, 0, {60, 40}},
        {"past the right edge", 165, 40, true, 0, {150, 40}},
        {"past the left edge", 5, 40, true, 0, {20, 40}},
        {"above the top", 60, 2, true, 0, {60, 20}},
        {"below the bottom", 60, 75, true, 0, {60, 60}},
        {"beyond the top right corner", 175, -10, true, 0, {150, 20}},
        {"not clipped", 175, -10, false, 0, {175, -10}},
        {"turned", 175, -10, true, 90, {175, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPanel(200, 100);
        panel->ChartRect = TRect(20, 20, 180, 80);
        TSeriesMarks marks;
        marks.SetParent(panel);
        PlainBoxes(marks);
        marks.SetClip(c.clip);
        marks.SetAngle(c.angle);
        TSeriesMarkPosition p = Box(c.left, c.top, 30, 20);
        const TPoint tip = p.ArrowTip;
        marks.InternalDraw(0, clRed, "x", &p);
        EXPECT_EQ(p.BoxTopLeft, c.drawnAt);
        // The point stays what the mark tells of; a click finds the mark where it is drawn.
        EXPECT_EQ(p.ArrowTip, tip);
        ASSERT_NE(marks.Positions().Get(0), nullptr);
        // The stored entry follows the drawn place, while the arrow tip stays on the point.
        EXPECT_EQ(marks.Positions().Get(0)->BoxTopLeft, c.drawnAt);
    }
    // A mark the user placed past the edge stays there.
    OpenPanel(200, 100);
    panel->ChartRect = TRect(20, 20, 180, 80);
    TSeriesMarks marks;
    marks.SetParent(panel);
    marks.SetClip(true);
    marks.Positions().Put(0, Box(170, 0, 30, 20));
    TSeriesMarkPosition p = Box(60, 40, 30, 20);
    marks.InternalDraw(0, clRed, "x", &p);
    // A user-placed box is not moved by clipping, even when it lies past the edge.
    EXPECT_EQ(p.BoxTopLeft, TPoint(170, 0));
}
