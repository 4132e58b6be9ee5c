#pragma once

// The series, general and tools pages of the chart editor embedded in a shown host form as the
// editor dialog embeds them, on a real chart whose stored form tells what the pages wrote.

#include "../EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirEdiFunc.h"
#include "chart/editors/RirEdiGene.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEditTools.h"
#include "chart/editors/RirFormatting.h"
#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirPoEdi.h"
#include "chart/editors/RirPreview.h"
#include "chart/editors/RirPreviewPanel.h"
#include "chart/editors/RirScrollBarEditor.h"
#include "chart/editors/RirSelectList.h"
#include "chart/engine/RirProCo.h"
#include "chart/export/RirStore.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/Streams.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

class PagesTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirEditTools");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        owner->SetName("Form1");
        chart->SetName("Chart1");
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 420, 320);
        host->Show();
    }
    void TearDown() override
    {
        host.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }

    // A page made as the editor dialog makes it: created, its OnCreate run, embedded and shown.
    template <class T> T* Embed(TPersistent* TagObject = nullptr)
    {
        T* page = CreateForm<T>(host.get());
        AddFormTo(page, host.get(), TagObject);
        return page;
    }

    std::unique_ptr<TForm> host;
};
