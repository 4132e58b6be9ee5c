#pragma once

// The looks pages of the chart editor (legend, titles, panel, paging, walls, 3-D) embedded in a
// shown host form as the editor dialog embeds them, on a real chart whose stored form tells what
// the pages wrote.

#include "../EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirEdi3D.h"
#include "chart/editors/RirEdiLege.h"
#include "chart/editors/RirEdiPage.h"
#include "chart/editors/RirEdiPane.h"
#include "chart/editors/RirEdiTitl.h"
#include "chart/editors/RirEdiWall.h"
#include "chart/editors/RirGalleryPanel.h"
#include "chart/editors/RirNavigator.h"
#include "chart/export/RirStore.h"
#include "chart/series/Series.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/Streams.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

class LooksTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirEdi3D");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        owner->SetName("Form1");
        chart->SetName("Chart1");
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 400, 290);
        host->Show();
    }
    void TearDown() override
    {
        host.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }

    // The page made as the editor dialog makes it: created, its OnCreate run, embedded and shown.
    template <class T, class... Args> T* Embed(Args... args)
    {
        T* page = new T(host.get(), args...);
        page->AfterConstruction();
        AddFormTo(page, host.get());
        return page;
    }

    std::unique_ptr<TForm> host;
};
