/*
 * Puts a chart data grid on a shown form and checks how edits made through it reach the series.
 * The edits come from typing, storing, keys, clicks and the colour dialog, and the tests also
 * check which columns and rows the grid lays out. Each test builds series with AddLine and points
 * the grid at one series with SetSeries or at the whole chart with SetChart. It then reads cells
 * back with GetEditText and compares the series values. Store calls SetEditText directly, while
 * Type goes through the in-place editor and Return, so both paths are covered. Data rows are
 * counted from FirstRowNum, which is 2 with the default heading rows, as the expected "2,3" in the
 * in-place editor test shows.
 */
#include "tests/chart/editors/grid/GridFixture.h"

#include "platform/rtl/DateUtils.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

KELVANOR_CLASS_IMPL(TCountingChart)

namespace {

// The number as the grid shows it, in the system's decimal separator.
std::string Shown(std::string text)
{
    // Swaps every '.' for the locale's decimal separator, so "4.5" becomes "4,5" where the
    // separator is a comma and expectations match what the grid prints.
    for (char& c : text)
        if (c == '.')
            c = FormatSettings.DecimalSeparator;
    return text;
}

TEST_F(ChartGridTest, AnEmptySeriesShowsOneRowAndTypingThereAppendsThePoint)
{
    TLineSeries* s = AddLine({});
    grid->SetSeries(s);
    // A series without points still gets one data row, so there is a cell to type into.
    EXPECT_EQ(grid->RowCount(), grid->FirstRowNum() + 1);
    EXPECT_EQ(grid->GetEditText(1, 2), "");

    // Column 1 is the labels, column 2 the Y values (X 0, 1, 2 ... get no column).
    ASSERT_EQ(ValueColumn(s, s->YValues()), 2);
    // Typing into that lone empty row appends the first point rather than needing an existing one.
    Type(2, 2, "4.5");
    ASSERT_EQ(s->Count(), 1);
    EXPECT_EQ(s->YValues()->GetValue(0), 4.5);
    EXPECT_TRUE(s->ManualData);
    // The value comes back through the locale's separator, hence Shown.
    EXPECT_EQ(grid->GetEditText(2, 2), Shown("4.5"));
}

TEST_F(ChartGridTest, TypingBelowTheEndOfAShortSeriesFillsTheGapWithNullPoints)
{
    AddLine({1, 2, 3, 4, 5, 6});
    TLineSeries* shortOne = AddLine({7, 8});
    grid->SetChart(chart);
    // Rows follow the longest series: six points give six data rows.
    EXPECT_EQ(grid->RowCount(), grid->FirstRowNum() + 6);

    int col = ValueColumn(shortOne, shortOne->YValues());
    // Row FirstRowNum+5 is index 5 of a two-point series, so indices 2, 3 and 4 are padded with
    // null points and the value lands at index 5, making Count 6.
    Store(col, grid->FirstRowNum() + 5, "9");
    ASSERT_EQ(shortOne->Count(), 6);
    for (int i : {2, 3, 4})
        EXPECT_TRUE(shortOne->IsNull(i)) << i;
    EXPECT_FALSE(shortOne->IsNull(5));
    EXPECT_EQ(shortOne->YValues()->GetValue(5), 9);
    EXPECT_EQ(grid->GetEditText(col, grid->FirstRowNum() + 3), "0") << "a null point still has its value";
}

TEST_F(ChartGridTest, ClearingACellMakesThePointNullAndANumberShowsItAgain)
{
    TLineSeries* s = AddLine({1, 2, 3});
    // A colour of its own on point 1, so clearing can be seen to drop it.
    s->SetValueColor(1, clRed);
    grid->SetSeries(s);
    const int col = ValueColumn(s, s->YValues());
    const int row = grid->FirstRowNum() + 1;

    // Text of only spaces counts as empty and nulls the point, which then reports clNone as its
    // colour.
    Store(col, row, "  ");
    EXPECT_EQ(s->GetValueColor(1), clNone);
    // A number into a null point resets its colour entry to clDefault, so it draws in the series
    // colour instead of the red it had.
    Store(col, row, "8");
    EXPECT_EQ(s->YValues()->GetValue(1), 8);
    EXPECT_EQ(s->GetValueColor(1), s->GetSeriesColor()) << "no colour of its own";
    EXPECT_EQ((*s->PointColors())[1], clDefault);

    // A number into a point that is not null keeps its colour.
    s->SetValueColor(2, clRed);
    Store(col, row + 1, "5");
    EXPECT_EQ(s->GetValueColor(2), clRed);
}

TEST_F(ChartGridTest, TextsThatAreNoNumbersChangeNothingAndTellNobody)
{
    TLineSeries* s = AddLine({1, 2, 3});
    grid->SetSeries(s);
    // Counts OnSetEditText calls; a rejected text must not fire it.
    int told = 0;
    grid->OnSetEditText = [&](TObject*, int, int, const AnsiString&) { ++told; };
    const int col = ValueColumn(s, s->YValues());
    // Each text has trailing letters, no digits, or too many separators for one number, so the
    // value at index 0 stays 1.
    for (const char* text : {"12abc", "abc", "1,2,3"}) {
        Store(col, grid->FirstRowNum(), text);
        EXPECT_EQ(s->YValues()->GetValue(0), 1) << text;
    }
    EXPECT_EQ(told, 0);
    // A valid number stores, fires the event once and adds no point.
    Store(col, grid->FirstRowNum(), "12");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(s->Count(), 3);
}

TEST_F(ChartGridTest, EscapeLeavesTheValueAndAddsNothingToANewCell)
{
    TLineSeries* s = AddLine({1.23456, 2});
    grid->SetSeries(s);
    const int col = ValueColumn(s, s->YValues());
    // Cells show three decimals: 1.23456 shows as 1.235.
    EXPECT_EQ(grid->GetEditText(col, grid->FirstRowNum()), Shown("1.235"));

    // An existing value keeps its full precision, not the shown text's: neither an edit confirmed
    // unchanged nor a cancelled one stores the shown text.
    grid->SetCol(col);
    grid->SetRow(grid->FirstRowNum());
    grid->StartEditing();
    ASSERT_TRUE(grid->EditorMode());
    // Return without typing leaves the stored 1.23456; it does not write back the rounded 1.235.
    Key(VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(s->YValues()->GetValue(0), 1.23456);
    grid->StartEditing();
    ASSERT_TRUE(grid->EditorMode());
    grid->InplaceEditor()->SetText("99");
    // Escape drops the typed 99.
    Key(VK_ESCAPE);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(s->YValues()->GetValue(0), 1.23456);

    // A new cell below the last point: nothing is added.
    Key(VK_DOWN);
    Key(VK_DOWN);
    ASSERT_EQ(s->Count(), 3) << "Down on the last row appends a point";
    grid->StartEditing();
    grid->InplaceEditor()->SetText("7");
    unsigned short esc = VK_ESCAPE;
    // Escape sent to the in-place editor itself on that appended row leaves the point null and
    // adds no further point.
    grid->InplaceEditor()->DoKeyDown(esc, {});
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(s->Count(), 3);
    EXPECT_TRUE(s->IsNull(2));
}

TEST_F(ChartGridTest, DownOnTheLastRowAppendsAndUpRemovesTheStillEmptyRow)
{
    TLineSeries* s = AddLine({1, 2});
    grid->SetSeries(s);
    grid->SetCol(ValueColumn(s, s->YValues()));
    grid->SetRow(grid->RowCount() - 1);
    const int rows = grid->RowCount();

    // Down on the last row appends a null point and moves onto its row.
    Key(VK_DOWN);
    EXPECT_EQ(grid->RowCount(), rows + 1);
    EXPECT_EQ(grid->Row(), rows);
    ASSERT_EQ(s->Count(), 3);
    EXPECT_TRUE(s->IsNull(2));
    // Up from a row whose point is still null removes that point and its row again.
    Key(VK_UP);
    EXPECT_EQ(grid->RowCount(), rows);
    EXPECT_EQ(s->Count(), 2);

    // A row that got a value stays; Up only moves.
    Key(VK_DOWN);
    // Once the row holds a value it is no longer empty, so the Up below only moves to rows-1.
    Store(grid->Col(), grid->Row(), "3");
    Key(VK_UP);
    EXPECT_EQ(s->Count(), 3);
    EXPECT_EQ(grid->Row(), rows - 1);
}

TEST_F(ChartGridTest, AutomaticXColumnOnlyForXValuesThatAreNotTheSequence)
{
    // X {0,1,2} is the default sequence; cgsAuto adds an X column only for the other values, while
    // cgsYes and cgsNo force it on or off.
    struct Case {
        std::vector<double> X;
        TChartGridShow Show;
        bool XColumn;
    } cases[] = {
        {{0, 1, 2}, cgsAuto, false},
        {{0, 2, 4}, cgsAuto, true},
        {{0, 1, 2}, cgsYes, true},
        {{0, 2, 4}, cgsNo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "X " << c.X[1] << " show " << c.Show);
        chart->FreeAllSeries();
        TLineSeries* s = AddLine({5, 6, 7});
        for (int i = 0; i < 3; ++i)
            s->XValues()->SetValue(i, c.X[static_cast<std::size_t>(i)]);
        grid->SetShowXValues(c.Show);
        grid->SetChart(chart);
        // Column 0, labels and Y make 3 columns; a shown X column makes 4.
        EXPECT_EQ(grid->ColCount(), c.XColumn ? 4 : 3);
        EXPECT_EQ(ValueColumn(s, s->XValues()) > 0, c.XColumn);
        // Row 1 is the field heading row, which names the value list.
        EXPECT_EQ(grid->GetEditText(ValueColumn(s, s->YValues()), 1), "Y");
    }
}

TEST_F(ChartGridTest, SeriesOfDifferentLengthsShareTheRowsOfTheLongest)
{
    TLineSeries* a = AddLine({1, 2, 3});
    AddLine({1, 2, 3, 4, 5});
    grid->SetChart(chart);
    EXPECT_EQ(grid->RowCount(), grid->FirstRowNum() + 5);
    const int col = ValueColumn(a, a->YValues());
    EXPECT_EQ(grid->GetEditText(col, grid->FirstRowNum() + 2), "3");
    for (int i : {3, 4})
        EXPECT_EQ(grid->GetEditText(col, grid->FirstRowNum() + i), "") << i;
}

TEST_F(ChartGridTest, HeadingTextsFollowTheShownColumns)
{
    TLineSeries* s = AddLine({1, 2});
    s->SetXLabel(1, "two");
    grid->SetShowColors(true);
    grid->SetSeries(s);
    // Column 0, colours, labels, Y; two fixed rows.
    EXPECT_EQ(grid->ColorsColumn(), 1);
    EXPECT_EQ(grid->LabelsColumn(), 2);
    // Row 0 is blank over column 0 and row 1 holds the field headings. Data start at row
    // FirstRowNum 2, so the label "two" of index 1 sits at row 3, where column 0 shows the index
    // "1" and the colour cell has no text.
    struct Cell {
        int Col, Row;
        const char* Text;
    } cells[] = {
        {0, 0, ""},
        {0, 1, "#"},
        {0, 3, "1"},
        {1, 1, "Colors"},
        {2, 1, "Text"},
        {3, 1, "Y"},
        {2, 3, "two"},
        {1, 3, ""},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(grid->GetEditText(c.Col, c.Row), c.Text) << c.Col << "," << c.Row;

    // Without the field heading row one fixed row is left: row 0 takes "#" and "Text", the Y
    // column has no heading, and data start at row 1, so "two" moves to row 2.
    grid->SetShowFields(false);
    EXPECT_EQ(grid->FirstRowNum(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->GetEditText(0, 0), "#");
    EXPECT_EQ(grid->GetEditText(2, 0), "Text");
    EXPECT_EQ(grid->GetEditText(3, 0), "");
    EXPECT_EQ(grid->GetEditText(2, 2), "two");
}

TEST_F(ChartGridTest, ColoursColumnAnswersForTheFirstSeriesWithLabelsShown)
{
    TLineSeries* a = AddLine({1, 2});
    TLineSeries* b = AddLine({3, 4});
    grid->SetShowColors(true);
    grid->SetChart(chart);
    // The labels column belongs to the first series, while GetSeries finds no series for the
    // colours column.
    EXPECT_EQ(grid->GetSeries(grid->LabelsColumn()), a);
    EXPECT_EQ(grid->GetSeries(grid->ColorsColumn()), nullptr);

    int changed = 0;
    grid->OnChangeColor = [&](TObject*) { ++changed; };
    grid->SetCol(grid->ColorsColumn());
    grid->SetRow(grid->FirstRowNum() + 1);
    // Queues one answer for the colour dialog; with no answer left the next showing is cancelled,
    // as the Return below shows.
    colors.Colors.push_back(clLime);
    // F2 on the colours column opens the colour dialog instead of the editor; the colour goes to
    // index 1 of series a only.
    Key(VK_F2);
    EXPECT_EQ(colors.Shown, 1);
    EXPECT_EQ(a->GetValueColor(1), clLime);
    EXPECT_NE(b->GetValueColor(1), clLime);
    EXPECT_EQ(changed, 1);
    // A cancelled dialog changes nothing.
    Key(VK_RETURN);
    EXPECT_EQ(colors.Shown, 2);
    EXPECT_EQ(changed, 1);

    // A double click on a colour cell opens the dialog too.
    TRect cell = grid->CellRect(grid->ColorsColumn(), grid->FirstRowNum());
    Click(cell);
    QWidget* w = grid->Impl()->Widget;
    QPointF at(cell.Left + 5, cell.Top + 5);
    QMouseEvent dbl(
        QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    EXPECT_EQ(colors.Shown, 3);

    // The colours column's Down and Up act on that series too.
    grid->SetRow(grid->RowCount() - 1);
    // Down on the last row appends to series a, and Up removes that still-empty point again.
    Key(VK_DOWN);
    EXPECT_EQ(a->Count(), 3);
    Key(VK_UP);
    EXPECT_EQ(a->Count(), 2);
}

TEST_F(ChartGridTest, LabelsGoIntoEverySeriesOfTheChart)
{
    TLineSeries* a = AddLine({1, 2});
    TLineSeries* b = AddLine({1});
    grid->SetChart(chart);
    // A label typed at index 1 goes into each series; b, one point long, is padded with a null
    // point to carry it.
    Store(grid->LabelsColumn(), grid->FirstRowNum() + 1, "second");
    EXPECT_EQ(a->GetXLabel(1), "second");
    ASSERT_EQ(b->Count(), 2);
    EXPECT_TRUE(b->IsNull(1));
    EXPECT_EQ(b->GetXLabel(1), "second");
}

TEST_F(ChartGridTest, InsertAndDeleteRowsOfEverySeries)
{
    TLineSeries* a = AddLine({1, 2, 3});
    TLineSeries* b = AddLine({4, 5});
    grid->SetChart(chart);
    grid->SetCol(1);
    grid->SetRow(grid->FirstRowNum());
    Key(VK_DELETE, {ssCtrl}); // Ctrl: the grid's own handling, no editing
    EXPECT_FALSE(grid->EditorMode());

    // Delete removes index 0 from each series: a 1,2,3 becomes 2,3 and b 4,5 becomes 5.
    grid->Delete();
    ASSERT_EQ(a->Count(), 2);
    ASSERT_EQ(b->Count(), 1);
    EXPECT_EQ(a->YValues()->GetValue(0), 2);
    // No X column: the X values are renumbered.
    EXPECT_EQ(a->XValues()->GetValue(0), 0);
    EXPECT_EQ(a->XValues()->GetValue(1), 1);
    EXPECT_EQ(grid->RowCount(), grid->FirstRowNum() + 2);

    // Insert adds one null point to each series, here index 2 of a, and leaves the current row on
    // the last row.
    Key(VK_INSERT);
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(b->Count(), 2);
    EXPECT_TRUE(a->IsNull(2));
    EXPECT_EQ(grid->Row(), grid->RowCount() - 1);

    // Deleting down to nothing keeps one empty data row.
    chart->FreeAllSeries();
    TLineSeries* c = AddLine({1});
    grid->SetSeries(c);
    grid->Delete();
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(grid->RowCount(), grid->FirstRowNum() + 1);

    // Without the editing option nothing changes.
    grid->SetOptions(grid->Options() >> goEditing);
    grid->Insert();
    grid->AppendRow();
    EXPECT_EQ(c->Count(), 0);
}

TEST_F(ChartGridTest, EditingThroughTheInplaceEditorReachesTheSeries)
{
    TLineSeries* s = AddLine({1, 2});
    grid->SetSeries(s);
    std::vector<std::string> told;
    // Records each change as "col,row=value"; "2,3" is the Y column 2 at FirstRowNum 2 + 1.
    grid->OnSetEditText = [&](TObject*, int c, int r, const AnsiString& v) {
        told.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v.c_str());
    };
    bool allow = true;
    // OnEditingCell decides through its bool whether the editor may open, so allow false keeps F2
    // from opening it.
    grid->OnEditingCell = [&](TCustomChartGrid*, int, int, bool& a) { a = allow; };
    grid->SetCol(ValueColumn(s, s->YValues()));
    grid->SetRow(grid->FirstRowNum() + 1);

    allow = false;
    Key(VK_F2);
    EXPECT_FALSE(grid->EditorMode());
    allow = true;
    Key(VK_F2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "2");
    grid->InplaceEditor()->SetText("-2.5");
    Key(VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(s->YValues()->GetValue(1), -2.5);
    EXPECT_EQ(told, (std::vector<std::string> {"2,3=-2.5"}));

    // Delete opens the editor emptied; finishing the edit makes the point null.
    Key(VK_DELETE);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "");
    Key(VK_RETURN);
    EXPECT_TRUE(s->IsNull(1));

    // Series filled from a data source are not edited by hand.
    TLineSeries* source = AddLine({1});
    // Once s has a data source, F2 no longer opens the editor.
    s->SetDataSource(source);
    Key(VK_F2);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(ChartGridTest, SelectionStaysOnValueCellsAndHeadingsSelectTheirColumn)
{
    AddLine({1, 2, 3});
    AddLine({4, 5, 6});
    grid->SetChart(chart);
    // Row 0 is a heading, so the current row moves to the first data row.
    grid->SetRow(0);
    EXPECT_EQ(grid->Row(), grid->FirstRowNum());
    std::vector<std::pair<int, int>> selected;
    grid->SelectHook = [&](int c, int r) { selected.push_back({c, r}); };
    Key(VK_DOWN);
    // SelectHook records the cell the grid selects on Down: column 1, next data row.
    EXPECT_EQ(selected, (std::vector<std::pair<int, int>> {{1, grid->FirstRowNum() + 1}}));

    // A click on heading row 0 over column 3 selects that column from the first data row to the
    // last.
    Click(grid->CellRect(3, 0));
    EXPECT_EQ(grid->Selection(), (TGridRect {3, grid->FirstRowNum(), 3, grid->RowCount() - 1}));
}

TEST_F(ChartGridTest, GridFollowsItsChartAndLetsGoOfFreedObjects)
{
    TLineSeries* s = AddLine({1, 2});
    grid->SetChart(chart);
    const int rows = grid->RowCount();
    // Points added between BeginUpdate and EndUpdate reach the grid as two new rows.
    s->BeginUpdate();
    s->Add(3);
    s->Add(4);
    s->EndUpdate();
    EXPECT_EQ(grid->RowCount(), rows + 2);
    TLineSeries* t = AddLine({1});
    // A series added to the chart later gets the last column.
    EXPECT_EQ(grid->GetSeries(grid->ColCount() - 1), t);

    grid->SetSeries(t);
    // Freeing the shown series clears the grid's pointer and leaves one empty data row.
    delete t;
    EXPECT_EQ(grid->Series(), nullptr);
    EXPECT_EQ(grid->RowCount(), grid->FirstRowNum() + 1);

    grid->SetSeries(s);
    delete chart;
    chart = nullptr;
    // The series went with its chart; the grid no longer points at either.
    EXPECT_EQ(grid->Series(), nullptr);
    EXPECT_EQ(grid->Chart(), nullptr);
    // Repaints and updates with neither object left.
    grid->Invalidate();
    grid->Update();
}

TEST_F(ChartGridTest, AnOwnerFreesGridAndChartInEitherOrder)
{
    // The grid is created before or after the chart and series, all owned by one box. box.reset
    // frees them together with a second grid that holds the chart; the test passes if freeing
    // finishes.
    for (bool gridFirst : {true, false}) {
        auto box = std::make_unique<TComponent>(nullptr);
        TChartGrid* g = gridFirst ? new TChartGrid(box.get()) : nullptr;
        auto* c = new TChart(box.get());
        auto* s = new TLineSeries(box.get());
        s->Add(1);
        c->AddSeries(s);
        if (!g)
            g = new TChartGrid(box.get());
        g->SetSeries(s);
        auto* other = new TChartGrid(box.get());
        other->SetChart(c);
        box.reset();
    }
}

TEST_F(ChartGridTest, DateTimeValuesShowAsDatesOrTimes)
{
    TLineSeries* s = AddLine({0.25, 45000.5});
    s->YValues()->SetDateTime(true);
    grid->SetSeries(s);
    const int col = ValueColumn(s, s->YValues());
    // 0.25 has no day part and shows as a time only, while 45000.5 shows date and time; the
    // expectations use the same conversions, so they follow the locale.
    EXPECT_EQ(grid->GetEditText(col, grid->FirstRowNum()), TimeToStr(0.25));
    EXPECT_EQ(grid->GetEditText(col, grid->FirstRowNum() + 1), DateTimeToStr(45000.5));
    Store(col, grid->FirstRowNum(), DateTimeToStr(45001.75).c_str());
    EXPECT_DOUBLE_EQ(s->YValues()->GetValue(0), 45001.75);
    // Text that is no date leaves the value as it was.
    Store(col, grid->FirstRowNum(), "no date");
    EXPECT_DOUBLE_EQ(s->YValues()->GetValue(0), 45001.75);
}

TEST_F(ChartGridTest, ColumnsAreAsWideAsTheirWidestText)
{
    form->SetBounds(0, 0, 700, 300);
    grid->SetBounds(0, 0, 700, 240);
    // A recording: date-time X values and a title with a degree sign, beside a series of one
    // column whose title is longer than its values.
    TLineSeries* jacket = AddLine({21.5, 22.75, -1234.125, 23});
    jacket->SetTitle(AnsiString::FromUtf8("Tjacket [°C]"));
    jacket->XValues()->SetDateTime(true);
    for (int i = 0; i < jacket->Count(); ++i)
        jacket->XValues()->SetValue(i, 46369 + i / 86400.0 * 4);
    TLineSeries* outlet = AddLine({1, 2, 3, 4});
    outlet->SetTitle("Outlet temperature of the jacket");
    grid->SetShowXValues(cgsYes);
    grid->SetChart(chart);
    // Back to cgsAuto; the X column stays because these X values are not 0, 1, 2.
    grid->SetShowXValues(cgsAuto);
    // Lets pending events run before widths and texts are measured.
    Application->ProcessMessages();
    TCanvas* canvas = grid->Canvas();
    canvas->Font()->Assign(grid->Font());
    // Widest text of a column from row 1 down, so the field heading row counts too.
    auto widest = [&](int col) {
        int w = 0;
        for (int r = 1; r < grid->RowCount(); ++r)
            w = std::max(w, canvas->TextWidth(grid->GetEditText(col, r)));
        return w;
    };
    const int x = ValueColumn(jacket, jacket->XValues());
    const int y = ValueColumn(jacket, jacket->YValues());
    const int one = ValueColumn(outlet, outlet->YValues());
    ASSERT_GT(x, 0);
    ASSERT_EQ(y, x + 1);
    ASSERT_GT(one, y);
    // Cell texts keep 2 pixels on each side; headings start after the 18 pixels of the symbol.
    for (const int col : {x, y, one})
        EXPECT_GE(grid->ColWidths(col), widest(col) + 4) << col;
    EXPECT_GE(grid->ColWidths(x), 18 + canvas->TextWidth(jacket->Title()) + 4);
    EXPECT_GE(grid->ColWidths(one), 18 + canvas->TextWidth(outlet->Title()) + 4);
    EXPECT_EQ(grid->ColWidths(y), grid->DefaultColWidth()) << "narrow values, no heading of its own";
    QImage picture = grid->Impl()->Widget->grab().toImage();
    // The picture is saved only when the environment variable names a folder.
    if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
        picture.save(QString::fromStdString(std::string(folder) + "/ChartGridWidths.png"));

    // A column the user widened keeps its width while points come in; a wider value widens it.
    grid->SetColWidths(y, 150);
    // A narrow value: the 150 set by hand is kept.
    jacket->AddXY(46370, 5);
    EXPECT_EQ(grid->ColWidths(y), 150);
    // 123456789.125 is wider than the column's other texts.
    outlet->Add(123456789.125);
    EXPECT_GE(grid->ColWidths(one), widest(one) + 4);
}

TEST_F(ChartGridTest, EverySeriesOfALargeChartHasItsOwnXColumnFlag)
{
    // More series than a fixed table of flags would hold.
    for (int i = 0; i < 1003; ++i) {
        auto* s = new TLineSeries(owner.get());
        s->Add(i);
        chart->AddSeries(s);
    }
    TLineSeries* last = AddLine({1, 2});
    last->XValues()->SetValue(1, 7);
    grid->SetChart(chart);
    // One Y column for each series without X, X and Y for the last one.
    EXPECT_EQ(grid->ColCount(), 2 + 1003 + 2);
    TChartValueList* list = nullptr;
    // The list form of GetSeries reports which value list a column shows. ColCount-2 is the last
    // series' X column, whose index 1 holds the 7 set above.
    EXPECT_EQ(grid->GetSeries(grid->ColCount() - 2, list), last);
    EXPECT_EQ(list, last->XValues());
    EXPECT_EQ(grid->GetEditText(grid->ColCount() - 2, grid->FirstRowNum() + 1), "7");
}

} // namespace
