/*
 * A two-list chooser: MoveList and MoveListAll carry items between FromList and ToList, and the up
 * and down buttons swap the selected chosen item with its neighbour. Every change to the lists
 * goes through Changed, which first refreshes the button states and then raises OnChange. Clicks
 * that only change the selection refresh the buttons without raising OnChange.
 */
#include "chart/editors/RirSelectList.h"

#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirProcs.h"

KELVANOR_PUBLISHED(TSelectListForm)
{
    p.Method("FormShow", &TSelectListForm::FormShow);
    p.Method("BRightOneClick", &TSelectListForm::BRightOneClick);
    p.Method("BRightAllClick", &TSelectListForm::BRightAllClick);
    p.Method("BLeftOneClick", &TSelectListForm::BLeftOneClick);
    p.Method("BLeftAllClick", &TSelectListForm::BLeftAllClick);
    p.Method("FromListDblClick", &TSelectListForm::FromListDblClick);
    p.Method("ToListDblClick", &TSelectListForm::ToListDblClick);
    p.Method("BMoveUPClick", &TSelectListForm::BMoveUPClick);
    p.Method("BMoveDownClick", &TSelectListForm::BMoveDownClick);
    p.Method("ListClick", &TSelectListForm::ListClick);
}

TSelectListForm::TSelectListForm(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    L22 = FindChild<TLabel>(this, "L22");
    FromList = FindChild<TListBox>(this, "FromList");
    L24 = FindChild<TLabel>(this, "L24");
    ToList = FindChild<TListBox>(this, "ToList");
    BRightOne = FindChild<TButton>(this, "BRightOne");
    BRightAll = FindChild<TButton>(this, "BRightAll");
    BLeftOne = FindChild<TButton>(this, "BLeftOne");
    BLeftAll = FindChild<TButton>(this, "BLeftAll");
    BMoveUP = FindChild<TSpeedButton>(this, "BMoveUP");
    BMoveDown = FindChild<TSpeedButton>(this, "BMoveDown");
    // The chooser fills whichever form or panel it is embedded in.
    SetAlign(alClient);
    TBitmap up, down;
    RirLoadArrowBitmaps(&up, &down);
    BMoveUP->SetGlyph(&up);
    // Each arrow button is given two glyph images from its bitmap.
    BMoveUP->SetNumGlyphs(2);
    BMoveDown->SetGlyph(&down);
    BMoveDown->SetNumGlyphs(2);
}

void TSelectListForm::EnableButtons()
{
    // Example: with 3 chosen items and row 2 selected, up is enabled and down is not; with no
    // selection (-1), both are disabled.
    const bool available = FromList->Items()->Count() > 0;
    const bool chosen = ToList->Items()->Count() > 0;
    BRightOne->SetEnabled(available);
    BRightAll->SetEnabled(available);
    BLeftOne->SetEnabled(chosen);
    BLeftAll->SetEnabled(chosen);
    const int current = ToList->ItemIndex();
    BMoveUP->SetEnabled(current > 0);
    BMoveDown->SetEnabled(current >= 0 && current < ToList->Items()->Count() - 1);
}

void TSelectListForm::Changed()
{
    EnableButtons();
    OnChange(this);
}

void TSelectListForm::FormShow(TObject*)
{
    EnableButtons();
    if (FromList->Items()->Count() > 0)
        FromList->SetFocus();
    else
        ToList->SetFocus();
}

void TSelectListForm::BRightOneClick(TObject*)
{
    // Once the last available item has moved, focus goes to the chosen list, since the source list
    // has nothing left to select.
    MoveList(FromList, ToList);
    if (FromList->Items()->Count() == 0)
        ToList->SetFocus();
    Changed();
}

void TSelectListForm::BRightAllClick(TObject*)
{
    MoveListAll(FromList->Items(), ToList->Items());
    Changed();
}

void TSelectListForm::BLeftOneClick(TObject*)
{
    MoveList(ToList, FromList);
    Changed();
}

void TSelectListForm::BLeftAllClick(TObject*)
{
    MoveListAll(ToList->Items(), FromList->Items());
    Changed();
}

void TSelectListForm::FromListDblClick(TObject* Sender)
{
    // After moving, the last chosen row is selected, and the buttons are refreshed again because
    // that selection came after Changed.
    BRightOneClick(Sender);
    ToList->SetItemIndex(ToList->Items()->Count() - 1);
    EnableButtons();
}

void TSelectListForm::ToListDblClick(TObject* Sender)
{
    BLeftOneClick(Sender);
}

// Swaps the selected chosen item with its neighbour Delta rows away. Example: row 0 with Delta -1
// gives target -1, so nothing happens; a move past the last row is likewise ignored.
void TSelectListForm::MoveCurrent(int Delta)
{
    const int current = ToList->ItemIndex();
    const int target = current + Delta;
    if (current < 0 || target < 0 || target >= ToList->Items()->Count())
        return;
    ToList->Items()->Exchange(current, target);
    // The selection follows the moved item, so repeated clicks keep moving it.
    ToList->SetItemIndex(target);
    ToList->SetFocus();
    Changed();
}

void TSelectListForm::BMoveUPClick(TObject*)
{
    MoveCurrent(-1);
}

void TSelectListForm::BMoveDownClick(TObject*)
{
    MoveCurrent(+1);
}

void TSelectListForm::ListClick(TObject*)
{
    // A selection change alters no list content, so OnChange is not raised here.
    EnableButtons();
}

void InitializeRirSelectList()
{
    // Registers the form class so it can be created by name.
    RegisterClassesOf<TSelectListForm>();
}

void FinalizeRirSelectList()
{
    UnRegisterClass(TSelectListForm::StaticClass());
}
