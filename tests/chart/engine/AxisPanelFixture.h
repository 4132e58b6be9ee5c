#pragma once

// Test fixtures of the axis panel: a chart whose parts of a full chart (walls, titles, legend) only
// log that they ran; a series and a tool that log the drawing stages they are told of; a listener
// that records the chart events; and a test case that starts the library units a chart reads.

#include "chart/ChartUnits.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirEngine.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using TStageLog = std::vector<std::string>;

class TTestAxisPanel : public TCustomAxisPanel {
    KELVANOR_CLASS(TTestAxisPanel, TCustomAxisPanel)
public:
    explicit TTestAxisPanel(TComponent* AOwner = nullptr)
        : TCustomAxisPanel(AOwner)
    {
    }

    void CalcWallsRect() override
    {
        Note("CalcWallsRect");
        CalcSize3DWalls();
    }
    int CalcWallSize(TChartAxis*) override { return 0; }
    void DrawTitlesAndLegend(bool BeforeSeries) override
    {
        Note(BeforeSeries ? "TitlesBeforeSeries" : "TitlesAfterSeries");
    }
    void DrawWalls() override
    {
        Note("DrawWalls");
        if (ThrowInWalls)
            throw Exception("walls failed");
    }
    // A colour is free when no other series shows it.
    bool IsFreeSeriesColor(TColor AColor, bool, TChartSeries* Series) override
    {
        for (int t = 0; t < SeriesCount(); ++t)
            if (GetSeries(t) != Series && GetSeries(t)->GetSeriesColor() == AColor)
                return false;
        return true;
    }
    void PanelPaint(const TRect& Rect) override
    {
        Note("PanelPaint");
        TCustomAxisPanel::PanelPaint(Rect);
    }
    void DoOnBeforeDrawChart() override
    {
        Note("OnBeforeDrawChart");
        TCustomAxisPanel::DoOnBeforeDrawChart();
    }
    void DoOnBeforeDrawAxes() override
    {
        Note("OnBeforeDrawAxes");
        TCustomAxisPanel::DoOnBeforeDrawAxes();
    }
    void DoOnBeforeDrawSeries() override
    {
        Note("OnBeforeDrawSeries");
        TCustomAxisPanel::DoOnBeforeDrawSeries();
    }
    void DoOnAfterDraw() override
    {
        Note("OnAfterDraw");
        TCustomAxisPanel::DoOnAfterDraw();
    }
    // Tests fix the answer of the projection test when they need one side of it.
    bool DrawBackWallAfter(int Z) override
    {
        if (BackWallAfter >= 0)
            return BackWallAfter != 0;
        return TCustomAxisPanel::DrawBackWallAfter(Z);
    }
    // Counts the invalidations that reach the window (none while AutoRepaint is off).
    void Invalidate() override
    {
        if (AutoRepaint)
            ++Invalidations;
        TCustomAxisPanel::Invalidate();
    }
    // Lets tests send the mouse-leave notification.
    void LeaveWithMouse() { MouseLeave(); }

    void Note(const std::string& Entry)
    {
        if (Log)
            Log->push_back(Entry);
    }

    TStageLog* Log = nullptr;
    int Invalidations = 0;
    bool ThrowInWalls = false;
    // -1: the projection decides; 0 or 1: DrawBackWallAfter answers false or true.
    int BackWallAfter = -1;
};

// A series that logs the stages of the drawing it takes part in, prefixed with its Id.
class TStageSeries : public TChartSeries {
    KELVANOR_CLASS(TStageSeries, TChartSeries)
public:
    explicit TStageSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
    }

    void DoBeforeDrawChart() override { Note("BeforeDrawChart"); }
    void CalcDepthPositions() override
    {
        Note("CalcDepthPositions");
        TChartSeries::CalcDepthPositions();
    }
    void DoBeforeDrawValues() override
    {
        Note("BeforeDrawValues");
        TChartSeries::DoBeforeDrawValues();
    }
    void DrawValue(int ValueIndex) override { Note("DrawValue(" + std::to_string(ValueIndex) + ")"); }
    void DoAfterDrawValues() override
    {
        Note("AfterDrawValues");
        TChartSeries::DoAfterDrawValues();
    }
    bool UseAxis() override { return UsesAxes && TChartSeries::UseAxis(); }
    void CalcHorizMargins(int& Left, int& Right) override
    {
        Left = Margins.Left;
        Right = Margins.Right;
    }
    void CalcVerticalMargins(int& Top, int& Bottom) override
    {
        Top = Margins.Top;
        Bottom = Margins.Bottom;
    }
    using TChartSeries::Clicked;
    int Clicked(int X, int Y) override { return HitIndex >= 0 ? HitIndex : TChartSeries::Clicked(X, Y); }

    void Note(const std::string& Entry)
    {
        if (Log)
            Log->push_back(Id + "." + Entry);
    }

    TStageLog* Log = nullptr;
    std::string Id = "S";
    // Off for series drawn without axes (pies).
    bool UsesAxes = true;
    // Pixels the series asks for beyond its extreme values.
    TRect Margins;
    // The point every mouse position hits; -1: the series' own hit test.
    int HitIndex = -1;
};

// A second series class, for the operations that pick series by class.
class TOtherStageSeries : public TStageSeries {
    KELVANOR_CLASS(TOtherStageSeries, TStageSeries)
public:
    explicit TOtherStageSeries(TComponent* AOwner = nullptr)
        : TStageSeries(AOwner)
    {
    }
};

// A tool that logs the chart events it is told of.
class TStageTool : public TRirCustomTool {
    KELVANOR_CLASS(TStageTool, TRirCustomTool)
public:
    explicit TStageTool(TComponent* AOwner = nullptr)
        : TRirCustomTool(AOwner)
    {
    }
    void ChartEvent(TChartToolEvent Event) override
    {
        static const char* const names[] = {"cteAfterDraw", "cteBeforeDrawSeries", "cteBeforeDraw",
            "cteBeforeDrawAxes", "cteAfterDrawSeries", "cteMouseLeave"};
        if (Log)
            Log->push_back(Id + "." + names[Event]);
    }
    AnsiString Description() const override { return "Stage"; }

    TStageLog* Log = nullptr;
    std::string Id = "Tool";
};

// Records the chart events broadcast to listeners.
class TChartEventRecorder : public IRirEventListener {
public:
    void RirEvent(TRirEvent* Event) override
    {
        if (auto* e = dynamic_cast<TRirSeriesEvent*>(Event))
            SeriesEvents.push_back({e->Event, e->Series});
        else if (dynamic_cast<TChartChangePage*>(Event))
            ++PageEvents;
    }
    std::vector<std::pair<TChartSeriesEvent, TCustomChartSeries*>> SeriesEvents;
    int PageEvents = 0;
};

// A form that owns a chart and its series; freeing it frees them all, as the program's forms do.
class AxisPanelTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirProcs");
    void SetUp() override
    {
        InitializeUnits(Units);
        form = std::make_unique<TComponent>(nullptr);
        chart = new TTestAxisPanel(form.get());
        chart->Listeners->Add(&recorder);
    }
    void TearDown() override
    {
        if (chart)
            chart->Listeners->Remove(&recorder);
        form.reset();
        FinalizeUnits(Units);
    }

    // Draws the chart as its paint would, onto a bitmap of the chart's default size.
    void DrawChart()
    {
        TBitmap bitmap;
        bitmap.SetSize(400, 250);
        chart->Draw(bitmap.Canvas(), Rect(0, 0, 400, 250));
    }

    // A series of the form in the chart with points (0, y0), (1, y1), ...
    template <class S = TStageSeries> S* AddSeries(std::vector<double> Ys = {}, const std::string& Id = "S")
    {
        auto* series = new S(form.get());
        series->Id = Id;
        chart->AddSeries(series);
        for (std::size_t i = 0; i < Ys.size(); ++i)
            series->AddXY(static_cast<double>(i), Ys[i]);
        return series;
    }

    std::unique_ptr<TComponent> form;
    TTestAxisPanel* chart = nullptr;
    TChartEventRecorder recorder;
};
