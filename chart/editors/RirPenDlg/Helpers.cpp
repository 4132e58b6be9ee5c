/*
 * Shared helpers for the chart editors, none of which keep state. They create dialog forms owned
 * by a control's top-level form, ask yes/no questions near a control, and map alignments to list
 * rows and back. Others move items between lists and fill default value formats and arrow bitmaps.
 */
#include "chart/editors/RirPenDlg.h"

#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

TForm* RirCreateForm(TFormClass FormClass, TComponent* AOwner)
{
    TComponent* owner = AOwner;
    if (auto* control = dynamic_cast<TControl*>(AOwner)) {
        TControl* top = control;
        // Climbs to the outermost parent. That parent becomes the owner only if it is a form;
        // otherwise AOwner is kept.
        while (top->Parent())
            top = top->Parent();
        if (auto* form = dynamic_cast<TForm*>(top))
            owner = form;
    }
    TForm* form = FormClass(owner);
    form->SetAlign(alNone);
    // Centres on the owning form when there is one, and on the screen otherwise.
    form->SetPosition(form->Owner() ? poOwnerFormCenter : poScreenCenter);
    form->SetBorderStyle(bsDialog);
    return form;
}

// ---------------------------------------------------------------------------------------------------
// Questions

int RirAlignmentRow(TAlignment Value)
{
    // Rows of the alignment list are left 0, centre 1 and right 2. RirRowAlignment maps them back,
    // and any other row gives left.
    switch (Value) {
    case taCenter: return 1;
    case taRightJustify: return 2;
    default: return 0;
    }
}

TAlignment RirRowAlignment(int Row)
{
    return Row == 1 ? taCenter : Row == 2 ? taRightJustify : taLeftJustify;
}

bool RirYesNo(const AnsiString& Message, TControl* Owner)
{
    if (Screen)
        Screen->SetCursor(crDefault);
    int x = -1, y = -1;
    if (Owner) {
        const TPoint origin = Owner->ClientToScreen(TPoint(0, 0));
        // Places the dialog 20 and 30 pixels inside the owner's client origin, clamped at 0.
        // Without an owner, both coordinates stay -1.
        x = std::max(0, origin.X + 20);
        y = std::max(0, origin.Y + 30);
    }
    return MessageDlgPos(Message, mtConfirmation, TMsgDlgButtons {mbYes, mbNo}, 0, x, y) == mrYes;
}

bool RirYesNoDelete(const AnsiString& S, TControl* Owner)
{
    return RirYesNo(Format(RirMsg_SureToDelete, S), Owner);
}

// ---------------------------------------------------------------------------------------------------
// Lists

void MoveList(TListBox* Source, TListBox* Destination)
{
    // The selection is read first: every change of the items rebuilds the native list.
    std::vector<int> selected;
    for (int i = 0; i < Source->Items()->Count(); ++i)
        if (Source->Selected(i))
            selected.push_back(i);
    for (int i : selected)
        Destination->Items()->AddObject(Source->Items()->Get(i), Source->Items()->Objects(i));
    Source->Items()->BeginUpdate();
    // Deletes from the highest index down, so no deletion shifts an index still waiting to be
    // removed. For example, with rows {1, 3} selected, row 3 goes first and row 1 is still row 1.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        Source->Items()->Delete(*it);
    Source->Items()->EndUpdate();
}

void MoveListAll(TStrings* Source, TStrings* Destination)
{
    for (int i = 0; i < Source->Count(); ++i)
        Destination->AddObject(Source->Get(i), Source->Objects(i));
    // Strings and their objects are appended to Destination in source order before Source is
    // emptied.
    Source->Clear();
}

void AddDefaultValueFormats(TStrings* AItems)
{
    AItems->Add(RirMsg_DefValueFormat);
    for (const char* format :
        {"0", "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)", "00e-0", "#.0 \"x10\" E+0", "#.# x10E-#"})
        AItems->Add(format);
}

void RirLoadArrowBitmaps(TBitmap* AUp, TBitmap* ADown)
{
    RirLoadBitmap(AUp, "RirArrowUp", AnsiString());
    RirLoadBitmap(ADown, "RirArrowDown", AnsiString());
}

void ShowControls(bool Show, std::initializer_list<TControl*> AControls)
{
    for (TControl* control : AControls)
        if (control)
            control->SetVisible(Show);
}
