// Owner-drawn rows, scroll bars, track bar ticks, positioned message dialogs, cursor names, mouse
// capture with the speed button's held state, focus rectangles and up-down positions.

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call of the draw handler: the item index, the rectangle it was given, and whether its state
// held odSelected.
struct Row {
    int Index;
    TRect Rect;
    bool Selected;
};

// An owner-draw handler that logs each call into Rows and fills the rectangle, so a grabbed image
// of the widget shows which rows it painted and with which state.
class RowRecorder : public TObject {
public:
    void DrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)
    {
        // The cast is unchecked, so this handler may only be attached to list controls such as the
        // list box and combo box used here; painting goes through the control's own Canvas during
        // its paint.
        auto* list = static_cast<TCustomListControl*>(Control);
        Rows.push_back({Index, Rect, State.Contains(odSelected)});
        // Each row in its own colour: red for the selected one, green otherwise.
        list->Canvas()->Brush()->SetColor(State.Contains(odSelected) ? clRed : clLime);
        list->Canvas()->FillRect(Rect);
    }
    // Every row passed to DrawItem, in call order; each repaint adds entries again, so the tests
    // check a minimum count and each entry rather than an exact list.
    std::vector<Row> Rows;
};

// Rows "a", "b" and "c" with the second selected, drawn by recorder.
void RecordThreeRows(TCustomListControl* control, RowRecorder& recorder)
{
    // The items are added before the index is set, because index 1 has to exist before it can be
    // selected.
    for (const char* s : {"a", "b", "c"})
        control->Items()->Add(s);
    control->SetItemIndex(1);
    // The event keeps a pointer to recorder, so the recorder must outlive any painting of the
    // control.
    control->OnDrawItem = TDrawItemEvent(&recorder, &RowRecorder::DrawItem);
}

// A modal handler bound to a scope: the constructor installs it and keeps the handler it replaced,
// and the destructor puts that one back. Every request is answered mrNo without anything being
// shown.
class OneAnswer : public TModalHandler {
public:
    OneAnswer()
        : FPrevious(SetModalHandler(this))
    {
    }
    ~OneAnswer() override { SetModalHandler(FPrevious); }
    // Records the request and where its form stood at the moment of asking.
    TModalAnswer Answer(const TModalRequest& request) override
    {
        Request = request;
        // -1 in Left and Top means that the request carried no form.
        Left = request.Form ? request.Form->Left() : -1;
        Top = request.Form ? request.Form->Top() : -1;
        TModalAnswer a;
        a.Result = mrNo;
        return a;
    }
    TModalRequest Request;
    int Left = -1;
    int Top = -1;

private:
    // The handler that was installed before this one; the destructor reinstalls it.
    TModalHandler* FPrevious;
};

} // namespace

// A fixed owner-drawn list box with rows 20 high: each rectangle the handler got is 20 high, only
// index 1 is drawn as selected, and the widget image shows red in the selected row and lime in the
// first.
TEST(OwnerDraw, ListRowsArePaintedByTheHandlerAtTheItemHeight)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 150, 120);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    RowRecorder recorder;
    RecordThreeRows(list, recorder);
    form.Show();
    // Processing events lets the shown form paint, which is when the handler is called; without it
    // Rows would still be empty.
    QApplication::processEvents();
    // grab renders the widget again into an image, which is what the pixel checks read.
    QImage image = list->Impl()->Widget->grab().toImage();

    ASSERT_GE(recorder.Rows.size(), 3u);
    for (const Row& r : recorder.Rows) {
        EXPECT_EQ(r.Rect.Bottom - r.Rect.Top, 20) << r.Index;
        EXPECT_EQ(r.Selected, r.Index == 1);
    }
    const TRect second = list->ItemRect(1);
    EXPECT_EQ(second.Bottom - second.Top, 20);
    // A point 10 pixels in from the row's corner lies inside the 20-pixel row.
    EXPECT_EQ(QColor(image.pixel(second.Left + 10, second.Top + 10)), QColor(Qt::red));
    const TRect first = list->ItemRect(0);
    EXPECT_EQ(QColor(image.pixel(first.Left + 10, first.Top + 10)), QColor(0, 255, 0));
}

// The dropped-down list of an owner-drawn combo box is painted by the same handler, with rows at
// the item height and the list view in the box's font.
TEST(OwnerDraw, DroppedDownComboRowsArePaintedByTheHandlerAtTheItemHeightInTheBoxFont)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(20);
    combo->Font()->SetSize(14);
    RowRecorder recorder;
    RecordThreeRows(combo, recorder);
    form.Show();
    QApplication::processEvents();
    // The box starts closed, so the rows seen so far come only from its face.
    EXPECT_FALSE(combo->DroppedDown());

    combo->SetDroppedDown(true);
    QApplication::processEvents();
    EXPECT_TRUE(combo->DroppedDown());
    auto* native = qobject_cast<QComboBox*>(combo->Impl()->Widget.data());
    ASSERT_NE(native, nullptr);
    // Grabbing the popup's view forces its rows to paint, which is when the handler sees the list
    // rows.
    native->view()->grab();
    bool listRows = false;
    for (const Row& r : recorder.Rows) {
        // The closed face is also drawn by the handler, with a rectangle that is not 20 high; only
        // 20-high rectangles count as list rows.
        if (r.Rect.Bottom - r.Rect.Top != 20)
            continue; // the closed box's face
        listRows = true;
        EXPECT_EQ(r.Selected, r.Index == 1) << r.Index;
    }
    EXPECT_TRUE(listRows);
    EXPECT_EQ(native->view()->visualRect(native->model()->index(2, 0)).height(), 20);
    // The list view takes the box's font, so Font()->SetSize(14) reaches the dropped-down rows as
    // well.
    EXPECT_EQ(native->view()->font(), native->font());
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->DroppedDown());
}

// With no OnDrawItem, DrawItem fills the selected row with the highlight colour and writes its
// text; the combo's canvas is pointed at a bitmap's handle so that the result can be read back.
TEST(OwnerDraw, WithoutAHandlerTheRowIsFilledAndWritten)
{
    TComboBox combo(nullptr);
    combo.SetStyle(csOwnerDrawFixed);
    combo.Items()->Add("Row");
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(60, 16);
    combo.Canvas()->SetHandle(bitmap.Canvas()->Handle());
    combo.DrawItem(0, TRect(0, 0, 60, 16), TOwnerDrawState {odSelected});
    // The handle is detached again before the bitmap is read, so the combo's canvas keeps nothing
    // that points into the bitmap.
    combo.Canvas()->SetHandle(nullptr);
    EXPECT_EQ(bitmap.Canvas()->Pixel(50, 2), ColorToRGB(clHighlight));
    // OwnerDrawn follows the style: true for csOwnerDrawFixed, false again after switching to
    // csDropDownList.
    EXPECT_TRUE(combo.OwnerDrawn());
    combo.SetStyle(csDropDownList);
    EXPECT_FALSE(combo.OwnerDrawn());
}

// Each case sets a position and then checks the clamped value and the running count of OnChange
// calls.
TEST(ScrollBar, PositionStaysInRangeAndTellsOfChanges)
{
    TScrollBar bar(nullptr);
    int changes = 0;
    bar.OnChange = [&](TObject*) { ++changes; };
    bar.SetMax(50);
    struct Case {
        int Set, Expected, Changes;
    };
    // With Max 50: 20 gives 20 and one change; 20 again changes nothing, so the count stays 1; 80
    // clamps to 50 (2); -5 clamps to 0 (3).
    for (const Case& c : {Case {20, 20, 1}, Case {20, 20, 1}, Case {80, 50, 2}, Case {-5, 0, 3}}) {
        bar.SetPosition(c.Set);
        EXPECT_EQ(bar.Position(), c.Expected);
        EXPECT_EQ(changes, c.Changes);
    }
    // NativeChanged is the path taken when the user moves the native bar, and it fires OnChange as
    // well.
    bar.NativeChanged(7); // the user moved it
    EXPECT_EQ(bar.Position(), 7);
    EXPECT_EQ(changes, 4);
}

// A new track bar shows ticks below the slider; tsNone maps to QSlider::NoTicks.
TEST(TrackBar, NoTicksStyle)
{
    TTrackBar bar(nullptr);
    auto* slider = qobject_cast<QSlider*>(bar.Impl()->Widget.data());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
    bar.SetTickStyle(tsNone);
    EXPECT_EQ(bar.TickStyle(), tsNone);
    EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
}

// While OneAnswer is installed, MessageDlgPos shows nothing: its result is the hook's mrNo, and
// the form handed over was already placed at the given 120, 90.
TEST(MessageDialogs, PositionedDialogGoesThroughTheModalHook)
{
    // The hook stays installed until the end of the test, when its destructor restores the
    // previous one.
    OneAnswer answer;
    EXPECT_EQ(MessageDlgPos("Go on?", mtConfirmation, TMsgDlgButtons {mbYes, mbNo}, 0, 120, 90), mrNo);
    EXPECT_EQ(answer.Request.Text, "Go on?");
    EXPECT_EQ(answer.Left, 120);
    EXPECT_EQ(answer.Top, 90);
}

TEST(CursorNames, BothWaysAndEveryName)
{
    struct Case {
        const char* Name;
        int Cursor;
    };
    // "crhourglass" is written in lower case so that the name lookup is shown to ignore case; the
    // reverse lookup gives back its own spelling, hence SameText rather than equality.
    for (const Case& c : {Case {"crDefault", crDefault}, Case {"crHandPoint", crHandPoint},
             Case {"crSizeAll", crSizeAll}, Case {"crhourglass", crHourGlass}}) {
        // A value no case uses, so the check proves that IdentToCursor wrote the result.
        int cursor = 12345;
        EXPECT_TRUE(IdentToCursor(c.Name, cursor)) << c.Name;
        EXPECT_EQ(cursor, c.Cursor);
        AnsiString name;
        EXPECT_TRUE(CursorToIdent(c.Cursor, name));
        EXPECT_TRUE(SameText(name, c.Name));
    }
    // Failed lookups in either direction leave the output argument as it was.
    int cursor = 5;
    EXPECT_FALSE(IdentToCursor("crNoSuch", cursor));
    EXPECT_EQ(cursor, 5);
    AnsiString name = "kept";
    EXPECT_FALSE(CursorToIdent(2020, name));
    EXPECT_EQ(name, "kept");
    std::vector<AnsiString> names;
    // GetCursorValues calls the callback once per name; the list starts with crDefault and has 22
    // names.
    GetCursorValues([&](const AnsiString& s) { names.push_back(s); });
    EXPECT_EQ(names.front(), "crDefault");
    EXPECT_EQ(names.size(), 22u);
}

TEST(MouseCapture, HeldSpeedButtonUntilReleaseOrDisabled)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    auto* button = new TSpeedButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 20, 18);
    form.Show();
    QApplication::processEvents();
    // The native widget that gets the synthetic mouse events.
    QWidget* w = button->Impl()->Widget;

    // Builds a left-button event at 5, 5, inside the 20 by 18 button; a release carries no held
    // buttons, as a real release does.
    auto send = [&](QEvent::Type type) {
        QMouseEvent e(type, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    EXPECT_EQ(button->State(), bsUp);
    send(QEvent::MouseButtonPress);
    EXPECT_EQ(button->State(), bsDown);
    EXPECT_TRUE(button->MouseCapture());
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(button->State(), bsUp);
    EXPECT_FALSE(button->MouseCapture());

    send(QEvent::MouseButtonPress);
    // Disabling the button while it is pressed gives bsDisabled, and the later release and
    // re-enable give bsUp, not bsDown.
    button->SetEnabled(false); // greyed while held: no longer held
    EXPECT_EQ(button->State(), bsDisabled);
    send(QEvent::MouseButtonRelease);
    button->SetEnabled(true);
    EXPECT_EQ(button->State(), bsUp);

    // Capture belongs to one control at a time, so setting it on the form takes it from the
    // button.
    button->SetMouseCapture(true);
    EXPECT_TRUE(button->MouseCapture());
    form.SetMouseCapture(true); // one control at a time
    EXPECT_FALSE(button->MouseCapture());
    // The capture is released before the form goes away.
    form.SetMouseCapture(false);
}

// A speed button shows the glyph's picture for its state: its own disabled picture where the glyph
// has one, else the glyph in grey; the transparent colour stays transparent.
TEST(SpeedButtonGlyph, PictureFollowsTheState)
{
    struct Case {
        const char* name;
        int numGlyphs;
        bool enabled;
        TColor centre;
    };
    // A disabled button whose glyph has one picture draws it in the button shadow colour, so this
    // is the expected centre pixel.
    const TColor shadow = ColorToRGB(clBtnShadow);
    const Case cases[] = {
        {"enabled, one picture", 1, true, clRed},
        {"disabled, one picture: grey", 1, false, shadow},
        {"enabled, two pictures: the first", 2, true, clRed},
        {"disabled, two pictures: the second", 2, false, clBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 100, 100);
        auto* button = new TSpeedButton(&form);
        button->SetParent(&form);
        button->SetBounds(10, 10, 30, 30);
        // 10 x 10 pictures on the transparent olive: a red square, then a blue one.
        TBitmap glyph;
        glyph.SetPixelFormat(pf24bit);
        // Each picture is 10 pixels wide, and SetNumGlyphs tells the button how to split the
        // strip.
        glyph.SetSize(10 * c.numGlyphs, 10);
        glyph.Canvas()->Brush()->SetColor(clOlive);
        // The strip is filled with olive first, the colour the test treats as transparent.
        glyph.Canvas()->FillRect(TRect(0, 0, 10 * c.numGlyphs, 10));
        for (int i = 0; i < c.numGlyphs; ++i) {
            glyph.Canvas()->Brush()->SetColor(i == 0 ? clRed : clBlue);
            // Each square covers 2 to 7 of its 10-pixel cell, so the cell's centre at 5, 5 lies
            // inside the coloured square.
            glyph.Canvas()->FillRect(TRect(10 * i + 2, 2, 10 * i + 8, 8));
        }
        button->Glyph()->Assign(&glyph);
        button->SetNumGlyphs(c.numGlyphs);
        button->SetEnabled(c.enabled);
        form.Show();
        QApplication::processEvents();
        const QImage shot = button->Impl()->Widget->grab().toImage();
        // Repacks the pixel with red in the low byte and blue in the high byte, the layout the
        // TColor constants are compared in.
        const auto at = [&](int x, int y) {
            const QRgb p = shot.pixel(x, y);
            return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
        };
        // The picture lies centred: 10 .. 19 on both axes.
        EXPECT_EQ(at(15, 15), c.centre);
        // Pixel 11, 11 is picture pixel 1, 1, on the olive margin, which must show the face rather
        // than olive.
        EXPECT_NE(at(11, 11), clOlive);
    }
}

// DrawFocusRect inverts every other pixel of the rectangle's edge, starting at the corner, and a
// second call inverts them back.
TEST(Canvas, FocusRectangleInvertsEveryOtherEdgePixelAndDrawnTwiceIsGone)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(10, 8);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect(0, 0, 10, 8));
    // Right and Bottom are exclusive, so the edge runs over x 2 to 7 and y 2 to 5.
    bitmap.Canvas()->DrawFocusRect(TRect(2, 2, 8, 6));
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 2), clBlack);
    EXPECT_EQ(bitmap.Canvas()->Pixel(3, 2), clWhite);
    EXPECT_EQ(bitmap.Canvas()->Pixel(4, 2), clBlack);
    EXPECT_EQ(bitmap.Canvas()->Pixel(7, 3), clBlack); // right edge at x 7
    EXPECT_EQ(bitmap.Canvas()->Pixel(4, 4), clWhite); // inside untouched
    EXPECT_EQ(bitmap.Canvas()->Pixel(8, 2), clWhite); // outside untouched
    bitmap.Canvas()->DrawFocusRect(TRect(2, 2, 8, 6));
    // After the second call the full scan shows no pixel left inverted.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(bitmap.Canvas()->Pixel(x, y), clWhite) << x << "," << y;
}

// With Min 1 and Max 20, text typed into the associated edit becomes the up-down position: spaces
// are trimmed and values out of range are clamped.
TEST(UpDown, TheTypedNumberIsThePositionWithinTheRange)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* upDown = new TUpDown(&form);
    upDown->SetParent(&form);
    upDown->SetMin(1);
    upDown->SetMax(20);
    upDown->SetAssociate(edit);
    upDown->SetPosition(5);
    struct Case {
        const char* Typed;
        int Position;
    };
    for (const Case& c : {Case {"7", 7}, Case {" 12 ", 12}, Case {"99", 20}, Case {"0", 1}})
        EXPECT_EQ((edit->SetText(c.Typed), upDown->Position()), c.Position) << c.Typed;
    edit->SetText("9");
    // Stepping from the typed 9 gives 10 and writes it back to the edit, so the step starts from
    // the typed text and not from the earlier 5.
    upDown->StepButton(btNext);
    EXPECT_EQ(edit->Text(), "10");
}

// Items added between BeginUpdate and EndUpdate are all present in the native list once the batch
// ends.
TEST(ListItems, ABatchOfChangesShowsWhenItEnds)
{
    TForm form(nullptr);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->Items()->BeginUpdate();
    list->Items()->Add("a");
    list->Items()->Add("b");
    list->Items()->EndUpdate();
    auto* native = qobject_cast<QListWidget*>(list->Impl()->Widget.data());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->count(), 2);
    // An item added in the batch can be selected afterwards.
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
}
