/*
 * Drives a TCustomGrid subclass through its own calls, synthetic key calls and toolkit mouse and
 * key events, and checks geometry, counts, navigation, selection, the in-place editor and
 * painting. TTextGrid takes cell texts from a map and records what the base grid asks of it: each
 * store, each drawn cell and its state. It can also refuse listed cells in SelectCell, so the
 * tests can see the base grid's callbacks. The fixture builds a new form and grid for every test,
 * so each test starts with one fixed row and column and the current cell at (1,1).
 */
#include "platform/forms/Grids.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid over a map of texts that records what the base grid asks of it.
class TTextGrid : public TCustomGrid {
public:
    explicit TTextGrid(TComponent* owner)
        : TCustomGrid(owner)
    {
    }
    // Texts keyed by (column,row); operator[] inserts an empty text for any cell read before it
    // was set, so GetEditText on an unset cell returns empty text.
    std::map<std::pair<int, int>, std::string> Cells;
    struct Stored {
        int Col, Row;
        std::string Text;
        // EditorMode() at the moment of the store, so a test can tell whether the grid wrote the
        // text back before or after leaving editor mode.
        bool EditorModeThen;
    };
    std::vector<Stored> Stores;
    // Cells that SelectCell refuses; every other cell is accepted.
    std::vector<std::pair<int, int>> Refused;
    // Parallel to DrawnStates: entry i of each belongs to the same DrawCell call.
    std::vector<std::pair<int, int>> Drawn;
    std::vector<TGridDrawState> DrawnStates;
    // Cleared by a test to make CanEditShow refuse even where the base grid would allow the
    // editor.
    bool AllowEditor = true;

    AnsiString GetEditText(int ACol, int ARow) override { return Cells[{ACol, ARow}]; }
    void SetEditText(int ACol, int ARow, const AnsiString& Value) override
    {
        Stores.push_back({ACol, ARow, Value.c_str(), EditorMode()});
        Cells[{ACol, ARow}] = Value.c_str();
    }
    using TCustomGrid::DeleteRow;
    using TCustomGrid::GridState;
    using TCustomGrid::Paint;

protected:
    bool SelectCell(int ACol, int ARow) override
    {
        for (auto& r : Refused)
            if (r == std::make_pair(ACol, ARow))
                return false;
        return true;
    }
    // Both the base grid's decision and AllowEditor must allow the editor for it to show.
    bool CanEditShow() override { return TCustomGrid::CanEditShow() && AllowEditor; }
    void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState AState) override
    {
        Drawn.push_back({ACol, ARow});
        DrawnStates.push_back(AState);
        // Text starts 2 pixels in from the top-left corner, so pixels near a cell's bottom-right
        // keep the fill the paint test samples.
        Canvas()->TextOut(Rect.Left + 2, Rect.Top + 2, AnsiString(Cells[{ACol, ARow}].c_str()));
    }
};

class Grids : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Grid = new TTextGrid(Form.get());
        Grid->SetParent(Form.get());
        // Columns 0..4 of 30, 40, 50, 60, 70 pixels; rows 0..9 of 20 pixels; lines of 1.
        Grid->SetColCount(5);
        // Ten rows and five columns with one fixed row and column leave scrolling rows 1..9 and
        // scrolling columns 1..4.
        Grid->SetRowCount(10);
        Grid->SetDefaultRowHeight(20);
        for (int c = 0; c < 5; ++c)
            Grid->SetColWidths(c, 30 + 10 * c);
        // 200 by 150 cannot hold all columns (250 pixels plus lines) or all rows (10 x 21), so the
        // grid has to scroll.
        Grid->SetBounds(0, 0, 200, 150);
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override { Form.reset(); }

    void Key(unsigned short key, TShiftState shift = {})
    {
        unsigned short k = key;
        Grid->DoKeyDown(k, shift);
    }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QWidget* w = Grid->Impl()->Widget;
        QPointF at(x, y);
        // Press and release report the left button as the one that changed, and a move reports
        // none; buttons is the state held after the event, hence NoButton for releases.
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<TForm> Form;
    TTextGrid* Grid = nullptr;
};

TEST_F(Grids, CellRectsAndMouseCellsAgreeAcrossFixedAndScrolledCells)
{
    // Fixed column 0 is 30 wide, fixed row 0 is 20 high; each line adds 1.
    struct Case {
        // LeftCol is the first scrolling column shown; it is set before each rectangle is
        // measured.
        int LeftCol, Col, Row;
        TRect Rect;
    } cases[] = {
        {1, 0, 0, TRect(0, 0, 30, 20)},
        {1, 1, 1, TRect(31, 21, 71, 41)},
        {1, 3, 2, TRect(123, 42, 183, 62)},
        // Scrolled by two columns: column 3 follows the fixed column, column 1 is off screen.
        {3, 3, 2, TRect(31, 42, 91, 62)},
        {3, 0, 2, TRect(0, 42, 30, 62)},
    };
    // Worked example: with LeftCol 1, column 3 starts at 30+1 +40+1 +50+1 = 123 and, 60 wide, ends
    // at 183; row 2 starts at 20+1 +20+1 = 42 and ends at 62.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.LeftCol << " cell " << c.Col << "," << c.Row);
        Grid->SetLeftCol(c.LeftCol);
        ASSERT_EQ(Grid->LeftCol(), c.LeftCol);
        EXPECT_EQ(Grid->CellRect(c.Col, c.Row), c.Rect);
        // Starting at -2 makes an output that MouseToCell never wrote fail the check.
        int col = -2, row = -2;
        // The inside, and the grid line right of and below the cell, belong to the cell.
        for (TPoint p : {TPoint(c.Rect.Left, c.Rect.Top), TPoint(c.Rect.Right, c.Rect.Bottom)}) {
            Grid->MouseToCell(p.X, p.Y, col, row);
            EXPECT_EQ(col, c.Col);
            EXPECT_EQ(row, c.Row);
        }
    }
    Grid->SetLeftCol(3);
    // A column scrolled out of view gives an empty rectangle rather than an off-screen one.
    EXPECT_EQ(Grid->CellRect(1, 1), TRect());
    int col = 0, row = 0;
    // A point left of the grid maps to -1 for both the column and the row.
    Grid->MouseToCell(-1, 5, col, row);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
}

TEST_F(Grids, CountsKeepFixedCellsBelowTheTotalAndTheCurrentCellInside)
{
    // FixedRows must stay below RowCount (10 here); bad counts and out-of-range indexes throw
    // instead of being clamped.
    EXPECT_THROW(Grid->SetFixedRows(10), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetFixedCols(-1), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetRowCount(0), EInvalidGridOperation);
    EXPECT_THROW(Grid->ColWidths(5), EListError);
    // The failed setter left the old value in place.
    EXPECT_EQ(Grid->FixedRows(), 1);

    Grid->SetRow(9);
    Grid->SetCol(4);
    // Shrinking the count pulls the current row onto the new last row: 9 becomes 3.
    Grid->SetRowCount(4);
    EXPECT_EQ(Grid->Row(), 3);
    Grid->SetColCount(3);
    EXPECT_EQ(Grid->Col(), 2);
    // Two fixed rows need three rows at least: fewer rows take the fixed rows down with them.
    Grid->SetFixedRows(2);
    // With two fixed rows, a count of 2 leaves no scrolling row, so the grid drops to one fixed
    // row and moves the current row to 1, the first scrolling row.
    Grid->SetRowCount(2);
    EXPECT_EQ(Grid->FixedRows(), 1);
    EXPECT_EQ(Grid->Row(), 1);
    Grid->SetRowCount(5);
    Grid->DeleteRow(4);
    EXPECT_EQ(Grid->RowCount(), 4);
    // A widened count takes the default size.
    EXPECT_EQ(Grid->RowHeights(3), 20);
}

TEST_F(Grids, KeysMoveWithinTheScrollingCellsAndScrollThemIntoView)
{
    // goTabs makes Tab move between cells, wrapping at the ends of rows.
    Grid->SetOptions(Grid->Options() << goTabs);
    struct Step {
        unsigned short Key;
        TShiftState Shift;
        int Col, Row;
    } steps[] = {
        {VK_UP, {}, 1, 1}, // already on the first scrolling row
        {VK_LEFT, {}, 1, 1}, // the fixed column is not a cell to move to
        {VK_DOWN, {}, 1, 2},
        {VK_END, {}, 4, 2},
        {VK_TAB, {}, 1, 3}, // Tab wraps to the next row
        {VK_TAB, {ssShift}, 4, 2},
        {VK_HOME, {ssCtrl}, 1, 1},
        {VK_END, {ssCtrl}, 4, 9},
        {VK_NEXT, {}, 4, 9},
        {VK_RIGHT, {}, 4, 9},
    };
    // From (1,1), End goes to the last column, 4. Tab from (4,2) wraps to column 1 of row 3, and
    // Shift+Tab undoes it. Ctrl+Home and Ctrl+End jump to the first and last scrolling cells. Page
    // Down and Right at (4,9) stay put.
    for (const Step& s : steps) {
        Key(s.Key, s.Shift);
        EXPECT_EQ(Grid->Col(), s.Col) << "key " << s.Key;
        EXPECT_EQ(Grid->Row(), s.Row) << "key " << s.Key;
    }
    // Row 9 is shown whole: the view scrolled down.
    TRect r = Grid->CellRect(4, 9);
    // Reaching row 9 scrolled the view: the top row is past 1 and row 9's bottom fits inside the
    // client height.
    EXPECT_GT(Grid->TopRow(), 1);
    EXPECT_GT(r.Bottom, r.Top);
    EXPECT_LE(r.Bottom, Grid->ClientHeight());
}

TEST_F(Grids, KeysFromTheToolkitReachTheGridAndItsEditor)
{
    Grid->SetOptions(Grid->Options() << goTabs << goEditing);
    QWidget* w = Grid->Impl()->Widget;
    // The events go straight to a widget, so they take the toolkit's key path rather than
    // DoKeyDown.
    auto send = [](QWidget* target, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    };
    send(w, Qt::Key_Down);
    send(w, Qt::Key_Tab, "\t");
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Grid->Col(), 2) << "Tab moves between cells with goTabs";

    // A printable key opens the editor with the typed character as its text; later keys go to the
    // editor widget, and Return stores "42" in cell (2,2) and closes the editor.
    send(w, Qt::Key_4, "4");
    ASSERT_TRUE(Grid->EditorMode());
    QWidget* editor = Grid->InplaceEditor()->Impl()->Widget;
    send(editor, Qt::Key_2, "2");
    send(editor, Qt::Key_Return, "\r");
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(Grid->Cells[std::make_pair(2, 2)], "42");
}

TEST_F(Grids, SelectCellRefusesAMoveAndShiftStretchesTheSelection)
{
    // (1,2) is the cell below the current (1,1); both the Down key and SetRow go through
    // SelectCell and are refused.
    Grid->Refused.push_back({1, 2});
    Key(VK_DOWN);
    EXPECT_EQ(Grid->Row(), 1);
    Grid->SetRow(2);
    EXPECT_EQ(Grid->Row(), 1);

    Grid->Refused.clear();
    // Shift stretches the selection from the anchor (1,1) to the new current cell (2,2).
    Key(VK_DOWN, {ssShift});
    Key(VK_RIGHT, {ssShift});
    EXPECT_EQ(Grid->Selection(), (TGridRect {1, 1, 2, 2}));
    // A move without Shift collapses the selection to the new current cell.
    Key(VK_DOWN);
    EXPECT_EQ(Grid->Selection(), (TGridRect {2, 3, 2, 3}));

    // The corners come in reversed column order; the grid orders them and puts the current cell on
    // column 2, row 4.
    Grid->SetSelection(TGridRect {3, 4, 2, 6});
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 4);
    EXPECT_EQ(Grid->Selection(), (TGridRect {2, 4, 3, 6}));
}

TEST_F(Grids, TheInplaceEditorStoresOnlyAChangedTextAfterLeavingEditorMode)
{
    Grid->Cells[{1, 1}] = "7";
    // F2 without goEditing leaves the editor closed.
    Key(VK_F2);
    EXPECT_FALSE(Grid->EditorMode()) << "no editing without goEditing";

    Grid->SetOptions(Grid->Options() << goEditing);
    Key(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    TInplaceEdit* editor = Grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Text(), "7");
    EXPECT_TRUE(editor->Visible());
    // The editor covers the current cell exactly.
    EXPECT_EQ(editor->BoundsRect(), Grid->CellRect(1, 1));

    // Unchanged: nothing stored.
    Key(VK_RETURN);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_FALSE(editor->Visible());
    EXPECT_TRUE(Grid->Stores.empty());

    // Escape throws the typed text away.
    Key(VK_F2);
    editor->SetText("8");
    unsigned short esc = VK_ESCAPE;
    // Escape goes to the editor's own key handler.
    editor->DoKeyDown(esc, {});
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_TRUE(Grid->Stores.empty());
    EXPECT_EQ(Grid->Cells[std::make_pair(1, 1)], "7");

    // Down from the editor stores the text into the edited cell, then moves.
    Key(VK_F2);
    editor->SetText("9");
    unsigned short down = VK_DOWN;
    // Down stores into the edited cell (1,1) once editor mode is already off (EditorModeThen is
    // false), then moves to row 2.
    editor->DoKeyDown(down, {});
    ASSERT_EQ(Grid->Stores.size(), 1u);
    EXPECT_EQ(Grid->Stores[0].Col, 1);
    EXPECT_EQ(Grid->Stores[0].Row, 1);
    EXPECT_EQ(Grid->Stores[0].Text, "9");
    EXPECT_FALSE(Grid->Stores[0].EditorModeThen);
    EXPECT_EQ(Grid->Row(), 2);

    // A typed character opens the editor with that character alone.
    Grid->Cells[{1, 2}] = "123";
    char ch = '5';
    // Typing replaces the cell's text "123" with the single character; leaving editor mode stores
    // it.
    Grid->DoKeyPress(ch);
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(editor->Text(), "5");
    Grid->SetEditorMode(false);
    EXPECT_EQ(Grid->Cells[std::make_pair(1, 2)], "5");
}

TEST_F(Grids, CanEditShowKeepsTheEditorClosed)
{
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->AllowEditor = false;
    // With CanEditShow refusing, both SetEditorMode(true) and typing leave the editor closed.
    Grid->SetEditorMode(true);
    EXPECT_FALSE(Grid->EditorMode());
    char ch = 'x';
    Grid->DoKeyPress(ch);
    EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(Grids, RowsGoingAwayUnderTheEditorCloseItWithoutStoring)
{
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->SetRow(9);
    Key(VK_F2);
    Grid->InplaceEditor()->SetText("lost");
    // Cutting the count to 5 removes the edited row 9; the editor closes and the typed text is
    // stored nowhere.
    Grid->SetRowCount(5);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_FALSE(Grid->InplaceEditor()->Visible());
    EXPECT_TRUE(Grid->Stores.empty());
}

TEST_F(Grids, MousePressesSelectDragStretchesAndHeadingLinesSize)
{
    Grid->SetOptions(Grid->Options() << goColSizing);
    TRect target = Grid->CellRect(2, 3);
    // A press inside cell (2,3) starts selecting; the release at (3,4) ends it with that
    // rectangle.
    Mouse(QEvent::MouseButtonPress, target.Left + 5, target.Top + 5);
    EXPECT_EQ(Grid->GridState(), gsSelecting);
    TRect to = Grid->CellRect(3, 4);
    Mouse(QEvent::MouseMove, to.Left + 5, to.Top + 5);
    Mouse(QEvent::MouseButtonRelease, to.Left + 5, to.Top + 5, Qt::NoButton);
    EXPECT_EQ(Grid->GridState(), gsNormal);
    EXPECT_EQ(Grid->Selection(), (TGridRect {2, 3, 3, 4}));

    // A press on a heading cell changes nothing.
    Mouse(QEvent::MouseButtonPress, 10, 10);
    Mouse(QEvent::MouseButtonRelease, 10, 10, Qt::NoButton);
    EXPECT_EQ(Grid->Selection(), (TGridRect {2, 3, 3, 4}));

    // The line right of column 1 in the heading row: dragging sizes the column.
    TRect head = Grid->CellRect(1, 0);
    // head.Right is the grid line after column 1; a press on it in the heading row starts column
    // sizing.
    Mouse(QEvent::MouseButtonPress, head.Right, 10);
    EXPECT_EQ(Grid->GridState(), gsColSizing);
    Mouse(QEvent::MouseMove, head.Left + 25, 10);
    Mouse(QEvent::MouseButtonRelease, head.Left + 25, 10, Qt::NoButton);
    // The new width is the release x (head.Left + 25) minus the column's left edge: 25.
    EXPECT_EQ(Grid->ColWidths(1), 25);
}

TEST_F(Grids, ASecondClickOnTheCurrentCellOpensItsEditor)
{
    Grid->SetOptions(Grid->Options() << goEditing);
    const TRect first = Grid->CellRect(2, 3);
    auto click = [&](const TRect& r) {
        Mouse(QEvent::MouseButtonPress, r.Left + 5, r.Top + 5);
        Mouse(QEvent::MouseButtonRelease, r.Left + 5, r.Top + 5, Qt::NoButton);
    };
    // The first click moves the current cell from (1,1) to (2,3); only the second click on it
    // opens the editor.
    click(first);
    EXPECT_FALSE(Grid->EditorMode());
    click(first);
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 3);

    // Without editing the click only selects.
    Grid->SetEditorMode(false);
    // >> removes goEditing from the option set.
    Grid->SetOptions(Grid->Options() >> goEditing);
    click(first);
    EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(Grids, PaintDrawsEachShownCellWithItsState)
{
    Grid->SetOptions(Grid->Options() << goDrawFocusSelected);
    Grid->Cells[{1, 1}] = "A";
    // Update lets pending paints run first; clearing the records afterwards leaves only the direct
    // Paint call's draws to check.
    Grid->Update();
    Grid->Drawn.clear();
    Grid->DrawnStates.clear();
    Grid->Paint();
    ASSERT_FALSE(Grid->Drawn.empty());
    bool sawCorner = false, sawCurrent = false;
    for (std::size_t i = 0; i < Grid->Drawn.size(); ++i) {
        auto [c, r] = Grid->Drawn[i];
        TGridDrawState s = Grid->DrawnStates[i];
        // A cell is fixed exactly when it lies in column 0 or row 0, and only the current cell
        // (1,1) is focused.
        EXPECT_EQ(s.Contains(gdFixed), c == 0 || r == 0) << c << "," << r;
        EXPECT_EQ(s.Contains(gdFocused), c == 1 && r == 1) << c << "," << r;
        sawCorner = sawCorner || (c == 0 && r == 0);
        // With goDrawFocusSelected, the focused cell also carries gdSelected.
        sawCurrent = sawCurrent || (c == 1 && r == 1 && s.Contains(gdSelected));
        // Only cells that show at least in part are drawn.
        EXPECT_LT(Grid->CellRect(c, r).Left, Grid->ClientWidth());
    }
    EXPECT_TRUE(sawCorner);
    EXPECT_TRUE(sawCurrent);
    TRect cur = Grid->CellRect(1, 1);
    // This pixel lies clear of the text drawn at Left+2, Top+2, so it shows the current cell's
    // highlight fill; (5,5) lies in the fixed corner cell, filled with the button face colour.
    EXPECT_EQ(Grid->Canvas()->Pixel(cur.Right - 2, cur.Bottom - 2), ColorToRGB(clHighlight));
    EXPECT_EQ(Grid->Canvas()->Pixel(5, 5), ColorToRGB(clBtnFace));
}

} // namespace
