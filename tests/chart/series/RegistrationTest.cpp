/*
 * Checks that registering chart series types fills the shared RirSeriesTypes registry in gallery
 * order. Each entry must point at the global message strings themselves, so a change of wording
 * shows up in the gallery. The fixture sets the registries up and empties the type list before
 * each test, and shuts them down afterwards, so every test starts with no types. Check compares
 * the registry with an expected list, position by position. Standard supplies the nine types that
 * RegisterRirStandardSeries is expected to add.
 */
#include "BarPieFixture.h"

#include "chart/series/RirArrow.h"
#include "chart/series/RirBubble.h"
#include "chart/series/RirGantt.h"

namespace {

class RegistrationTest : public BarPieTest {
protected:
    void SetUp() override
    {
        BarPieTest::SetUp();
        InitializeChartRegistries();
        // Emptying the list after initialisation means Check's count covers only the types the
        // test itself registers.
        RirSeriesTypes->Clear();
    }
    void TearDown() override
    {
        // Shuts down in the reverse order of SetUp.
        FinalizeChartRegistries();
        BarPieTest::TearDown();
    }

    // One expected registry entry. Description and Page hold the text it must show, and the two
    // Variable pointers hold the address of the message string it must refer to.
    struct Expected {
        TClass SeriesClass;
        const char* Description;
        const AnsiString* DescriptionVariable;
        const char* Page;
        const AnsiString* PageVariable;
        int Count;
    };
    static void Check(const std::vector<Expected>& Entries)
    {
        // An assertion, not an expectation: with a wrong count the loop below would ask Get for
        // positions the registry does not have.
        ASSERT_EQ(RirSeriesTypes->Count(), static_cast<int>(Entries.size()));
        for (std::size_t i = 0; i < Entries.size(); ++i) {
            const Expected& e = Entries[i];
            const TRirSeriesType* type = RirSeriesTypes->Get(static_cast<int>(i));
            SCOPED_TRACE(e.Description);
            EXPECT_EQ(type->SeriesClass, e.SeriesClass);
            EXPECT_EQ(type->FunctionClass, nullptr);
            // Comparing pointers checks that the entry refers to the message variable itself; the
            // next line checks the text it reads through it.
            EXPECT_EQ(type->Description, e.DescriptionVariable);
            EXPECT_EQ(*type->Description, e.Description);
            EXPECT_EQ(type->GalleryPage, e.PageVariable);
            EXPECT_EQ(*type->GalleryPage, e.Page);
            EXPECT_EQ(type->NumGallerySeries, e.Count);
            // Registering a type must also make its class findable by class name.
            EXPECT_EQ(GetClass(e.SeriesClass->ClassName()), e.SeriesClass);
        }
    }
    // The nine standard types in gallery order. Count is the expected NumGallerySeries: 1 for Pie,
    // Horizontal Line and Horizontal Area, 2 for the others. The descriptions hold a \r where the
    // gallery text breaks.
    static std::vector<Expected> Standard()
    {
        const AnsiString* standard = &RirMsg_GalleryStandard;
        return {
            {TLineSeries::StaticClass(), "Line", &RirMsg_GalleryLine, "Standard", standard, 2},
            {TBarSeries::StaticClass(), "Bar", &RirMsg_GalleryBar, "Standard", standard, 2},
            {THorizBarSeries::StaticClass(), "Horizontal\rBar", &RirMsg_GalleryHorizBar, "Standard", standard,
                2},
            {TAreaSeries::StaticClass(), "Area", &RirMsg_GalleryArea, "Standard", standard, 2},
            {TPointSeries::StaticClass(), "Point", &RirMsg_GalleryPoint, "Standard", standard, 2},
            {TPieSeries::StaticClass(), "Pie", &RirMsg_GalleryPie, "Standard", standard, 1},
            {TFastLineSeries::StaticClass(), "Fast Line", &RirMsg_GalleryFastLine, "Standard", standard, 2},
            {THorizLineSeries::StaticClass(), "Horizontal\rLine", &RirMsg_GalleryHorizLine, "Standard",
                standard, 1},
            {THorizAreaSeries::StaticClass(), "Horizontal\rArea", &RirMsg_GalleryHorizArea, "Standard",
                standard, 1},
        };
    }
};

TEST_F(RegistrationTest, StandardSeriesInTheGalleryOrderOnce)
{
    RegisterRirStandardSeries();
    Check(Standard());
    // A second registration must leave the same nine entries, with no duplicates.
    RegisterRirStandardSeries();
    Check(Standard());
}

TEST_F(RegistrationTest, TheUnitsOfTheOtherStandardTypesRegisterTheirOwn)
{
    RegisterRirStandardSeries();
    // Each unit's initialisation appends its own type after the standard nine, in call order, as
    // the list built below expects.
    InitializeRirBubble();
    InitializeRirGantt();
    InitializeRirArrow();
    InitializeRirShape();
    std::vector<Expected> all = Standard();
    all.push_back({TBubbleSeries::StaticClass(), "Bubble", &RirMsg_GalleryBubble, "Standard",
        &RirMsg_GalleryStandard, 1});
    all.push_back(
        {TGanttSeries::StaticClass(), "Gantt", &RirMsg_GalleryGantt, "Standard", &RirMsg_GalleryStandard, 1});
    all.push_back(
        {TArrowSeries::StaticClass(), "Arrow", &RirMsg_GalleryArrow, "Extended", &RirMsg_GalleryExtended, 2});
    all.push_back(
        {TChartShape::StaticClass(), "Shape", &RirMsg_GalleryShape, "Standard", &RirMsg_GalleryStandard, 2});
    Check(all);
    // Their shut-downs leave the types registered.
    FinalizeRirShape();
    FinalizeRirArrow();
    FinalizeRirGantt();
    FinalizeRirBubble();
    Check(all);
}

TEST_F(RegistrationTest, TheGalleryShowsTheCurrentWordingOfTheTexts)
{
    RegisterRirStandardSeries();
    // The message strings are globals shared by every test, so their wording is saved here and put
    // back at the end.
    const AnsiString bar = RirMsg_GalleryBar;
    const AnsiString page = RirMsg_GalleryStandard;
    RirMsg_GalleryBar = "Balken";
    RirMsg_GalleryStandard = "Standard-Typen";
    // The entry is looked up after the texts change, and through its pointers it must read the new
    // wording.
    const TRirSeriesType* type = RirSeriesTypes->Find(TBarSeries::StaticClass());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(*type->Description, "Balken");
    EXPECT_EQ(*type->GalleryPage, "Standard-Typen");
    RirMsg_GalleryBar = bar;
    RirMsg_GalleryStandard = page;
}

} // namespace
