#pragma once

// Fixture of the line, area and point family: the series fixture's chart made a fixed size, without
// legend or titles, with the gallery registries started; pixels read back through the axes of the
// last drawing; pictures written into the test's temporary folder for a person to look at.

#include "ChartSeriesFixture.h"

#include "chart/series/RirArrow.h"
#include "chart/series/RirBubble.h"
#include "chart/series/RirGantt.h"

#include <cstdlib>
#include <string>
#include <vector>

// Records, beside what the series fixture's canvas records, straight lines ("seg": Points from, to),
// horizontal and vertical lines ("hline", "vline": Points from, to) and polygons ("poly"), each with
// the brush colour it was drawn with.
class TPieceRecorder : public TRecordingCanvas {
public:
    using TRecordingCanvas::Line;
    using TRecordingCanvas::Polygon;

    void Line(int x0, int y0, int x1, int y1) override
    {
        Add("seg", {TPoint(x0, y0), TPoint(x1, y1)});
        TRecordingCanvas::Line(x0, y0, x1, y1);
    }
    void DoHorizLine(int x0, int x1, int y) override
    {
        Add("hline", {TPoint(x0, y), TPoint(x1, y)});
        TRecordingCanvas::DoHorizLine(x0, x1, y);
    }
    void DoVertLine(int x, int y0, int y1) override
    {
        Add("vline", {TPoint(x, y0), TPoint(x, y1)});
        TRecordingCanvas::DoVertLine(x, y0, y1);
    }
    void Polygon(const TPoint* points, int high) override
    {
        Add("poly", std::vector<TPoint>(points, points + high + 1));
        TRecordingCanvas::Polygon(points, high);
    }

private:
    void Add(const char* What, std::vector<TPoint> Points)
    {
        Call c(What, Points.empty() ? TPoint() : Points.front());
        c.Points = std::move(Points);
        c.BrushColor = Brush->Color();
        c.BrushStyle = Brush->Style();
        Calls.push_back(std::move(c));
    }
};

class LineFamilyTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        InitializeChartRegistries();
        chart->SetBounds(0, 0, 400, 300);
        if (chart->Legend())
            chart->Legend()->SetVisible(false);
        chart->Title()->SetCaption("");
    }
    void TearDown() override
    {
        ChartSeriesTest::TearDown();
        FinalizeChartRegistries();
    }

    // A series of the class in the chart through (Xs[i], Ys[i]).
    template <class S>
    S* Add(const std::vector<double>& Xs, const std::vector<double>& Ys, TColor Color = clRed)
    {
        auto* series = new S(form.get());
        series->SetSeriesColor(Color);
        chart->AddSeries(series);
        for (std::size_t i = 0; i < Ys.size(); ++i)
            series->AddXY(Xs[i], Ys[i]);
        return series;
    }
    // Fixed scales, so that values give known pixels.
    void Scales(double XMin, double XMax, double YMin, double YMax)
    {
        chart->BottomAxis()->SetMinMax(XMin, XMax);
        chart->LeftAxis()->SetMinMax(YMin, YMax);
    }
    // The pixel of a value pair on the series' axes of the last drawing.
    static TPoint At(TChartSeries* S, double X, double Y)
    {
        return TPoint(S->GetHorizAxis()->CalcXPosValue(X), S->GetVertAxis()->CalcYPosValue(Y));
    }
    TColor Px(const TPoint& P) { return Pixel(P.X, P.Y); }
    TColor Px(const TPoint& P, int DX, int DY) { return Pixel(P.X + DX, P.Y + DY); }
    // How many pixels of the rectangle have the colour.
    int Count(const TRect& R, TColor Color)
    {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += Pixel(x, y) == Color;
        return n;
    }
    // Replaces the chart's canvas by a piece recorder (the chart owns it).
    TPieceRecorder* RecordPieces()
    {
        auto* canvas = new TPieceRecorder;
        chart->SetInternalCanvas(canvas);
        return canvas;
    }
    // Draws the chart and writes the picture as <Name>.png into the temporary folder.
    void RenderAs(const std::string& Name)
    {
        Render();
        TGraphicClass pngClass = TPicture::FindFileFormat("png");
        if (!pngClass)
            return;
        std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
        if (auto* png = dynamic_cast<TGraphic*>(made.get())) {
            png->Assign(&bitmap);
            png->SaveToFile((::testing::TempDir() + Name + ".png").c_str());
        }
    }
};
