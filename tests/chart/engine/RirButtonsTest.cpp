/*
 * Tests the colour editing helpers, the colour button and the flat combo box, with the modal
 * colour dialog answered by a scripted handler. The fixture installs a ColorAnswers object before
 * each test and puts the previous handler back afterwards, so every dialog request is answered by
 * the test. A request is cancelled by default, accepted with a set colour, or passed to a Script
 * callback that can read or change the native dialog's custom colours. Tests drive the widgets
 * through their methods and through their live widget peers, grabbing the painted face to check
 * pixels. The combo box is also round-tripped through component streaming.
 */
#include "CanvasFixture.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirShadow.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/Streaming.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {
using ModalHookAnswer = std::function<TModalAnswer(const TModalRequest&)>;

// Answers the colour dialog: cancel, or accept with a colour.
class ColorAnswers : public TModalHandler {
public:
    // Every request is expected to be a colour dialog, and Shown counts the calls so a test can
    // prove that no dialog opened. A Script, when set, decides the answer in place of the fixed
    // fields.
    TModalAnswer Answer(const TModalRequest& request) override
    {
        EXPECT_EQ(request.Kind, TModalKind::ColorDialog);
        ++Shown;
        if (Script)
            return Script(request);
        TModalAnswer a;
        a.Accepted = Accept;
        // A cancelled answer carries no colour, so HasColor follows Accept.
        a.HasColor = Accept;
        a.Color = static_cast<unsigned>(Color);
        return a;
    }
    bool Accept = false;
    TColor Color = clBlack;
    int Shown = 0;
    ModalHookAnswer Script;
};

class RirButtons : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // SetModalHandler returns the handler it replaces. It is kept here and restored in
        // TearDown before the base teardown, the reverse of the order used in SetUp.
        previous = SetModalHandler(&answers);
    }
    void TearDown() override
    {
        SetModalHandler(previous);
        CanvasTest::TearDown();
    }
    ColorAnswers answers;
    TModalHandler* previous = nullptr;
};
} // namespace

TEST_F(RirButtons, EditColorReturnsTheChoiceOrTheGivenColour)
{
    EXPECT_EQ(EditColor(nullptr, clRed), clRed); // cancelled
    EXPECT_NE(RirCustomEditColors, nullptr); // kept from the first run on
    // From here on the dialog accepts clBlue, so EditColor returns the choice instead of the given
    // clRed.
    answers.Accept = true;
    answers.Color = clBlue;
    EXPECT_EQ(EditColor(nullptr, clRed), clBlue);

    // EditColorDialog reports whether the colour changed. Confirming clBlue over clBlue gives
    // false; clLime over clBlue gives true and updates the variable.
    TColor color = clBlue;
    EXPECT_FALSE(EditColorDialog(nullptr, color)); // confirmed the same colour
    EXPECT_EQ(color, clBlue);
    answers.Color = clLime;
    EXPECT_TRUE(EditColorDialog(nullptr, color));
    EXPECT_EQ(color, clLime);
}

TEST_F(RirButtons, ColorButtonClicksOnlyOnAChange)
{
    TRirShadow shadow;
    TButtonColor button(nullptr);
    int clicks = 0;
    // Counts OnClick calls. On a bound button the click only gets here after the dialog returns a
    // new colour.
    button.OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    button.Click(); // unbound: the click at once, no dialog
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(answers.Shown, 0);

    // Binding to the shadow's Color property sets PropInfo, and the button then reads the shadow's
    // colour, which is clSilver on a fresh shadow.
    button.LinkProperty(&shadow, "Color");
    ASSERT_NE(button.PropInfo, nullptr);
    EXPECT_EQ(button.GetRirColor(), clSilver);
    button.Click(); // cancelled: nothing
    EXPECT_EQ(clicks, 1);
    answers.Accept = true;
    answers.Color = clRed;
    button.Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(shadow.Color(), clRed);

    // An unknown property name clears the binding, and an unbound button reports clNone.
    button.LinkProperty(&shadow, "NoSuchProperty");
    EXPECT_EQ(button.PropInfo, nullptr);
    EXPECT_EQ(button.GetRirColor(), clNone);
    button.LinkProperty(nullptr, "Color"); // no instance: the binding stays as it was
    EXPECT_EQ(button.PropInfo, nullptr);

    // A colour callback supplies the colour even when no property is bound.
    button.GetColorProc = TButtonGetColorProc([] { return clYellow; });
    EXPECT_EQ(button.GetRirColor(), clYellow);
}

TEST_F(RirButtons, SwatchAtTheRightEnd)
{
    RecordingCanvas& c = Open(75, 25);
    TRirShadow shadow;
    shadow.SetColor(clRed);
    TButtonColor button(nullptr);
    button.LinkProperty(&shadow, "Color");
    button.DrawSymbol(&c);
    // q = 25 / 4 = 6: Rectangle(56, 7, 69, 19).
    EXPECT_EQ(Pixel(60, 12), clRed);
    EXPECT_EQ(Pixel(56, 12), clBlack); // the frame
    EXPECT_EQ(Pixel(50, 12), clWhite);

    // Each Open gives a fresh white canvas, so the checks that follow see only the next
    // DrawSymbol.
    Open(75, 25);
    button.SetEnabled(false);
    button.DrawSymbol(canvas.get());
    EXPECT_EQ(Pixel(56, 12), clRed); // no frame when disabled

    Open(75, 25);
    shadow.SetColor(clNone);
    button.DrawSymbol(canvas.get());
    EXPECT_EQ(Pixel(60, 12), clWhite); // no colour, no swatch
}

TEST_F(RirButtons, FlatComboBoxFollowsTheMouse)
{
    // A fresh flat box is a drop-down list 21 pixels high. MouseInControl follows enter and leave,
    // and a focus change clears it as well.
    TComboFlat combo(nullptr);
    EXPECT_EQ(combo.Style(), csDropDownList);
    EXPECT_EQ(combo.Height(), 21);
    EXPECT_FALSE(combo.MouseInControl);
    combo.MouseEnter();
    EXPECT_TRUE(combo.MouseInControl);
    combo.FocusChanged();
    EXPECT_FALSE(combo.MouseInControl);
    combo.MouseEnter();
    combo.MouseLeave();
    EXPECT_FALSE(combo.MouseInControl);
}

namespace {
// The text notation of a component as streaming writes it.
AnsiString StreamedText(TComponent* c)
{
    // The component is written in binary form first, then rewound so the converter reads it from
    // the start.
    TMemoryStream bin;
    bin.WriteComponent(c);
    bin.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&bin, &text);
    return text.DataString();
}
} // namespace

TEST(ComboFlatStreaming, DefaultsOfTheFlatBoxAreNotWrittenAndOthersRoundTrip)
{
    TComboFlat fresh(nullptr);
    fresh.SetName("cbFresh");
    const AnsiString text = StreamedText(&fresh);
    // Each default property must be absent from the text; Pos returns 0 when the name is not
    // found.
    for (const char* name : {" Style =", " Height =", " ItemHeight =", " ItemIndex ="})
        EXPECT_EQ(text.Pos(name), 0) << name << " written in\n" << text;

    TComboFlat changed(nullptr);
    changed.SetName("cbChanged");
    changed.SetStyle(csDropDown);
    changed.SetHeight(30);
    changed.SetItemHeight(16);
    // Non-default values are written and must come back unchanged when read into a fresh box.
    TMemoryStream bin;
    bin.WriteComponent(&changed);
    bin.SetPosition(0);
    TComboFlat copy(nullptr);
    bin.ReadComponent(&copy);
    EXPECT_EQ(copy.Style(), csDropDown);
    EXPECT_EQ(copy.Height(), 30);
    EXPECT_EQ(copy.ItemHeight(), 16);

    // Read back, the fresh box's text leaves the flat defaults in place.
    TStringStream in(text), back;
    ObjectTextToBinary(&in, &back);
    back.SetPosition(0);
    TComboFlat again(nullptr);
    back.ReadComponent(&again);
    EXPECT_EQ(again.Style(), csDropDownList);
    EXPECT_EQ(again.Height(), 21);
    EXPECT_EQ(again.ItemHeight(), 13);
    EXPECT_EQ(again.ItemIndex(), -1);
}

TEST_F(RirButtons, CustomColoursReappearInTheNextDialog)
{
    // Clearing the stored list makes the next EditColor build it anew from the dialog's custom
    // colours.
    delete RirCustomEditColors;
    RirCustomEditColors = nullptr;
    // The user defines a custom colour and confirms.
    ModalHookAnswer define = [](const TModalRequest&) {
        QColorDialog::setCustomColor(2, QColor(0x12, 0x34, 0x56));
        TModalAnswer a;
        a.Accepted = true;
        return a;
    };
    QColor shown;
    ModalHookAnswer look = [&](const TModalRequest&) {
        shown = QColorDialog::customColor(2);
        TModalAnswer a;
        a.Accepted = false;
        return a;
    };
    // The first dialog stores custom slot 2, read back as ColorC: 0x12, 0x34, 0x56 becomes the hex
    // text 123456. Slot 0, ColorA, reads FFFFFF.
    answers.Script = define;
    EditColor(nullptr, clRed);
    ASSERT_NE(RirCustomEditColors, nullptr);
    EXPECT_EQ(RirCustomEditColors->Count(), 16);
    EXPECT_EQ(RirCustomEditColors->Values("ColorC"), "123456");
    EXPECT_EQ(RirCustomEditColors->Values("ColorA"), "FFFFFF");

    // Another part of the program changes the native slots; the next dialog shows the run's colours.
    QColorDialog::setCustomColor(2, QColor(Qt::black));
    // The second dialog only records what slot 2 shows when it opens, then cancels.
    answers.Script = look;
    EditColor(nullptr, clRed); // cancelled
    EXPECT_EQ(shown, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(RirCustomEditColors->Values("ColorC"), "123456");
}

TEST_F(RirButtons, LiveButtonShowsTheSwatchOnItsFace)
{
    TRirShadow shadow;
    shadow.SetColor(clRed);
    TButtonColor button(nullptr);
    button.SetBounds(0, 0, 75, 25);
    // grab paints the widget into an image, so the swatch is checked as it appears on screen.
    QImage face = button.Impl()->Widget->grab().toImage();
    EXPECT_NE(face.pixelColor(62, 12), QColor(Qt::red)); // unbound: no symbol
    button.LinkProperty(&shadow, "Color");
    face = button.Impl()->Widget->grab().toImage();
    EXPECT_EQ(face.pixelColor(62, 12), QColor(Qt::red));
    EXPECT_EQ(face.pixelColor(56, 12), QColor(Qt::black)); // the swatch's frame
}

TEST_F(RirButtons, LiveFlatComboDrawsItsBorderOnlyWithoutTheMouse)
{
    TComboFlat combo(nullptr);
    combo.SetBounds(0, 0, 120, 21);
    EXPECT_EQ(combo.ItemHeight(), 13);
    const QColor face = ToQColor(clBtnFace);
    QImage flat = combo.Impl()->Widget->grab().toImage();
    // With the mouse outside, the edge columns and the top row are in the button face colour, so
    // no border is drawn.
    EXPECT_EQ(flat.pixelColor(0, 10), face);
    EXPECT_EQ(flat.pixelColor(1, 10), face);
    EXPECT_EQ(flat.pixelColor(60, 0), face);

    // The peer reports the mouse entering and leaving.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(combo.Impl()->Widget, &enter);
    EXPECT_TRUE(combo.MouseInControl);
    QImage raised = combo.Impl()->Widget->grab().toImage();
    EXPECT_NE(raised, flat);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(combo.Impl()->Widget, &leave);
    EXPECT_FALSE(combo.MouseInControl);
    // Leaving restores exactly the flat picture.
    EXPECT_EQ(combo.Impl()->Widget->grab().toImage(), flat);
}
