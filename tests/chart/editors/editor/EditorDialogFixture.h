#pragma once

// The chart editor dialog on a real chart, with every page unit it embeds started, and the
// registry kept in a temporary folder of its own. Dialogs run through the modal hook: a test opens
// the editor and looks at (and drives) it inside the modal answer.

#include "../EditorsFixture.h"

#include "chart/ChartUnits.h"
#include "chart/editors/Editchar.h"
#include "chart/editors/RirAxMaxMin.h"
#include "chart/editors/RirAxisIncr.h"
#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirEdi3D.h"
#include "chart/editors/RirEdiAxis.h"
#include "chart/editors/RirEdiFunc.h"
#include "chart/editors/RirEdiGene.h"
#include "chart/editors/RirEdiLege.h"
#include "chart/editors/RirEdiPage.h"
#include "chart/editors/RirEdiPane.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEdiTitl.h"
#include "chart/editors/RirEdiWall.h"
#include "chart/editors/RirEdit.h"
#include "chart/editors/RirEditCha.h"
#include "chart/editors/RirEditTools.h"
#include "chart/editors/RirFormatting.h"
#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirPoEdi.h"
#include "chart/editors/RirPreview.h"
#include "chart/editors/RirScrollBarEditor.h"
#include "chart/editors/RirSelectList.h"
#include "chart/engine/RirProCo.h"
#include "chart/export/RirExportForm.h"
#include "chart/export/RirStore.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/CheckLst.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/Streams.h"
#include "platform/system/Registry.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class EditorDialogTest : public EditorsTest {
protected:
    // The chart units past the editors fixture's that the tests stand on, started in order and
    // ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirLegendScrollBar", "RirEditCha");
    void SetUp() override
    {
        char pattern[] = "/tmp/chartedit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FConfigDir = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            FSavedConfig = old, FHadConfig = true;
        setenv("XDG_CONFIG_HOME", FConfigDir.c_str(), 1);

        EditorsTest::SetUp();
        InitializeUnits(Units);
        owner->SetName("Form1");
        chart->SetName("Chart1");
    }
    void TearDown() override
    {
        owner.reset();
        FinalizeUnits(Units);
        EditorsTest::TearDown();
        if (FHadConfig)
            setenv("XDG_CONFIG_HOME", FSavedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(FConfigDir);
    }

    // Runs the opening code with a modal script that hands the dialog to Look and then closes it.
    void WithDialog(const std::function<void()>& Open, const std::function<void(TChartEditForm*)>& Look)
    {
        ModalScript script;
        int seen = 0;
        script.Expect("TChartEditForm", [&](const TModalRequest& r) {
            ++seen;
            if (auto* form = FormOf<TChartEditForm>(r))
                Look(form);
            return mrCancel;
        });
        Open();
        EXPECT_EQ(seen, 1) << "the editor dialog did not open";
    }

    // The editor's registry values: writes them (NoValue: none) and reads them back.
    static constexpr int NoValue = -1000000;
    static void StoreEditorValue(const char* Name, int Value)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(RirEditorKey, true));
        if (Value == NoValue)
            registry.DeleteValue(Name);
        else
            registry.WriteInteger(Name, Value);
    }
    static bool StoredEditorValue(const char* Name, int& Value)
    {
        TRegistry registry;
        if (!registry.OpenKey(RirEditorKey, false) || !registry.ValueExists(Name))
            return false;
        Value = registry.ReadInteger(Name);
        return true;
    }
    static void StoreEditorOption(const char* Name, bool Value)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(RirEditorKey, true));
        registry.WriteBool(Name, Value);
    }

    // Grabs what the control shows; with KELVANOR_SCREENSHOTS set to a folder it is written there.
    static QImage Grab(TControl* control, const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QImage image = control->Impl()->Widget->grab().toImage();
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        return image;
    }

private:
    std::string FConfigDir;
    std::string FSavedConfig;
    bool FHadConfig = false;
};
