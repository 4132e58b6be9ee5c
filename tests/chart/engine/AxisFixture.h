#pragma once

// Fixtures of the axis tests: a chart with nothing but axes and series (no walls, titles or
// legend), drawing on the off-screen canvas of CanvasFixture.h, and helpers that set an axis up
// over a pixel span without a repaint.

#include "CanvasFixture.h"

#include "chart/ChartUnits.h"
#include "chart/engine/RirEngine.h"
#include "chart/engine/RirProcs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The axis panel with empty walls, titles and legend; every axis reports WallSize as its wall.
class TAxisTestChart : public TCustomAxisPanel {
public:
    explicit TAxisTestChart(TComponent* AOwner = nullptr)
        : TCustomAxisPanel(AOwner)
    {
    }
    void CalcWallsRect() override { CalcSize3DWalls(); }
    int CalcWallSize(TChartAxis* /*Axis*/) override { return WallSize; }
    void DrawTitlesAndLegend(bool /*BeforeSeries*/) override { }
    void DrawWalls() override { }
    bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }

    int WallSize = 0;
};

// The fixture's canvas that also records every text it writes.
class TextRecordingCanvas : public RecordingCanvas {
public:
    struct Text {
        int X;
        int Y;
        int Z;
        std::string S;
        int FontSize;
        int Align;
        double Angle;
    };
    void TextOut3D(int x, int y, int z, const AnsiString& text) override
    {
        Texts.push_back({x, y, z, text.c_str(), Font->Size(), GetTextAlign(), 0});
        RecordingCanvas::TextOut3D(x, y, z, text);
    }
    void RotateLabel3D(int x, int y, int z, const AnsiString& text, double angle) override
    {
        Texts.push_back({x, y, z, text.c_str(), Font->Size(), GetTextAlign(), angle});
        RecordingCanvas::RotateLabel3D(x, y, z, text, angle);
    }
    std::vector<Text> Texts;
};

// One label as OnDrawLabel saw it.
struct DrawnLabel {
    int X;
    int Y;
    std::string Text;
};

class AxisTest : public CanvasTest {
protected:
    // The chart units past the canvas fixture's.
    static constexpr UnitSlice EngineUnits = ChartUnitSlice("RirPanel", "RirEngine");
    void SetUp() override
    {
        CanvasTest::SetUp();
        InitializeUnits(EngineUnits);
        chart = std::make_unique<TAxisTestChart>();
        chart->SetView3D(false);
    }
    void TearDown() override
    {
        if (chart && ownCanvas)
            chart->Canvas = ownCanvas;
        chart.reset();
        FinalizeUnits(EngineUnits);
        CanvasTest::TearDown();
    }

    // The chart draws on a fresh w x h bitmap (white, 2-D) that records the texts written.
    TextRecordingCanvas& DrawOn(int w, int h)
    {
        auto c = std::make_unique<TextRecordingCanvas>();
        const TRect r(0, 0, w, h);
        c->InitWindow(nullptr, &options, clWhite, false, r);
        c->Projection(100, r, r);
        c->ResetState();
        c->Brush->SetColor(clWhite);
        c->FillRect(r);
        TextRecordingCanvas& result = *c;
        canvas = std::move(c);
        if (!ownCanvas)
            ownCanvas = chart->Canvas;
        chart->Canvas = &result;
        return result;
    }

    // Sets the chart rectangle and lays every axis over it.
    void SetChartRect(const TRect& r)
    {
        chart->ChartRect = r;
        chart->ChartRectWidth = r.Right - r.Left;
        chart->ChartRectHeight = r.Bottom - r.Top;
    }

    // A detached axis spanning [Min, Max] over the pixels Start..End.
    static void Span(TChartAxis& axis, double min, double max, int start, int end)
    {
        axis.SetMinMax(min, max);
        axis.ScaleMinimum = axis.Minimum();
        axis.ScaleMaximum = axis.Maximum();
        axis.StartPixel = start;
        axis.EndPixel = end;
        axis.RecalcSizeCenter();
    }

    // Records every label the axis writes, in order.
    void RecordLabels(TChartAxis* axis)
    {
        axis->OnDrawLabel = [this](TChartAxis*, int& x, int& y, int&, AnsiString& text, bool&) {
            labels.push_back({x, y, std::string(text.c_str())});
        };
    }
    std::vector<std::string> LabelTexts() const
    {
        std::vector<std::string> v;
        for (const DrawnLabel& l : labels)
            v.push_back(l.Text);
        return v;
    }

    // A series of the chart with the points (x[i], y[i]) and optional labels.
    TChartSeries* AddSeries(const std::vector<double>& x, const std::vector<double>& y,
        const std::vector<std::string>& texts = {})
    {
        auto* s = new TChartSeries(nullptr);
        s->SetParentChart(chart.get());
        for (std::size_t i = 0; i < x.size(); ++i)
            s->AddXY(x[i], y[i], i < texts.size() ? AnsiString(texts[i].c_str()) : AnsiString());
        return s;
    }

    std::unique_ptr<TAxisTestChart> chart;
    TCanvas3D* ownCanvas = nullptr;
    std::vector<DrawnLabel> labels;
};
