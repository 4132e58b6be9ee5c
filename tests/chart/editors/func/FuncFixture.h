#pragma once

// The function page, the function option forms and the arrow, Gantt and shape editors embedded in
// a shown host form on a real chart, whose stored form tells what they wrote.

#include "../EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/RirArrowEdi.h"
#include "chart/editors/RirAxisIncr.h"
#include "chart/editors/RirEdiFunc.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirGanttEdi.h"
#include "chart/editors/RirPoEdi.h"
#include "chart/editors/RirSelectList.h"
#include "chart/editors/RirShapeEdi.h"
#include "chart/engine/RirProCo.h"
#include "chart/export/RirStore.h"
#include "chart/series/RirArrow.h"
#include "chart/series/RirBSpline.h"
#include "chart/series/RirBubble.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirGantt.h"
#include "chart/series/RirShape.h"
#include "chart/series/Series.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/Streams.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

class FuncTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirShapeEdi");
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeUnits(Units);
        owner->SetName("Form1");
        chart->SetName("Chart1");
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 440, 300);
        host->Show();
    }
    void TearDown() override
    {
        DropFocus();
        host.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
    }

    // A form made as the series page makes it: found by class name, created, embedded with the
    // object as its tag object, and shown.
    template <class T> T* Embed(TPersistent* TagObject)
    {
        const TClassInfo* cls = GetClass(T::StaticClass()->ClassName());
        EXPECT_EQ(cls, T::StaticClass());
        T* form = CreateForm<T>(host.get());
        form->SetAlign(alClient);
        AddFormTo(form, host.get(), TagObject);
        return form;
    }

    // A line series with points 1, 2, ... Count at X 0, 1, ...
    TLineSeries* AddValues(const char* Name, int Count)
    {
        TLineSeries* s = AddSeries<TLineSeries>(Name);
        for (int i = 0; i < Count; ++i)
            s->AddXY(i, i + 1);
        return s;
    }

    // Grabs what the control shows; with KELVANOR_SCREENSHOTS set to a folder it is written there.
    QImage Grab(TControl* control, const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QImage image = control->Impl()->Widget->grab().toImage();
        DropFocus();
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        return image;
    }

    // A combo box that is freed while it holds the focus is told of the focus change half-way
    // through its own destruction; the forms here are freed without focus on any control.
    static void DropFocus()
    {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    using EditorsTest::Choose;
    static void Choose(TComboBox* Combo, const AnsiString& Text)
    {
        const int row = Combo->Items()->IndexOf(Text);
        ASSERT_NE(row, -1) << Text.c_str();
        Choose(Combo, row);
    }
    static void Click(TCheckBox* Box) { Box->SetChecked(!Box->Checked()); }

    std::unique_ptr<TForm> host;
};
