/*
 * Checks the behaviour every chart element and series shares: typed setters and pen or brush
 * changes ask for a repaint only when a value changes, Assign copies element and series settings,
 * style flags stream as one number, classes compare along their chain, and new names take free
 * numbers. Small counting subclasses record each repaint request without needing a chart. The
 * second half uses the axis-panel fixture's live chart to check that changes invalidate it only
 * while the series is attached, and that Active and Title changes reach listeners and the designer
 * even when unchanged.
 */
#include "tests/chart/engine/AxisPanelFixture.h"
#include "tests/chart/engine/SeriesFixture.h"

namespace {

// An element that counts the repaints it asks for.
class TCountingElement : public TCustomChartElement {
public:
    explicit TCountingElement(TComponent* AOwner = nullptr)
        : TCustomChartElement(AOwner)
    {
    }
    void Repaint() override
    {
        // The count goes up before the base call, so every request is counted even when the base
        // has no chart to pass it to.
        ++repaints;
        TCustomChartElement::Repaint();
    }
    int repaints = 0;
};

class TCountingSeries : public TCustomChartSeries {
    KELVANOR_CLASS(TCountingSeries, TCustomChartSeries)
public:
    explicit TCountingSeries(TComponent* AOwner = nullptr)
        : TCustomChartSeries(AOwner)
    {
    }
    AnsiString GetEditorClass() const override { return "TCountingSeriesEditor"; }
    // The base is not called, so a series only counts repaints here.
    void Repaint() override { ++repaints; }
    int repaints = 0;
};

// A sibling of TCountingSeries that keeps the base editor class, so it shows both a false
// SameClass between siblings and an empty editor class.
class TOtherSeries : public TCustomChartSeries {
    KELVANOR_CLASS(TOtherSeries, TCustomChartSeries)
public:
    explicit TOtherSeries(TComponent* AOwner = nullptr)
        : TCustomChartSeries(AOwner)
    {
    }
};

} // namespace

KELVANOR_CLASS_IMPL(TCountingSeries)
KELVANOR_CLASS_IMPL(TOtherSeries)

namespace {

class ChartElements : public SeriesTest { };

TEST_F(ChartElements, TypedSettersRepaintOnlyOnAChange)
{
    TCountingElement e;
    bool b = false;
    TColor c = clRed;
    double d = 0.1 + 0.2;
    int i = 5;
    AnsiString s = "Title";
    struct Step {
        std::function<void()> set;
        int repaints; // after the step
    };
    // Each setter is called first with the value it already holds, which must not repaint, then
    // with a new one; the expected count is cumulative, so it runs 0, 1, 1, 2, 2, 3, 3, 4, 4, 5.
    const Step steps[] = {
        {[&] { e.SetBooleanProperty(b, false); }, 0}, {[&] { e.SetBooleanProperty(b, true); }, 1},
        {[&] { e.SetColorProperty(c, clRed); }, 1}, {[&] { e.SetColorProperty(c, clBlue); }, 2},
        {[&] { e.SetDoubleProperty(d, 0.1 + 0.2); }, 2},
        {[&] { e.SetDoubleProperty(d, 0.3); }, 3}, // exact comparison: 0.3 differs from 0.1 + 0.2
        {[&] { e.SetIntegerProperty(i, 5); }, 3}, {[&] { e.SetIntegerProperty(i, -5); }, 4},
        {[&] { e.SetStringProperty(s, "Title"); }, 4},
        {[&] { e.SetStringProperty(s, "title"); }, 5}, // case counts
    };
    for (std::size_t n = 0; n < std::size(steps); ++n) {
        steps[n].set();
        // The step index in the message tells which of the ten calls went wrong.
        EXPECT_EQ(e.repaints, steps[n].repaints) << "step " << n;
    }
    EXPECT_TRUE(b);
    EXPECT_EQ(c, clBlue);
    EXPECT_EQ(d, 0.3);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(s, "title");
}

TEST_F(ChartElements, PenAndBrushChangesAskForARepaint)
{
    TCountingElement e;
    EXPECT_TRUE(e.Active());
    e.Pen()->SetWidth(3);
    EXPECT_EQ(e.repaints, 1);
    e.Brush()->SetColor(clYellow);
    EXPECT_EQ(e.repaints, 2);
    // A pen made by the element reports its changes to that element too, so hiding it is the third
    // repaint.
    std::unique_ptr<TChartPen> extra(e.CreateChartPen());
    extra->SetVisible(false);
    EXPECT_EQ(e.repaints, 3);
    // Without a chart the request goes nowhere.
    EXPECT_EQ(e.ParentChart(), nullptr);
    // Active is already true, so nothing is asked; turning it off is the fourth repaint.
    e.SetActive(true);
    EXPECT_EQ(e.repaints, 3);
    e.SetActive(false);
    EXPECT_EQ(e.repaints, 4);
}

TEST_F(ChartElements, AssignCopiesTheElementAndSeriesSettings)
{
    TCountingSeries source;
    source.SetActive(false);
    source.Pen()->SetWidth(4);
    source.Brush()->SetColor(clLime);
    source.SetTag(7);
    source.SetTitle("Temperature");
    source.SetShowInLegend(false);
    source.SetIdentifier("T1");
    source.SetStyle({tssDenyDelete});

    TCountingSeries target;
    target.repaints = 0;
    target.Assign(&source);
    EXPECT_FALSE(target.Active());
    EXPECT_EQ(target.Pen()->Width(), 4);
    EXPECT_EQ(target.Brush()->Color(), clLime);
    EXPECT_EQ(target.Tag(), 7);
    EXPECT_EQ(target.Title(), "Temperature");
    EXPECT_FALSE(target.ShowInLegend());
    EXPECT_EQ(target.Identifier(), "T1");
    EXPECT_EQ(target.Style(), TChartSeriesStyle({tssDenyDelete}));

    // An element that is no series gives only the element part.
    TCountingElement element;
    element.SetTag(3);
    // Assigning from a plain element resets Active to the element's true and copies its Tag, while
    // series-only fields such as Title keep their old values.
    target.Assign(&element);
    EXPECT_TRUE(target.Active());
    EXPECT_EQ(target.Tag(), 3);
    EXPECT_EQ(target.Title(), "Temperature");

    TChartPen notAnElement;
    // A source that is no chart element is refused with EConvertError rather than ignored.
    EXPECT_THROW(target.Assign(&notAnElement), EConvertError);
}

TEST_F(ChartElements, StyleAndIdentifierAreStreamedWhenSet)
{
    TCountingSeries series;
    const AnsiString plain = ComponentToText(&series);
    // Pos is 1-based and gives 0 when the text is absent, so unset Style and Identifier are not
    // written at all.
    EXPECT_EQ(plain.Pos("Style"), 0) << plain.c_str();
    EXPECT_EQ(plain.Pos("Identifier"), 0) << plain.c_str();

    series.SetStyle({tssDenyDelete, tssHideDataSource});
    series.SetIdentifier("Channel 1");
    const AnsiString text = ComponentToText(&series);
    EXPECT_GT(text.Pos("Style = 36"), 0) << text.c_str();

    TCountingSeries back;
    TextToComponent(text, &back);
    EXPECT_EQ(back.Style(), TChartSeriesStyle({tssDenyDelete, tssHideDataSource}));
    EXPECT_EQ(back.Identifier(), "Channel 1");

    // Bits above the six flags are not flags.
    AnsiString wide = text;
    // The digits 36 are swapped for 255 by splicing around them: SubString is 1-based and at + 2
    // skips both digits, so every low bit is set but only the six known flags read back.
    const int at = wide.Pos("36");
    wide = wide.SubString(1, at - 1) + "255" + wide.SubString(at + 2, wide.Length());
    TCountingSeries all;
    TextToComponent(wide, &all);
    EXPECT_EQ(all.Style(),
        TChartSeriesStyle({tssIsTemplate, tssDenyChangeType, tssDenyDelete, tssDenyClone, tssIsPersistent,
            tssHideDataSource}));
}

TEST_F(ChartElements, SameClassLooksBothWaysAlongTheClassChain)
{
    TCountingSeries a;
    TCountingSeries b;
    TOtherSeries other;
    TRecordingSeries points;
    TCustomChartSeries base(nullptr);
    // SameClass holds for the same class and between a class and its base in either direction, but
    // not between two siblings or with null.
    EXPECT_TRUE(a.SameClass(&b));
    EXPECT_TRUE(a.SameClass(&base));
    EXPECT_TRUE(base.SameClass(&a));
    EXPECT_FALSE(a.SameClass(&other));
    EXPECT_FALSE(points.SameClass(&other));
    EXPECT_FALSE(a.SameClass(nullptr));
}

TEST_F(ChartElements, EditorClassIsAskedOfTheClass)
{
    EXPECT_EQ(TCustomChartElement::EditorClass(TCountingSeries::StaticClass()), "TCountingSeriesEditor");
    // A class that keeps the base editor class, a class that is no element and null all give an
    // empty string.
    EXPECT_EQ(TCustomChartElement::EditorClass(TOtherSeries::StaticClass()), "");
    EXPECT_EQ(TCustomChartElement::EditorClass(TChartPen::StaticClass()), "");
    EXPECT_EQ(TCustomChartElement::EditorClass(nullptr), "");
}

TEST_F(ChartElements, ParentComponentOtherThanAChartIsIgnored)
{
    TCountingSeries series;
    TComponent form(nullptr);
    // HasParent is true, yet a parent that is no chart sets neither ParentChart nor the parent
    // component.
    EXPECT_TRUE(series.HasParent());
    series.SetParentComponent(&form);
    EXPECT_EQ(series.ParentChart(), nullptr);
    EXPECT_EQ(series.GetParentComponent(), nullptr);
}

TEST_F(ChartElements, MarginsAreZeroAndRemovedDropsTheChart)
{
    TCountingSeries series;
    // Starting at 9 shows that the margin calls write zero rather than leave the values alone.
    int l = 9, r = 9, t = 9, b = 9;
    series.CalcHorizMargins(l, r);
    series.CalcVerticalMargins(t, b);
    EXPECT_EQ((std::vector<int> {l, r, t, b}), (std::vector<int> {0, 0, 0, 0}));
    series.repaints = 0;
    // Removed drops the chart without asking for a repaint.
    series.Removed();
    EXPECT_EQ(series.ParentChart(), nullptr);
    EXPECT_EQ(series.repaints, 0);
}

TEST_F(ChartElements, NewSeriesNamesTakeTheLowestFreeNumber)
{
    TComponent form(nullptr);
    auto* s1 = new TRecordingSeries(&form);
    s1->SetName("Series1");
    auto* s3 = new TRecordingSeries(&form);
    s3->SetName("Series3");
    // With 1 and 3 taken the lowest free number is 2; after Series1 is deleted and leaves the
    // form, 1 is free again and wins.
    EXPECT_EQ(RirGetUniqueName(&form, "Series"), "Series2");
    delete s1;
    EXPECT_EQ(RirGetUniqueName(&form, "Series"), "Series1");
}

// ---------------------------------------------------------------------------------------------------
// Elements in a chart

class TRepaintCountingDesigner : public TRirCustomDesigner {
public:
    explicit TRepaintCountingDesigner(int& Repaints)
        : repaints_(Repaints)
    {
    }
    void Repaint() override { ++repaints_; }

private:
    // A reference so the test can read the count after the designer has been handed to the chart.
    int& repaints_;
};

using ElementsInAChart = AxisPanelTest;

TEST_F(ElementsInAChart, ChangesInvalidateTheChartOnlyWhileAttached)
{
    TStageSeries* series = AddSeries();
    // Reset after AddSeries, so only the two changes below are counted, one invalidation each.
    chart->Invalidations = 0;
    series->Pen()->SetWidth(5);
    series->Brush()->SetColor(clAqua);
    EXPECT_EQ(chart->Invalidations, 2);
    series->Pen()->SetWidth(5); // no change, no repaint
    EXPECT_EQ(chart->Invalidations, 2);

    // Detaching takes the series out of the chart's list, after which its changes invalidate
    // nothing.
    series->SetParentChart(nullptr);
    EXPECT_EQ(chart->SeriesCount(), 0);
    chart->Invalidations = 0;
    series->Pen()->SetWidth(6);
    series->SetActive(false);
    EXPECT_EQ(chart->Invalidations, 0);
}

TEST_F(ElementsInAChart, ActiveAndTitleAreBroadcastEvenWhenUnchanged)
{
    int designerRepaints = 0;
    chart->SetDesigner(new TRepaintCountingDesigner(designerRepaints));
    TStageSeries* series = AddSeries();
    // Events and counts left by adding the series are cleared so only the four calls below are
    // seen.
    recorder.SeriesEvents.clear();
    chart->Invalidations = 0;
    designerRepaints = 0;

    series->SetActive(true); // unchanged: no repaint, but listeners and designer hear of it
    EXPECT_EQ(chart->Invalidations, 0);
    series->SetTitle("");
    EXPECT_EQ(chart->Invalidations, 0);
    series->SetTitle("Temperature");
    EXPECT_EQ(chart->Invalidations, 1);
    series->SetActive(false);
    EXPECT_EQ(chart->Invalidations, 2);
    using Event = std::pair<TChartSeriesEvent, TCustomChartSeries*>;
    EXPECT_EQ(recorder.SeriesEvents,
        (std::vector<Event> {{seChangeActive, series}, {seChangeTitle, series}, {seChangeTitle, series},
            {seChangeActive, series}}));
    // The designer hears of all four calls, the unchanged ones included.
    EXPECT_EQ(designerRepaints, 4);
}

TEST_F(ElementsInAChart, ParentComponentAttachesToAChart)
{
    auto* series = new TStageSeries(form.get());
    // The series is owned by the form but shows in the chart once the chart is its parent
    // component.
    series->SetParentComponent(chart);
    EXPECT_EQ(series->ParentChart(), chart);
    EXPECT_EQ(series->GetParentComponent(), chart);
    EXPECT_EQ(chart->SeriesCount(), 1);
    // Another parent that is no chart leaves the series where it is.
    TComponent other(nullptr);
    series->SetParentComponent(&other);
    EXPECT_EQ(series->ParentChart(), chart);
}

TEST_F(ElementsInAChart, GalleryPreviewsSwitchTheChartsView3D)
{
    TStageSeries* series = AddSeries();
    // A gallery preview sets the chart's View3D to the value it is given, either way.
    series->GalleryChanged3D(false);
    EXPECT_FALSE(chart->View3D());
    series->GalleryChanged3D(true);
    EXPECT_TRUE(chart->View3D());
}

} // namespace
