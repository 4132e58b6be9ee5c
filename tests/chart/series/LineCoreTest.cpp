#include "LineSeriesFixture.h"

#include <cmath>
#include <stdexcept>

namespace {

using LineCoreTest = LineFamilyTest;

// The calls of one kind, in order.
std::vector<TRecordingCanvas::Call> Of(const TPieceRecorder* Canvas, const std::string& What)
{
    return Canvas->Of(What);
}

TEST_F(LineCoreTest, NullPointLeavesAGapOnBothSidesAndGetsNoMarker)
{
    Scales(0, 8, 0, 100);
    auto* line = Add<TLineSeries>({0, 2, 4, 6, 8}, {50, 50, 50, 50, 50}, clRed);
    line->Pointer()->SetVisible(true);
    line->SetNull(2);
    auto* area = Add<TAreaSeries>({0, 2, 4, 6, 8}, {25, 25, 25, 25, 25}, clBlue);
    area->AreaLinesPen()->SetVisible(false);
    area->LinePen()->SetVisible(false);
    area->SetNull(2);
    RenderAs("NullGap");

    // Line: drawn up to the point before the null one and from the point after it.
    EXPECT_EQ(Px(At(line, 1, 50)), clRed);
    EXPECT_EQ(Px(At(line, 7, 50)), clRed);
    EXPECT_NE(Px(At(line, 3, 50)), clRed);
    EXPECT_NE(Px(At(line, 5, 50)), clRed);
    // Markers on both neighbours, none on the null point.
    EXPECT_EQ(Px(At(line, 2, 50)), clRed);
    EXPECT_EQ(Px(At(line, 6, 50)), clRed);
    EXPECT_NE(Px(At(line, 4, 50)), clRed);
    // Area: filled beside the gap, not in it.
    EXPECT_EQ(Px(At(area, 1, 10)), clBlue);
    EXPECT_EQ(Px(At(area, 7, 10)), clBlue);
    EXPECT_NE(Px(At(area, 3, 10)), clBlue);
    EXPECT_NE(Px(At(area, 5, 10)), clBlue);
}

// Points 0..10 at X 0..10; the bottom axis starts at 4.5, so that point 5 is the first visible one.
struct EntryCase {
    const char* name;
    bool logarithmic;
    double y4;
    double y5;
    double expected; // the value at which the line enters at X 4.5
};

TEST_F(LineCoreTest, LineEntersAtTheEdgeCrossingAndAreaAtThePointBefore)
{
    const EntryCase cases[] = {
        {"linear", false, 40, 60, 50},
        {"logarithmic, interpolated in the logarithm", true, 10, 1000, 100},
        // A value at or below zero has no logarithm: the line starts at the height of point 4.
        {"logarithmic, zero ahead", true, 100, 0, 100},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        std::vector<double> xs;
        std::vector<double> ys;
        for (int i = 0; i <= 10; ++i) {
            xs.push_back(i);
            ys.push_back(i == 4 ? c.y4 : i == 5 ? c.y5 : 50);
        }
        auto* line = Add<TLineSeries>(xs, ys);
        chart->BottomAxis()->SetMinMax(4.5, 10);
        chart->LeftAxis()->SetMinMax(1, 2000);
        chart->LeftAxis()->SetLogarithmic(c.logarithmic);
        TPieceRecorder* canvas = RecordPieces();
        Render();
        ASSERT_EQ(line->FirstVisibleIndex, 5);
        const auto segments = Of(canvas, "seg");
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments[0].Points[0], TPoint(chart->ChartRect.Left, line->CalcYPosValue(c.expected)));
        EXPECT_EQ(segments[0].Points[1], TPoint(line->CalcXPos(5), line->CalcYPos(5)));
        chart->LeftAxis()->SetLogarithmic(false);
    }

    // An area piece starts at point 4 itself, outside the plot.
    chart->FreeAllSeries();
    auto* area = Add<TAreaSeries>({0, 1, 2, 3, 4, 5, 6}, {50, 50, 50, 50, 40, 60, 50});
    chart->BottomAxis()->SetMinMax(4.5, 6);
    chart->LeftAxis()->SetMinMax(0, 100);
    TPieceRecorder* canvas = RecordPieces();
    Render();
    const auto pieces = Of(canvas, "poly");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Points[1], TPoint(area->CalcXPos(4), area->CalcYPos(4)));
    EXPECT_LT(pieces[0].Points[1].X, chart->ChartRect.Left);
    EXPECT_EQ(pieces[0].Points[2], TPoint(area->CalcXPos(5), area->CalcYPos(5)));
}

TEST_F(LineCoreTest, AreaGradientRunsOnceOverTheWholeValueRange)
{
    Scales(0, 8, 0, 100);
    auto* area = Add<TAreaSeries>({0, 2, 4, 6, 8}, {100, 60, 100, 60, 100}, clBlue);
    area->Gradient()->SetVisible(true);
    area->Gradient()->SetStartColor(clWhite);
    area->Gradient()->SetEndColor(clBlue);
    area->LinePen()->SetVisible(false);
    area->AreaLinesPen()->SetVisible(false);
    RenderAs("AreaGradient");

    // One row has one colour in every piece: the gradient does not start again in each piece.
    for (double y : {20.0, 50.0, 55.0}) {
        const TColor first = Px(At(area, 1, y));
        for (double x : {3.0, 5.0, 7.0})
            EXPECT_EQ(Px(At(area, x, y)), first) << "x " << x << " y " << y;
    }
    // ... and it runs over the whole height, from the end colour at the top to the start colour at
    // the origin: the pieces are filled down to the axis.
    const TColor high = Px(At(area, 4, 98));
    const TColor low = Px(At(area, 4, 2));
    EXPECT_LT(GetRValue(high), 40);
    EXPECT_GT(GetRValue(low), 215);
    // Outside the pieces the chart shows through.
    const TColor outside = Px(At(area, 2, 90));
    EXPECT_NE(outside, Px(At(area, 2, 50)));
    EXPECT_EQ(outside, Px(At(area, 6, 90)));
}

TEST_F(LineCoreTest, StairsStepInTheirDirection)
{
    Scales(0, 10, 0, 100);
    auto* line = Add<TLineSeries>({2, 8}, {20, 80}, clRed);
    line->SetStairs(true);
    auto* inverted = Add<TLineSeries>({2, 8}, {30, 90}, clBlue);
    inverted->SetStairs(true);
    inverted->SetInvertedStairs(true);
    auto* area = Add<TAreaSeries>({2, 8}, {10, 15}, clGreen);
    area->SetStairs(true);
    RenderAs("Stairs");

    // Plain stairs go along first, then up; inverted ones up first, then along.
    EXPECT_EQ(Px(At(line, 5, 20)), clRed);
    EXPECT_EQ(Px(At(line, 8, 50)), clRed);
    EXPECT_NE(Px(At(line, 5, 50)), clRed);
    EXPECT_EQ(Px(At(inverted, 2, 60)), clBlue);
    EXPECT_EQ(Px(At(inverted, 5, 90)), clBlue);
    EXPECT_NE(Px(At(inverted, 8, 60)), clBlue);
    // The area step is a rectangle at the level of the first point.
    EXPECT_EQ(Px(At(area, 5, 5)), clGreen);
    EXPECT_NE(Px(At(area, 5, 13)), clGreen);
}

TEST_F(LineCoreTest, ShadowAndOutlineAreDrawnUnderTheSeries)
{
    Scales(0, 10, 0, 100);
    auto* line = Add<TLineSeries>({0, 10}, {50, 50}, clRed);
    line->LinePen()->SetWidth(1);
    line->Shadow()->SetHorizSize(6);
    line->Shadow()->SetVertSize(6);
    line->Shadow()->SetColor(clGray);
    auto* outlined = Add<TLineSeries>({0, 10}, {20, 20}, clBlue);
    outlined->OutLine()->SetVisible(true);
    outlined->OutLine()->SetColor(clLime);
    outlined->OutLine()->SetWidth(2);
    RenderAs("ShadowOutline");

    const TPoint p = At(line, 5, 50);
    EXPECT_EQ(Px(p), clRed);
    EXPECT_EQ(Px(p, 6, 6), clGray);
    EXPECT_NE(Px(p, 3, 3), clGray);
    const TPoint q = At(outlined, 5, 20);
    EXPECT_EQ(Px(q), clBlue);
    EXPECT_EQ(Px(q, 0, -2), clLime);
    EXPECT_EQ(Px(q, 0, 2), clLime);
    EXPECT_NE(Px(q, 0, -5), clLime);
}

// A line whose DrawValue fails on a chosen call.
class TFailingLine : public TLineSeries {
    KELVANOR_CLASS(TFailingLine, TLineSeries)
public:
    explicit TFailingLine(TComponent* AOwner)
        : TLineSeries(AOwner)
    {
    }
    void DrawValue(int ValueIndex) override
    {
        if (FailAt == Calls++)
            throw std::runtime_error("drawing failed");
        TLineSeries::DrawValue(ValueIndex);
    }
    int FailAt = -1;
    int Calls = 0;
};

TEST_F(LineCoreTest, ShadowAndOutlinePassesGiveBackWhatTheyChangeAlsoWhenDrawingFails)
{
    Scales(0, 10, 0, 100);
    auto* line = new TFailingLine(form.get());
    chart->AddSeries(line);
    for (int i = 0; i <= 10; ++i)
        line->AddXY(i, 10 * i);
    line->Pointer()->SetVisible(true);
    line->LinePen()->SetWidth(2);
    line->LinePen()->SetColor(clNavy);
    line->Shadow()->SetSize(4);
    line->OutLine()->SetVisible(true);
    line->OutLine()->SetWidth(3);
    line->OutLine()->SetColor(clYellow);
    Render();
    // The colour the chart chose stays the chart's choice: nothing was stored into the series.
    const TColor color = line->GetSeriesColor();
    EXPECT_FALSE(line->IsColorStored());

    TChartAxis* horiz = line->GetHorizAxis();
    TChartAxis* vert = line->GetVertAxis();
    const int hStart = horiz->StartPixel;
    const int hEnd = horiz->EndPixel;
    const int vStart = vert->StartPixel;
    const int vEnd = vert->EndPixel;
    // 11 points a pass: fail in the shadow pass, in the outline pass, in the normal pass.
    for (int failAt : {3, 14, 25, -1}) {
        SCOPED_TRACE(failAt);
        line->Calls = 0;
        line->FailAt = failAt;
        if (failAt >= 0)
            EXPECT_THROW(line->DrawAllValues(), std::runtime_error);
        else
            line->DrawAllValues();
        EXPECT_EQ(horiz->StartPixel, hStart);
        EXPECT_EQ(horiz->EndPixel, hEnd);
        EXPECT_EQ(vert->StartPixel, vStart);
        EXPECT_EQ(vert->EndPixel, vEnd);
        EXPECT_TRUE(line->Pointer()->Visible());
        EXPECT_EQ(line->LinePen()->Width(), 2);
        EXPECT_EQ(line->LinePen()->Color(), clNavy);
        EXPECT_EQ(line->GetSeriesColor(), color);
        EXPECT_FALSE(line->IsColorStored());
        EXPECT_EQ(line->GetValueColor(3), color);
    }
}

TEST_F(LineCoreTest, ThreeDimensionalPieces)
{
    chart->SetView3D(true);
    Scales(0, 10, 0, 100);
    auto* band = Add<TLineSeries>({0, 5, 10}, {80, 80, 80}, clRed);
    band->SetLineHeight(8);
    auto* area = Add<TAreaSeries>({0, 5, 10}, {40, 40, 40}, clBlue);
    area->LinePen()->SetVisible(false);
    area->AreaLinesPen()->SetVisible(false);
    RenderAs("Pieces3D");
    TCanvas3D* canvas = chart->Canvas;

    // The band: its front face at the front depth reaches LineHeight pixels down.
    const TPoint front = At(band, 2.5, 80);
    EXPECT_EQ(Px(canvas->Calculate3DPosition(front.X, front.Y + 4, band->StartZ)), clRed);
    EXPECT_NE(Px(canvas->Calculate3DPosition(front.X, front.Y + 12, band->StartZ)), clRed);
    // Its top face runs back over the series' depth.
    const int middle = (band->StartZ + band->EndZ) / 2;
    EXPECT_EQ(Px(canvas->Calculate3DPosition(front.X, front.Y, middle)), clRed);
    // The area's front face fills down to the axis; its top face goes back along the depth.
    const TPoint inside = At(area, 2.5, 20);
    EXPECT_EQ(Px(canvas->Calculate3DPosition(inside.X, inside.Y, area->StartZ)), clBlue);
    const TPoint top = At(area, 2.5, 40);
    EXPECT_EQ(Px(canvas->Calculate3DPosition(top.X, top.Y, (area->StartZ + area->EndZ) / 2)), clBlue);
}

TEST_F(LineCoreTest, TopFacesTurnedAwayAreDarkened)
{
    chart->SetView3D(true);
    Scales(0, 10, 0, 100);
    // Steeply up, then down: the rising face looks away from the viewer.
    auto* line = Add<TLineSeries>({0, 1, 2}, {10, 90, 10}, clRed);
    Render();
    TCanvas3D* canvas = chart->Canvas;
    const int middle = (line->StartZ + line->EndZ) / 2;
    const TPoint up = At(line, 0.5, 50);
    const TPoint down = At(line, 1.5, 50);
    EXPECT_EQ(Px(canvas->Calculate3DPosition(up.X, up.Y, middle)), ApplyDark(clRed, DarkColorQuantity));
    EXPECT_EQ(Px(canvas->Calculate3DPosition(down.X, down.Y, middle)), clRed);

    line->SetDark3D(false);
    Render();
    EXPECT_EQ(Px(canvas->Calculate3DPosition(up.X, up.Y, middle)), clRed);
}

} // namespace

KELVANOR_CLASS_IMPL(TFailingLine)
