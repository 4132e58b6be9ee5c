#include "CanvasFixture.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirShadow.h"
#include "platform/forms/ModalHook.h"

#include <gtest/gtest.h>

namespace {
// Answers the colour dialog: cancel, or accept with a colour.
class ColorAnswers : public TModalHandler {
public:
    TModalAnswer Answer(const TModalRequest& request) override
    {
        EXPECT_EQ(request.Kind, TModalKind::ColorDialog);
        ++Shown;
        TModalAnswer a;
        a.Accepted = Accept;
        a.HasColor = Accept;
        a.Color = static_cast<unsigned>(Color);
        return a;
    }
    bool Accept = false;
    TColor Color = clBlack;
    int Shown = 0;
};

class RirButtons : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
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
    answers.Accept = true;
    answers.Color = clBlue;
    EXPECT_EQ(EditColor(nullptr, clRed), clBlue);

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
    button.OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    button.Click(); // unbound: the click at once, no dialog
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(answers.Shown, 0);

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

    button.LinkProperty(&shadow, "NoSuchProperty");
    EXPECT_EQ(button.PropInfo, nullptr);
    EXPECT_EQ(button.GetRirColor(), clNone);
    button.LinkProperty(nullptr, "Color"); // no instance: the binding stays as it was
    EXPECT_EQ(button.PropInfo, nullptr);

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
