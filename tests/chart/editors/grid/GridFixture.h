#pragma once

// A data grid on a shown form beside a real chart, with helpers that type into its cells the ways a
// user does.

#include "chart/ChartUnits.h"
#include "chart/editors/RirChartGrid.h"
#include "chart/series/Rir3D.h"
#include "chart/series/Series.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "tests/chart/editors/EditorsFixture.h"

#include <QApplication>
#include <QMouseEvent>

#include <initializer_list>
#include <memory>

class ChartGridTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's through the grid, started in order and ended in
    // reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirChartGrid");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 300);
        grid = new TChartGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 420, 240);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        form.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }

    // A line series of the chart with these Y values at X 0, 1, 2 ...
    TLineSeries* AddLine(std::initializer_list<double> values)
    {
        auto* s = new TLineSeries(owner.get());
        for (double v : values)
            s->Add(v);
        chart->AddSeries(s);
        return s;
    }

    // The grid column that shows the list; -1 when none does.
    int ValueColumn(TChartSeries* s, TChartValueList* list)
    {
        for (int c = 1; c < grid->ColCount(); ++c) {
            TChartValueList* l = nullptr;
            if (grid->GetSeries(c, l) == s && l == list)
                return c;
        }
        return -1;
    }

    // A finished edit of the cell, as a program stores it.
    void Store(int col, int row, const char* text) { grid->SetEditText(col, row, text); }

    // Typed into the cell's in-place editor and confirmed with Return.
    void Type(int col, int row, const char* text)
    {
        grid->SetCol(col);
        grid->SetRow(row);
        grid->StartEditing();
        ASSERT_TRUE(grid->EditorMode());
        grid->InplaceEditor()->SetText(text);
        unsigned short k = VK_RETURN;
        grid->InplaceEditor()->DoKeyDown(k, {});
        ASSERT_FALSE(grid->EditorMode());
    }

    void Key(unsigned short key, TShiftState shift = {})
    {
        unsigned short k = key;
        grid->DoKeyDown(k, shift);
    }

    void Click(const TRect& cell)
    {
        QWidget* w = grid->Impl()->Widget;
        QPointF at(cell.Left + 5, cell.Top + 5);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    std::unique_ptr<TForm> form;
    TChartGrid* grid = nullptr;
    ColorAnswers colors;
};
