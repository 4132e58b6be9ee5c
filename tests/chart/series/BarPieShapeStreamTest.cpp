/*
 * Checks that bar, horizontal bar, pie, horizontal area and shape settings survive component
 * streaming. Each test sets properties on one object, writes it to a memory stream, reads it into
 * a fresh object built with a null owner, and compares the getters. The bar and pie tests first
 * turn an untouched series into text, to show that constructor values are left out of the stream.
 * GradientRoundTrip also saves the object it read back and compares the bytes of both saves, so a
 * value that reads back differently than it was written shows up as a byte mismatch.
 */
#include "BarPieFixture.h"

#include "platform/rtl/Streaming.h"

#include <string>
#include <utility>

namespace {

class BarPieShapeStreamTest : public BarPieTest {
protected:
    // Writes the component and reads it back into Into.
    static void RoundTrip(TComponent* From, TComponent* Into)
    {
        // The stream must be rewound to position 0 after writing; otherwise ReadComponent would
        // start at the end of the data just written.
        TMemoryStream stream;
        stream.WriteComponent(From);
        stream.SetPosition(0);
        stream.ReadComponent(Into);
    }
};

TEST_F(BarPieShapeStreamTest, BarSettingsTravelThroughTheStream)
{
    TBarSeries bar(form.get());
    // ComponentToText gives the streamed text of the series, so a property name missing from it
    // means the value was not written.
    const std::string plain = ComponentToText(&bar).str();
    // The constructor's values are the stored defaults: none of them is written.
    for (const char* absent :
        {"MultiBar", "BarWidthPercent", "SideMargins", "Gradient.Visible", "Length", "Dark3D"})
        EXPECT_EQ(plain.find(absent), std::string::npos) << absent << "\n" << plain;

    bar.SetBarStyle(bsCone);
    bar.SetMultiBar(mbStacked);
    bar.SetSideMargins(false);
    bar.SetStackGroup(2);
    bar.SetYOrigin(2.5);
    bar.SetUseYOrigin(false);
    bar.SetBarWidthPercent(55);
    bar.SetBevelSize(3);
    bar.SetOffsetPercent(10);
    bar.SetCustomBarWidth(7);
    bar.Gradient()->SetRelative(true);
    bar.Gradient()->SetDirection(gdBottomTop);
    bar.TickLines()->SetVisible(true);
    bar.SetTitle("Bars");
    bar.SetColorEachPoint(true);
    // Every value set above differs from a new bar's default (bsCone against bsRectangle, 55
    // against 70 percent, side margins off against on), so a matching read-back can only come from
    // the stream.
    TBarSeries back(nullptr);
    RoundTrip(&bar, &back);
    EXPECT_EQ(back.BarStyle(), bsCone);
    EXPECT_EQ(back.MultiBar(), mbStacked);
    EXPECT_FALSE(back.SideMargins());
    EXPECT_EQ(back.StackGroup(), 2);
    EXPECT_DOUBLE_EQ(back.YOrigin(), 2.5);
    EXPECT_FALSE(back.UseYOrigin());
    EXPECT_EQ(back.BarWidthPercent(), 55);
    EXPECT_EQ(back.BevelSize(), 3);
    EXPECT_EQ(back.OffsetPercent(), 10);
    EXPECT_EQ(back.CustomBarWidth(), 7);
    EXPECT_TRUE(back.Gradient()->Relative());
    EXPECT_EQ(back.Gradient()->Direction(), gdBottomTop);
    EXPECT_TRUE(back.TickLines()->Visible());
    EXPECT_EQ(back.Title(), "Bars");
    EXPECT_TRUE(back.ColorEachPoint());

    THorizBarSeries horiz(form.get());
    horiz.SetCustomBarHeight(9);
    // A horizontal bar's own gradient direction is written: the bar gradient stores no default.
    THorizBarSeries horizBack(nullptr);
    // The target is preset to a different direction, so the check only passes if the read
    // overwrites it; if the direction were skipped, gdTopBottom would remain.
    horizBack.Gradient()->SetDirection(gdTopBottom);
    RoundTrip(&horiz, &horizBack);
    EXPECT_EQ(horizBack.CustomBarHeight(), 9);
    EXPECT_EQ(horizBack.Gradient()->Direction(), gdLeftRight);
}

TEST_F(BarPieShapeStreamTest, PieSettingsTravelThroughTheStream)
{
    TPieSeries pie(form.get());
    const std::string plain = ComponentToText(&pie).str();
    for (const char* absent :
        {"AngleSize", "ColorEachPoint", "MultiPie", "Length", "Shadow.Color", "OtherSlice.Text"})
        EXPECT_EQ(plain.find(absent), std::string::npos) << absent << "\n" << plain;

    pie.SetAngleSize(180);
    pie.SetRotationAngle(30);
    pie.SetUsePatterns(true);
    pie.SetDarkPen(20);
    pie.SetMultiPie(mpDisabled);
    pie.SetCircled(true);
    pie.SetCustomXRadius(40);
    pie.OtherSlice()->SetStyle(poBelowValue);
    pie.OtherSlice()->SetValue(7);
    pie.OtherSlice()->SetText("Rest");
    pie.Shadow()->SetColor(clGreen);
    pie.CircleGradient()->SetVisible(true);
    TPieSeries back(nullptr);
    RoundTrip(&pie, &back);
    EXPECT_EQ(back.AngleSize(), 180);
    EXPECT_EQ(back.RotationAngle(), 30);
    EXPECT_TRUE(back.UsePatterns());
    EXPECT_EQ(back.DarkPen(), 20);
    EXPECT_EQ(back.MultiPie(), mpDisabled);
    EXPECT_TRUE(back.Circled());
    EXPECT_EQ(back.CustomXRadius(), 40);
    EXPECT_EQ(back.OtherSlice()->Style(), poBelowValue);
    EXPECT_EQ(back.OtherSlice()->Value(), 7);
    EXPECT_EQ(back.OtherSlice()->Text(), "Rest");
    // Reading the grouped-slice settings leaves the slice's Legend null; only style, value and
    // text come through.
    EXPECT_EQ(back.OtherSlice()->Legend(), nullptr);
    EXPECT_EQ(back.Shadow()->Color(), clGreen);
    EXPECT_TRUE(back.CircleGradient()->Visible());
}

// Saves a series of type S with its gradient (as Of gives it) in direction D, reads it into a new
// one, and saves that again: the direction read back and whether both saves wrote the same bytes.
template <class S, class Of>
std::pair<TGradientDirection, bool> GradientRoundTrip(TGradientDirection d, Of of)
{
    // Both objects have no owner, and the Of callable picks which gradient object to use, so one
    // template serves the pie's CircleGradient and the area's Gradient.
    S saved(nullptr);
    of(saved)->SetDirection(d);
    TMemoryStream first;
    first.WriteComponent(&saved);
    first.SetPosition(0);
    S read(nullptr);
    first.ReadComponent(&read);
    TMemoryStream second;
    second.WriteComponent(&read);
    // The whole buffer, Size bytes from Memory, is copied into a string. The second stream is
    // never rewound because only its bytes are compared, never read.
    auto bytes = [](TMemoryStream& m) {
        return std::string(static_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
    };
    return {of(read)->Direction(), bytes(first) == bytes(second)};
}

TEST_F(BarPieShapeStreamTest, EveryGradientDirectionComesBackAsSaved)
{
    // Series whose gradient starts in a direction of its own: each direction chosen, the general
    // default among them, is the one read back, and a second save writes the same bytes.
    auto pie = [](TPieSeries& s) { return s.CircleGradient(); };
    auto area = [](THorizAreaSeries& s) { return s.Gradient(); };
    EXPECT_EQ(TPieSeries(nullptr).CircleGradient()->Direction(), gdRadial);
    EXPECT_EQ(THorizAreaSeries(nullptr).Gradient()->Direction(), gdRightLeft);
    // The list includes each series' own starting direction (gdRadial for the pie, gdRightLeft for
    // the area). So for each series, one case sets the direction it already had, and the others
    // change it.
    for (const TGradientDirection d : {gdTopBottom, gdRadial, gdRightLeft, gdLeftRight, gdDiagonalUp}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(GradientRoundTrip<TPieSeries>(d, pie), std::make_pair(d, true));
        EXPECT_EQ(GradientRoundTrip<THorizAreaSeries>(d, area), std::make_pair(d, true));
    }
}

TEST_F(BarPieShapeStreamTest, ShapeSettingsTravelThroughTheStream)
{
    TChartShape shape(form.get());
    shape.SetStyle(chasDiamond);
    shape.SetAlignment(taRightJustify);
    shape.SetVertAlign(vaBottom);
    shape.SetRoundRectangle(true);
    shape.SetTransparent(true);
    shape.Text()->Add("first");
    shape.Text()->Add("second");
    shape.Font()->SetSize(15);
    shape.SetShapeRectangle(TRect(10, 20, 110, 70));
    TChartShape back(nullptr);
    RoundTrip(&shape, &back);
    EXPECT_EQ(back.Style(), chasDiamond);
    EXPECT_EQ(back.Alignment(), taRightJustify);
    EXPECT_EQ(back.VertAlign(), vaBottom);
    EXPECT_TRUE(back.RoundRectangle());
    EXPECT_TRUE(back.Transparent());
    EXPECT_EQ(back.Text()->Count(), 2);
    EXPECT_EQ(back.Text()->Get(1), "second");
    EXPECT_EQ(back.Font()->Size(), 15);
    // XYStyle was never set, so the read-back object shows the pixel style that the rectangle is
    // kept in.
    EXPECT_EQ(back.XYStyle(), xysPixels);
    // The rectangle is held as two points, which GetShapeRectangle joins back into the rectangle
    // given to SetShapeRectangle.
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetShapeRectangle(), TRect(10, 20, 110, 70));
}

} // namespace
