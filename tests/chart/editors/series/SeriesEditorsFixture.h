#pragma once

// The series editor forms on a real chart: each found by the name its series class gives, bound to
// the series as the series page binds it (tag object, embedded in a host), and the chart's stream
// to tell whether anything was written into it.

#include "../EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirAreaEdit.h"
#include "chart/editors/RirBarEdit.h"
#include "chart/editors/RirBubbleEdit.h"
#include "chart/editors/RirCircledEdit.h"
#include "chart/editors/RirCustEdit.h"
#include "chart/editors/RirFLineEdi.h"
#include "chart/editors/RirPieEdit.h"
#include "chart/editors/RirPoEdi.h"
#include "chart/editors/RirStackBarEdit.h"
#include "chart/export/RirStore.h"
#include "chart/series/RirBubble.h"
#include "chart/series/Series.h"

#include <memory>
#include <string>

class SeriesEditorsTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirPieEdit");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        chart->SetName("Chart1");
        chart->SetView3D(false);
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 420, 260);
    }
    void TearDown() override
    {
        host.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }

    // A series of the type in the chart, with a few points.
    template <class S> S* Add(const char* name = "Series1")
    {
        auto* series = new S(owner.get());
        series->SetName(name);
        series->SetParentChart(chart);
        for (int i = 0; i < 4; ++i)
            series->AddXY(i, 3 + (i * 5) % 7);
        return series;
    }

    // The editor as the series page makes it: found by the name the series class gives, the series
    // as its tag object, embedded and shown.
    template <class F> F* Open(TChartSeries* series)
    {
        const TClassInfo* cls = GetClass(TCustomChartElement::EditorClass(series->ClassType()));
        EXPECT_NE(cls, nullptr) << series->ClassName().c_str();
        auto* form = dynamic_cast<F*>(cls ? cls->Create(host.get()) : nullptr);
        EXPECT_NE(form, nullptr) << (cls ? cls->Name() : "no class");
        if (form) {
            form->AfterConstruction();
            AddFormTo(form, host.get(), series);
        }
        return form;
    }

    // The chart as its file would hold it (text notation, so that a difference reads well).
    std::string Stream()
    {
        TMemoryStream stream;
        SaveChartToStream(chart, &stream, true, true);
        return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    }

    std::unique_ptr<TForm> host;
};
