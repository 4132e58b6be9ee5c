#include "ShellFixture.h"

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/RirBubble.h"
#include "chart/series/RirGantt.h"
#include "chart/series/RirShape.h"
#include "chart/series/Series.h"
#include "platform/rtl/Units.h"
#include "services/classlanguage.h"
#include "shell/UnitTable.h"

namespace {

using ProgramStartTest = ShellFixture;

TEST_F(ProgramStartTest, UnitsStartInTableOrderAndEndInReverse)
{
    ASSERT_GE(ProgramUnitCount, 3);
    EXPECT_STREQ(ProgramUnits[0].name, "Threads");
    EXPECT_STREQ(ProgramUnits[ProgramUnitCount - 1].name, "classlanguage");
    EXPECT_EQ(ProgramUnits[ProgramUnitCount].name, nullptr);

    StartProgramUnits();
    for (int i = 0; i < ProgramUnitCount; ++i)
        EXPECT_TRUE(UnitInitialized(ProgramUnits[i].name)) << ProgramUnits[i].name;
    // The text table is complete before the first window exists.
    ASSERT_NE(LanguageTable, nullptr);
    EXPECT_EQ(CLanguage::Instance()->GetText(LanguageEnglish, 426), "Setup single ramp");

    EndProgramUnits();
    for (int i = 0; i < ProgramUnitCount; ++i)
        EXPECT_FALSE(UnitInitialized(ProgramUnits[i].name)) << ProgramUnits[i].name;
    EXPECT_EQ(LanguageTable, nullptr);
    CLanguage::FreeInstance();
    StartProgramUnits();
}

TEST_F(ProgramStartTest, TheStandardGalleryPageLeadsWithTheStandardTypes)
{
    StartProgramUnits();
    std::vector<TClass> standard;
    for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
        const TRirSeriesType* type = RirSeriesTypes->Get(i);
        if (!type->FunctionClass && *type->GalleryPage == RirMsg_GalleryStandard)
            standard.push_back(type->SeriesClass);
    }
    const std::vector<TClass> expected
        = {TLineSeries::StaticClass(), TBarSeries::StaticClass(), THorizBarSeries::StaticClass(),
            TAreaSeries::StaticClass(), TPointSeries::StaticClass(), TPieSeries::StaticClass(),
            TFastLineSeries::StaticClass(), THorizLineSeries::StaticClass(), THorizAreaSeries::StaticClass(),
            TBubbleSeries::StaticClass(), TGanttSeries::StaticClass(), TChartShape::StaticClass()};
    EXPECT_EQ(standard, expected);
}

TEST_F(ProgramStartTest, ShutdownFreesTheLanguageObjectAfterTheWindows)
{
    StartProgram();
    CLanguage* language = CLanguage::Instance();
    EXPECT_EQ(main->Language, language);
    DestroyProgramWindows();
    EXPECT_EQ(frmMainWindow, nullptr);
    EXPECT_EQ(RegisteredPanelForm, nullptr);
    EXPECT_EQ(RegisteredTitleForm, nullptr);
    EXPECT_EQ(Language, nullptr);
    main = nullptr;
}

} // namespace
