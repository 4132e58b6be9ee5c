#pragma once

// Test fixtures of the chart control: a chart that opens its mouse handlers to the tests and counts
// its drawings; a series that draws each point as a small square and answers clicks near it; a
// canvas that records the texts written on it; and a test case that owns a form with a chart.

#include "chart/ChartUnits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirConst.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTestChart : public TChart {
    KELVANOR_CLASS(TTestChart, TChart)
public:
    explicit TTestChart(TComponent* AOwner = nullptr)
        : TChart(AOwner)
    {
    }
    using TChart::DoMouseWheel;
    using TChart::MouseDown;
    using TChart::MouseMove;
    using TChart::MouseUp;

    void DoOnAfterDraw() override
    {
        ++Drawings;
        if (AfterDraw)
            AfterDraw();
        TChart::DoOnAfterDraw();
    }

    // Counts the invalidations that reach the window (none while AutoRepaint is off).
    void Invalidate() override
    {
        if (AutoRepaint)
            ++Invalidations;
        TChart::Invalidate();
    }

    int Drawings = 0;
    int Invalidations = 0;
    std::function<void()> AfterDraw;
};

// Each point is a 7 x 7 square in the series colour; a click within 3 pixels of a point hits it.
class TSquareSeries : public TChartSeries {
    KELVANOR_CLASS(TSquareSeries, TChartSeries)
public:
    explicit TSquareSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
    }
    void DrawValue(int ValueIndex) override
    {
        TCanvas3D* canvas = ParentChart()->Canvas;
        const int x = CalcXPos(ValueIndex);
        const int y = CalcYPos(ValueIndex);
        canvas->Pen->SetStyle(psClear);
        canvas->Brush->SetStyle(bsSolid);
        canvas->Brush->SetColor(GetValueColor(ValueIndex));
        canvas->Rectangle(x - 3, y - 3, x + 4, y + 4);
    }
    int Clicked(int X, int Y) override
    {
        if (!ParentChart())
            return -1;
        for (int i = 0; i < Count(); ++i)
            if (std::abs(CalcXPos(i) - X) <= 3 && std::abs(CalcYPos(i) - Y) <= 3)
                return i;
        return -1;
    }
    bool UseAxis() override { return UsesAxes; }

    // Off for a series drawn without axes (as pies are).
    bool UsesAxes = true;
};

// The chart canvas, recording every text it writes with its position.
class TTextRecordingCanvas : public TRirCanvas3D {
public:
    using TRirCanvas3D::TextOut;
    struct Text {
        int X;
        int Y;
        std::string S;
    };
    void TextOut(int x, int y, const AnsiString& text) override
    {
        Texts.push_back({x, y, std::string(text.c_str())});
        TRirCanvas3D::TextOut(x, y, text);
    }
    std::vector<Text> Texts;
};

class ChartTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "Chart");
    void SetUp() override
    {
        InitializeUnits(Units);
        form = std::make_unique<TComponent>(nullptr);
        chart = new TTestChart(form.get());
    }
    void TearDown() override
    {
        form.reset();
        FinalizeUnits(Units);
    }

    // A series of the form in the chart with points (0, y0), (1, y1), ...
    TSquareSeries* AddSeries(const std::vector<double>& Ys, TColor Color = clRed)
    {
        auto* series = new TSquareSeries(form.get());
        series->SetSeriesColor(Color);
        chart->AddSeries(series);
        for (std::size_t i = 0; i < Ys.size(); ++i)
            series->AddXY(static_cast<double>(i), Ys[i]);
        return series;
    }

    // Draws the chart as its paint would, into the bitmap (made the chart's size when empty).
    void Render()
    {
        if (bitmap.Width() == 0) {
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetSize(chart->Width(), chart->Height());
        }
        chart->Draw(bitmap.Canvas(), TRect(0, 0, bitmap.Width(), bitmap.Height()));
    }
    TColor Pixel(int x, int y) { return bitmap.Canvas()->Pixel(x, y); }
    // Pixels of the colour inside the rectangle (edges included).
    int CountColor(const TRect& r, TColor color)
    {
        int n = 0;
        for (int y = r.Top; y <= r.Bottom; ++y)
            for (int x = r.Left; x <= r.Right; ++x)
                if (Pixel(x, y) == color)
                    ++n;
        return n;
    }

    std::unique_ptr<TComponent> form;
    TTestChart* chart = nullptr;
    TBitmap bitmap;
};
