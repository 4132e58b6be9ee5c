/*
 * Shows the points of one series, or of every series of a chart, as editable cells: one row per
 * point index below the heading rows, or, in 3-D mode, a matrix of a grid series' Y values with X
 * across and Z down. RecalcDimensions derives the layout and caches it in FXFlags, FColorsColumn,
 * FLabelsColumn and the 3-D minima. GetSeries, GetEditText and FitColumnWidths all read that
 * cached layout, so it must be rebuilt after any change of series, options or point counts.
 * SetChart and SetSeries exclude each other. Free notifications and the chart listener clear the
 * held pointers when their targets go away.
 */
#include "chart/editors/RirChartGrid.h"

#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/series/Rir3D.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
const char* const kChartGridShowNames[] = {"cgsAuto", "cgsNo", "cgsYes"};

// Width of the row-number column 0, and also the least width that FitColumnWidths gives it.
constexpr int kHeaderColWidth = 30;
// Fixed width of the colours column; FitColumnWidths skips that column, so this width stays.
constexpr int kColorsColWidth = 40;
} // namespace

// The count must match the three names of the array above.
const TEnumInfo ChartGridShowNames {kChartGridShowNames, 3};

KELVANOR_CLASS_IMPL(TChartGrid)

// The form class TChartGrid shows these.
KELVANOR_PUBLISHED(TCustomChartGrid)
{
    p.Property("ShowColors", &TCustomChartGrid::ShowColors, &TCustomChartGrid::SetShowColors).Default(false);
    p.Property("ShowLabels", &TCustomChartGrid::ShowLabels, &TCustomChartGrid::SetShowLabels).Default(true);
    p.Property("ShowXValues", &TCustomChartGrid::ShowXValues, &TCustomChartGrid::SetShowXValues,
         &ChartGridShowNames)
        .Default(cgsAuto);
    p.Event("OnChangeColor", &TCustomChartGrid::OnChangeColor);
    p.Event("OnSetEditText", &TCustomChartGrid::OnSetEditText);
    p.Event("OnEditingCell", &TCustomChartGrid::OnEditingCell);
}

// ---------------------------------------------------------------------------------------------------
// Construction and binding

TCustomChartGrid::TCustomChartGrid(TComponent* AOwner)
    : TCustomGrid(AOwner)
{
    SetGridLineWidth(1);
    SetDefaultRowHeight(16);
    SetColWidths(0, kHeaderColWidth);
    SetRowHeights(0, 20);
    SetFixedCols(1);
    SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
        goRowSizing, goColSizing, goEditing, goTabs, goThumbTracking});
    // Sizes the grid for whatever is bound; with nothing bound, that is two columns and one empty
    // data row.
    RecalcDimensions();
}

TChartGrid::TChartGrid(TComponent* AOwner)
    : TCustomChartGrid(AOwner)
{
}

TCustomChartGrid::~TCustomChartGrid()
{
    // Set first, so that notifications raised by the unlinking below skip Regenerate on a grid
    // that is being taken down.
    FDestroying = true;
    if (FNavigator) {
        TChartGridNavigator* nav = FNavigator;
        nav->SetGrid(nullptr);
    }
    FSeries = nullptr;
    FChart = nullptr;
    ListenTo(nullptr);
}

void TCustomChartGrid::Loaded()
{
    TCustomGrid::Loaded();
    // A form may have given other sizes: the heading keeps its own.
    SetColWidths(0, kHeaderColWidth);
    SetRowHeights(0, 20);
    // Rebuilds the layout now that the streamed properties are in place.
    RecalcDimensions();
}

// Registers with the chart whose series are shown and follows its life.
void TCustomChartGrid::ListenTo(TCustomAxisPanel* AChart)
{
    RelinkChartListener(this, FListenedChart, AChart);
}

void TCustomChartGrid::SetChart(TCustomChart* Value)
{
    // A chart and a single series exclude each other; the old series stops sending free
    // notifications to this grid.
    if (FSeries) {
        FSeries->RemoveFreeNotification(this);
        FSeries = nullptr;
    }
    FChart = Value;
    ListenTo(Value);
    Regenerate();
}

void TCustomChartGrid::SetSeries(TChartSeries* Value)
{
    // Setting the same series again skips the removal.
    if (FSeries && FSeries != Value)
        FSeries->RemoveFreeNotification(this);
    FChart = nullptr;
    FSeries = Value;
    if (FSeries)
        FSeries->FreeNotification(this);
    // Listens to the series' parent chart so that its series events reach RirEvent; with no
    // series, nothing is listened to.
    ListenTo(FSeries ? FSeries->ParentChart() : nullptr);
    Regenerate();
}

void TCustomChartGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomGrid::Notification(AComponent, Operation);
    // Only removals matter here.
    if (Operation != opRemove)
        return;
    if (AComponent == FSeries) {
        FSeries = nullptr;
        if (!FDestroying)
            Regenerate();
    }
    if (AComponent == FListenedChart) {
        // A chart on its way out no longer keeps listeners.
        FListenedChart = nullptr;
        // After SetChart, the listened chart is also the shown chart, so both pointers go.
        if (FChart == AComponent)
            FChart = nullptr;
        if (!FDestroying)
            Regenerate();
    }
    if (AComponent == FNavigator)
        FNavigator = nullptr;
}

void TCustomChartGrid::SetNavigator(TChartGridNavigator* Value)
{
    if (FNavigator == Value)
        return;
    if (FNavigator)
        FNavigator->RemoveFreeNotification(this);
    FNavigator = Value;
    if (FNavigator)
        FNavigator->FreeNotification(this);
}

void TCustomChartGrid::RirEvent(TRirEvent* Event)
{
    // Events can still arrive while the grid or its owner is being destroyed.
    if (FDestroying || ComponentState().Contains(csDestroying))
        return;
    auto* e = dynamic_cast<TRirSeriesEvent*>(Event);
    if (!e)
        return;
    // Changes to point counts or lists alter the rows and columns; title, colour and activity
    // changes only need a repaint. Any other event is ignored.
    switch (e->Event) {
    case seAdd:
    case seRemove:
    case seSwap:
    case seDataChanged:
        RecalcDimensions();
        Invalidate();
        break;
    case seChangeTitle:
    case seChangeColor:
    case seChangeActive: Invalidate(); break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Options

void TCustomChartGrid::SetShowLabels(bool Value)
{
    if (Value == FShowLabels)
        return;
    FShowLabels = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetShowColors(bool Value)
{
    if (Value == FShowColors)
        return;
    FShowColors = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetShowFields(bool Value)
{
    if (Value == FShowFields)
        return;
    FShowFields = Value;
    RecalcDimensions();
    // FirstRowNum may differ after the change; this keeps the current row out of the heading rows.
    if (Row() < FirstRowNum())
        SetRow(FirstRowNum());
    Invalidate();
}

void TCustomChartGrid::SetShowXValues(TChartGridShow Value)
{
    if (Value == FShowXValues)
        return;
    FShowXValues = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetGrid3DMode(bool Value)
{
    if (Value == FGrid3DMode)
        return;
    FGrid3DMode = Value;
    RecalcDimensions();
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Layout

std::vector<TChartSeries*> TCustomChartGrid::ShownSeries() const
{
    // A single series wins over the chart. Chart series that are being destroyed are left out, so
    // RecalcDimensions and GetSeries index FXFlags by this same list.
    std::vector<TChartSeries*> result;
    if (FSeries)
        result.push_back(FSeries);
    else if (FChart)
        for (int i = 0; i < FChart->SeriesCount(); ++i) {
            TChartSeries* s = FChart->GetSeries(i);
            if (!s->ComponentState().Contains(csDestroying))
                result.push_back(s);
        }
    return result;
}

// Returns every value list of the series in order; without X, one list is dropped: the first when
// Y is mandatory, otherwise the last. An empty set stays empty.
std::vector<TChartValueList*> TCustomChartGrid::ShownLists(TChartSeries* ASeries, bool WithX) const
{
    std::vector<TChartValueList*> lists;
    const TChartValueLists& all = ASeries->ValueLists();
    for (int i = 0; i < all.Count(); ++i)
        lists.push_back(all[i]);
    if (!WithX && !lists.empty()) {
        if (ASeries->YIsMandatory())
            lists.erase(lists.begin());
        else
            lists.pop_back();
    }
    return lists;
}

TCustom3DGridSeries* TCustomChartGrid::Find3DSeries() const
{
    // The first shown series that is a 3-D grid series, or null.
    for (TChartSeries* s : ShownSeries())
        if (auto* g = dynamic_cast<TCustom3DGridSeries*>(s))
            return g;
    return nullptr;
}

void TCustomChartGrid::RecalcDimensions()
{
    // FIs3D is the mode the cached layout was built for; every other method tests it rather than
    // FGrid3DMode.
    FIs3D = FGrid3DMode;
    std::vector<TChartSeries*> shown = ShownSeries();
    int cols = 1;
    int dataRows = 0;
    if (FIs3D) {
        // A matrix of the grid series' Y values: X across, Z down.
        FLabelsColumn = -1;
        FColorsColumn = -1;
        FXFlags.clear();
        // Sets drop duplicates, so each distinct X value gives one column and each distinct Z
        // value one row.
        std::set<double> xs, zs;
        // With no grid series or no points, both minima are 0 and there are no matrix columns or
        // rows; the clamps below still give one empty cell.
        FMin3DX = FMin3DZ = 0;
        if (TCustom3DGridSeries* g = Find3DSeries(); g && g->Count() > 0) {
            for (int i = 0; i < g->Count(); ++i) {
                xs.insert(g->XValues()->GetValue(i));
                zs.insert(g->ZValues()->GetValue(i));
            }
            // Headings count up from the rounded least X and Z. For example, X values {2, 3, 4}
            // give columns 1 to 3, headed 2, 3 and 4.
            FMin3DX = static_cast<int>(std::lround(*xs.begin()));
            FMin3DZ = static_cast<int>(std::lround(*zs.begin()));
        }
        cols += static_cast<int>(xs.size());
        dataRows = static_cast<int>(zs.size());
    } else {
        FColorsColumn = FShowColors ? 1 : -1;
        // With both shown, colours are column 1, labels column 2, and values start at 3; with
        // labels only, labels are column 1.
        FLabelsColumn = FShowLabels ? (FShowColors ? 2 : 1) : -1;
        cols += (FShowColors ? 1 : 0) + (FShowLabels ? 1 : 0);
        FXFlags.assign(shown.size(), false);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            TChartSeries* s = shown[i];
            // cgsYes always shows X, cgsNo never does, and cgsAuto shows it only for a series for
            // which HasNoMandatoryValues holds.
            bool withX = FShowXValues == cgsYes || (FShowXValues == cgsAuto && HasNoMandatoryValues(s));
            FXFlags[i] = withX;
            cols += static_cast<int>(ShownLists(s, withX).size());
            // The longest series sets the row count; shorter ones leave empty cells below their
            // ends.
            dataRows = std::max(dataRows, s->Count());
        }
    }
    const int first = FirstRowNum();
    // At least one data row and one column beside the heading, even with nothing to show in them.
    SetColCount(std::max(2, cols));
    SetRowCount(first + std::max(1, dataRows));
    // All rows above FirstRowNum are headings and stay fixed.
    SetFixedRows(first);
    SetFixedCols(1);
    SetColWidths(0, kHeaderColWidth);
    if (FColorsColumn > 0)
        SetColWidths(FColorsColumn, kColorsColWidth);
    FitColumnWidths();
    // Keeps the current cell off the row-number column.
    if (Col() == 0 && ColCount() > 1)
        SetCol(1);
    CallChangeHook();
}

int TCustomChartGrid::HeadingWidth(TChartSeries* ASeries, TChartValueList* AList, bool FirstOfSeries)
{
    // Gives the heading's share of a column's width; columns that do not start a series get 0 and
    // are fitted by their cell texts only. For example, a name 40 pixels wide needs 18 + 40 + 4 =
    // 62.
    TCanvas* canvas = Canvas();
    // The texts of row 0 start 18 pixels in, after the series' symbol.
    if (FSeries && !FShowFields && !FIs3D)
        return AList ? 18 + canvas->TextWidth(AList->GetName()) + 4 : 0;
    // The title is drawn from the series' first column and must not run under a column border.
    return FirstOfSeries ? 18 + canvas->TextWidth(SeriesTitleOrName(ASeries)) + 4 : 0;
}

void TCustomChartGrid::FitColumnWidths()
{
    if (!FChart && !FSeries)
        return;
    // What each column shows, in one pass over the series (a chart may have very many).
    std::vector<std::pair<TChartSeries*, TChartValueList*>> columns(static_cast<std::size_t>(ColCount()));
    if (FIs3D) {
        // Every matrix column answers for the grid series, with no list.
        for (std::size_t c = 1; c < columns.size(); ++c)
            columns[c].first = Find3DSeries();
    } else {
        std::vector<TChartSeries*> shown = ShownSeries();
        // Starts at the first value column, in the same order GetSeries walks.
        std::size_t c = 1 + (FColorsColumn > 0 ? 1 : 0) + (FLabelsColumn > 0 ? 1 : 0);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (TChartValueList* list : ShownLists(shown[i], i < FXFlags.size() && FXFlags[i]))
                if (c < columns.size())
                    columns[c++] = {shown[i], list};
    }
    // With an unchanged column mapping, current widths (possibly resized by the user) are a lower
    // bound, so widths only grow; a new mapping starts again from the floor.
    const bool sameLayout = columns == FFittedColumns;
    FFittedColumns = columns;

    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const int first = FirstRowNum();
    const int dataRows = RowCount() - first;
    // Cell texts keep 2 pixels to the border on their side; 2 more keep them off the other one.
    constexpr int kTextMargin = 6;
    // Many rows: the widest text is sought among the first and last rows and those of the least
    // and greatest values, so that a long recording is not measured point by point.
    constexpr int kMeasuredEnds = 32;
    std::vector<int> points;
    for (int i = 0; i < dataRows; ++i) {
        // For example, 100 rows: indexes 0 to 31 are taken, then i jumps to 68 and 68 to 99
        // follow, 64 rows in all. With 64 rows or fewer, every row is taken.
        if (dataRows > 2 * kMeasuredEnds && i == kMeasuredEnds)
            i = dataRows - kMeasuredEnds;
        points.push_back(i);
    }

    for (int c = 0; c < ColCount(); ++c) {
        if (c == FColorsColumn)
            continue;
        const auto [series, list] = columns[static_cast<std::size_t>(c)];
        // Every column needs at least the row-number column's width.
        int need = kHeaderColWidth;
        if (c > 0 && series) {
            const bool firstOfSeries
                = FIs3D ? c == 1 : columns[static_cast<std::size_t>(c - 1)].first != series;
            need = HeadingWidth(series, list, firstOfSeries);
        }
        // Row 0 of value columns holds the drawn series titles, measured above, so only column 0
        // reads its text there.
        for (int r = c == 0 ? 0 : 1; r < first; ++r)
            if (const AnsiString text = GetEditText(c, r); !text.IsEmpty())
                need = std::max(need, canvas->TextWidth(text) + kTextMargin);
        if (list && !FIs3D) {
            // Value cells: their texts straight from the list.
            std::vector<int> measured;
            for (int i : points)
                if (i < list->Count())
                    measured.push_back(i);
            // Finding the least and greatest values scans the whole list, but only two more texts
            // get measured; ties keep the earliest point.
            if (list->Count() > 2 * kMeasuredEnds) {
                int low = 0, high = 0;
                for (int i = 1; i < list->Count(); ++i) {
                    if (list->GetValue(i) < list->GetValue(low))
                        low = i;
                    if (list->GetValue(i) > list->GetValue(high))
                        high = i;
                }
                measured.push_back(low);
                measured.push_back(high);
            }
            for (int i : measured)
                if (!series->IsNull(i))
                    need = std::max(need, canvas->TextWidth(ValueText(series, list, i)) + kTextMargin);
        } else {
            // Column 0, the labels column and matrix columns are measured through their cell texts
            // over the sampled rows.
            for (int i : points)
                if (const AnsiString text = GetEditText(c, first + i); !text.IsEmpty())
                    need = std::max(need, canvas->TextWidth(text) + kTextMargin);
        }
        const int floor = c == 0 ? kHeaderColWidth : DefaultColWidth();
        SetColWidths(c, std::max(sameLayout ? ColWidths(c) : floor, need));
    }
}

void TCustomChartGrid::Regenerate()
{
    RecalcDimensions();
    // Puts the selection on the first data cell.
    SetSelection(TGridRect {ColCount() > 1 ? 1 : 0, FirstRowNum(), ColCount() > 1 ? 1 : 0, FirstRowNum()});
    Invalidate();
    CallChangeHook();
}

TChartSeries* TCustomChartGrid::GetSeries(int ACol, TChartValueList*& List)
{
    List = nullptr;
    // Column 0 and negative columns give no series; ColorSeries passes -1 when there is no colours
    // column.
    if (ACol <= 0)
        return nullptr;
    // In the matrix, every column belongs to the grid series and List stays null.
    if (FIs3D)
        return Find3DSeries();
    std::vector<TChartSeries*> shown = ShownSeries();
    if (ACol == FColorsColumn)
        return nullptr;
    // The labels belong to every series; the column answers for the first one, whose colours the
    // colours column before it shows.
    if (ACol == FLabelsColumn)
        return shown.empty() ? nullptr : shown.front();
    int start = 1 + (FColorsColumn > 0 ? 1 : 0) + (FLabelsColumn > 0 ? 1 : 0);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        bool withX = i < FXFlags.size() && FXFlags[i];
        std::vector<TChartValueList*> lists = ShownLists(shown[i], withX);
        int n = static_cast<int>(lists.size());
        // For example, with labels in column 1 and no colours, start is 2; series A with 2 lists
        // takes columns 2 and 3, and series B's first list is column 4. Columns past the last list
        // give null.
        if (ACol < start + n) {
            List = lists[static_cast<std::size_t>(ACol - start)];
            return shown[i];
        }
        start += n;
    }
    return nullptr;
}

bool TCustomChartGrid::HasPoints()
{
    // True as soon as any shown series has a point.
    for (TChartSeries* s : ShownSeries())
        if (s->Count() > 0)
            return true;
    return false;
}

void TCustomChartGrid::SetManualData(TChartSeries* ASeries)
{
    if (ASeries)
        ASeries->ManualData = true;
}

void TCustomChartGrid::CallChangeHook()
{
    // The hook is optional and is called after layout changes, edits and editor-mode switches.
    if (ChangeHook)
        ChangeHook();
}

// ---------------------------------------------------------------------------------------------------
// 3-D matrix

int TCustomChartGrid::Header3DX(int ACol) const
{
    // Column 1 is headed by the least X; for example, with FMin3DX 5, column 3 is X 7.
    return ACol + FMin3DX - 1;
}

int TCustomChartGrid::Header3DZ(int ARow) const
{
    // The first data row is headed by the least Z.
    return FMin3DZ + ARow - FirstRowNum();
}

int TCustomChartGrid::Point3D(int ACol, int ARow) const
{
    // Searches for the point whose X and Z equal the cell's headings exactly; it returns -1 for
    // heading cells, for no grid series and for a matrix cell with no point.
    TCustom3DGridSeries* g = Find3DSeries();
    if (!g || ACol < 1 || ARow < FirstRowNum())
        return -1;
    const double x = Header3DX(ACol);
    const double z = Header3DZ(ARow);
    for (int i = 0; i < g->Count(); ++i)
        if (g->XValues()->GetValue(i) == x && g->ZValues()->GetValue(i) == z)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// Cell texts

AnsiString TCustomChartGrid::ValueText(TChartSeries* ASeries, TChartValueList* AList, int Index)
{
    double v = AList->GetValue(Index);
    // On date-time lists, values of 1 or more show date and time; smaller values show only the
    // time.
    if (AList->GetDateTime())
        return v >= 1 ? DateTimeToStr(v) : TimeToStr(v);
    return FormatFloat(ASeries->ValueFormat(), v);
}

AnsiString TCustomChartGrid::GetEditText(int ACol, int ARow)
{
    const int first = FirstRowNum();
    // The last heading row holds the field names.
    const int fieldRow = first - 1;
    if (ACol == 0) {
        if (ARow < first)
            return ARow == first - 1 ? AnsiString("#") : AnsiString();
        // Row numbers count from 0, or are Z headings in the matrix.
        return IntToStr(FIs3D ? Header3DZ(ARow) : ARow - first);
    }
    if (ARow == fieldRow) {
        if (ACol == FLabelsColumn)
            return RirMsg_Text;
        if (ACol == FColorsColumn)
            return RirMsg_Colors;
        if (FIs3D)
            return ACol < ColCount() && Find3DSeries() && Find3DSeries()->Count() > 0
                ? IntToStr(Header3DX(ACol))
                : AnsiString();
        // List names are shown only with ShowFields.
        if (FShowFields) {
            TChartValueList* list = nullptr;
            if (GetSeries(ACol, list) && list)
                return list->GetName();
        }
        return AnsiString();
    }
    if (ARow < first)
        return AnsiString();
    const int i = ARow - first;
    if (FIs3D) {
        int p = Point3D(ACol, ARow);
        if (p < 0)
            return AnsiString();
        TChartSeries* g = Find3DSeries();
        return ValueText(g, g->YValues(), p);
    }
    if (ACol == FLabelsColumn) {
        // Each label comes from the first shown series that has a label at that index.
        for (TChartSeries* s : ShownSeries())
            if (s->PointLabels().Count() > i)
                return s->GetXLabel(i);
        return AnsiString();
    }
    if (ACol == FColorsColumn)
        return AnsiString();
    TChartValueList* list = nullptr;
    TChartSeries* s = GetSeries(ACol, list);
    // Rows past a series' last point are empty.
    if (!s || !list || i >= s->Count())
        return AnsiString();
    return ValueText(s, list, i);
}
