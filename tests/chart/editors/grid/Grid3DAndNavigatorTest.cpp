/*
 * Checks the grid in 3D mode and the navigator that drives a grid's movement and editing. In that
 * mode a surface series is laid out as a matrix of X columns and Z rows under heading cells.
 * AddSurface builds surfaces with Y = 10 X + Z, so each cell's expected value follows from its two
 * headings. The tests reuse the fixture's Store, Key and AddLine, and one test frees the grid to
 * see the navigator let go of it.
 */
#include "tests/chart/editors/grid/GridFixture.h"

#include <cmath>

namespace {

// A surface whose nodes run over X in X0..X0+NX-1 and Z in Z0..Z0+NZ-1, Y = 10 X + Z.
TSurfaceSeries* AddSurface(TComponent* owner, TCustomChart* chart, int X0, int NX, int Z0, int NZ)
{
    // Clear leaves the series holding only the NX * NZ nodes added below, X outermost.
    auto* s = new TSurfaceSeries(owner);
    s->Clear();
    for (int x = X0; x < X0 + NX; ++x)
        for (int z = Z0; z < Z0 + NZ; ++z)
            s->AddXYZ(x, 10 * x + z, z);
    chart->AddSeries(s);
    return s;
}

TEST_F(ChartGridTest, MatrixHeadingsAndCellsNameTheSamePoint)
{
    struct Case {
        int X0, NX, Z0, NZ;
    } cases[] = {
        {1, 3, 1, 2}, // the grid's usual numbering
        {0, 3, 0, 3},
        {-2, 2, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "X from " << c.X0 << ", Z from " << c.Z0);
        chart->FreeAllSeries();
        TSurfaceSeries* s = AddSurface(owner.get(), chart, c.X0, c.NX, c.Z0, c.NZ);
        grid->SetGrid3DMode(true);
        grid->SetChart(chart);
        // Column 0 carries the Z headings and each further column one X; row 1 holds the X
        // headings and data start at row 2. There is no labels or colours column, so both report
        // -1.
        ASSERT_EQ(grid->ColCount(), 1 + c.NX);
        ASSERT_EQ(grid->RowCount(), 2 + c.NZ);
        EXPECT_EQ(grid->FixedRows(), 2);
        EXPECT_EQ(grid->LabelsColumn(), -1);
        EXPECT_EQ(grid->ColorsColumn(), -1);
        // Reads each cell against its headings: with X 3 and Z 2 the cell must show 32.
        for (int col = 1; col < grid->ColCount(); ++col)
            for (int row = 2; row < grid->RowCount(); ++row) {
                const int x = std::stoi(grid->GetEditText(col, 1).c_str());
                const int z = std::stoi(grid->GetEditText(0, row).c_str());
                EXPECT_EQ(grid->GetEditText(col, row), IntToStr(10 * x + z)) << col << "," << row;
            }
        // Storing goes to the point the headings name.
        const int col = grid->ColCount() - 1, row = 2;
        const int x = std::stoi(grid->GetEditText(col, 1).c_str());
        const int z = std::stoi(grid->GetEditText(0, row).c_str());
        // The EXPECT_NE below relies on no node starting at -1: the smallest Y over the cases is
        // 10 * -2 + 5 = -15, and none equals -1.
        Store(col, row, "-1");
        for (int i = 0; i < s->Count(); ++i)
            if (s->XValues()->GetValue(i) == x && s->GetZValue(i) == z)
                EXPECT_EQ(s->YValues()->GetValue(i), -1);
            else
                EXPECT_NE(s->YValues()->GetValue(i), -1);
        // Back to the usual layout before the next case frees the series.
        grid->SetGrid3DMode(false);
    }
}

TEST_F(ChartGridTest, MatrixWithoutPointsShowsOneEmptyRowThatTakesNothing)
{
    auto* s = new TSurfaceSeries(owner.get());
    s->Clear();
    chart->AddSeries(s);
    grid->SetGrid3DMode(true);
    grid->SetChart(chart);
    // A surface without points still gets two heading rows and one empty data row under one value
    // column.
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->GetEditText(1, 2), "");
    grid->SetCol(1);
    grid->SetRow(2);
    grid->StartEditing();
    EXPECT_FALSE(grid->EditorMode());
    // Storing, Down and Insert on that row add no point.
    Store(1, 2, "5");
    Key(VK_DOWN);
    grid->Insert();
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(grid->RowCount(), 3);

    // Nor does a chart without any grid series.
    chart->FreeAllSeries();
    AddLine({1, 2});
    grid->SetChart(chart);
    // Under 3D mode a line series is not laid out either, so the same empty layout shows.
    EXPECT_EQ(grid->RowCount(), 3);
    grid->StartEditing();
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(ChartGridTest, NavigatorEditsAMatrixButInsertsNoRowsIntoIt)
{
    TSurfaceSeries* s = AddSurface(owner.get(), chart, 1, 2, 1, 2);
    auto* nav = new TChartGridNavigator(form.get());
    nav->SetParent(form.get());
    grid->SetGrid3DMode(true);
    grid->SetChart(chart);
    nav->SetGrid(grid);
    // Insert and Delete are off for a matrix; calling Delete and the Insert key directly changes
    // nothing either.
    EXPECT_FALSE(nav->Buttons[nbInsert]->Enabled());
    EXPECT_FALSE(nav->Buttons[nbDelete]->Enabled());
    ASSERT_TRUE(nav->Buttons[nbEdit]->Enabled());
    const int points = s->Count();
    grid->Delete();
    Key(VK_INSERT);
    EXPECT_EQ(s->Count(), points);

    // Edit and Post through the navigator store the typed value at the node the current cell
    // names.
    nav->BtnClick(nbEdit);
    ASSERT_TRUE(grid->EditorMode());
    grid->InplaceEditor()->SetText("0.5");
    nav->BtnClick(nbPost);
    // Column 1, first data row: X 1, Z 1.
    for (int i = 0; i < s->Count(); ++i) {
        if (s->XValues()->GetValue(i) == 1 && s->GetZValue(i) == 1) {
            EXPECT_EQ(s->YValues()->GetValue(i), 0.5);
        }
    }
}

TEST_F(ChartGridTest, NavigatorFollowsTheGridAndDrivesItsEditing)
{
    TLineSeries* s = AddLine({1, 2, 3});
    auto* nav = new TChartGridNavigator(form.get());
    nav->SetParent(form.get());
    nav->SetBounds(0, 245, 240, 25);
    grid->SetSeries(s);
    nav->SetGrid(grid);
    // Reads whether a navigator button is enabled.
    auto on = [&](TRirNavigateBtn b) { return nav->Buttons[b]->Enabled(); };

    // On the first data row of three.
    EXPECT_FALSE(on(nbFirst));
    EXPECT_FALSE(on(nbPrior));
    EXPECT_TRUE(on(nbNext));
    EXPECT_TRUE(on(nbLast));
    EXPECT_TRUE(on(nbInsert));
    EXPECT_TRUE(on(nbDelete));
    EXPECT_FALSE(on(nbPost));

    // Last moves to the last row and turns Next off; Prior goes one row up, to index 1.
    nav->BtnClick(nbLast);
    EXPECT_EQ(grid->Row(), grid->RowCount() - 1);
    EXPECT_FALSE(on(nbNext));
    EXPECT_TRUE(on(nbFirst));
    nav->BtnClick(nbPrior);
    EXPECT_EQ(grid->Row(), grid->RowCount() - 2);

    grid->SetCol(ValueColumn(s, s->YValues()));
    nav->BtnClick(nbEdit);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_TRUE(on(nbPost));
    EXPECT_TRUE(on(nbCancel));
    grid->InplaceEditor()->SetText("20");
    // Cancel drops the typed 20, so index 1 keeps 2.
    nav->BtnClick(nbCancel);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(on(nbCancel));
    EXPECT_EQ(s->YValues()->GetValue(1), 2);

    nav->BtnClick(nbEdit);
    grid->InplaceEditor()->SetText("20");
    nav->BtnClick(nbPost);
    EXPECT_EQ(s->YValues()->GetValue(1), 20);

    // Insert adds a fourth point and ends on the last row, so Next turns off.
    nav->BtnClick(nbInsert);
    EXPECT_EQ(s->Count(), 4);
    EXPECT_FALSE(on(nbNext));
    // Delete takes one point away again.
    nav->BtnClick(nbDelete);
    EXPECT_EQ(s->Count(), 3);

    // A grid freed first leaves the navigator with nothing to drive.
    delete grid;
    grid = nullptr;
    EXPECT_EQ(nav->Grid(), nullptr);
    EXPECT_FALSE(on(nbInsert));
    // A click with no grid to drive.
    nav->BtnClick(nbNext);
}

TEST_F(ChartGridTest, ScreenshotsOfTheGrid)
{
    TLineSeries* a = AddLine({12.5, 7, 3.25, 9});
    a->SetTitle("Temperature");
    a->SetXLabel(1, "start");
    a->SetValueColor(2, clRed);
    TLineSeries* b = AddLine({1, 2});
    b->SetTitle("Setpoint");
    for (int i = 0; i < 2; ++i)
        b->XValues()->SetValue(i, 2.0 * i);
    grid->SetShowColors(true);
    grid->SetChart(chart);
    grid->SetCol(3);
    grid->SetRow(3);

    auto grab = [&](const char* name) {
        // Several rounds of events let pending paints finish before the grab.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QImage image = grid->Impl()->Widget->grab().toImage();
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        return image;
    };
    QImage flat = grab("ChartGrid");
    // The colour cell of the red point.
    TRect red = grid->CellRect(grid->ColorsColumn(), grid->FirstRowNum() + 2);
    // Samples inside the colour cell, away from its edges.
    EXPECT_EQ(FromQColor(flat.pixelColor(red.Left + 10, red.Top + 8)), clRed);

    chart->FreeAllSeries();
    AddSurface(owner.get(), chart, 0, 4, 0, 3)->SetTitle("Surface");
    grid->SetGrid3DMode(true);
    grid->SetChart(chart);
    grab("ChartGrid3D");

    // More rows than fit: the grid scrolls, and the editor opens over the current cell.
    chart->FreeAllSeries();
    TLineSeries* many = AddLine({});
    many->SetTitle("Many");
    // Thirty points, more than the 240-pixel grid shows at once.
    for (int i = 0; i < 30; ++i)
        many->Add(i * 1.5);
    grid->SetGrid3DMode(false);
    grid->SetChart(chart);
    grid->SetCol(2);
    grid->SetRow(25);
    grid->StartEditing();
    ASSERT_TRUE(grid->EditorMode());
    QImage scrolled = grab("ChartGridEditing");
    EXPECT_GT(grid->TopRow(), grid->FirstRowNum());
    // Row 25 lies below the visible rows, so the grid scrolls past the first data row and the
    // editor's bounds match that cell's rectangle.
    EXPECT_EQ(grid->InplaceEditor()->BoundsRect(), grid->CellRect(2, 25));
}

} // namespace
