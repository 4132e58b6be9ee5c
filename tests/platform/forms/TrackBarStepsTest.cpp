// The track bar's page and line steps: what the keyboard moves the slider by, as set in code and in a
// form declaration.

#include "platform/forms/ComCtrls.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// The native slider behind the track bar, or null if its widget is not a QSlider.
QSlider* SliderOf(TTrackBar& bar)
{
    return qobject_cast<QSlider*>(bar.Impl()->Widget.data());
}

// Sends only a key press, with no release and no modifiers, straight to the widget.
void Press(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace

// Starting from position 0 in the range -1500 to 1500: PageUp adds 250 (250), Right adds 10 (260),
// Left takes it off (250), and PageDown twice gives 0 and then -250. Each key fires exactly one
// OnChange, so there are five.
TEST(TrackBarSteps, KeysMoveByPageAndLineSizeAndReportTheChange)
{
    TTrackBar bar(nullptr);
    EXPECT_EQ(bar.PageSize(), 2);
    EXPECT_EQ(bar.LineSize(), 1);
    bar.SetMin(-1500);
    bar.SetMax(1500);
    bar.SetPageSize(250);
    bar.SetLineSize(10);
    int changes = 0;
    bar.OnChange = [&](TObject*) { ++changes; };
    QSlider* slider = SliderOf(bar);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->pageStep(), 250);
    EXPECT_EQ(slider->singleStep(), 10);

    struct Case {
        int Key;
        int Position;
    };
    for (const Case& c : {Case {Qt::Key_PageUp, 250}, Case {Qt::Key_Right, 260}, Case {Qt::Key_Left, 250},
             Case {Qt::Key_PageDown, 0}, Case {Qt::Key_PageDown, -250}}) {
        Press(slider, c.Key);
        EXPECT_EQ(bar.Position(), c.Position) << c.Key;
    }
    EXPECT_EQ(changes, 5);
}

// Step sizes below one are raised to 1, both in the property and in the native slider.
TEST(TrackBarSteps, StepsBelowOneBecomeOne)
{
    TTrackBar bar(nullptr);
    bar.SetPageSize(0);
    bar.SetLineSize(-3);
    EXPECT_EQ(bar.PageSize(), 1);
    EXPECT_EQ(bar.LineSize(), 1);
    EXPECT_EQ(SliderOf(bar)->pageStep(), 1);
    EXPECT_EQ(SliderOf(bar)->singleStep(), 1);
}

// Setting the values through the published property info, as a form reader does, reaches the
// properties and the slider as well.
TEST(TrackBarSteps, PublishedForFormDeclarations)
{
    TTrackBar bar(nullptr);
    const TPropInfo* page = TTrackBar::StaticClass()->FindProperty("PageSize");
    const TPropInfo* line = TTrackBar::StaticClass()->FindProperty("LineSize");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(line, nullptr);
    page->SetOrd(&bar, 5);
    line->SetOrd(&bar, 3);
    EXPECT_EQ(bar.PageSize(), 5);
    EXPECT_EQ(bar.LineSize(), 3);
    EXPECT_EQ(SliderOf(bar)->pageStep(), 5);
}
