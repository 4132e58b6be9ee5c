#pragma once

// A grid of cells in rows and columns, drawn on the control's own canvas. The first FixedRows rows
// and FixedCols columns stay in place as headings while the rest scrolls. The grid keeps no cell
// contents: descendants draw each cell (DrawCell) and give and take the text of the in-place
// editor (GetEditText, SetEditText).

#include "platform/forms/Controls.h"
#include "platform/forms/StdCtrls.h"

#include <vector>

class TCustomGrid;

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
using TGridOptions = TSet<TGridOption>;
extern const TEnumInfo GridOptionNames;
inline constexpr TGridOptions DefaultGridOptions {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

// What a mouse drag that started on the grid is doing.
enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A block of cells by column (Left, Right) and row (Top, Bottom), both ends included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// Raised for a layout the grid cannot show (e.g. as many fixed rows as rows).
class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

// The editor that opens over the current cell. It belongs to its grid and hands the keys that move
// between cells (Up, Down, Tab, Return, Escape, Page Up, Page Down) to it.
class TInplaceEdit : public TEdit {
    KELVANOR_CLASS(TInplaceEdit, TEdit)
public:
    explicit TInplaceEdit(TCustomGrid* Grid);
    TCustomGrid* Grid() const { return FGrid; }
    // Whether the text differs from the one the editor was opened with.
    bool Modified() const { return GetText() != FShownText; }
    // Puts the text the editor was opened with back.
    void Revert() { SetText(FShownText); }
    bool DoKeyDown(unsigned short& Key, TShiftState Shift) override;

private:
    friend class TCustomGrid;
    TCustomGrid* FGrid;
    AnsiString FShownText;
};

class TCustomGrid : public TCustomControl {
    KELVANOR_CLASS(TCustomGrid, TCustomControl)
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    // ---- layout
    int ColCount() const { return static_cast<int>(FColWidths.size()); }
    // At least 1 (else EInvalidGridOperation); fewer columns than FixedCols + 1 lower FixedCols.
    void SetColCount(int Value);
    int RowCount() const { return static_cast<int>(FRowHeights.size()); }
    // At least 1 (else EInvalidGridOperation); fewer rows than FixedRows + 1 lower FixedRows.
    void SetRowCount(int Value);
    int FixedCols() const { return FFixedCols; }
    // Raises EInvalidGridOperation unless 0 <= Value < ColCount.
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    // Raises EInvalidGridOperation unless 0 <= Value < RowCount.
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    // Every column takes the new width.
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    // Every row takes the new height.
    void SetDefaultRowHeight(int Value);
    // Index 0..ColCount-1 (RowCount-1); raises EListError outside.
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int Value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);

    // ---- current cell and selection
    int Col() const { return FCurrent.X; }
    int Row() const { return FCurrent.Y; }
    // A move to a cell that SelectCell refuses, or outside the scrolling cells, does nothing.
    void SetCol(int Value);
    void SetRow(int Value);
    // The selected block; one cell (the current one) unless a range was selected.
    TGridRect Selection() const;
    // Makes the block's top-left cell current and selects the block (kept inside the grid).
    void SetSelection(const TGridRect& Value);

    // ---- scrolling
    // The first scrolling column (row) on screen.
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int Value);
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int Value);
    // Scrolling columns (rows) that show whole in the client area (at least 1).
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // ---- geometry
    // The cell's rectangle in client pixels, grid lines left out; empty when it is not on screen.
    TRect CellRect(int ACol, int ARow) const;
    // The cell under the client point; -1, -1 when there is none.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    TGridCoord MouseCoord(int X, int Y) const;

    // ---- editing
    // On: shows the in-place editor over the current cell (when goEditing and CanEditShow allow
    // it). Off: closes it and hands a changed text to SetEditText.
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    // Null until the editor is first shown.
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

    // The text the in-place editor opens with; empty in the base grid.
    virtual AnsiString GetEditText(int ACol, int ARow);
    // Receives the text of a closed in-place editor when it changed; nothing in the base grid.
    virtual void SetEditText(int ACol, int ARow, const AnsiString& Value);

    void InvalidateCell(int ACol, int ARow);
    void InvalidateCol(int ACol);
    void InvalidateRow(int ARow);
    void InvalidateGrid() { Invalidate(); }

    // The keys the grid moves and edits with: arrows, Home, End, Page Up, Page Down, Tab (with
    // goTabs), Return, F2, Escape, typed characters open the editor (goEditing).
    bool DoKeyDown(unsigned short& Key, TShiftState Shift) override;
    bool DoKeyPress(char& Key) override;

protected:
    // Draws one cell inside Rect (grid lines are drawn around it). The base fills it.
    virtual void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState AState);
    // Whether the cell may become current; the base allows every scrolling cell.
    virtual bool SelectCell(int ACol, int ARow);
    // Whether the in-place editor may open over the current cell (the base: goEditing on).
    virtual bool CanEditShow();
    // Whether the text in the in-place editor may be changed (the base: always).
    virtual bool CanEditModify();
    // EditorMode was switched on or off.
    virtual void EditorModeChanged() { }
    // What a key does once OnKeyDown left it: moves, selects, opens and closes the editor.
    virtual void KeyDown(unsigned short& Key, TShiftState Shift);
    // The drag the last mouse press started (gsNormal when it only made a cell current).
    TGridState GridState() const { return FGridState; }
    // Shows (hides) the in-place editor without changing EditorMode.
    void ShowEditor();
    void HideEditor();
    // Makes the cell current (asking SelectCell) and moves it into view; with MoveAnchor the
    // selection shrinks to it, without it the selection stretches from the anchor to it.
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    // Removes the row; the rows below move up (nothing for the last row left).
    void DeleteRow(int ARow);

    void Paint() override;
    void EraseBackground() override { }
    void Resized() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;

private:
    friend class TInplaceEdit;
    void ClampState();
    void ScrollIntoView(int ACol, int ARow);
    void UpdateScrollBars();
    void ScrollBarChanged(TObject* Sender);
    void PlaceEditor();
    void CommitEditor();
    // Left edge (top edge) of each shown column (row) in client pixels.
    int ColumnLeft(int ACol) const;
    int RowTop(int ARow) const;
    int FixedWidth() const;
    int FixedHeight() const;
    // The grid line at X (Y) that a drag would size: the column (row) it ends, else -1.
    int SizingColAt(int X, int Y) const;
    int SizingRowAt(int X, int Y) const;

    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    TColor FFixedColor = clBtnFace;
    TGridOptions FOptions = DefaultGridOptions;
    TScrollStyle FScrollBars = ssBoth;
    TGridCoord FCurrent {1, 1};
    TGridCoord FAnchor {1, 1};
    TGridCoord FTopLeft {1, 1};
    // The cell the in-place editor was opened on.
    TGridCoord FEditCell {1, 1};
    bool FEditorMode = false;
    TInplaceEdit* FInplaceEdit = nullptr;
    TGridState FGridState = gsNormal;
    int FSizingIndex = -1;
    int FSizingPos = 0;
    TScrollBar* FHorzBar = nullptr;
    TScrollBar* FVertBar = nullptr;
};

// Registers the grid classes with the class registry.
void RegisterGridsClasses();
