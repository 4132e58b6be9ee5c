/*
 * Tests for five line-family series types (line, horizontal line, point, area and horizontal
 * area), all driven through the shared TCustomSeries engine. They cover per-type constructor
 * defaults, streaming of published settings, Assign across types, point hit tests, the area
 * origin's effect on value extents, MultiArea as another view of Stacked, placement of horizontal
 * marks, and the sub-gallery lists and variants. Drawing tests follow one pattern: set up scales
 * and series with the fixture's Add and Scales, draw with Render or RenderAs, then probe pixels
 * through At and Px, which map data values to screen points and read colours.
 */
#include "LineSeriesFixture.h"

#include <functional>
#include <memory>

namespace {

using LineTypesTest = LineFamilyTest;

// Collects every name the series passes to its sub-gallery callback, in call order, as
// std::string, so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> SubGallery(TChartSeries& Series)
{
    std::vector<std::string> names;
    Series.CreateSubGallery([&](const AnsiString& Name) { names.push_back(Name.str()); });
    return names;
}

// Each row of the table builds one type with no owner; the unique_ptr deletes it at the end of the
// iteration, so rows never affect each other.
TEST_F(LineTypesTest, EachTypeSwitchesTheEngineAsItsKindNeeds)
{
    struct Case {
        const char* name;
        std::function<TCustomSeries*(TComponent*)> make;
        // The flags are filled by position in the table below, in this exact order, so adding or
        // moving a field shifts every row's meaning.
        bool lines, area, pointer, clickable, vertical, visibleRange, resultAsPoint;
        const char* editor;
        int samples;
    };
    // Reading a row: the horizontal line shows lines, has no fill or visible pointer, keeps
    // clickable lines, does not require Y, does not calculate the visible range and does not
    // return function results as points. The horizontal area is the only type with 10 sample
    // values instead of 25.
    const Case cases[] = {
        {"line", [](TComponent* o) { return new TLineSeries(o); }, true, false, false, true, true, true,
            false, "TCustomSeriesEditor", 25},
        {"horizontal line", [](TComponent* o) { return new THorizLineSeries(o); }, true, false, false, true,
            false, false, false, "TCustomSeriesEditor", 25},
        {"point", [](TComponent* o) { return new TPointSeries(o); }, false, false, true, false, true, true,
            true, "TSeriesPointerEditor", 25},
        {"area", [](TComponent* o) { return new TAreaSeries(o); }, false, true, false, true, true, true,
            false, "TAreaSeriesEditor", 25},
        {"horizontal area", [](TComponent* o) { return new THorizAreaSeries(o); }, false, true, false, true,
            false, true, false, "TAreaSeriesEditor", 10},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message, because all rows share the same EXPECT lines.
        SCOPED_TRACE(c.name);
        std::unique_ptr<TCustomSeries> s(c.make(nullptr));
        EXPECT_EQ(s->ShowLines(), c.lines);
        EXPECT_EQ(s->DrawArea(), c.area);
        EXPECT_EQ(s->Pointer()->Visible(), c.pointer);
        EXPECT_EQ(s->ClickableLine, c.clickable);
        // YIsMandatory is false exactly for the two horizontal types, which is why the order check
        // below keys on this flag.
        EXPECT_EQ(s->YIsMandatory(), c.vertical);
        EXPECT_EQ(s->CalcVisibleRange, c.visibleRange);
        EXPECT_EQ(s->FunctionResultAsPoint, c.resultAsPoint);
        EXPECT_EQ(s->GetEditorClass(), c.editor);
        EXPECT_EQ(s->NumSampleValues(), c.samples);
        // Engine defaults every type keeps.
        EXPECT_TRUE(s->IncludeEdgePoint);
        EXPECT_TRUE(s->ColorEachLine());
        EXPECT_TRUE(s->Dark3D());
        EXPECT_EQ(s->AreaColor(), clDefault);
        EXPECT_EQ(s->Stacked(), cssNone);
        EXPECT_FALSE(s->OutLine()->Visible());
        EXPECT_EQ(s->Shadow()->GetSize(), 0);
        EXPECT_FALSE(s->Gradient()->Visible());
        // For horizontal types Y is the ordered axis: Y values ascend and X values keep insertion
        // order.
        if (!c.vertical) {
            EXPECT_EQ(s->XValues()->GetOrder(), loNone);
            EXPECT_EQ(s->YValues()->GetOrder(), loAscending);
        }
    }
    // These checks sit outside the table because only one type each is concerned: the horizontal
    // area's gradient runs right to left, and a point series has a zero callout length that is not
    // marked as stored.
    THorizAreaSeries horizArea(nullptr);
    EXPECT_EQ(horizArea.Gradient()->Direction(), gdRightLeft);
    TPointSeries points(nullptr);
    EXPECT_EQ(points.Marks()->GetCallout()->Length(), 0);
    EXPECT_FALSE(points.Marks()->GetCallout()->IsLengthStored());
}

TEST_F(LineTypesTest, PublishedSettingsTravelThroughTheStream)
{
    // Settings away from the constructors' values, including those whose published default is
    // not what the constructor sets (a point series' clickable lines, an area's filling).
    TPointSeries points(form.get());
    points.ClickableLine = true;
    points.SetStacked(cssStack);
    points.Pointer()->SetStyle(psDiamond);
    // The stream is rewound to 0 before reading, otherwise ReadComponent would start at the end of
    // what was just written.
    TMemoryStream stream;
    stream.WriteComponent(&points);
    stream.SetPosition(0);
    // The target is a fresh, unowned series of the same type, so any value that survives must have
    // come from the stream.
    TPointSeries pointsBack(nullptr);
    stream.ReadComponent(&pointsBack);
    EXPECT_TRUE(pointsBack.ClickableLine);
    EXPECT_EQ(pointsBack.Stacked(), cssStack);
    EXPECT_EQ(pointsBack.Pointer()->Style(), psDiamond);

    TAreaSeries area(form.get());
    // DrawArea false differs from an area's constructor value and so must be written out
    // explicitly.
    area.SetDrawArea(false);
    area.SetUseYOrigin(true);
    area.SetYOrigin(2.5);
    area.SetMultiArea(maStacked100);
    area.SetAreaBrushStyle(bsCross);
    area.SetAreaColor(clTeal);
    TMemoryStream areaStream;
    areaStream.WriteComponent(&area);
    areaStream.SetPosition(0);
    TAreaSeries areaBack(nullptr);
    areaStream.ReadComponent(&areaBack);
    EXPECT_FALSE(areaBack.DrawArea());
    EXPECT_TRUE(areaBack.UseYOrigin());
    EXPECT_DOUBLE_EQ(areaBack.YOrigin(), 2.5);
    EXPECT_EQ(areaBack.MultiArea(), maStacked100);
    EXPECT_EQ(areaBack.AreaBrush(), bsCross);
    EXPECT_EQ(areaBack.AreaColor(), clTeal);

    TLineSeries line(form.get());
    line.SetLineHeight(3);
    line.SetLineBrush(bsClear);
    line.SetStairs(true);
    line.OutLine()->SetVisible(true);
    // The text form is searched for substrings; on failure the whole text is printed next to the
    // missing or unexpected entry.
    const std::string text = ComponentToText(&line).str();
    for (const char* expected :
        {"LineHeight = 3", "LineBrush = bsClear", "Stairs = True", "OutLine.Visible = True"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Defaults are not written.
    for (const char* absent : {"ClickableLine", "Dark3D", "ColorEachLine", "Stacked"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    // The engine itself publishes only the marker style event.
    EXPECT_NE(TCustomSeries::StaticClass()->FindProperty("OnGetPointerStyle"), nullptr);
    // Stairs is published by the line types but neither by the engine class nor by the point
    // series.
    EXPECT_EQ(TCustomSeries::StaticClass()->FindProperty("Stairs"), nullptr);
    EXPECT_EQ(TPointSeries::StaticClass()->FindProperty("Stairs"), nullptr);
    EXPECT_NE(TPointSeries::StaticClass()->FindProperty("OnClickPointer"), nullptr);
}

TEST_F(LineTypesTest, AssignKeepsEachTypesOwnSettings)
{
    TLineSeries line(nullptr);
    line.Pointer()->SetVisible(true);
    line.SetStairs(true);

    // Line into area: the area keeps filling and its own origin, and hides the line's markers.
    TAreaSeries area(nullptr);
    area.SetUseYOrigin(true);
    area.SetYOrigin(7);
    // The area's UseYOrigin and YOrigin were set before Assign and are expected to survive it,
    // while Stairs and ShowLines come from the line.
    area.Assign(&line);
    EXPECT_TRUE(area.DrawArea());
    EXPECT_TRUE(area.ShowLines());
    EXPECT_TRUE(area.Stairs());
    EXPECT_FALSE(area.Pointer()->Visible());
    EXPECT_TRUE(area.UseYOrigin());
    EXPECT_DOUBLE_EQ(area.YOrigin(), 7);

    // Area into area (also into a horizontal one): the origin comes along.
    TAreaSeries other(nullptr);
    other.Pointer()->SetVisible(true);
    other.Assign(&area);
    EXPECT_TRUE(other.UseYOrigin());
    EXPECT_DOUBLE_EQ(other.YOrigin(), 7);
    // The horizontal area also takes YOrigin 7 from a vertical area, so the origin is copied
    // between these two classes too.
    THorizAreaSeries horizontal(nullptr);
    horizontal.Assign(&area);
    EXPECT_DOUBLE_EQ(horizontal.YOrigin(), 7);

    // Area into line: lines again, no filling, no markers.
    TLineSeries back(nullptr);
    back.Pointer()->SetVisible(true);
    // back's pointer is visible before Assign and ends up hidden after copying from the area.
    back.Assign(&area);
    EXPECT_FALSE(back.DrawArea());
    EXPECT_TRUE(back.ShowLines());
    EXPECT_FALSE(back.Pointer()->Visible());
    // Line into line keeps the markers.
    TLineSeries copy(nullptr);
    // Between two line series the visible pointer and Stairs both carry over unchanged.
    copy.Assign(&line);
    EXPECT_TRUE(copy.Pointer()->Visible());
    EXPECT_TRUE(copy.Stairs());

    // Anything into a point series: markers only, whatever the source.
    TPointSeries points(nullptr);
    // The source area shows lines and fill, yet the point series forces markers on and lines, fill
    // and ClickableLine off.
    points.Assign(&area);
    EXPECT_TRUE(points.Pointer()->Visible());
    EXPECT_FALSE(points.DrawArea());
    EXPECT_FALSE(points.ShowLines());
    EXPECT_FALSE(points.ClickableLine);
}

TEST_F(LineTypesTest, PointSeriesShowsMarkersOnlyAndItsSegmentsDoNotAnswerClicks)
{
    // The X axis runs 0..10 and the Y axis 0..100. The two points sit at (2,20) and (8,80), and
    // (5,50) lies on the straight segment that a line would draw between them.
    Scales(0, 10, 0, 100);
    auto* points = Add<TPointSeries>({2, 8}, {20, 80}, clBlue);
    RenderAs("PointSeries");
    EXPECT_EQ(Px(At(points, 2, 20)), clBlue);
    EXPECT_EQ(Px(At(points, 8, 80)), clBlue);
    // No blue at the segment's middle, and no hit there, because a point series draws and tests
    // only its markers.
    EXPECT_NE(Px(At(points, 5, 50)), clBlue);
    const TPoint middle = At(points, 5, 50);
    EXPECT_EQ(points->Clicked(middle.X, middle.Y), -1);
    const TPoint marker = At(points, 8, 80);
    // An offset of 2 pixels from the marker centre still hits index 1, because the marker's area
    // counts, not just its centre pixel.
    EXPECT_EQ(points->Clicked(marker.X + 2, marker.Y + 2), 1);
    // Each point in its own colour: the markers take it.
    points->SetColorEachPoint(true);
    EXPECT_EQ(points->Pointer()->GetColor(), clDefault);
    // Transparency is the markers'.
    points->SetTransparency(40);
    EXPECT_EQ(points->Pointer()->Transparency(), 40);
}

TEST_F(LineTypesTest, AreaOriginIsAlwaysInsideTheValueAxis)
{
    // The values are 20, 30 and 25. The extents are the union of the values and the origin: origin
    // 10 gives 10..30, origin 40 gives 20..40.
    auto* area = Add<TAreaSeries>({0, 1, 2}, {20, 30, 25}, clGreen);
    area->SetUseYOrigin(true);
    area->SetYOrigin(10);
    EXPECT_DOUBLE_EQ(area->MinYValue(), 10);
    EXPECT_DOUBLE_EQ(area->MaxYValue(), 30);
    area->SetYOrigin(40);
    EXPECT_DOUBLE_EQ(area->MinYValue(), 20);
    EXPECT_DOUBLE_EQ(area->MaxYValue(), 40);
    area->SetYOrigin(10);
    // With the area's boundary lines hidden, the pixel probes around the origin see only the fill.
    area->AreaLinesPen()->SetVisible(false);
    RenderAs("AreaOrigin");
    EXPECT_LE(chart->LeftAxis()->Minimum(), 10);
    // Filled down to 10, not below.
    EXPECT_EQ(area->GetOriginPos(1), area->CalcYPosValue(10));
    EXPECT_EQ(Px(At(area, 1, 12)), clGreen);
    EXPECT_NE(Px(At(area, 1, 10), 0, 3), clGreen);

    // Without UseYOrigin the extents are the values'.
    area->SetUseYOrigin(false);
    EXPECT_DOUBLE_EQ(area->MinYValue(), 20);
}

TEST_F(LineTypesTest, MultiAreaIsStackedUnderAnotherName)
{
    // Two areas share the chart because the stacking mode set on one is expected to be reported by
    // the other as well.
    auto* a = Add<TAreaSeries>({0}, {1});
    auto* b = Add<TAreaSeries>({0}, {1});
    struct Case {
        TMultiArea set;
        TCustomSeriesStack stacked;
    };
    // Each MultiArea value maps to one Stacked value: maStacked100 to cssStack100, maStacked to
    // cssStack and maNone to cssNone. b reads the same mode back in both forms.
    for (const Case& c :
        {Case {maStacked100, cssStack100}, Case {maStacked, cssStack}, Case {maNone, cssNone}}) {
        a->SetMultiArea(c.set);
        EXPECT_EQ(a->Stacked(), c.stacked);
        EXPECT_EQ(b->Stacked(), c.stacked);
        EXPECT_EQ(b->MultiArea(), c.set);
    }
    // cssOverlap has no MultiArea counterpart, so it reads back as maNone on both series.
    a->SetStacked(cssOverlap);
    EXPECT_EQ(a->MultiArea(), maNone);
    EXPECT_EQ(b->MultiArea(), maNone);

    // Stacked areas are drawn in the direction of their value axis.
    a->SetMultiArea(maStacked);
    // With the value axis inverted, stacked areas are drawn in reverse, so DrawSeriesForward flips
    // to false.
    EXPECT_TRUE(a->DrawSeriesForward(0));
    chart->LeftAxis()->SetInverted(true);
    EXPECT_FALSE(a->DrawSeriesForward(0));
}

TEST_F(LineTypesTest, HorizontalMarksGoBesideThePointAwayFromTheOrigin)
{
    // X values -5 and 5 on a -10..10 bottom axis put both points right of the value axis's left
    // end. The callout length 6 gives the marks an arrow to measure.
    auto* horiz = Add<THorizLineSeries>({-5, 5}, {1, 2}, clRed);
    chart->BottomAxis()->SetMinMax(-10, 10);
    chart->LeftAxis()->SetMinMax(0, 3);
    horiz->Marks()->SetVisible(true);
    horiz->Marks()->GetCallout()->SetLength(6);
    Render();
    // The origin of a horizontal series is the left end of its value axis: both points are right of
    // it, and their marks go right.
    for (int i = 0; i < 2; ++i) {
        // Positions().Get can return null; ASSERT stops this test before the pointer is
        // dereferenced.
        const TSeriesMarkPosition* position = horiz->Marks()->Positions().Get(i);
        ASSERT_NE(position, nullptr);
        EXPECT_GT(position->BoxTopLeft.X, horiz->CalcXPos(i));
        EXPECT_GT(position->ArrowTip.X, horiz->CalcXPos(i));
    }
    // A mark of a point left of the origin goes left.
    TSeriesMarkPosition position;
    // A hand-built position: a 30 by 12 box centred horizontally over the arrow start and just
    // above it (X - 15, Y - 11), passed to DrawMark to see where it is moved.
    position.ArrowStart = TPoint(horiz->CalcXPos(0), horiz->CalcYPos(0));
    position.ArrowTip = position.ArrowStart;
    position.BoxWidth = 30;
    position.BoxHeight = 12;
    position.BoxTopLeft = TPoint(position.ArrowStart.X - 15, position.ArrowStart.Y - 11);
    chart->BottomAxis()->SetInverted(true);
    // After inverting the bottom axis and drawing again, the pixel positions change, so the arrow
    // start and box are recomputed from the new CalcXPos and CalcYPos of point 1.
    Render();
    position.ArrowStart = TPoint(horiz->CalcXPos(1), horiz->CalcYPos(1));
    position.ArrowTip = position.ArrowStart;
    position.BoxTopLeft = TPoint(position.ArrowStart.X - 15, position.ArrowStart.Y - 11);
    // Precondition: with the inverted axis, the origin's pixel lies right of point 1, so DrawMark
    // must send the box and tip to the left.
    ASSERT_GT(horiz->GetOriginPos(1), position.ArrowStart.X);
    horiz->DrawMark(1, "abc", &position);
    EXPECT_LT(position.BoxTopLeft.X + position.BoxWidth, horiz->CalcXPos(1));
    EXPECT_LT(position.ArrowTip.X, horiz->CalcXPos(1));
    // The widest mark is the room a horizontal line's marks need.
    EXPECT_EQ(horiz->CalcMarkLength(), horiz->MaxMarkWidth());
}

TEST_F(LineTypesTest, SubGalleriesInTheirOrder)
{
    // The order matters: SetSubGallery below addresses variants by their index in these lists.
    TLineSeries line(nullptr);
    EXPECT_EQ(SubGallery(line),
        (std::vector<std::string> {
            "Normal", "Stairs", "Points", "Height", "Hollow", "Colors", "Marks", "No Border", "Outline"}));
    TPointSeries points(nullptr);
    EXPECT_EQ(SubGallery(points),
        (std::vector<std::string> {"Normal", "Colors", "Marks", "Hollow", "No Border", "Gradient", "Point 2D",
            "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond"}));
    TAreaSeries area(nullptr);
    EXPECT_EQ(SubGallery(area),
        (std::vector<std::string> {"Normal", "Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack",
            "Stack 100%", "Points", "Gradient"}));
    THorizLineSeries horizLine(nullptr);
    // Both horizontal types offer exactly the same variants as their vertical counterparts.
    EXPECT_EQ(SubGallery(horizLine), SubGallery(line));
    THorizAreaSeries horizArea(nullptr);
    EXPECT_EQ(SubGallery(horizArea), SubGallery(area));
}

TEST_F(LineTypesTest, SubGalleryVariantsChangeTheirSetting)
{
    // make gives a fresh series, index is the variant's position in the sub-gallery list, and
    // applied reports whether that variant's setting is in effect. For example, point index 8 is
    // "Star" and area index 7 is "Stack 100%".
    struct Case {
        const char* name;
        std::function<TCustomSeries*()> make;
        int index;
        std::function<bool(TCustomSeries&)> applied;
    };
    const auto line = [] { return new TLineSeries(nullptr); };
    const auto point = [] { return new TPointSeries(nullptr); };
    const auto area = [] { return new TAreaSeries(nullptr); };
    const Case cases[] = {
        {"line stairs", line, 1, [](TCustomSeries& s) { return s.Stairs(); }},
        {"line points", line, 2, [](TCustomSeries& s) { return s.Pointer()->Visible(); }},
        {"line height", line, 3, [](TCustomSeries& s) { return s.LineHeight() == 5; }},
        {"line hollow", line, 4, [](TCustomSeries& s) { return s.LineBrush() == bsClear; }},
        {"line colors", line, 5, [](TCustomSeries& s) { return s.ColorEachPoint(); }},
        {"line marks", line, 6, [](TCustomSeries& s) { return s.Marks()->Visible(); }},
        {"line no border", line, 7, [](TCustomSeries& s) { return !s.LinePen()->Visible(); }},
        {"line outline", line, 8, [](TCustomSeries& s) { return s.OutLine()->Visible(); }},
        {"point colors", point, 1, [](TCustomSeries& s) { return s.ColorEachPoint(); }},
        {"point hollow", point, 3, [](TCustomSeries& s) { return s.Pointer()->Brush()->Style() == bsClear; }},
        {"point no border", point, 4, [](TCustomSeries& s) { return !s.Pointer()->Pen()->Visible(); }},
        {"point gradient", point, 5, [](TCustomSeries& s) { return s.Pointer()->Gradient()->Visible(); }},
        {"point 2D", point, 6, [](TCustomSeries& s) { return !s.Pointer()->Draw3D(); }},
        {"point star", point, 8, [](TCustomSeries& s) { return s.Pointer()->Style() == psStar; }},
        {"point circle", point, 9,
            [](TCustomSeries& s) {
                // The Circle variant also sets the pointer to 8 by 8, not only its style.
                return s.Pointer()->Style() == psCircle && s.Pointer()->HorizSize() == 8
                    && s.Pointer()->VertSize() == 8;
            }},
        {"point diamond", point, 12, [](TCustomSeries& s) { return s.Pointer()->Style() == psDiamond; }},
        {"area stairs", area, 1, [](TCustomSeries& s) { return s.Stairs(); }},
        {"area hollow", area, 4, [](TCustomSeries& s) { return s.AreaBrush() == bsClear; }},
        {"area no lines", area, 5, [](TCustomSeries& s) { return !s.AreaLinesPen()->Visible(); }},
        {"area stack 100", area, 7, [](TCustomSeries& s) { return s.Stacked() == cssStack100; }},
        {"area points", area, 8, [](TCustomSeries& s) { return s.Pointer()->Visible(); }},
        {"area gradient", area, 9, [](TCustomSeries& s) { return s.Gradient()->Visible(); }},
    };
    for (const Case& c : cases) {
        // One instance acts as the gallery and applies the variant to the other. Checking applied
        // as false first proves the variant actually changed the setting rather than finding it
        // already set.
        std::unique_ptr<TCustomSeries> gallery(c.make());
        std::unique_ptr<TCustomSeries> series(c.make());
        EXPECT_FALSE(c.applied(*series)) << c.name;
        gallery->SetSubGallery(series.get(), c.index);
        EXPECT_TRUE(c.applied(*series)) << c.name;
    }
}

TEST_F(LineTypesTest, GalleryPreparation)
{
    // Two empty point series get different marker styles, rectangle for the first and triangle for
    // the second, even though both call PrepareForGallery the same way.
    auto* first = Add<TPointSeries>({}, {});
    auto* second = Add<TPointSeries>({}, {});
    first->PrepareForGallery(true);
    second->PrepareForGallery(true);
    EXPECT_EQ(first->Pointer()->HorizSize(), 6);
    EXPECT_EQ(first->Pointer()->Style(), psRectangle);
    EXPECT_EQ(second->Pointer()->Style(), psTriangle);
    // After shrinking the chart to 40 by 40 and preparing again, the marker size drops to 4, so
    // the size depends on the chart's bounds.
    chart->SetBounds(0, 0, 40, 40);
    first->PrepareForGallery(true);
    EXPECT_EQ(first->Pointer()->VertSize(), 4);

    auto* area = Add<TAreaSeries>({}, {});
    // Gallery preparation turns on the area gradient and ends it in the series' own colour.
    area->PrepareForGallery(true);
    EXPECT_TRUE(area->Gradient()->Visible());
    EXPECT_EQ(area->Gradient()->EndColor(), area->GetSeriesColor());
}

} // namespace
