// The series list box under the mouse and the keyboard: the active check, dragging rows, double
// clicks on the sections, the keys and the in-place title editor.

#include "chart/editors/RirChartListBox.h"
#include "chart/engine/RirButtons.h"
#include "platform/forms/Forms.h"

void TChartListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TListBox::MouseDown(Button, Shift, X, Y);
    if (FEditor && FEditor->Visible())
        HideEditor();
    if (ItemIndex() == -1)
        return;
    // FHitTest is kept relative to the first row's left edge, so section tests match the layout
    // DrawItem paints; DblClick reads it later.
    FHitTest = TPoint(X - RowLeft(), Y);
    const int row = ItemAtPos(TPoint(X, Y), true);
    TChartSeries* series = GetSeries(row);
    if (series && PointInSection(FHitTest, lbsActive)) {
        // Radio style: the clicked row's series becomes active and every other listed series
        // inactive.
        if (FCheckStyle == cbsRadio) {
            for (int i = 0; i < Count(); ++i)
                if (TChartSeries* other = GetSeries(i))
                    other->SetActive(i == row);
        } else {
            series->SetActive(!series->Active());
        }
        // Nobody else tells the list of a change in a series without a chart.
        if (!series->ParentChart())
            Repaint();
        OnChangeActive(this, series);
    } else if (FEnableDragSeries && PointInSection(FHitTest, lbsTitle) && !FDblClicked
        && !Shift.Contains(ssDouble) && Button == mbLeft && !Shift.Contains(ssShift)
        && !Shift.Contains(ssCtrl)) {
        // A drag starts only on a plain left press over the title. It does not start on the press
        // that follows a double click, which DblClick flags, or when Shift or Ctrl extend the
        // selection.
        BeginDrag(false);
    }
    // Reset here, so only the first press after a double click is kept from dragging.
    FDblClicked = false;
    DoOtherItemsChange();
}

void TChartListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TListBox::MouseMove(Shift, X, Y);
    FHitTest = TPoint(X - RowLeft(), Y);
    if (ComponentState().Contains(csDesigning))
        return;
    const bool onRow = ItemAtPos(TPoint(X, Y), true) != -1;
    const bool hand = onRow
        && ((FEnableChangeType && PointInSection(FHitTest, lbsIcon))
            || (FEnableChangeColor && PointInSection(FHitTest, lbsColor)));
    SetCursor(hand ? crHandPoint : crDefault);
}

int TChartListBox::RowLeft() const
{
    // The left edge of row 0 serves for every row; an empty list answers 0.
    return Count() > 0 ? ItemRect(0).Left : 0;
}

void TChartListBox::DblClick()
{
    FDblClicked = true;
    TListBox::DblClick();
    const int row = ItemIndex();
    // With multiple selection, Ctrl-clicking can leave the current row unselected; such a row gets
    // no double-click action.
    if (row == -1 || !Selected(row))
        return;
    TChartSeries* series = GetSeries(row);
    if (!series)
        return;
    // The section is taken from FHitTest, the last mouse position seen by MouseDown or MouseMove.
    if (PointInSection(FHitTest, lbsIcon)) {
        if (FEnableChangeType)
            ChangeTypeSeries(this);
    } else if (PointInSection(FHitTest, lbsColor)) {
        if (FEnableChangeColor && series->UseSeriesColor) {
            TColor color = series->GetSeriesColor();
            if (EditColorDialog(this, color)) {
                series->SetSeriesColor(color);
                // After an explicit series colour is chosen, the points stop using colours of
                // their own.
                series->SetColorEachPoint(false);
                OnChangeColor(this, series);
            }
        }
    } else if (PointInSection(FHitTest, lbsTitle)) {
        OnDblClickSeries(this, row);
    }
}

bool TChartListBox::DoKeyDown(unsigned short& Key, TShiftState Shift)
{
    FKeyDown = Key;
    return TListBox::DoKeyDown(Key, Shift);
}

bool TChartListBox::DoKeyUp(unsigned short& Key, TShiftState Shift)
{
    const bool result = TListBox::DoKeyUp(Key, Shift);
    // The release of a key typed into the title editor reaches the list too: Delete there
    // deletes a character, never a series.
    const bool pressedHere = Key == FKeyDown;
    // Cleared so that each key-down matches at most one key-up. For example, Delete typed in the
    // title editor never passes through this DoKeyDown, so its release does not match FKeyDown and
    // deletes no series.
    FKeyDown = 0;
    if (!pressedHere)
        return result;
    switch (Key) {
    case VK_INSERT:
        if (FAllowAddSeries)
            AddSeriesGallery();
        break;
    case VK_DELETE:
        if (FAllowDeleteSeries)
            DeleteSeries();
        break;
    case VK_F2:
        if (SelectedSeries())
            ShowEditor();
        break;
    default: break;
    }
    return result;
}

void TChartListBox::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    TListBox::DragOver(Source, X, Y, State, Accept);
    // Only drags started by this list are accepted, and only while dragging is enabled.
    Accept = FEnableDragSeries && Source == this;
}

void TChartListBox::DragDrop(TObject* Source, int X, int Y)
{
    TListBox::DragDrop(Source, X, Y);
    if (Source != this)
        return;
    // The current row is the one the drag began on, since the press that started it also selected
    // that row.
    const int from = ItemIndex();
    const int to = ItemAtPos(TPoint(X, Y), true);
    if (from != -1 && to != -1 && from != to)
        SwapSeries(from, to);
}

// ---------------------------------------------------------------------------------------------------
// In-place title editor

void TChartListBox::ShowEditor()
{
    TChartSeries* series = SelectedSeries();
    if (!series || !ShowSeriesTitle())
        return;
    // The editor is created once, on first use, and owned by the list; its free notification
    // clears FEditor if it is destroyed elsewhere.
    if (!FEditor) {
        FEditor = new TEdit(this);
        FEditor->SetName("TitleEditor");
        FEditor->FreeNotification(this);
        FEditor->SetVisible(false);
        FEditor->SetParent(this);
        FEditor->OnKeyDown = TKeyEvent(this, &TChartListBox::EditorKeyDown);
        FEditor->OnKeyPress = TKeyPressEvent(this, &TChartListBox::EditorKeyPress);
    }
    const TRect row = ItemRect(ItemIndex());
    // Placed over the title section, 2 pixels left to match the drawn text area, and one pixel
    // taller than the row.
    const int left = row.Left + SectionLeft(lbsTitle) - 2;
    FEditor->SetBounds(left, row.Top, SectionWidth(lbsTitle), row.Bottom - row.Top + 1);
    FEditor->SetText(SeriesTitleOrName(series));
    // Remembers the series being renamed, so the title is stored to it even if the current row
    // changes before the editor closes.
    FEditedSeries = series;
    FEditor->SetVisible(true);
    FEditor->BringToFront();
    if (FEditor->CanFocus())
        FEditor->SetFocus();
}

void TChartListBox::HideEditor()
{
    CloseEditor(true);
}

void TChartListBox::CloseEditor(bool Store)
{
    if (!FEditor || !FEditor->Visible())
        return;
    // The target is taken and cleared, and the editor hidden, before storing, so a second call
    // returns early at the visibility test.
    TChartSeries* series = FEditedSeries;
    FEditedSeries = nullptr;
    FEditor->SetVisible(false);
    if (Store && series)
        series->SetTitle(FEditor->Text());
    // During destruction the list neither takes the focus nor repaints.
    if (!FDestroying) {
        if (CanFocus())
            SetFocus();
        Repaint();
    }
}

void TChartListBox::EditorKeyDown(TObject*, unsigned short& Key, TShiftState)
{
    // Return, the arrows and F2 store the title and Escape discards it; setting Key to 0 keeps the
    // key from reaching the list.
    switch (Key) {
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN:
    case VK_F2:
        CloseEditor(true);
        // The list keeps its row: the arrow keys only close the editor.
        Key = 0;
        break;
    case VK_ESCAPE:
        CloseEditor(false);
        Key = 0;
        break;
    default: break;
    }
}

void TChartListBox::EditorKeyPress(TObject*, char& Key)
{
    // The form's default and cancel buttons do not see the keys that closed the editor.
    if (Key == '\r' || Key == 27)
        Key = 0;
}
