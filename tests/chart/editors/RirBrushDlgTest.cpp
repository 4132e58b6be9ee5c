/*
 * Drives the chart brush dialog through scripted modal runs and checks how its list rows, picture
 * button and colour button write into a title's brush. Each dialog test resets the brush with
 * Brush() and registers ModalScript handlers for the brush dialog and for any open or colour
 * dialog it raises, in the order they will appear. It then calls EditChartBrush; its return value
 * and the brush afterwards show whether the changes were kept or restored. The pattern bitmaps
 * from GetRirBrush are read back row by row with PatternRow and compared bit for bit.
 */
#include "EditorsFixture.h"

#include "platform/forms/ExtCtrls.h"

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Fixture whose helpers put the title brush in a known state and act on the dialog's style list.
class BrushDialog : public EditorsTest {
protected:
    // Puts the title brush back to cross style, yellow and no picture, then takes the pending
    // invalidations so later counts start from here; the tests compare against exactly these
    // values.
    TChartBrush* Brush()
    {
        TChartBrush* brush = chart->Title()->Brush();
        brush->SetStyle(bsCross);
        brush->SetColor(clYellow);
        brush->SetImage(nullptr);
        TakeInvalidations();
        return brush;
    }
    static bool HasImage(TChartBrush* brush)
    {
        // The checks run in this order so a missing picture or graphic stops before Empty() is
        // called; a picture holding an empty graphic counts as no image.
        return brush->Image() && brush->Image()->Graphic() && !brush->Image()->Graphic()->Empty();
    }
    static void ClickRow(TBrushDialog* d, int row)
    {
        // Setting the index is not relied on to run the handler, so LStyleClick is called
        // directly, as a click on that row would call it.
        d->LStyle->SetItemIndex(row);
        d->LStyleClick(d->LStyle);
    }
};

// The 16-bit row y of a one-bit pattern: bit 15 is the leftmost pixel, set for white.
unsigned PatternRow(TBitmap& bitmap, int y)
{
    unsigned bits = 0;
    // Example: white only at x = 0 and x = 2 gives 0x8000 | 0x2000 = 0xA000; any other colour
    // leaves its bit clear.
    for (int x = 0; x < 16; ++x)
        if (ColorToRGB(bitmap.Canvas()->Pixel(x, y)) == clWhite)
            bits |= 0x8000u >> x;
    return bits;
}

} // namespace

TEST_F(BrushDialog, PatternResourcesHoldTheirBlocksFourTimes)
{
    // Each entry is one four-row block. Row y is compared with blocks[i][y % 4], so rows 0, 4, 8
    // and 12 all use the first value, and the block must repeat four times down the 16 rows.
    const unsigned blocks[12][4] = {
        {0xAAAA, 0x0000, 0xAAAA, 0x0000},
        {0x5555, 0xAAAA, 0x5555, 0xAAAA},
        {0xFFFF, 0xAAAA, 0xFFFF, 0xAAAA},
        {0xFFFF, 0xBBBB, 0xFFFF, 0xEEEE},
        {0x7777, 0xFFFF, 0xFFFF, 0xFFFF},
        {0xEFBE, 0xD75D, 0xBAEB, 0x7DF7},
        {0xBBBB, 0xBBBB, 0xBBBB, 0xBBBB},
        {0xFFFF, 0x0000, 0xFFFF, 0xFFFF},
        {0xDDDD, 0xEEEE, 0x7777, 0xBBBB},
        {0xBBBB, 0x7777, 0xEEEE, 0xDDDD},
        {0xBBBB, 0x0000, 0xBBBB, 0xBBBB},
        {0xBBBB, 0x5555, 0xEEEE, 0x5555},
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("RirBrush" + std::to_string(i + 1));
        TBitmap bitmap;
        GetRirBrush(i, &bitmap);
        ASSERT_EQ(bitmap.Width(), 16);
        ASSERT_EQ(bitmap.Height(), 16);
        // White is both the set bit in PatternRow and the transparent colour, so the set bits are
        // the see-through pixels.
        EXPECT_TRUE(bitmap.Transparent());
        EXPECT_EQ(bitmap.TransparentColor(), clWhite);
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(PatternRow(bitmap, y), blocks[i][y % 4]) << "row " << y;
    }
}

TEST_F(BrushDialog, RowsGiveStylesPatternsAndTextures)
{
    struct Case {
        int Row;
        const char* Name;
        int Size; // of the picture; 0: a style without picture
    };
    // Rows below 8 are brush styles whose row number equals the TBrushStyle value. From row 8 on,
    // each row loads a picture; in these cases it is 16 pixels square up to row 22 and 32 from row
    // 23.
    const Case cases[] = {
        {0, "Solid", 0},
        {7, "Diagonal Cross", 0},
        {8, "Fill 80%", 16},
        {19, "Diag. Cross small", 16},
        {20, "Metal", 16},
        {22, "Stone", 16},
        {23, "Clouds", 32},
        {26, "Snow", 32},
    };
    TChartBrush* brush = Brush();
    ModalScript script;
    script.Expect("TBrushDialog", [&](const TModalRequest& r) {
        TBrushDialog* d = FormOf<TBrushDialog>(r);
        EXPECT_EQ(d->Caption(), "Pattern Color Editor");
        EXPECT_EQ(d->LStyle->Items()->Count(), 27);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            EXPECT_EQ(d->LStyle->Items()->Get(c.Row), c.Name);
            ClickRow(d, c.Row);
            // Every row click, style or picture, must ask for a repaint.
            EXPECT_GT(TakeInvalidations(), 0);
            if (c.Size == 0) {
                EXPECT_EQ(brush->Style(), static_cast<TBrushStyle>(c.Row));
                EXPECT_FALSE(HasImage(brush));
                // With no picture the button offers browsing. With a picture it offers clearing
                // and its Tag is 1; ImageShowsNoRow sees it go back to 0.
                EXPECT_EQ(d->Button1->Caption(), "B&rowse...");
            } else {
                EXPECT_TRUE(HasImage(brush));
                // Stops this case when there is no picture so Image() sizes are not read.
                if (!HasImage(brush))
                    continue;
                EXPECT_EQ(brush->Image()->Width(), c.Size);
                EXPECT_EQ(brush->Image()->Height(), c.Size);
                EXPECT_EQ(d->Button1->Caption(), "Clea&r");
                EXPECT_EQ(d->Button1->Tag(), 1);
            }
        }
        // "Fill 80%" is the first pattern exactly.
        ClickRow(d, 8);
        // Row 8's picture must equal the first block of the resource test: 0xAAAA on row 0 and
        // 0x0000 on row 1.
        TBitmap* fill = brush->Image()->Bitmap();
        EXPECT_EQ(PatternRow(*fill, 0), 0xAAAAu);
        EXPECT_EQ(PatternRow(*fill, 1), 0x0000u);
        return static_cast<int>(mrOk);
    });
    // Returning mrOk keeps the last click, row 8, so the brush still holds a picture after the
    // dialog.
    EXPECT_TRUE(EditChartBrush(nullptr, brush));
    EXPECT_TRUE(HasImage(brush));
}

TEST_F(BrushDialog, ImageShowsNoRowAndItsButtonClearsIt)
{
    TChartBrush* brush = Brush();
    TBitmap picture;
    picture.SetSize(8, 8);
    brush->GetImage()->Assign(&picture);
    ModalScript script;
    script.Expect("TBrushDialog", [&](const TModalRequest& r) {
        TBrushDialog* d = FormOf<TBrushDialog>(r);
        // A brush holding a picture selects no row. Clearing it with Button1 selects the row of
        // the style it kept, bsCross, because style rows are numbered by their enum value.
        EXPECT_EQ(d->LStyle->ItemIndex(), -1);
        EXPECT_EQ(d->Button1->Caption(), "Clea&r");
        EXPECT_FALSE(d->Image1->Picture()->Graphic() == nullptr);
        d->Button1->Click();
        EXPECT_FALSE(HasImage(brush));
        EXPECT_EQ(d->Button1->Caption(), "B&rowse...");
        EXPECT_EQ(d->Button1->Tag(), 0);
        EXPECT_EQ(d->LStyle->ItemIndex(), bsCross);
        return static_cast<int>(mrOk);
    });
    EXPECT_TRUE(EditChartBrush(nullptr, brush));
    EXPECT_FALSE(HasImage(brush));
}

TEST_F(BrushDialog, BrowsingLoadsAPictureAsABitmap)
{
    // A picture of another kind than a bitmap.
    const std::string file = ::testing::TempDir() + "brush_picture.png";
    // The image is 5×3 so that the width read back later, 5, identifies this file.
    QImage png(5, 3, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(QString::fromStdString(file), "PNG"));
    TChartBrush* brush = Brush();
    ModalScript script;
    script.Expect("TBrushDialog", [&](const TModalRequest& r) {
        TBrushDialog* d = FormOf<TBrushDialog>(r);
        d->Button1->Click(); // declined: nothing
        EXPECT_FALSE(HasImage(brush));
        // The second click meets the scripted file; the PNG must be stored as a TBitmap at its own
        // width.
        d->Button1->Click();
        EXPECT_TRUE(HasImage(brush));
        EXPECT_NE(dynamic_cast<TBitmap*>(brush->Image()->Graphic()), nullptr);
        EXPECT_EQ(brush->Image()->Width(), 5);
        EXPECT_EQ(d->Button1->Caption(), "Clea&r");
        return static_cast<int>(mrOk);
    });
    // The open dialogs are answered in order: the first is cancelled and the second returns the
    // PNG's path.
    script.ExpectCancel("TOpenDialog");
    script.ExpectFile("TOpenDialog", file.c_str());
    EXPECT_TRUE(EditChartBrush(nullptr, brush));
    // Pixel (2, 1) lies inside the red 5×3 image, so the kept bitmap holds the file's colours.
    EXPECT_EQ(brush->Image()->Bitmap()->Canvas()->Pixel(2, 1), clRed);
    std::remove(file.c_str());
}

TEST_F(BrushDialog, NoneGreysTheColourButton)
{
    TChartBrush* brush = Brush();
    ModalScript script;
    script.Expect("TBrushDialog", [&](const TModalRequest& r) {
        TBrushDialog* d = FormOf<TBrushDialog>(r);
        EXPECT_TRUE(d->BColor->Enabled());
        // bsClear paints no fill, so its colour button is disabled; a painted style such as
        // bsHorizontal enables it again.
        ClickRow(d, bsClear);
        EXPECT_FALSE(d->BColor->Enabled());
        ClickRow(d, bsHorizontal);
        EXPECT_TRUE(d->BColor->Enabled());
        return static_cast<int>(mrOk);
    });
    EditChartBrush(nullptr, brush);
}

TEST_F(BrushDialog, CancelAndTheCloseBoxAlwaysRestore)
{
    // Covers all four pairs of how the dialog closes and whether anything changed. Each run resets
    // the brush, and after EditChartBrush returns false the style, colour and picture from Brush()
    // must be back.
    for (bool closeBox : {false, true})
        for (bool change : {false, true}) {
            SCOPED_TRACE(std::string(closeBox ? "close box" : "Cancel") + (change ? ", changed" : ""));
            TChartBrush* brush = Brush();
            ModalScript script;
            ColorAnswers colors;
            // The colour dialog raised by BColor answers red.
            colors.Colors = {clRed};
            script.Expect("TBrushDialog", [&](const TModalRequest& r) {
                TBrushDialog* d = FormOf<TBrushDialog>(r);
                if (change) {
                    d->BColor->Click();
                    ClickRow(d, 23);
                    EXPECT_EQ(brush->Color(), clRed);
                }
                // Returning mrCancel without a button click stands for the close box; otherwise
                // Button3, the Cancel button, sets the modal result that is returned.
                if (closeBox)
                    return static_cast<int>(mrCancel);
                d->Button3->Click();
                return d->ModalResult();
            });
            EXPECT_FALSE(EditChartBrush(nullptr, brush));
            EXPECT_EQ(brush->Style(), bsCross);
            EXPECT_EQ(brush->Color(), clYellow);
            EXPECT_FALSE(HasImage(brush));
        }
}

TEST_F(BrushDialog, WithNoBrushNothingIsWritten)
{
    ModalScript script;
    script.Expect("TBrushDialog", [&](const TModalRequest& r) {
        TBrushDialog* d = FormOf<TBrushDialog>(r);
        // With a null brush the row click, Button1 and Button3 have no brush to write to, and
        // EditChartBrush reports false.
        ClickRow(d, 9);
        d->Button1->Click();
        d->Button3->Click();
        return d->ModalResult();
    });
    EXPECT_FALSE(EditChartBrush(nullptr, nullptr));
}

TEST_F(BrushDialog, PictureHelperClearsOrLoads)
{
    TPicture picture;
    ModalScript script;
    // Only one cancelled open dialog is scripted. The empty picture asks for a file and stays
    // empty when it is declined; the second call, on a picture holding a bitmap, does not use the
    // script.
    script.ExpectCancel("TOpenDialog");
    RirLoadClearImage(nullptr, &picture);
    EXPECT_EQ(picture.Graphic(), nullptr);
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    picture.SetBitmap(&bitmap);
    RirLoadClearImage(nullptr, &picture); // holds one: cleared without asking
    EXPECT_EQ(picture.Graphic(), nullptr);
}
