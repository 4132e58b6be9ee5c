// The arrow, Gantt and shape series editors: loaded from the series without writing, each control
// reaching the series, and the shape's corners written only where the shape has them.

#include "FuncFixture.h"

#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirFormatting.h"
#include "chart/editors/RirNavigator.h"
#include "chart/engine/RirConst.h"

namespace {

// Each helper adds a series of one kind to the chart with known points, for the editors to load.
class SeriesForms : public FuncTest {
protected:
    TArrowSeries* Arrows()
    {
        auto* s = AddSeries<TArrowSeries>("Arrows");
        s->AddArrow(0, 0, 10, 10);
        s->AddArrow(5, 0, 10, 5);
        return s;
    }
    TGanttSeries* Tasks()
    {
        auto* s = AddSeries<TGanttSeries>("Tasks");
        s->AddGantt(0, 3, 1, "one");
        s->AddGantt(2, 6, 2, "two");
        // Turning colour-each-point off leaves the Gantt colour button enabled when the form
        // opens.
        s->SetColorEachPoint(false);
        return s;
    }
    TChartShape* Shape(int Points)
    {
        auto* s = AddSeries<TChartShape>("Shape");
        s->Clear();
        for (int i = 0; i < Points; ++i)
            s->AddXY(10 * i, 20 * i);
        return s;
    }
};

} // namespace

TEST_F(SeriesForms, OpenAndCloseLeaveEachSeriesAsItWas)
{
    TArrowSeries* arrows = Arrows();
    arrows->SetArrowWidth(7);
    arrows->SetArrowHeight(9);
    arrows->SetColorEachPoint(true);
    TGanttSeries* tasks = Tasks();
    tasks->Pointer()->SetVertSize(12);
    tasks->SetTransparency(30);
    TChartShape* shape = Shape(2);
    shape->SetStyle(chasRectangle);
    shape->SetAlignment(taRightJustify);
    shape->SetVertAlign(vaBottom);
    shape->SetXYStyle(xysAxisOrigin);
    shape->Text()->Add("Hello");
    const std::string before = Stored();

    auto* arrowForm = Embed<TArrowSeriesEditor>(arrows);
    EXPECT_EQ(arrowForm->UDArrowWidth->Position(), 7);
    EXPECT_EQ(arrowForm->UDArrowHeight->Position(), 9);
    EXPECT_TRUE(arrowForm->CBColorEach->Checked());
    EXPECT_FALSE(arrowForm->BArrowColor->Enabled());
    EXPECT_EQ(arrowForm->BPen->GetPen(), arrows->Pointer()->Pen());

    auto* ganttForm = Embed<TGanttSeriesEditor>(tasks);
    EXPECT_EQ(ganttForm->UDPointVertSize->Position(), 12);
    EXPECT_EQ(ganttForm->UpDown1->Position(), 30);
    EXPECT_EQ(ganttForm->BConnLines->GetPen(), tasks->ConnectingPen());
    EXPECT_TRUE(ganttForm->BColor->Enabled());
    // Outside a series page there is nowhere to put the marker tab.
    EXPECT_EQ(ganttForm->PointerForm, nullptr);

    auto* shapeForm = Embed<TChartShapeEditor>(shape);
    EXPECT_EQ(shapeForm->CBStyle->ItemIndex(), chasRectangle);
    // Right justification is the third row (index 2) of the alignment group.
    EXPECT_EQ(shapeForm->RGAlign->ItemIndex(), 2);
    EXPECT_EQ(shapeForm->RGVertAlign->ItemIndex(), vaBottom);
    EXPECT_EQ(shapeForm->CBUnits->ItemIndex(), xysAxisOrigin);
    EXPECT_EQ(shapeForm->SEX1->Text(), "10");
    EXPECT_EQ(shapeForm->SEY1->Text(), "20");
    EXPECT_EQ(shapeForm->MemoText->Lines()->Strings(0), "Hello");
    // ChangingControls is back to false once loading is done, so later edits are written to the
    // series.
    EXPECT_FALSE(shapeForm->ChangingControls);

    delete arrowForm;
    delete ganttForm;
    delete shapeForm;
    EXPECT_EQ(Stored(), before);
}

TEST_F(SeriesForms, ArrowControlsReachTheSeries)
{
    TArrowSeries* arrows = Arrows();
    arrows->Pointer()->SetColor(clRed);
    auto* form = Embed<TArrowSeriesEditor>(arrows);
    Type(form->SEArrowWidth, "15");
    Type(form->SEArrowHeight, "20");
    EXPECT_EQ(arrows->ArrowWidth(), 15);
    EXPECT_EQ(arrows->ArrowHeight(), 20);

    Click(form->CBColorEach);
    EXPECT_TRUE(arrows->ColorEachPoint());
    EXPECT_FALSE(form->BArrowColor->Enabled());
    // Turning colour-each-point on also resets the arrows' pointer colour from red to clDefault.
    EXPECT_EQ(arrows->Pointer()->GetColor(), clDefault);
    Click(form->CBColorEach);
    EXPECT_FALSE(arrows->ColorEachPoint());
    EXPECT_TRUE(form->BArrowColor->Enabled());
}

TEST_F(SeriesForms, GanttControlsReachTheSeries)
{
    TGanttSeries* tasks = Tasks();
    auto* form = Embed<TGanttSeriesEditor>(tasks);
    Type(form->SEPointVertSize, "25");
    EXPECT_EQ(tasks->Pointer()->VertSize(), 25);
    Type(form->Edit1, "40");
    EXPECT_EQ(tasks->Transparency(), 40);
    Click(form->CBColorEach);
    EXPECT_TRUE(tasks->ColorEachPoint());
    EXPECT_FALSE(form->BColor->Enabled());
}

TEST_F(SeriesForms, ShapeCornersOnlyForAShapeWithItsTwoPoints)
{
    struct Case {
        int Points;
        bool Shown;
    };
    // Only a shape with exactly two points shows and writes corners. With 0, 1 or 3 points the
    // edits are empty, and typing into them leaves the stored form and the point count unchanged.
    for (const Case& c : {Case {0, false}, Case {1, false}, Case {2, true}, Case {3, false}}) {
        SCOPED_TRACE(c.Points);
        TChartShape* shape = Shape(c.Points);
        auto* form = Embed<TChartShapeEditor>(shape);
        EXPECT_EQ(form->SEX0->Text(), c.Shown ? "0" : "");
        EXPECT_EQ(form->SEY1->Text(), c.Shown ? "20" : "");
        const std::string before = Stored();
        Type(form->SEX0, "2,5");
        Type(form->SEY1, "-4");
        if (c.Shown) {
            EXPECT_EQ(shape->X0(), 2.5);
            EXPECT_EQ(shape->Y1(), -4);
        } else {
            EXPECT_EQ(Stored(), before);
            EXPECT_EQ(shape->Count(), c.Points);
        }
        delete form;
        delete shape;
    }
}

TEST_F(SeriesForms, ShapeCornerThatIsNoNumberChangesNothing)
{
    TChartShape* shape = Shape(2);
    auto* form = Embed<TChartShapeEditor>(shape);
    ModalScript script; // any message box fails the test
    // Neither text that is no number, nor empty text, nor a list of numbers may change X1 from 10,
    // and no message box may appear.
    for (const char* text : {"abc", "", "1,2,3"}) {
        Type(form->SEX1, text);
        EXPECT_EQ(shape->X1(), 10) << text;
    }
}

TEST_F(SeriesForms, ShapeStyleTextAndUnitsReachTheSeries)
{
    TChartShape* shape = Shape(2);
    auto* form = Embed<TChartShapeEditor>(shape);
    // Diamond disables the round-corners box. Choosing Rectangle enables it again.
    Choose(form->CBStyle, "Diamond");
    EXPECT_EQ(shape->Style(), chasDiamond);
    EXPECT_FALSE(form->CBRound->Enabled());
    Choose(form->CBStyle, "Rectangle");
    EXPECT_TRUE(form->CBRound->Enabled());
    Click(form->CBRound);
    EXPECT_TRUE(shape->RoundRectangle());
    Click(form->CBTrans);
    EXPECT_TRUE(shape->Transparent());
    Choose(form->CBUnits, "Pixels");
    EXPECT_EQ(shape->XYStyle(), xysPixels);

    // Setting the index alone is not enough: the click handler is what writes the alignment to the
    // shape.
    form->RGAlign->SetItemIndex(0);
    form->RGAlignClick(form->RGAlign);
    EXPECT_EQ(shape->Alignment(), taLeftJustify);
    form->RGVertAlign->SetItemIndex(0);
    form->RGVertAlignClick(form->RGVertAlign);
    EXPECT_EQ(shape->VertAlign(), vaTop);

    // The memo's CRLF-separated text becomes two text lines on the shape.
    form->MemoText->SetText("one\r\ntwo");
    form->MemoTextChange(form->MemoText);
    ASSERT_EQ(shape->Text()->Count(), 2);
    EXPECT_EQ(shape->Text()->Strings(1), "two");
}

TEST_F(SeriesForms, RoundCornersOffIn3DUntilRectangleIsChosenAgain)
{
    chart->SetView3D(true);
    TChartShape* shape = Shape(2);
    shape->SetStyle(chasRectangle);
    auto* form = Embed<TChartShapeEditor>(shape);
    // In a 3D chart the round-corners box opens disabled even for a rectangle, and choosing
    // Rectangle again enables it.
    EXPECT_FALSE(form->CBRound->Enabled());
    Choose(form->CBStyle, "Rectangle");
    EXPECT_TRUE(form->CBRound->Enabled());
}

TEST_F(SeriesForms, EditorsAreFoundByTheNamesTheSeriesGive)
{
    struct Case {
        TClass Series;
        TClass Form;
    };
    for (const Case& c : {Case {TArrowSeries::StaticClass(), TArrowSeriesEditor::StaticClass()},
             Case {TGanttSeries::StaticClass(), TGanttSeriesEditor::StaticClass()},
             Case {TChartShape::StaticClass(), TChartShapeEditor::StaticClass()}}) {
        // Each series class is created without an owner and freed by the unique_ptr. Its editor
        // class name must resolve through GetClass to the expected form class.
        std::unique_ptr<TComponent> made(c.Series->Create(nullptr));
        auto* series = dynamic_cast<TChartSeries*>(made.get());
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(GetClass(series->GetEditorClass()), c.Form);
    }
}

TEST_F(SeriesForms, GanttOnTheSeriesPageAddsOneMarkerTabWithoutSizes)
{
    // The series page and what it embeds are among the fixture's units.
    {
        TGanttSeries* tasks = Tasks();
        TFormRirSeries* page = CreateForm<TFormRirSeries>(host.get());
        AddFormTo(page, host.get(), nullptr);
        // Tab count of the series page before the Gantt form is embedded on its tab sheet.
        const int tabs = page->PageSeries->PageCount();
        auto* form = CreateForm<TGanttSeriesEditor>(page);
        AddFormTo(form, page->TheTabSheet, tasks);
        auto* marker = dynamic_cast<TSeriesPointerEditor*>(form->PointerForm);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(page->PageSeries->PageCount(), tabs + 1);
        int gantt = 0;
        for (int i = 0; i < page->PageSeries->PageCount(); ++i)
            gantt += page->PageSeries->Pages(i)->Caption() == "Gantt";
        EXPECT_EQ(gantt, 1);
        // The marker form edits the Gantt series' own pointer, with both size edits and Label1
        // hidden.
        EXPECT_EQ(marker->ThePointer, tasks->Pointer());
        EXPECT_FALSE(marker->SEPointHorizSize->Visible());
        EXPECT_FALSE(marker->SEPointVertSize->Visible());
        EXPECT_FALSE(marker->Label1->Visible());
        // Shown again: still one tab.
        form->Hide();
        form->Show();
        EXPECT_EQ(page->PageSeries->PageCount(), tabs + 1);
        // Focus is dropped before the page is freed, for the combo-box reason given on DropFocus.
        DropFocus();
        delete page;
    }
}
