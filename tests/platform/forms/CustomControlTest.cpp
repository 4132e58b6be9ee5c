/*
 * Tests TCustomControl painting, mouse input, window regions and partial repaints, and the
 * printer's page geometry and PDF output. The fixture shows a 300x200 form with a yellow 100x80
 * TProbeControl and lets the application serve its pending messages, so the first paint is done
 * before each test. TProbeControl counts its paints and writes each input call it gets as a line
 * of text, which the tests compare with the events they send straight to the control's toolkit
 * widget. Printer() returns one shared object. The first printer test puts back the paper,
 * resolution and orientation it changed, and both clear the output file override after use.
 */
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Printers.h"
#include "platform/forms/QtForms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Paints a green square, or keeps the buffer when KeepBuffer is set; records its input.
class TProbeControl : public TCustomControl {
public:
    explicit TProbeControl(TComponent* owner)
        : TCustomControl(owner)
    {
    }
    // Lets a test tell whether a repaint happened, and how many.
    int Paints = 0;
    // When set, Paint draws nothing and the background is not erased, so whatever was drawn into
    // the canvas earlier is what the paint shows.
    bool KeepBuffer = false;
    // One line per input call in arrival order, e.g. "down 12,34" or "wheel -120 at 5,6".
    std::vector<std::string> Input;

protected:
    // Fills the pixels 0..9 by 0..9 green, so (5,5) tells that Paint ran.
    void Paint() override
    {
        ++Paints;
        if (!KeepBuffer) {
            Canvas()->Brush()->SetColor(clGreen);
            Canvas()->FillRect(TRect(0, 0, 10, 10));
        }
    }
    // Skipping the base class, which starts the paint from the control's colour, keeps earlier
    // drawing under the paint.
    void EraseBackground() override
    {
        if (!KeepBuffer)
            TCustomControl::EraseBackground();
    }
    void MouseDown(TMouseButton, TShiftState Shift, int X, int Y) override
    {
        // ssDouble marks the press that belongs to a double click, so that press shows as "double
        // down" before "dblclick".
        Input.push_back(std::string(Shift.Contains(ssDouble) ? "double " : "") + "down " + std::to_string(X)
            + "," + std::to_string(Y));
    }
    void MouseMove(TShiftState, int X, int Y) override
    {
        Input.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseUp(TMouseButton, TShiftState, int X, int Y) override
    {
        Input.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
    }
    void DblClick() override { Input.push_back("dblclick"); }
    void MouseLeave() override { Input.push_back("leave"); }
    bool DoMouseWheel(TShiftState, int WheelDelta, const TPoint& MousePos) override
    {
        Input.push_back("wheel " + std::to_string(WheelDelta) + " at " + std::to_string(MousePos.X) + ","
            + std::to_string(MousePos.Y));
        // Reports the wheel as handled.
        return true;
    }
};

class CustomControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Control = new TProbeControl(Form.get());
        Control->SetBounds(10, 10, 100, 80);
        Control->SetColor(clYellow);
        Control->SetParent(Form.get());
        Form->Show();
        // Serves the show and the first paint, so the tests start from a painted yellow control
        // with a green corner.
        Application->ProcessMessages();
    }
    void TearDown() override { Form.reset(); }

    // The toolkit widget behind the control: the target of the sent events and of grab.
    QWidget* Widget() { return Control->Impl()->Widget; }

    std::unique_ptr<TForm> Form;
    TProbeControl* Control = nullptr;
};

TEST_F(CustomControl, DrawingOutsidePaintStaysAndAsksForAPaint)
{
    // Update paints at once: green at (5,5) from Paint, yellow at (50,50) from the erased
    // background.
    Control->Update();
    const int paints = Control->Paints;
    EXPECT_EQ(Control->Canvas()->Pixel(5, 5), clGreen);
    EXPECT_EQ(Control->Canvas()->Pixel(50, 50), clYellow);

    Control->KeepBuffer = true;
    Control->Canvas()->Brush()->SetColor(clBlue);
    // Drawing outside Paint, with KeepBuffer on so the paint that follows keeps it. Both the
    // canvas and a grab of the widget must show the blue.
    Control->Canvas()->FillRect(TRect(40, 40, 60, 60));
    // The drawing asked for a paint, and the paint keeps it.
    Application->ProcessMessages();
    EXPECT_GT(Control->Paints, paints);
    EXPECT_EQ(Control->Canvas()->Pixel(50, 50), clBlue);
    // grab renders what the widget shows, so this checks that the buffer reaches the window and
    // not only the canvas.
    const QImage shown = Widget()->grab().toImage();
    EXPECT_EQ(FromQColor(shown.pixelColor(50, 50)), clBlue);

    // A control that erases (the default) starts each paint from its colour.
    Control->KeepBuffer = false;
    Control->Update();
    EXPECT_EQ(Control->Canvas()->Pixel(50, 50), clYellow);
}

TEST_F(CustomControl, CanvasFollowsTheControlSize)
{
    Control->SetBounds(10, 10, 150, 120);
    Control->Canvas()->Brush()->SetColor(clRed);
    // (145,115) lies only in the enlarged area, so reading it back shows the canvas grew with the
    // bounds.
    Control->Canvas()->FillRect(TRect(140, 110, 150, 120));
    EXPECT_EQ(Control->Canvas()->Pixel(145, 115), clRed);
}

TEST_F(CustomControl, MouseInputReachesTheControlsOwnHandlers)
{
    QWidget* w = Widget();
    const QPointF at(12, 34);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 30), w->mapToGlobal(QPointF(20, 30)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QMouseEvent dbl(
        QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QWheelEvent wheel(QPointF(5, 6), w->mapToGlobal(QPointF(5, 6)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // Events are sent directly and handled before sendEvent returns. Positions are local to the
    // widget, and the wheel's vertical angle delta of -120 arrives as WheelDelta.
    QApplication::sendEvent(w, &wheel);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(Control->Input,
        (std::vector<std::string> {"down 12,34", "move 20,30", "up 12,34", "double down 12,34", "dblclick",
            "wheel -120 at 5,6", "leave"}));
}

TEST_F(CustomControl, DefaultMouseHandlersFireTheEvents)
{
    auto* panel = new TPanel(Form.get());
    panel->SetParent(Form.get());
    std::vector<std::string> seen;
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int) {
        seen.push_back("down " + std::to_string(X));
    };
    panel->OnMouseUp
        = [&](TObject*, TMouseButton, TShiftState, int X, int) { seen.push_back("up " + std::to_string(X)); };
    panel->OnDblClick = [&](TObject*) { seen.push_back("dblclick"); };
    QWidget* w = panel->Impl()->Widget;
    const QPointF at(7, 8);
    // On a panel with the default handlers, the double-click event fires OnMouseDown again before
    // OnDblClick, hence "down 7" twice in the expected list.
    for (QEvent::Type type :
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    EXPECT_EQ(seen, (std::vector<std::string> {"down 7", "up 7", "down 7", "dblclick"}));
}

TEST_F(CustomControl, RoundRegionShapesTheWindow)
{
    // A radius of 20 cuts the corners, so (0,0) falls outside the mask and the centre (50,40)
    // inside. A radius of 0 removes the mask.
    Control->SetRoundRegion(20);
    EXPECT_EQ(Control->RoundRegion(), 20);
    EXPECT_FALSE(Widget()->mask().isEmpty());
    EXPECT_FALSE(Widget()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(Widget()->mask().contains(QPoint(50, 40)));
    Control->SetRoundRegion(0);
    EXPECT_TRUE(Widget()->mask().isEmpty());
}

// Fills its area with small blocks of different colours, so that a pixel out of place shows.
class TPatternControl : public TCustomControl {
public:
    explicit TPatternControl(TComponent* owner)
        : TCustomControl(owner)
    {
    }
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        for (int y = 0; y < Height(); y += 4)
            for (int x = 0; x < Width(); x += 4) {
                // The colour of each 4x4 block comes from its corner: the block at x 8, y 4 is
                // RGB(40, 28, 36). The modulo keeps every channel within 0..255 whatever the size.
                Canvas()->Brush()->SetColor(RGB(x * 5 % 256, y * 7 % 256, (x + y) * 3 % 256));
                Canvas()->FillRect(TRect(x, y, x + 4, y + 4));
            }
    }
};

TEST_F(CustomControl, APartialPaintShowsTheBufferPixelForPixelAndNothingElse)
{
    auto* pattern = new TPatternControl(Form.get());
    pattern->SetBounds(120, 10, 90, 70);
    pattern->SetParent(Form.get());
    Application->ProcessMessages();
    // Only a part of the control painted again, onto a picture of another colour.
    const QRect part(25, 15, 40, 30);
    QImage shown(90, 70, QImage::Format_RGB32);
    shown.fill(Qt::magenta);
    // The picture takes the part at the same place as in the control.
    pattern->Impl()->Widget->render(&shown, part.topLeft(), QRegion(part), QWidget::DrawWindowBackground);
    // Inside the part, each pixel must match the control's canvas. Outside it, each must keep the
    // magenta fill, RGB(255, 0, 255). ASSERT stops at the first wrong pixel, so a failure names
    // one place.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) {
            const TColor expected = part.contains(x, y) ? pattern->Canvas()->Pixel(x, y) : RGB(255, 0, 255);
            ASSERT_EQ(FromQColor(shown.pixelColor(x, y)), expected) << "at " << x << "," << y;
        }
}

TEST_F(CustomControl, AnUpdateOfAControlPaintsNothingBehindIt)
{
    auto* inner = new TPatternControl(Form.get());
    inner->SetBounds(20, 20, 40, 30);
    inner->SetParent(Control);
    Application->ProcessMessages();
    const int outerPaints = Control->Paints, innerPaints = inner->Paints;
    // Exactly one more paint of the inner control and none of the outer one.
    inner->Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(inner->Paints, innerPaints + 1);
    // The control covers its area itself: the parent is not painted under it first.
    EXPECT_EQ(Control->Paints, outerPaints);
}

// --- Printer -----------------------------------------------------------------------------------

TEST(PrinterPage, PaperResolutionAndOrientationGiveThePageSize)
{
    // The current settings, put back at the end of the test.
    TPrinter* p = Printer();
    const TPrinterPaper paper = p->Paper();
    const int dpi = p->Resolution();
    const TPrinterOrientation orientation = p->Orientation();
    struct Case {
        TPrinterPaper Paper;
        int Dpi;
        TPrinterOrientation Orientation;
        int Width, Height;
    };
    // The page is the paper size in inches times the resolution, with the sides swapped in
    // landscape. Letter (8.5 x 11 in) at 300 dpi gives 2550 x 3300. A4 (210 x 297 mm) at 150 dpi
    // gives 1240 x 1754.
    const Case cases[] = {
        {ppLetter, 300, poLandscape, 3300, 2550},
        {ppLetter, 300, poPortrait, 2550, 3300},
        {ppA4, 150, poPortrait, 1240, 1754},
        {ppA4, 600, poLandscape, 7016, 4961},
    };
    for (const Case& c : cases) {
        p->SetPaper(c.Paper);
        p->SetResolution(c.Dpi);
        p->SetOrientation(c.Orientation);
        EXPECT_EQ(p->PageWidth(), c.Width) << c.Dpi;
        EXPECT_EQ(p->PageHeight(), c.Height) << c.Dpi;
        EXPECT_EQ(p->Resolution(), c.Dpi);
    }
    // A resolution of 0 is refused with EInvalidOperation.
    EXPECT_THROW(p->SetResolution(0), EInvalidOperation);

    const std::string file = "/tmp/kelvanor-paper-" + std::to_string(getpid()) + ".pdf";
    // Sends the document to this PDF file. While the document is open, paper and resolution may
    // not change.
    TPrinter::SetOutputFileOverride(file.c_str());
    p->BeginDoc();
    EXPECT_THROW(p->SetPaper(ppA4), EInvalidOperation);
    EXPECT_THROW(p->SetResolution(300), EInvalidOperation);
    p->EndDoc();
    TPrinter::SetOutputFileOverride("");
    std::remove(file.c_str());

    p->SetPaper(paper);
    p->SetResolution(dpi);
    p->SetOrientation(orientation);
}

TEST(PrinterPage, TextIsPrintedAsTextNotAsAPicture)
{
    // pdftotext is looked up through the shell, and the test is skipped without it.
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    const std::string file = "/tmp/kelvanor-text-" + std::to_string(getpid()) + ".pdf";
    TPrinter::SetOutputFileOverride(file.c_str());
    TPrinter* p = Printer();
    p->BeginDoc();
    p->Canvas()->Font()->SetName("Arial");
    p->Canvas()->Font()->SetSize(12);
    p->Canvas()->TextOut(100, 100, "Temperature report");
    // Starts a second page, so both pages' text must appear in the file.
    p->NewPage();
    p->Canvas()->TextOut(100, 100, "Second page");
    p->EndDoc();
    TPrinter::SetOutputFileOverride("");
    const std::string txt = file + ".txt";
    // pdftotext extracts only text that was written as text, so finding both strings shows they
    // were not drawn as a picture.
    ASSERT_EQ(std::system(("pdftotext " + file + " " + txt).c_str()), 0);
    std::ifstream in(txt);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("Temperature report"), std::string::npos);
    EXPECT_NE(ss.str().find("Second page"), std::string::npos);
    std::remove(file.c_str());
    std::remove(txt.c_str());
}

} // namespace
