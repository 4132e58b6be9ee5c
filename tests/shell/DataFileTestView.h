#pragma once

// A bare view for the data-file reader and the import: a chart with the 25 value series of a channel
// window, string lists for its memos, and a record of what the reader asked of the window. Used by the
// tests, the fuzz targets and the benchmark.

#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/rtl/StringList.h"
#include "shell/classDataFileReader.h"

#include <functional>
#include <memory>
#include <vector>

class TBareDataView : public TDataFileView {
public:
    TBareDataView()
        : owner(std::make_unique<TComponent>(nullptr))
    {
        chart = new TChart(owner.get());
        chart->Title()->Text()->Add("View 1");
        for (int i = 0; i < DataFileSeriesCount; ++i) {
            series[i] = new TFastLineSeries(owner.get());
            chart->AddSeries(series[i]);
            series[i]->XValues()->SetOrder(loNone);
        }
    }

    TChart* DataChart() override { return chart; }
    TChartSeries* ValueSeries(int index) override { return series[index]; }
    TStrings* EventLog() override { return &eventLog; }
    TStrings* Memo() override { return &memo; }
    TStrings* Info() override { return &info; }
    void SetLineSeries(const std::vector<AnsiString>& titles) override
    {
        lineSeries = titles;
        lineName = series[0]->Title();
    }
    void ShowGraphPage() override { graphPageShown = true; }
    void ShowDataPages() override { dataPagesShown = true; }
    void FitLeftAxis() override { ++leftAxisFits; }
    bool ProcessMessages() override
    {
        ++messageRounds;
        return onMessages ? onMessages() : true;
    }

    std::vector<AnsiString> Title() const
    {
        std::vector<AnsiString> lines;
        for (int i = 0; i < chart->Title()->Text()->Count(); ++i)
            lines.push_back(chart->Title()->Text()->Get(i));
        return lines;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    TFastLineSeries* series[DataFileSeriesCount] = {};
    TStringList eventLog;
    TStringList memo;
    TStringList info;
    std::vector<AnsiString> lineSeries;
    AnsiString lineName;
    bool graphPageShown = false;
    bool dataPagesShown = false;
    int leftAxisFits = 0;
    int messageRounds = 0;
    // Answers ProcessMessages; false pretends the window went away.
    std::function<bool()> onMessages;
};
