#pragma once

// The axis page embedded in a shown host form as the editor dialog embeds it, on a real chart whose
// stored form tells what the page wrote; and the page's two dialogs driven through the modal hook.

#include "../EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirAxMaxMin.h"
#include "chart/editors/RirAxisIncr.h"
#include "chart/editors/RirEdiAxis.h"
#include "chart/editors/RirFormatting.h"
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

class AxisTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirEdiAxis");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        owner->SetName("Form1");
        chart->SetName("Chart1");
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 420, 300);
        host->Show();
    }
    void TearDown() override
    {
        host.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }

    // The page as the editor dialog makes it: on the chart's left axis (or the given one), embedded
    // and shown.
    TFormRirAxis* Page(TChartAxis* Axis = nullptr)
    {
        auto* page = new TFormRirAxis(host.get(), Axis ? Axis : chart->LeftAxis());
        AddFormTo(page, host.get());
        page->FormShow(page);
        return page;
    }

    // A line series whose x values are date-times from Start, one point a Step apart: the bottom
    // axis becomes a date-time axis.
    TChartSeries* DateTimeSeries(double Start, double Step, int Count = 3)
    {
        auto* s = new TLineSeries(owner.get());
        s->SetName("Series1");
        s->XValues()->SetDateTime(true);
        for (int i = 0; i < Count; ++i)
            s->AddXY(Start + i * Step, i);
        chart->AddSeries(s);
        return s;
    }

    // What the user's click on a tab does.
    static void ClickTab(TPageControl* Page, TTabSheet* Tab) { Page->TabClicked(Tab->TabIndex()); }
    using EditorsTest::Choose;
    static void Choose(TListBox* List, int Row)
    {
        List->SetItemIndex(Row);
        List->OnClick(List);
    }
    // A click on a check box (its handler runs inside the toolkit's catch-all, as for the user).
    static void Toggle(TCheckBox* Box) { Box->SetChecked(!Box->Checked()); }
    static void Click(TButton* Button)
    {
        Guarded([&] { Button->Click(); });
    }

    std::unique_ptr<TForm> host;
};
