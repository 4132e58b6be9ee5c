#pragma once

// The gallery units on the real registered series, functions and tools, and a shown host form that
// holds a gallery panel.

#include "../EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEditTools.h"
#include "chart/editors/RirGallery.h"
#include "chart/editors/RirGalleryPanel.h"
#include "chart/editors/RirToolsGallery.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/Rir3D.h"
#include "chart/series/RirArrow.h"
#include "chart/series/RirBubble.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirGantt.h"
#include "chart/series/RirGridTranspose.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirShape.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"

#include <memory>

class GalleryTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirToolsGallery");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 460, 360);
        host->Show();
    }
    void TearDown() override
    {
        host.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }

    // A gallery panel of 400 x 300 on the host form.
    TChartGalleryPanel* NewPanel()
    {
        auto* panel = new TChartGalleryPanel(host.get());
        panel->SetParent(host.get());
        panel->SetBounds(0, 0, 400, 300);
        return panel;
    }

    std::unique_ptr<TForm> host;
};

// The list position of the first miniature of the series class (-1: none).
inline int IndexOfClass(TChartGalleryPanel* panel, TClass cls)
{
    for (int i = 0; i < panel->Charts()->Count(); ++i)
        if (panel->Charts()->GetChart(i)->GetSeries(0)->ClassType() == cls)
            return i;
    return -1;
}
