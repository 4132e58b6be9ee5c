/*
 * Implements a grid control of columns and rows whose first FixedCols columns and FixedRows rows
 * stay in place while the rest scroll, with scroll bars, a current cell and selection, an in-place
 * editor, keyboard and mouse handling and painting. One width per column and one height per row
 * are kept in FColWidths and FRowHeights. FCurrent, FAnchor and FTopLeft hold the current cell,
 * the selection's other corner and the first shown scrolling cell; the setters that change sizes
 * or counts end in ClampState, which pulls all three back among the scrolling cells and refreshes
 * the bars, the view and the editor. The bars feed their positions back through ScrollBarChanged
 * into SetLeftCol and SetTopRow. The editor is opened and closed only through SetEditorMode; in
 * this class GetEditText gives empty text and SetEditText stores nothing.
 */
#include "platform/forms/Grids.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {
// Names of the grid options in the order of their set members; the count given to GridOptionNames
// below must match this list's 15 entries.
const char* const kGridOptionNames[] = {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
    "goRangeSelect", "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
    "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"};
const char* const kScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
// The count must match the four names above.
const TEnumInfo kScrollStyleInfo {kScrollStyleNames, 4};

// The thickness in pixels both used to place a shown bar and taken from the room left for cells
// (DataExtent), so the two always agree.
constexpr int kScrollBarSize = 16;
// How near to a grid line (pixels) a press starts sizing its column or row.
constexpr int kSizingMargin = 3;
} // namespace

const TEnumInfo GridOptionNames {kGridOptionNames, 15};

KELVANOR_CLASS_IMPL(TInplaceEdit)

KELVANOR_PUBLISHED(TCustomGrid)
{
    // These defaults agree with the constructor's initial five columns of width 64 and five rows
    // of height 24.
    p.Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5);
    p.Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5);
    p.Property("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1);
    p.Property("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1);
    p.Property("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth)
        .Default(64);
    p.Property("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight)
        .Default(24);
    p.Property("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth).Default(1);
    p.Property("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor);
    // The option set is read and written by the names in GridOptionNames.
    p.Property("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions, &GridOptionNames);
    p.Property("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars, &kScrollStyleInfo)
        .Default(ssBoth);
}

// ---------------------------------------------------------------------------------------------------
// In-place editor

TInplaceEdit::TInplaceEdit(TCustomGrid* Grid)
    : TEdit(Grid)
    , FGrid(Grid)
{
    // Frameless so that it fills the cell exactly; it stays hidden until ShowEditor places and
    // shows it.
    SetBorderStyle(bsNone);
    SetVisible(false);
}

// Returns true for a key the editor keeps, false once it is done with. Left, Right, Home and End
// stay here and move the caret, matching KeyDown, which leaves those keys alone while editing.
bool TInplaceEdit::DoKeyDown(unsigned short& Key, TShiftState Shift)
{
    if (!TEdit::DoKeyDown(Key, Shift))
        return false;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
    case VK_ESCAPE: break;
    case VK_TAB:
        if (!FGrid->Options().Contains(goTabs))
            return true;
        break;
    default: return true;
    }
    // Keys that leave the cell belong to the grid; the editor may be gone when they come back.
    FGrid->DoKeyDown(Key, Shift);
    // False: the grid has dealt with the key, so the editor does nothing more with it. Up in an
    // open editor, for instance, moves the grid's current cell, which closes and commits the
    // editor.
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Layout

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner)
    , FColWidths(5, 64)
    , FRowHeights(5, 24)
{
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    // The grid's initial size, before any scroll bar exists.
    SetBounds(0, 0, 320, 120);
    // Both bars are children created hidden; UpdateScrollBars alone decides whether they show and
    // where they sit.
    FHorzBar = new TScrollBar(this);
    FHorzBar->SetKind(sbHorizontal);
    FHorzBar->SetVisible(false);
    FHorzBar->SetTabStop(false);
    FHorzBar->SetParent(this);
    FHorzBar->OnChange = TNotifyEvent(this, &TCustomGrid::ScrollBarChanged);
    FVertBar = new TScrollBar(this);
    FVertBar->SetKind(sbVertical);
    FVertBar->SetVisible(false);
    FVertBar->SetTabStop(false);
    FVertBar->SetParent(this);
    FVertBar->OnChange = TNotifyEvent(this, &TCustomGrid::ScrollBarChanged);
}

TCustomGrid::~TCustomGrid()
{
    // Detached first, so nothing a bar fires from now on reaches ScrollBarChanged of this grid.
    FHorzBar->OnChange = nullptr;
    FVertBar->OnChange = nullptr;
}

// Columns past the new count are dropped from the end, new ones take FDefaultColWidth. Fixed
// columns shrink to keep one scrolling column: five columns with one fixed, set to 1, leave
// FixedCols at 0.
void TCustomGrid::SetColCount(int Value)
{
    if (Value < 1)
        throw EInvalidGridOperation("Grid column count must be at least 1");
    if (Value == ColCount())
        return;
    if (FFixedCols >= Value)
        FFixedCols = Value - 1;
    FColWidths.resize(static_cast<std::size_t>(Value), FDefaultColWidth);
    ClampState();
}

void TCustomGrid::SetRowCount(int Value)
{
    if (Value < 1)
        throw EInvalidGridOperation("Grid row count must be at least 1");
    if (Value == RowCount())
        return;
    if (FFixedRows >= Value)
        FFixedRows = Value - 1;
    FRowHeights.resize(static_cast<std::size_t>(Value), FDefaultRowHeight);
    ClampState();
}

// The accepted range 0 to ColCount() - 1 always leaves at least one scrolling column.
void TCustomGrid::SetFixedCols(int Value)
{
    if (Value < 0 || Value >= ColCount())
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    FFixedCols = Value;
    ClampState();
}

void TCustomGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= RowCount())
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    FFixedRows = Value;
    ClampState();
}

// Negative values become 0, and every existing column takes the new width, so individual widths
// set earlier are lost.
void TCustomGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = std::max(0, Value);
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    ClampState();
}

void TCustomGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = std::max(0, Value);
    std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
    ClampState();
}

// An index outside 0 to ColCount() - 1 throws EListError rather than reading past the vector.
int TCustomGrid::ColWidths(int Index) const
{
    if (Index < 0 || Index >= ColCount())
        throw EListError("Grid column index out of bounds (" + IntToStr(Index) + ")");
    return FColWidths[static_cast<std::size_t>(Index)];
}

// Negative widths become 0; ClampState then redoes the bars, the view and the editor's place for
// the new width.
void TCustomGrid::SetColWidths(int Index, int Value)
{
    if (Index < 0 || Index >= ColCount())
        throw EListError("Grid column index out of bounds (" + IntToStr(Index) + ")");
    FColWidths[static_cast<std::size_t>(Index)] = std::max(0, Value);
    ClampState();
}

int TCustomGrid::RowHeights(int Index) const
{
    if (Index < 0 || Index >= RowCount())
        throw EListError("Grid row index out of bounds (" + IntToStr(Index) + ")");
    return FRowHeights[static_cast<std::size_t>(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int Value)
{
    if (Index < 0 || Index >= RowCount())
        throw EListError("Grid row index out of bounds (" + IntToStr(Index) + ")");
    FRowHeights[static_cast<std::size_t>(Index)] = std::max(0, Value);
    ClampState();
}

// This width is added after every cell in every extent: positions, hit tests, fits and scroll
// ranges.
void TCustomGrid::SetGridLineWidth(int Value)
{
    FGridLineWidth = std::max(0, Value);
    ClampState();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    // Only colours change, so a repaint is enough and the layout stays.
    FFixedColor = Value;
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
    FOptions = Value;
    // Turning editing off closes the editor through SetEditorMode, which stores its text first.
    if (!FOptions.Contains(goEditing) && FEditorMode)
        SetEditorMode(false);
    // With row selection the anchor collapses onto the current cell, so the selection becomes the
    // current row.
    if (FOptions.Contains(goRowSelect))
        FAnchor = FCurrent;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    ClampState();
}

void TCustomGrid::DeleteRow(int ARow)
{
    // Rows out of range are ignored, and the last remaining row is never deleted.
    if (ARow < 0 || ARow >= RowCount() || RowCount() <= 1)
        return;
    // The edited row is going, so the editor closes without storing its text: FEditorMode is
    // cleared before HideEditor, and CommitEditor is not called.
    if (FEditorMode && ARow == FCurrent.Y) {
        FEditorMode = false;
        HideEditor();
        EditorModeChanged();
    }
    FRowHeights.erase(FRowHeights.begin() + ARow);
    // Keeps at least one scrolling row.
    if (FFixedRows >= RowCount())
        FFixedRows = RowCount() - 1;
    ClampState();
}

// Keeps the current cell, the anchor and the first shown cell inside the scrolling cells after the
// layout changed, and shows the change.
void TCustomGrid::ClampState()
{
    // The upper bound is raised to the lower one where needed, since std::clamp needs low not
    // above high.
    auto clampCoord = [this](TGridCoord& c) {
        c.X = std::clamp(c.X, FFixedCols, std::max(FFixedCols, ColCount() - 1));
        c.Y = std::clamp(c.Y, FFixedRows, std::max(FFixedRows, RowCount() - 1));
    };
    // Kept to tell whether clamping moved the current cell.
    TGridCoord old = FCurrent;
    clampCoord(FCurrent);
    clampCoord(FAnchor);
    if (FOptions.Contains(goRowSelect))
        FAnchor.Y = FCurrent.Y;
    // The first shown cell is clamped too; ScrollIntoView below then settles it against the view.
    clampCoord(FTopLeft);
    if (FEditorMode && !(old == FCurrent)) {
        // The edited cell is gone: its text has no place to go.
        FEditorMode = false;
        HideEditor();
        EditorModeChanged();
    }
    // Runs before ScrollIntoView: which bars show decides the room for cells, and so how many
    // columns and rows fit.
    UpdateScrollBars();
    // Columns (rows) after the first shown one that no longer fill the view let earlier ones in.
    ScrollIntoView(FCurrent.X, FCurrent.Y);
    // The editor follows the cell only after FTopLeft is final.
    PlaceEditor();
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Geometry

int TCustomGrid::FixedWidth() const
{
    // Each fixed column counts with its trailing grid line: one fixed column of 64 with lines of 1
    // gives 65.
    int w = 0;
    for (int c = 0; c < FFixedCols; ++c)
        w += FColWidths[static_cast<std::size_t>(c)] + FGridLineWidth;
    return w;
}

int TCustomGrid::FixedHeight() const
{
    int h = 0;
    for (int r = 0; r < FFixedRows; ++r)
        h += FRowHeights[static_cast<std::size_t>(r)] + FGridLineWidth;
    return h;
}

namespace {
// The client extent left for cells beside a shown scroll bar.
int DataExtent(int Client, const TScrollBar* Bar)
{
    // A missing or hidden bar takes no room.
    return Bar && Bar->Visible() ? std::max(0, Client - kScrollBarSize) : Client;
}
} // namespace

int TCustomGrid::ColumnLeft(int ACol) const
{
    if (ACol < 0 || ACol >= ColCount())
        return -1;
    if (ACol < FFixedCols) {
        int x = 0;
        for (int c = 0; c < ACol; ++c)
            x += FColWidths[static_cast<std::size_t>(c)] + FGridLineWidth;
        return x;
    }
    if (ACol < FTopLeft.X)
        return -1;
    int x = FixedWidth();
    for (int c = FTopLeft.X; c < ACol; ++c)
        x += FColWidths[static_cast<std::size_t>(c)] + FGridLineWidth;
    return x;
}

// Same rule as ColumnLeft, for rows and FTopLeft.Y.
int TCustomGrid::RowTop(int ARow) const
{
    if (ARow < 0 || ARow >= RowCount())
        return -1;
    if (ARow < FFixedRows) {
        int y = 0;
        for (int r = 0; r < ARow; ++r)
            y += FRowHeights[static_cast<std::size_t>(r)] + FGridLineWidth;
        return y;
    }
    if (ARow < FTopLeft.Y)
        return -1;
    int y = FixedHeight();
    for (int r = FTopLeft.Y; r < ARow; ++r)
        y += FRowHeights[static_cast<std::size_t>(r)] + FGridLineWidth;
    return y;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    int left = ColumnLeft(ACol);
    int top = RowTop(ARow);
    // Cells scrolled off or starting outside the room left beside the bars give a default TRect. A
    // shown cell's rectangle leaves out its grid line and may reach past the right or bottom edge.
    if (left < 0 || top < 0 || left >= DataExtent(ClientWidth(), FVertBar)
        || top >= DataExtent(ClientHeight(), FHorzBar))
        return TRect();
    return TRect(left, top, left + FColWidths[static_cast<std::size_t>(ACol)],
        top + FRowHeights[static_cast<std::size_t>(ARow)]);
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    // Both outputs are -1 where MouseCoord finds no cell.
    TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const
{
    TGridCoord none {-1, -1};
    // Points on the bars or outside the control hit no cell.
    if (X < 0 || Y < 0 || X >= DataExtent(ClientWidth(), FVertBar)
        || Y >= DataExtent(ClientHeight(), FHorzBar))
        return none;
    // A point on a grid line belongs to the cell before it.
    auto find = [this](int pos, const std::vector<int>& sizes, int fixed, int first) {
        int edge = 0;
        for (int i = 0; i < fixed; ++i) {
            edge += sizes[static_cast<std::size_t>(i)] + FGridLineWidth;
            if (pos < edge)
                return i;
        }
        for (int i = first; i < static_cast<int>(sizes.size()); ++i) {
            edge += sizes[static_cast<std::size_t>(i)] + FGridLineWidth;
            if (pos < edge)
                return i;
        }
        return -1;
    };
    int col = find(X, FColWidths, FFixedCols, FTopLeft.X);
    int row = find(Y, FRowHeights, FFixedRows, FTopLeft.Y);
    if (col < 0 || row < 0)
        return none;
    return {col, row};
}

int TCustomGrid::VisibleColCount() const
{
    int room = DataExtent(ClientWidth(), FVertBar) - FixedWidth();
    int n = 0;
    for (int c = FTopLeft.X; c < ColCount(); ++c) {
        room -= FColWidths[static_cast<std::size_t>(c)] + FGridLineWidth;
        if (room < 0)
            break;
        ++n;
    }
    // At least one while any column remains, even if it does not fit, so paging and scrolling
    // always make progress.
    return std::max(n, std::min(1, ColCount() - FTopLeft.X));
}

int TCustomGrid::VisibleRowCount() const
{
    int room = DataExtent(ClientHeight(), FHorzBar) - FixedHeight();
    int n = 0;
    for (int r = FTopLeft.Y; r < RowCount(); ++r) {
        room -= FRowHeights[static_cast<std::size_t>(r)] + FGridLineWidth;
        if (room < 0)
            break;
        ++n;
    }
    // Same floor of one row as in VisibleColCount.
    return std::max(n, std::min(1, RowCount() - FTopLeft.Y));
}

namespace {
// The first index from which the entries up to the end fit in Room (at most Last, at least First).
int MaxFirst(const std::vector<int>& sizes, int First, int Room, int Line)
{
    int last = static_cast<int>(sizes.size()) - 1;
    int i = last;
    int used = sizes[static_cast<std::size_t>(last)] + Line;
    while (i > First && used + sizes[static_cast<std::size_t>(i - 1)] + Line <= Room) {
        --i;
        used += sizes[static_cast<std::size_t>(i)] + Line;
    }
    return std::max(First, i);
}
} // namespace

void TCustomGrid::SetLeftCol(int Value)
{
    int maxLeft = MaxFirst(
        FColWidths, FFixedCols, DataExtent(ClientWidth(), FVertBar) - FixedWidth(), FGridLineWidth);
    // The view never scrolls past the point where the last column reaches the right edge. The
    // current cell does not move.
    Value = std::clamp(Value, FFixedCols, std::max(FFixedCols, maxLeft));
    // An unchanged value returns without touching the bars or repainting.
    if (Value == FTopLeft.X)
        return;
    FTopLeft.X = Value;
    UpdateScrollBars();
    PlaceEditor();
    Invalidate();
}

void TCustomGrid::SetTopRow(int Value)
{
    int maxTop = MaxFirst(
        FRowHeights, FFixedRows, DataExtent(ClientHeight(), FHorzBar) - FixedHeight(), FGridLineWidth);
    // Same limit as SetLeftCol, for rows.
    Value = std::clamp(Value, FFixedRows, std::max(FFixedRows, maxTop));
    if (Value == FTopLeft.Y)
        return;
    FTopLeft.Y = Value;
    UpdateScrollBars();
    PlaceEditor();
    Invalidate();
}

void TCustomGrid::ScrollIntoView(int ACol, int ARow)
{
    // Moves left to the target at once, or steps right one column at a time with the visible count
    // recomputed, since widths differ. A fixed target pulls FTopLeft below the fixed part, which
    // the clamp below undoes.
    if (ACol < FTopLeft.X)
        FTopLeft.X = ACol;
    else
        while (FTopLeft.X < ACol && ACol >= FTopLeft.X + VisibleColCount())
            ++FTopLeft.X;
    if (ARow < FTopLeft.Y)
        FTopLeft.Y = ARow;
    else
        while (FTopLeft.Y < ARow && ARow >= FTopLeft.Y + VisibleRowCount())
            ++FTopLeft.Y;
    // Scrolled further than needed (the view grew, or cells went): let earlier cells in again.
    int maxLeft = MaxFirst(
        FColWidths, FFixedCols, DataExtent(ClientWidth(), FVertBar) - FixedWidth(), FGridLineWidth);
    int maxTop = MaxFirst(
        FRowHeights, FFixedRows, DataExtent(ClientHeight(), FHorzBar) - FixedHeight(), FGridLineWidth);
    // No repaint here; the callers invalidate.
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, maxLeft));
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, maxTop));
    UpdateScrollBars();
}

void TCustomGrid::UpdateScrollBars()
{
    // The bars are created in the constructor after its SetBounds; until then there is nothing to
    // lay out.
    if (!FHorzBar || !FVertBar)
        return;
    // Totals include every column and row, fixed ones too, each with its grid line.
    int totalW = 0, totalH = 0;
    for (int w : FColWidths)
        totalW += w + FGridLineWidth;
    for (int h : FRowHeights)
        totalH += h + FGridLineWidth;
    bool wantH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    bool wantV = FScrollBars == ssVertical || FScrollBars == ssBoth;
    bool needH = wantH && totalW > ClientWidth();
    bool needV = wantV && totalH > ClientHeight();
    // A bar takes room from the other direction.
    needH = needH || (wantH && needV && totalW > ClientWidth() - kScrollBarSize);
    needV = needV || (wantV && needH && totalH > ClientHeight() - kScrollBarSize);
    FHorzBar->SetVisible(needH);
    FVertBar->SetVisible(needV);
    int w = ClientWidth(), h = ClientHeight();
    if (needH) {
        FHorzBar->SetBounds(
            0, h - kScrollBarSize, std::max(0, needV ? w - kScrollBarSize : w), kScrollBarSize);
        // DataExtent sees the visibility just set above.
        int maxLeft
            = MaxFirst(FColWidths, FFixedCols, DataExtent(w, FVertBar) - FixedWidth(), FGridLineWidth);
        // Bar positions count scrolling columns from 0: maxLeft 2 with one fixed column gives a
        // range of 0 to 1.
        FHorzBar->SetMax(std::max(0, maxLeft - FFixedCols));
        FHorzBar->SetLargeChange(std::max(1, VisibleColCount()));
        FHorzBar->SetPosition(FTopLeft.X - FFixedCols);
    }
    if (needV) {
        FVertBar->SetBounds(
            w - kScrollBarSize, 0, kScrollBarSize, std::max(0, needH ? h - kScrollBarSize : h));
        int maxTop
            = MaxFirst(FRowHeights, FFixedRows, DataExtent(h, FHorzBar) - FixedHeight(), FGridLineWidth);
        FVertBar->SetMax(std::max(0, maxTop - FFixedRows));
        FVertBar->SetLargeChange(std::max(1, VisibleRowCount()));
        FVertBar->SetPosition(FTopLeft.Y - FFixedRows);
    }
}

// Turns the bar position back into an index. A position that matches the first shown cell changes
// nothing, since SetLeftCol and SetTopRow return early then.
void TCustomGrid::ScrollBarChanged(TObject* Sender)
{
    if (Sender == FHorzBar)
        SetLeftCol(FFixedCols + FHorzBar->Position());
    else if (Sender == FVertBar)
        SetTopRow(FFixedRows + FVertBar->Position());
}

void TCustomGrid::Resized()
{
    TCustomControl::Resized();
    // Bars first, since they set the room that ScrollIntoView measures; the editor follows last.
    UpdateScrollBars();
    ScrollIntoView(FCurrent.X, FCurrent.Y);
    PlaceEditor();
}

// ---------------------------------------------------------------------------------------------------
// Current cell and selection

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    // Fixed or out-of-range targets are ignored.
    if (ACol < FFixedCols || ACol >= ColCount() || ARow < FFixedRows || ARow >= RowCount())
        return;
    bool moves = !(TGridCoord {ACol, ARow} == FCurrent);
    // Leaving the cell closes the editor, which stores its text before the current cell changes.
    if (moves && FEditorMode)
        SetEditorMode(false);
    // Closing the editor may have changed the layout.
    if (ACol >= ColCount() || ARow >= RowCount())
        return;
    // SelectCell can refuse a move; refocusing the current cell is not put to it.
    if (moves && !SelectCell(ACol, ARow))
        return;
    FCurrent = {ACol, ARow};
    // Without MoveAnchor, and with range selection on, the anchor stays and the selection
    // stretches from it to the new cell.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect))
        FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect))
        FAnchor.Y = FCurrent.Y;
    ScrollIntoView(ACol, ARow);
    Invalidate();
    // With goAlwaysShowEditor the editor reopens on each cell moved to, but not when the cell
    // stays the same.
    if (moves && FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing))
        SetEditorMode(true);
}

void TCustomGrid::SetCol(int Value)
{
    // Always moves the anchor, so the selection collapses to the new cell.
    FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int Value)
{
    FocusCell(FCurrent.X, Value, true);
}

TGridRect TCustomGrid::Selection() const
{
    // Row selection spans the scrolling columns of the current row. Otherwise the corners are
    // sorted: anchor (3,5) and current (1,2) give Left 1, Top 2, Right 3, Bottom 5.
    if (FOptions.Contains(goRowSelect))
        return {FFixedCols, FCurrent.Y, ColCount() - 1, FCurrent.Y};
    return {std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
        std::max(FAnchor.Y, FCurrent.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& Value)
{
    auto inCols = [this](int c) { return std::clamp(c, FFixedCols, std::max(FFixedCols, ColCount() - 1)); };
    auto inRows = [this](int r) { return std::clamp(r, FFixedRows, std::max(FFixedRows, RowCount() - 1)); };
    // Corners are sorted and clamped among the scrolling cells before use.
    TGridCoord topLeft {inCols(std::min(Value.Left, Value.Right)), inRows(std::min(Value.Top, Value.Bottom))};
    TGridCoord bottomRight {
        inCols(std::max(Value.Left, Value.Right)), inRows(std::max(Value.Top, Value.Bottom))};
    // The editor closes, storing its text, before the current cell moves.
    if (FEditorMode)
        SetEditorMode(false);
    FCurrent = topLeft;
    // Without range selection the selection collapses to the top-left cell. SelectCell is not
    // consulted here.
    FAnchor = FOptions.Contains(goRangeSelect) ? bottomRight : topLeft;
    ScrollIntoView(FCurrent.X, FCurrent.Y);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// In-place editing

AnsiString TCustomGrid::GetEditText(int, int)
{
    // In this class the editor opens with empty text.
    return AnsiString();
}

// In this class edited text is not stored anywhere.
void TCustomGrid::SetEditText(int, int, const AnsiString&)
{
}

bool TCustomGrid::CanEditShow()
{
    // In this class the editor may open whenever editing is on.
    return FOptions.Contains(goEditing);
}

bool TCustomGrid::CanEditModify()
{
    // In this class the editor is never read-only.
    return true;
}

bool TCustomGrid::SelectCell(int, int)
{
    // In this class any scrolling cell may become current.
    return true;
}

void TCustomGrid::SetEditorMode(bool Value)
{
    if (Value) {
        // Opening needs both goEditing and CanEditShow; a second open does nothing.
        if (FEditorMode || !FOptions.Contains(goEditing) || !CanEditShow())
            return;
        // Set before ShowEditor, since PlaceEditor inside it does nothing unless FEditorMode is
        // set.
        FEditorMode = true;
        ShowEditor();
        EditorModeChanged();
        return;
    }
    if (!FEditorMode)
        return;
    // Out of editing mode before the text goes, so that the receiver sees a finished edit.
    FEditorMode = false;
    CommitEditor();
    HideEditor();
    EditorModeChanged();
}

void TCustomGrid::CommitEditor()
{
    // Nothing is stored unless the editor shows and its text was changed.
    if (!FInplaceEdit || !FInplaceEdit->Visible() || !FInplaceEdit->Modified())
        return;
    AnsiString text = FInplaceEdit->GetText();
    // Taken: a second commit of the same text (a re-entrant close) stores nothing.
    FInplaceEdit->FShownText = text;
    // Goes to the cell the editor was opened for, kept in FEditCell.
    SetEditText(FEditCell.X, FEditCell.Y, text);
}

void TCustomGrid::ShowEditor()
{
    // Created on first use and reused by later opens.
    if (!FInplaceEdit) {
        FInplaceEdit = new TInplaceEdit(this);
        FInplaceEdit->SetParent(this);
    }
    FEditCell = FCurrent;
    ScrollIntoView(FCurrent.X, FCurrent.Y);
    AnsiString text = GetEditText(FCurrent.X, FCurrent.Y);
    FInplaceEdit->FShownText = text;
    FInplaceEdit->SetText(text);
    FInplaceEdit->SetReadOnly(!CanEditModify());
    FInplaceEdit->SetFont(Font());
    PlaceEditor();
    FInplaceEdit->SetVisible(true);
    // Focus is taken only when the grid is on screen and the editor can take it.
    if (Showing() && FInplaceEdit->CanFocus())
        FInplaceEdit->SetFocus();
    // Selects all last, so typing replaces the whole text; DoKeyPress replaces it anyway with the
    // first typed character.
    FInplaceEdit->SelectAll();
}

void TCustomGrid::HideEditor()
{
    if (!FInplaceEdit || !FInplaceEdit->Visible())
        return;
    // Focus held by the editor comes back to the grid, so keys keep reaching it.
    bool hadFocus = FInplaceEdit->Focused();
    FInplaceEdit->SetVisible(false);
    if (hadFocus && CanFocus())
        SetFocus();
    // Repaints the cell the editor covered, where the focus rectangle shows again.
    Invalidate();
}

void TCustomGrid::PlaceEditor()
{
    if (!FInplaceEdit || !FEditorMode)
        return;
    TRect r = CellRect(FEditCell.X, FEditCell.Y);
    // When the edited cell scrolls out of view, the editor moves far left at zero size rather than
    // hiding. It stays Visible(), so CommitEditor and HideEditor still act when the editor closes.
    if (r.Right <= r.Left)
        FInplaceEdit->SetBounds(-r.Right - 1000, 0, 0, 0);
    else
        FInplaceEdit->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// ---------------------------------------------------------------------------------------------------
// Keyboard

bool TCustomGrid::DoKeyDown(unsigned short& Key, TShiftState Shift)
{
    if (!TCustomControl::DoKeyDown(Key, Shift))
        return false;
    // KeyDown sets Key to 0 for the keys it takes; any other key is reported as still unhandled.
    KeyDown(Key, Shift);
    return Key != 0;
}

void TCustomGrid::KeyDown(unsigned short& Key, TShiftState Shift)
{
    // Shift extends only with range selection on; otherwise moves drag the anchor along.
    bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
    bool ctrl = Shift.Contains(ssCtrl);
    int col = FCurrent.X, row = FCurrent.Y;
    int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
    // Targets are clamped among the scrolling cells before FocusCell, so moves at the edges stop
    // there.
    auto move = [&](int c, int r) {
        c = std::clamp(c, FFixedCols, std::max(FFixedCols, lastCol));
        r = std::clamp(r, FFixedRows, std::max(FFixedRows, lastRow));
        FocusCell(c, r, !extend);
        Key = 0;
    };
    switch (Key) {
    case VK_UP: move(col, row - 1); break;
    case VK_DOWN: move(col, row + 1); break;
    // While editing, Left, Right, Home and End stay with the editor's caret; with row selection
    // Left and Right move no column.
    case VK_LEFT:
        if (!FEditorMode)
            move(FOptions.Contains(goRowSelect) ? col : col - 1, row);
        break;
    case VK_RIGHT:
        if (!FEditorMode)
            move(FOptions.Contains(goRowSelect) ? col : col + 1, row);
        break;
    // Pages by the rows currently visible, at least one.
    case VK_PRIOR: move(col, row - VisibleRowCount()); break;
    case VK_NEXT: move(col, row + VisibleRowCount()); break;
    case VK_HOME:
        if (!FEditorMode)
            move(FFixedCols, ctrl ? FFixedRows : row);
        break;
    case VK_END:
        if (!FEditorMode)
            move(lastCol, ctrl ? lastRow : row);
        break;
    case VK_TAB:
        // Tab wraps: with five columns and one fixed, Tab at (4,2) goes to (1,3). On the last row
        // the row is clamped, so Tab from the last cell goes to the first scrolling cell of that
        // row. Ctrl+Tab, and Tab without goTabs, are left unhandled.
        if (FOptions.Contains(goTabs) && !ctrl) {
            bool back = Shift.Contains(ssShift);
            // Tab never extends the selection, Shift+Tab included.
            extend = false;
            if (back)
                move(col > FFixedCols ? col - 1 : lastCol, col > FFixedCols ? row : row - 1);
            else
                move(col < lastCol ? col + 1 : FFixedCols, col < lastCol ? row : row + 1);
        }
        break;
    case VK_RETURN:
        if (FOptions.Contains(goEditing)) {
            // Return toggles the editor: it opens, or closes and stores its text.
            SetEditorMode(!FEditorMode);
            Key = 0;
        }
        break;
    case VK_F2:
        if (FOptions.Contains(goEditing)) {
            SetEditorMode(true);
            Key = 0;
        }
        break;
    case VK_ESCAPE:
        if (FEditorMode) {
            // Revert runs first, since closing stores the editor's text.
            if (FInplaceEdit)
                FInplaceEdit->Revert();
            SetEditorMode(false);
            Key = 0;
        }
        break;
    default: break;
    }
}

bool TCustomGrid::DoKeyPress(char& Key)
{
    if (!TCustomControl::DoKeyPress(Key))
        return false;
    // A typed character opens the editor with that character in place of the cell's text.
    if (static_cast<unsigned char>(Key) >= 32 && !FEditorMode && FOptions.Contains(goEditing)) {
        SetEditorMode(true);
        // A read-only editor keeps the cell's text, and the character is left unhandled.
        if (FEditorMode && FInplaceEdit && !FInplaceEdit->ReadOnly()) {
            FInplaceEdit->SetText(AnsiString(&Key, 1));
            // Caret after the typed character, so typing goes on after it.
            FInplaceEdit->SetSelStart(1);
            Key = 0;
        }
    }
    return Key != 0;
}

// ---------------------------------------------------------------------------------------------------
// Mouse

int TCustomGrid::SizingColAt(int X, int Y) const
{
    // Only inside the band of fixed rows, with goColSizing on. A column whose right edge, before
    // its grid line, lies within kSizingMargin is picked, lowest index first: column 0 of width 64
    // is picked for X 61 to 67.
    if (!FOptions.Contains(goColSizing) || Y < 0 || Y >= FixedHeight())
        return -1;
    for (int c = 0; c < ColCount(); ++c) {
        int left = ColumnLeft(c);
        // Scrolled-off columns have no edge on screen.
        if (left < 0)
            continue;
        int edge = left + FColWidths[static_cast<std::size_t>(c)];
        if (std::abs(X - edge) <= kSizingMargin)
            return c;
    }
    return -1;
}

int TCustomGrid::SizingRowAt(int X, int Y) const
{
    // Same rule as SizingColAt, for row edges inside the band of fixed columns.
    if (!FOptions.Contains(goRowSizing) || X < 0 || X >= FixedWidth())
        return -1;
    for (int r = 0; r < RowCount(); ++r) {
        int top = RowTop(r);
        if (top < 0)
            continue;
        int edge = top + FRowHeights[static_cast<std::size_t>(r)];
        if (std::abs(Y - edge) <= kSizingMargin)
            return r;
    }
    return -1;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Each press starts from no drag.
    FGridState = gsNormal;
    if (Button == mbLeft && !Shift.Contains(ssDouble)) {
        // Focus is not taken from the editor by a click on the grid.
        if (CanFocus() && !Focused() && !(FInplaceEdit && FInplaceEdit->Focused()))
            SetFocus();
        // Column sizing wins over row sizing where both edges are near.
        if (int c = SizingColAt(X, Y); c >= 0) {
            FGridState = gsColSizing;
            FSizingIndex = c;
            // The column's left edge, so the dragged width is X minus it: left 65 and X 165 give
            // 100.
            FSizingPos = ColumnLeft(c);
        } else if (int r = SizingRowAt(X, Y); r >= 0) {
            FGridState = gsRowSizing;
            FSizingIndex = r;
            FSizingPos = RowTop(r);
        } else {
            TGridCoord cell = MouseCoord(X, Y);
            // Clicks on fixed cells, or on no cell, neither move nor select.
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
                // A click on the cell that is already current opens its editor.
                const bool again = !extend && cell == FCurrent && !FEditorMode;
                FocusCell(cell.X, cell.Y, !extend);
                if (again && FOptions.Contains(goEditing)) {
                    SetEditorMode(true);
                } else if (FOptions.Contains(goRangeSelect) && !FOptions.Contains(goRowSelect)) {
                    // Dragging a range starts only without row selection.
                    FGridState = gsSelecting;
                }
            }
        }
        // Capture holds only during a drag, so moves outside the control still arrive.
        SetMouseCapture(FGridState != gsNormal);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    switch (FGridState) {
    case gsSelecting: {
        TGridCoord cell = MouseCoord(X, Y);
        // Dragging stretches the selection from the anchor, which stays put.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FCurrent))
            FocusCell(cell.X, cell.Y, false);
        break;
    }
    // Widths stay at least 1 while dragging; each move runs ClampState and repaints.
    case gsColSizing: SetColWidths(FSizingIndex, std::max(1, X - FSizingPos)); break;
    case gsRowSizing: SetRowHeights(FSizingIndex, std::max(1, Y - FSizingPos)); break;
    default: break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Releases only the capture MouseDown took.
    if (FGridState != gsNormal)
        SetMouseCapture(false);
    FGridState = gsNormal;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::DblClick()
{
    TCustomControl::DblClick();
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // 120 units make one notch; smaller deltas truncate to 0 and are left to others. Each notch
    // scrolls three rows, upward for a positive delta, and the current cell stays.
    int notches = WheelDelta / 120;
    if (notches == 0)
        return false;
    SetTopRow(FTopLeft.Y - notches * 3);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TCustomGrid::InvalidateCell(int, int)
{
    // The whole control is repainted whatever the cell.
    Invalidate();
}

void TCustomGrid::InvalidateCol(int)
{
    // The whole control is repainted whatever the column.
    Invalidate();
}

void TCustomGrid::InvalidateRow(int)
{
    // The whole control is repainted whatever the row.
    Invalidate();
}

// In this class cells get only the background and focus rectangle that Paint draws.
void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState)
{
}

void TCustomGrid::Paint()
{
    TCanvas* canvas = Canvas();
    int width = DataExtent(ClientWidth(), FVertBar);
    int height = DataExtent(ClientHeight(), FHorzBar);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    // The whole client is filled first, the gaps beside and between the bars included.
    canvas->FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
    TGridRect sel = Selection();
    std::vector<int> cols, rows;
    // Only columns and rows that start inside the room beside the bars are drawn.
    for (int c = 0; c < ColCount(); ++c)
        if (int left = ColumnLeft(c); left >= 0 && left < width)
            cols.push_back(c);
    for (int r = 0; r < RowCount(); ++r)
        if (int top = RowTop(r); top >= 0 && top < height)
            rows.push_back(r);
    TColor fontColor = Font()->Color();
    for (int r : rows) {
        for (int c : cols) {
            TRect rect = CellRect(c, r);
            TGridDrawState state;
            // Fixed cells are drawn with gdFixed alone, never as focused or selected.
            bool fixed = c < FFixedCols || r < FFixedRows;
            bool current = c == FCurrent.X && r == FCurrent.Y;
            if (fixed)
                state << gdFixed;
            else {
                bool inSel = c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom;
                if (current)
                    state << gdFocused;
                // The current cell shows as selected only with goDrawFocusSelected or goRowSelect;
                // otherwise it gets a focus rectangle.
                if (inSel
                    && (!current || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect)))
                    state << gdSelected;
            }
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(
                fixed ? FFixedColor : (state.Contains(gdSelected) ? TColor(clHighlight) : Color()));
            canvas->Font()->SetColor(state.Contains(gdSelected) ? TColor(clHighlightText) : fontColor);
            canvas->FillRect(rect);
            // Pen and canvas font colour are reset before every DrawCell, so each call starts from
            // the same canvas state.
            canvas->Pen()->SetColor(clBlack);
            canvas->Pen()->SetStyle(psSolid);
            canvas->Pen()->SetWidth(1);
            DrawCell(c, r, rect, state);
            // No focus rectangle while editing, since the editor covers the cell.
            if (current && !state.Contains(gdSelected) && !FEditorMode)
                canvas->DrawFocusRect(rect);
        }
    }
    // Grid lines: right of and below every cell, the fixed ones in the shadow colour.
    if (FGridLineWidth > 0) {
        // Lines are drawn in a second pass after every cell, so no cell's drawing can cover them.
        auto line = [&](int x1, int y1, int x2, int y2, TColor color) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(color);
            canvas->FillRect(TRect(x1, y1, x2, y2));
        };
        for (int r : rows) {
            for (int c : cols) {
                TRect rect = CellRect(c, r);
                bool fixed = c < FFixedCols || r < FFixedRows;
                bool vert = FOptions.Contains(fixed ? goFixedVertLine : goVertLine);
                bool horz = FOptions.Contains(fixed ? goFixedHorzLine : goHorzLine);
                TColor color = fixed ? TColor(clBtnShadow) : TColor(clSilver);
                // Each line also fills the crossing square below and right of the cell. Line width
                // 1 and cell (65,25)-(129,49) give a vertical strip x 129 to 130, y 25 to 50, and
                // a horizontal one x 65 to 130, y 49 to 50.
                if (vert)
                    line(rect.Right, rect.Top, rect.Right + FGridLineWidth, rect.Bottom + FGridLineWidth,
                        color);
                if (horz)
                    line(rect.Left, rect.Bottom, rect.Right + FGridLineWidth, rect.Bottom + FGridLineWidth,
                        color);
            }
        }
    }
}

void RegisterGridsClasses()
{
    // Only the in-place editor's class is registered here.
    RegisterClassesOf<TInplaceEdit>();
}
