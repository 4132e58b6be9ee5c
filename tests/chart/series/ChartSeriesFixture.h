#pragma once

// Test fixtures of the series and tools units: a 2-D chart on a form with the chart units started, a
// bitmap to draw it into, and a chart canvas that records the lines and rectangles drawn on it.

#include "chart/ChartUnits.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records the line and rectangle calls that reach the chart canvas, and draws them too.
class TRecordingCanvas : public TRirCanvas3D {
public:
    using TRirCanvas3D::LineTo3D;
    using TRirCanvas3D::MoveTo3D;
    using TRirCanvas3D::Polyline;
    using TRirCanvas3D::Rectangle;

    struct Call {
        explicit Call(std::string what, TPoint p = TPoint())
            : What(std::move(what))
            , P(p)
        {
        }
        std::string What; // "move", "line", "hline", "polyline", "rect", "rectz"
        TPoint P; // move and line: the point
        std::vector<TPoint> Points; // polyline
        TRect R; // rect
        TColor BrushColor = clNone;
        TBrushStyle BrushStyle = bsSolid;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void MoveTo(int x, int y) override
    {
        Calls.emplace_back("move", TPoint(x, y));
        TRirCanvas3D::MoveTo(x, y);
    }
    void LineTo(int x, int y) override
    {
        Calls.emplace_back("line", TPoint(x, y));
        TRirCanvas3D::LineTo(x, y);
    }
    void MoveTo3D(int x, int y, int z) override
    {
        Calls.emplace_back("move", Calculate3DPosition(x, y, z));
        TRirCanvas3D::MoveTo3D(x, y, z);
    }
    void LineTo3D(int x, int y, int z) override
    {
        Calls.emplace_back("line", Calculate3DPosition(x, y, z));
        TRirCanvas3D::LineTo3D(x, y, z);
    }
    void DoHorizLine(int x0, int x1, int y) override
    {
        Call c("hline", TPoint(x0, y));
        c.R = TRect(x0, y, x1, y);
        Calls.push_back(c);
        TRirCanvas3D::DoHorizLine(x0, x1, y);
    }
    void Polyline(const TPoint* points, int high) override
    {
        Call c("polyline");
        c.Points.assign(points, points + high + 1);
        Calls.push_back(c);
        TRirCanvas3D::Polyline(points, high);
    }
    void Rectangle(int x0, int y0, int x1, int y1) override
    {
        Call c("rect");
        c.R = TRect(x0, y0, x1, y1);
        c.BrushColor = Brush->Color();
        c.BrushStyle = Brush->Style();
        Calls.push_back(c);
        TRirCanvas3D::Rectangle(x0, y0, x1, y1);
    }
    void RectangleWithZ(const TRect& r, int z) override
    {
        Call c("rectz");
        c.R = r;
        c.P = TPoint(z, 0);
        c.BrushColor = Brush->Color();
        c.BrushStyle = Brush->Style();
        Calls.push_back(c);
        TRirCanvas3D::RectangleWithZ(r, z);
    }

    // The calls of one kind, in order.
    std::vector<Call> Of(const std::string& What) const
    {
        std::vector<Call> result;
        for (const Call& c : Calls)
            if (c.What == What)
                result.push_back(c);
        return result;
    }

    std::vector<Call> Calls;
};

// A chart that counts the invalidations reaching it (none while AutoRepaint is off) and its drawings.
class TCountingChart : public TChart {
    KELVANOR_CLASS(TCountingChart, TChart)
public:
    explicit TCountingChart(TComponent* AOwner = nullptr)
        : TChart(AOwner)
    {
    }
    void Invalidate() override
    {
        if (AutoRepaint)
            ++Invalidations;
        TChart::Invalidate();
    }
    void DoOnAfterDraw() override
    {
        ++Drawings;
        TChart::DoOnAfterDraw();
    }
    int Invalidations = 0;
    int Drawings = 0;
};

class ChartSeriesTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirTools");
    void SetUp() override
    {
        InitializeUnits(Units);
        form = std::make_unique<TComponent>(nullptr);
        chart = new TCountingChart(form.get());
        chart->SetBounds(0, 0, 400, 250);
        chart->SetView3D(false);
    }
    void TearDown() override
    {
        form.reset();
        FinalizeUnits(Units);
    }

    // A fast line of the form in the chart through (Xs[i], Ys[i]).
    template <class Series = TFastLineSeries>
    Series* AddLine(const std::vector<double>& Xs, const std::vector<double>& Ys, TColor Color = clRed)
    {
        auto* series = new Series(form.get());
        series->SetSeriesColor(Color);
        chart->AddSeries(series);
        for (std::size_t i = 0; i < Ys.size(); ++i)
            series->AddXY(Xs[i], Ys[i]);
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
    // The bitmap's pixels, row by row (three bytes each).
    std::vector<std::uint8_t> Pixels()
    {
        bitmap.Canvas()->Handle()->Flush();
        std::vector<std::uint8_t> result;
        for (int y = 0; y < bitmap.Height(); ++y) {
            const std::uint8_t* row = bitmap.ScanLine(y);
            result.insert(result.end(), row, row + 3 * bitmap.Width());
        }
        return result;
    }
    // Replaces the chart's canvas by a recording one and returns it (the chart owns it).
    TRecordingCanvas* Record()
    {
        auto* canvas = new TRecordingCanvas;
        chart->SetInternalCanvas(canvas);
        return canvas;
    }

    std::unique_ptr<TComponent> form;
    TCountingChart* chart = nullptr;
    TBitmap bitmap;
};
