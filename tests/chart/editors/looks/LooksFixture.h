#pragma once

// The looks pages of the chart editor (legend, titles, panel, paging, walls, 3-D) embedded in a
// shown host form as the editor dialog embeds them, on a real chart whose stored form tells what
// the pages wrote.

#include "../EditorsFixture.h"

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
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeChartRegistries();
        InitializeSeries();
        InitializeRirStore();
        InitializeRirCustomShapeEditor();
        InitializeRirNavigator();
        InitializeRirEdiLege();
        InitializeRirEdiTitl();
        InitializeRirEdiPane();
        InitializeRirEdiPage();
        InitializeRirEdiWall();
        InitializeRirEdi3D();
        owner->SetName("Form1");
        chart->SetName("Chart1");
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(0, 0, 400, 290);
        host->Show();
    }
    void TearDown() override
    {
        host.reset();
        FinalizeRirEdi3D();
        FinalizeRirEdiWall();
        FinalizeRirEdiPage();
        FinalizeRirEdiPane();
        FinalizeRirEdiTitl();
        FinalizeRirEdiLege();
        FinalizeRirNavigator();
        FinalizeRirCustomShapeEditor();
        FinalizeRirStore();
        FinalizeChartRegistries();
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

    // The chart as the native stream's text notation stores it.
    std::string Stored()
    {
        TMemoryStream stream;
        SaveChartToStream(chart, &stream, true, true);
        return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    }

    template <class T> T* AddSeries(const char* Name)
    {
        auto* s = new T(owner.get());
        s->SetName(Name);
        chart->AddSeries(s);
        return s;
    }

    // Grabs what the control shows; with KELVANOR_SCREENSHOTS set to a folder it is written there.
    QImage Grab(TControl* control, const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QImage image = control->Impl()->Widget->grab().toImage();
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        return image;
    }

    // What typing into an edit does: its text changes and its handler runs.
    static void Type(TEdit* Edit, const AnsiString& Text) { Edit->SetText(Text); }
    // What choosing a row of a list does.
    static void Choose(TComboBox* Combo, int Row)
    {
        Combo->SetItemIndex(Row);
        Combo->OnChange(Combo);
    }

    // What clicking a row of a radio group does.
    static void Pick(TRadioGroup* Group, int Row)
    {
        Group->SetItemIndex(Row);
        Group->OnClick(Group);
    }

    std::unique_ptr<TForm> host;
};
