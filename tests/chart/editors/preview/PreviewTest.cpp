// The print preview panel (sheet, image, margin drags, printing) and the preview dialog around it,
// on a real chart and the PDF printer.

#include "tests/chart/editors/EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirEdiGene.h"
#include "chart/editors/RirPreview.h"
#include "chart/editors/RirPreviewPanel.h"
#include "chart/series/Series.h"
#include "platform/forms/Printers.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <string>

KELVANOR_CLASS_IMPL(TCountingChart)

namespace {

class Preview : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirPreview");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        Printer()->SetOrientation(poPortrait);
        chart->SetName("SalesChart");
        auto* line = new TLineSeries(owner.get());
        chart->AddSeries(line);
        for (int i = 0; i < 10; ++i)
            line->Add(i * i % 7);
        preview = new TRirPreviewPanel(owner.get());
        preview->SetBounds(0, 0, 432, 312);
    }
    void TearDown() override
    {
        TPrinter::SetNoPrinters(false);
        TPrinter::SetOutputFileOverride("");
        owner.reset();
        FinalizeUnits(Units);
        RirChangePaperOrientation = true;
        EditorsTest::TearDown();
    }
    // Draws the preview once, as a paint would, so that its sheet and image are known.
    void Layout()
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(preview->Width(), preview->Height());
        preview->Draw(bitmap.Canvas(), TRect(0, 0, preview->Width(), preview->Height()));
    }
    void Drag(int X0, int Y0, int X1, int Y1)
    {
        preview->MouseDown(mbLeft, {ssLeft}, X0, Y0);
        preview->MouseMove({ssLeft}, X1, Y1);
        preview->MouseUp(mbLeft, {}, X1, Y1);
    }
    TRirPreviewPanel* preview = nullptr;
};

TEST_F(Preview, SheetFollowsThePageProportionsAndTheMarginsInPercent)
{
    // A4 at the PDF printer's 150 dpi: 1240 x 1754 portrait.
    ASSERT_EQ(RirPreviewPageSize().cx, 1240);
    ASSERT_EQ(RirPreviewPageSize().cy, 1754);
    struct Case {
        const char* Name;
        int Width, Height;
        TPrinterOrientation Orientation;
        TRect Paper;
    };
    const Case cases[] = {
        // Height-limited: 312 - 62 = 250 high from 31, 250 x 1240 / 1754 = 176 wide, centred.
        {"portrait in a wide panel", 432, 312, poPortrait, TRect(128, 31, 304, 281)},
        // Width-limited: 432 - 86 = 346 wide from 43, 346 x 1240 / 1754 = 244 high, centred.
        {"landscape in a tall panel", 432, 600, poLandscape, TRect(43, 178, 389, 422)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Printer()->SetOrientation(c.Orientation);
        preview->SetBounds(0, 0, c.Width, c.Height);
        EXPECT_EQ(preview->CalcPaperRect(), c.Paper);
    }

    // Without a panel the image keeps 15 % of the sheet on each side.
    Printer()->SetOrientation(poPortrait);
    preview->SetBounds(0, 0, 432, 312);
    Layout();
    EXPECT_EQ(preview->ImageRect(), TRect(128 + 26, 31 + 37, 304 - 26, 281 - 37));

    // With a panel its own print margins place the image.
    chart->SetPrintProportional(false);
    chart->PrintMargins = TRect(10, 20, 30, 40);
    preview->SetPanel(chart);
    Layout();
    EXPECT_EQ(preview->ImageRect(), TRect(128 + 17, 31 + 50, 304 - 52, 281 - 100));
}

TEST_F(Preview, DrawsTheChartOnTheSheetWithMarginLines)
{
    chart->SetPrintProportional(false);
    chart->PrintMargins = TRect(10, 10, 10, 10);
    chart->GetSeries(0)->SetSeriesColor(clRed);
    chart->SetView3D(false);
    for (bool asBitmap : {false, true}) {
        SCOPED_TRACE(asBitmap ? "bitmap" : "metafile");
        preview->SetPanel(chart);
        preview->SetAsBitmap(asBitmap);
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(432, 312);
        preview->Draw(bitmap.Canvas(), TRect(0, 0, 432, 312));
        const TRect paper = preview->PaperRect();
        const TRect image = preview->ImageRect();
        // Paper white between the sheet's border and the image, the chart's yellow inside it.
        EXPECT_EQ(bitmap.Canvas()->Pixel(paper.Left + 3, paper.Top + 3), clWhite);
        EXPECT_EQ(bitmap.Canvas()->Pixel(paper.Left, (paper.Top + paper.Bottom) / 2), clBlack);
        // The series' red line inside the image, none outside it.
        auto reds = [&](const TRect& r) {
            int n = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) {
                    const TColor c = bitmap.Canvas()->Pixel(x, y);
                    n += GetRValue(c) > 180 && GetGValue(c) < 120 && GetBValue(c) < 120;
                }
            return n;
        };
        EXPECT_GT(reds(image), 40);
        EXPECT_EQ(reds(TRect(0, 0, 432, 312)), reds(image));
        // The shadow falls right of and below the sheet.
        EXPECT_NE(bitmap.Canvas()->Pixel(paper.Right + 1, (paper.Top + paper.Bottom) / 2), clWhite);
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            bitmap.SaveToFile(
                AnsiString(folder) + (asBitmap ? "/PreviewBitmap.bmp" : "/PreviewMetafile.bmp"));
    }
}

// The picture of the chart on the sheet does not depend on the preview's size: a day-long chart
// drawn again at every step of a resize held the window's thread for seconds.
TEST_F(Preview, ResizingAndRepaintingDrawTheChartOnceUntilItChanges)
{
    chart->SetPrintProportional(false);
    chart->PrintMargins = TRect(10, 10, 10, 10);
    int drawings = 0;
    chart->OnAfterDraw = [&](TObject*) { ++drawings; };
    auto picture = [&] {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(preview->Width(), preview->Height());
        preview->Draw(bitmap.Canvas(), TRect(0, 0, preview->Width(), preview->Height()));
        std::vector<TColor> pixels;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                pixels.push_back(bitmap.Canvas()->Pixel(x, y));
        return pixels;
    };
    for (bool asBitmap : {false, true}) {
        SCOPED_TRACE(asBitmap ? "bitmap" : "metafile");
        preview->SetBounds(0, 0, 432, 312);
        preview->SetPanel(nullptr);
        preview->SetPanel(chart);
        preview->SetAsBitmap(asBitmap);
        drawings = 0;
        const std::vector<TColor> first = picture();
        EXPECT_EQ(drawings, 1);
        for (int i = 1; i <= 6; ++i) {
            preview->SetBounds(0, 0, 432 + 7 * i, 312 + 5 * i);
            picture();
            picture();
        }
        EXPECT_EQ(drawings, 1);
        // Scaled from the kept picture, the sheet shows what a drawing of its own showed.
        preview->SetBounds(0, 0, 432, 312);
        EXPECT_TRUE(picture() == first);

        // A change of the chart, of its print detail or of the paper is drawn at the next paint.
        chart->GetSeries(0)->Add(3);
        picture();
        EXPECT_EQ(drawings, 2);
        chart->PrintShrinkPercent = -20;
        picture();
        EXPECT_EQ(drawings, 3);
        chart->PrintShrinkPercent = 0;
        picture();
        EXPECT_EQ(drawings, 4);
        // The paper is the bitmap's background; a metafile has none.
        preview->SetPaperColor(clYellow);
        picture();
        EXPECT_EQ(drawings, asBitmap ? 5 : 4);
        preview->SetPaperColor(clWhite);
    }
}

TEST_F(Preview, ShowsTheChartAsItIsNowAfterItChanged)
{
    chart->SetPrintProportional(false);
    chart->PrintMargins = TRect(10, 10, 10, 10);
    chart->SetView3D(false);
    chart->Legend()->SetVisible(false);
    chart->GetSeries(0)->SetSeriesColor(clRed);
    // A fast line that draws its new points straight onto the chart, without invalidating it.
    auto* fast = new TFastLineSeries(owner.get());
    chart->AddSeries(fast);
    fast->SetSeriesColor(clBlue);
    fast->AutoRepaint = false;
    auto count = [&](TColor wanted) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(432, 312);
        preview->Draw(bitmap.Canvas(), TRect(0, 0, 432, 312));
        int n = 0;
        for (int y = 0; y < 312; ++y)
            for (int x = 0; x < 432; ++x) {
                const TColor c = bitmap.Canvas()->Pixel(x, y);
                const int main = wanted == clRed ? GetRValue(c) : GetBValue(c);
                const int other = wanted == clRed ? GetBValue(c) : GetRValue(c);
                n += main > 180 && other < 120 && GetGValue(c) < 120;
            }
        return n;
    };
    for (bool asBitmap : {false, true}) {
        SCOPED_TRACE(asBitmap ? "bitmap" : "metafile");
        preview->SetPanel(nullptr);
        preview->SetPanel(chart);
        preview->SetAsBitmap(asBitmap);
        preview->SetSmoothBitmap(false);
        fast->Clear();
        chart->GetSeries(0)->SetActive(true);
        EXPECT_GT(count(clRed), 40);
        EXPECT_EQ(count(clBlue), 0);
        chart->GetSeries(0)->SetActive(false);
        EXPECT_EQ(count(clRed), 0);
        for (int i = 0; i < 10; ++i)
            fast->AddXY(i, 6 - i % 3);
        EXPECT_GT(count(clBlue), 40);
    }
}

TEST_F(Preview, DraggingMovesTheMarginsWithinTheSheet)
{
    chart->SetPrintProportional(false);
    chart->PrintMargins = TRect(10, 10, 10, 10);
    preview->SetPanel(chart);
    Layout();
    const TRect paper = preview->PaperRect(); // 128, 31, 304, 281
    int events = 0;
    TRect reported;
    preview->OnChangeMargins = [&](TObject*, bool Disable, const TRect& M) {
        ++events;
        EXPECT_TRUE(Disable);
        reported = M;
    };
    TRect image = preview->ImageRect();

    // The left line past the right one stops short of it: that step is not taken (and reported).
    Drag(image.Left, (image.Top + image.Bottom) / 2, image.Right + 10, (image.Top + image.Bottom) / 2);
    EXPECT_EQ(preview->ImageRect().Left, image.Left);
    // A step to the left is.
    Drag(image.Left, (image.Top + image.Bottom) / 2, image.Left - 8, (image.Top + image.Bottom) / 2);
    EXPECT_EQ(preview->ImageRect().Left, image.Left - 8);
    EXPECT_FALSE(chart->PrintProportional());
    EXPECT_EQ(chart->PrintMargins.Left, (image.Left - 8 - paper.Left) * 100 / (paper.Right - paper.Left));
    EXPECT_EQ(reported, chart->PrintMargins);
    EXPECT_EQ(events, 2);

    // Outside the sheet nothing moves.
    image = preview->ImageRect();
    Drag(image.Right, (image.Top + image.Bottom) / 2, paper.Right + 20, (image.Top + image.Bottom) / 2);
    EXPECT_EQ(preview->ImageRect(), image);

    // The whole image moves, but never off the sheet.
    const int cx = (image.Left + image.Right) / 2;
    const int cy = (image.Top + image.Bottom) / 2;
    Drag(cx, cy, cx + 3, cy + 4);
    EXPECT_EQ(preview->ImageRect(), TRect(image.Left + 3, image.Top + 4, image.Right + 3, image.Bottom + 4));
    image = preview->ImageRect();
    Drag(cx, cy, cx - 100, cy);
    EXPECT_EQ(preview->ImageRect(), image);

    // A sheet without width takes no drag.
    preview->OnGetPaperRect = [](TObject*, TRect& R) { R.Right = R.Left; };
    Layout();
    preview->MouseDown(mbLeft, {ssLeft}, preview->ImageRect().Left, preview->ImageRect().Top);
    EXPECT_EQ(preview->DragMode(), pdmNone);
}

TEST_F(Preview, WhereIsCursorFindsCornersSidesAndInside)
{
    Layout();
    const TRect r = preview->ImageRect();
    const int mx = (r.Left + r.Right) / 2;
    const int my = (r.Top + r.Bottom) / 2;
    struct Case {
        int X, Y;
        TPreviewDragMode Resizing, MoveOnly;
    };
    const Case cases[] = {
        {r.Left + 2, r.Top + 2, pdmTopLeft, pdmMove},
        {r.Right - 4, r.Top + 1, pdmTopRight, pdmMove},
        {r.Left + 1, r.Bottom - 2, pdmBottomLeft, pdmMove},
        {r.Right + 3, r.Bottom + 3, pdmBottomRight, pdmNone},
        {r.Left - 4, my, pdmLeft, pdmNone},
        {r.Right - 1, my, pdmRight, pdmMove},
        {mx, r.Top + 4, pdmTop, pdmMove},
        {mx, r.Bottom - 1, pdmBottom, pdmMove},
        {mx, my, pdmMove, pdmMove},
        {r.Left - 5, my, pdmNone, pdmNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        preview->SetAllowResize(true);
        EXPECT_EQ(preview->WhereIsCursor(c.X, c.Y), c.Resizing);
        preview->SetAllowResize(false);
        EXPECT_EQ(preview->WhereIsCursor(c.X, c.Y), c.MoveOnly);
    }
    preview->SetAllowMove(false);
    EXPECT_EQ(preview->WhereIsCursor(mx, my), pdmNone);
}

TEST_F(Preview, PrintsToThePrinterWithTheChartsNameAsTitle)
{
    QTemporaryDir dir;
    const AnsiString file = AnsiString(dir.path().toStdString().c_str()) + "/preview.pdf";
    TPrinter::SetOutputFileOverride(file);
    preview->SetPanel(chart);
    preview->Print();
    EXPECT_EQ(Printer()->Title, "SalesChart");
    EXPECT_FALSE(Printer()->Printing());
    QFile pdf(QString::fromStdString(file.c_str()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    preview->SetTitle("Run 7");
    preview->Print();
    EXPECT_EQ(Printer()->Title, "Run 7");

    // A chart that fails while printing leaves no job open and the cursor as it was.
    const TCursor before = Screen->Cursor();
    chart->OnBeforePrint = [](TObject*, TCanvas*, TRect&) { throw ChartException("paper jam"); };
    preview->SetAsBitmap(false);
    EXPECT_THROW(preview->Print(), ChartException);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Screen->Cursor(), before);
}

TEST_F(Preview, ForgetsAChartThatIsDestroyed)
{
    auto* other = new TChart(owner.get());
    preview->SetPanel(other);
    EXPECT_EQ(preview->Panel(), other);
    delete other;
    EXPECT_EQ(preview->Panel(), nullptr);
    EXPECT_EQ(preview->Panels().Count(), 0);
    Layout(); // draws an empty sheet
    preview->Print(); // nothing to print
    EXPECT_FALSE(Printer()->Printing());
}

// --- the dialog ---------------------------------------------------------------------------------

class PreviewDialog : public Preview {
protected:
    // Shows the dialog for the chart; Check looks at it while it is shown.
    void Run(const std::function<void(TChartPreview*)>& Check)
    {
        ModalScript script;
        script.Expect("TChartPreview", [&](const TModalRequest& r) {
            Check(FormOf<TChartPreview>(r));
            return static_cast<int>(mrOk);
        });
        RirPreview(nullptr, chart);
    }
};

TEST_F(PreviewDialog, ShowsThePanelsSettingsAndSwitchesToLandscape)
{
    chart->SetPrintProportional(false);
    chart->PrintMargins = TRect(10, 20, 30, 40);
    chart->PrintShrinkPercent = -30;
    Run([&](TChartPreview* d) {
        EXPECT_EQ(d->Caption(), "ZedUdoru Print Preview");
        EXPECT_EQ(d->PreviewPanel()->Panel(), chart);
        EXPECT_EQ(Printer()->Orientation(), poLandscape);
        EXPECT_EQ(d->Orientation->ItemIndex(), 1);
        EXPECT_TRUE(d->BPrint->Enabled());
        EXPECT_FALSE(d->CBProp->Checked());
        EXPECT_EQ(d->Resolution->Position(), 70);
        EXPECT_EQ(d->UDLeftMa->Position(), 10);
        EXPECT_EQ(d->UDTopMa->Position(), 20);
        EXPECT_EQ(d->UDRightMa->Position(), 30);
        EXPECT_EQ(d->UDBotMa->Position(), 40);
        EXPECT_FALSE(d->BReset->Enabled());
        d->Resolution->SetPosition(90);
        EXPECT_EQ(chart->PrintShrinkPercent, -10);
    });
    EXPECT_EQ(chart->PrintMargins, TRect(10, 20, 30, 40));

    RirChangePaperOrientation = false;
    Printer()->SetOrientation(poPortrait);
    Run([&](TChartPreview* d) { EXPECT_EQ(d->Orientation->ItemIndex(), 0); });
}

TEST_F(PreviewDialog, MarginEditsRefuseMarginsThatMeetAndResetRestores)
{
    chart->SetPrintProportional(false);
    chart->PrintMargins = TRect(10, 10, 45, 10);
    Run([&](TChartPreview* d) {
        // 60 + 45 reaches 100: refused, the edit goes back.
        d->UDLeftMa->SetPosition(60);
        d->SELeftMaChange(d->SELeftMa);
        EXPECT_EQ(chart->PrintMargins.Left, 10);
        EXPECT_EQ(d->UDLeftMa->Position(), 10);
        EXPECT_FALSE(d->BReset->Enabled());
        // 50 + 45 is taken.
        d->UDLeftMa->SetPosition(50);
        d->SELeftMaChange(d->SELeftMa);
        EXPECT_EQ(chart->PrintMargins.Left, 50);
        EXPECT_TRUE(d->BReset->Enabled());
        d->BResetClick(d->BReset);
        EXPECT_EQ(chart->PrintMargins, TRect(10, 10, 45, 10));
        EXPECT_EQ(d->UDLeftMa->Position(), 10);
        EXPECT_FALSE(d->BReset->Enabled());
    });
}

TEST_F(PreviewDialog, DraggingInThePreviewClearsProportionalAndUpdatesTheEdits)
{
    chart->SetPrintProportional(true);
    Run([&](TChartPreview* d) {
        EXPECT_TRUE(d->CBProp->Checked());
        TRirPreviewPanel* p = d->PreviewPanel();
        TBitmap bitmap;
        bitmap.SetSize(p->Width(), p->Height());
        p->Draw(bitmap.Canvas(), TRect(0, 0, p->Width(), p->Height()));
        const TRect r = p->ImageRect();
        const int my = (r.Top + r.Bottom) / 2;
        p->MouseDown(mbLeft, {ssLeft}, r.Left, my);
        p->MouseMove({ssLeft}, r.Left + 20, my);
        p->MouseUp(mbLeft, {}, r.Left + 20, my);
        EXPECT_FALSE(d->CBProp->Checked());
        EXPECT_FALSE(chart->PrintProportional());
        EXPECT_EQ(d->UDLeftMa->Position(), chart->PrintMargins.Left);
        EXPECT_TRUE(d->BReset->Enabled());
    });
}

TEST_F(PreviewDialog, WithoutPrintersThePrintControlsAreOff)
{
    TPrinter::SetNoPrinters(true);
    Run([&](TChartPreview* d) {
        EXPECT_FALSE(d->BPrint->Enabled());
        EXPECT_FALSE(d->BSetupPrinter->Enabled());
        EXPECT_FALSE(d->CBPrinters->Enabled());
        EXPECT_EQ(d->CBPrinters->Items()->Count(), 0);
        // The sheet takes the screen's proportions.
        EXPECT_EQ(RirPreviewPageSize(), TSize(Screen->Width(), Screen->Height()));
    });
}

namespace {
// The preview dialog the library shows, or nullptr while none shows.
TChartPreview* ShownPreview()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* preview = dynamic_cast<TChartPreview*>(Screen->Forms(i)); preview && preview->Visible())
            return preview;
    return nullptr;
}
} // namespace

// The user drags the corner of the preview the library shows, by either of its two ways: the
// window takes the new size, and the page picture grows with it.
TEST_F(PreviewDialog, TheUserSizesTheWindowAndThePageGrowsWithIt)
{
    struct Case {
        const char* name;
        void (*show)(TCustomRirPanel* panel);
    };
    const Case cases[] = {
        {"RirPreview", [](TCustomRirPanel* panel) { RirPreview(nullptr, panel); }},
        {"ChartPreview", [](TCustomRirPanel* panel) { ChartPreview(nullptr, panel); }},
    };
    constexpr int wider = 300, higher = 200;
    TModalHandler* saved = SetModalHandler(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSize smallest, largest;
        TSize panelBefore {}, panelAfter {};
        TRect pageBefore, pageAfter;
        bool dragged = false;
        // A window that never takes the new size is closed after a bound long enough for any
        // machine.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TChartPreview* d = ShownPreview();
            if (!d)
                return;
            QWidget* window = d->Impl()->Widget->window();
            TRirPreviewPanel* p = d->PreviewPanel();
            if (!dragged) {
                // Drawn once at the size it opens with, then dragged as the window manager does.
                if (p->PaperRect().Width() <= 0)
                    return;
                smallest = window->minimumSize();
                largest = window->maximumSize();
                panelBefore = TSize(p->Width(), p->Height());
                pageBefore = p->PaperRect();
                window->resize(window->width() + wider, window->height() + higher);
                dragged = true;
                return;
            }
            if (p->PaperRect().Width() <= pageBefore.Width() && std::chrono::steady_clock::now() < giveUp)
                return;
            panelAfter = TSize(p->Width(), p->Height());
            pageAfter = p->PaperRect();
            d->BClose->Click();
        });
        poll.start();
        c.show(chart);
        ASSERT_TRUE(dragged);
        EXPECT_NE(smallest, largest) << "the user cannot size the window";
        EXPECT_EQ(panelAfter.cx, panelBefore.cx + wider);
        EXPECT_EQ(panelAfter.cy, panelBefore.cy + higher);
        EXPECT_GT(pageAfter.Width(), pageBefore.Width());
        EXPECT_GT(pageAfter.Height(), pageBefore.Height());
    }
    SetModalHandler(saved);
}

TEST_F(PreviewDialog, LooksRight)
{
    std::unique_ptr<TChartPreview> d(CreateForm<TChartPreview>(nullptr));
    d->PreviewPanel()->SetPanel(chart);
    d->Show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QImage image = d->Impl()->Widget->grab().toImage();
    EXPECT_EQ(image.width(), d->Width());
    if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
        image.save(QString::fromStdString(std::string(folder) + "/ChartPreview.png"));
}

} // namespace
