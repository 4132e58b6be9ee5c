/*
 * Edits one of a chart's titles at a time. The top combo picks the title, SetTitleControls copies
 * it into the style and position controls and the embedded frame editor, and each handler writes
 * one control back. ChangingControls is true from construction until the end of FormShow and while
 * controls are filled, and it blocks writes through CanWrite; SettingText blocks only the memo
 * handler. The chart is followed through a free notification, so that when it is freed the page
 * drops the chart and the title and stops writing.
 */
#include "chart/editors/RirEdiTitl.h"

#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/engine/Chart.h"

KELVANOR_PUBLISHED(TFormRirTitle)
{
    p.Method("FormCreate", &TFormRirTitle::FormCreate);
    p.Method("FormShow", &TFormRirTitle::FormShow);
    p.Method("CBTitlesChange", &TFormRirTitle::CBTitlesChange);
    p.Method("MTextChange", &TFormRirTitle::MTextChange);
    p.Method("CBVisibleClick", &TFormRirTitle::CBVisibleClick);
    p.Method("CBAdjustClick", &TFormRirTitle::CBAdjustClick);
    p.Method("CBAlignChange", &TFormRirTitle::CBAlignChange);
    p.Method("CBCustPosClick", &TFormRirTitle::CBCustPosClick);
    p.Method("ECustLeftChange", &TFormRirTitle::ECustLeftChange);
    p.Method("ECustTopChange", &TFormRirTitle::ECustTopChange);
}

namespace {

// A different count makes the lists unequal at once. Two empty lists are equal.
bool SameLines(TStrings* A, TStrings* B)
{
    if (A->Count() != B->Count())
        return false;
    for (int i = 0; i < A->Count(); ++i)
        if (A->Strings(i) != B->Strings(i))
            return false;
    return true;
}

} // namespace

TFormRirTitle::TFormRirTitle(TComponent* Owner)
    : TForm(Owner)
{
    // Blocks writes from handlers fired while the resource loads and Setup runs. FormShow clears
    // it.
    ChangingControls = true;
    LoadFormResource();
    Setup();
}

TFormRirTitle::TFormRirTitle(TComponent* Owner, TCustomChart* AChart, TChartTitle* ATitle)
    : TFormRirTitle(Owner)
{
    // Registers for the chart's free notification so that Notification can null the pointers; the
    // destructor undoes this.
    RelinkFreeNotified<TCustomChart>(this, TheChart, AChart);
    TheTitle = ATitle;
    SettingText = false;
    // Without a title no frame editor is made, so TitleShapeForm stays null, and every use tests
    // it.
    if (ATitle)
        TitleShapeForm = InsertRirObjectForm(PageControlTitle, ATitle);
}

TFormRirTitle::~TFormRirTitle()
{
    RelinkFreeNotified<TCustomChart>(this, TheChart, nullptr);
}

void TFormRirTitle::Setup()
{
    Panel1 = FindChild<TPanel>(this, "Panel1");
    CBTitles = FindChild<TComboFlat>(this, "CBTitles");
    PageControlTitle = FindChild<TPageControl>(this, "PageControlTitle");
    TabStyle = FindChild<TTabSheet>(this, "TabStyle");
    TabPosition = FindChild<TTabSheet>(this, "TabPosition");
    Label1 = FindChild<TLabel>(this, "Label1");
    MText = FindChild<TMemo>(this, "MText");
    CBVisible = FindChild<TCheckBox>(this, "CBVisible");
    CBAdjust = FindChild<TCheckBox>(this, "CBAdjust");
    Label2 = FindChild<TLabel>(this, "Label2");
    CBAlign = FindChild<TComboFlat>(this, "CBAlign");
    CBCustPos = FindChild<TCheckBox>(this, "CBCustPos");
    Label3 = FindChild<TLabel>(this, "Label3");
    ECustLeft = FindChild<TEdit>(this, "ECustLeft");
    UDLeft = FindChild<TUpDown>(this, "UDLeft");
    Label4 = FindChild<TLabel>(this, "Label4");
    ECustTop = FindChild<TEdit>(this, "ECustTop");
    UDTop = FindChild<TUpDown>(this, "UDTop");
    CBTitles->ItemsChanged();
    CBAlign->ItemsChanged();
}

void TFormRirTitle::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != TheChart)
        return;
    TheChart = nullptr;
    TheTitle = nullptr;
    // Only FormShow clears this flag, so after the chart is gone every CanWrite handler stays
    // blocked.
    ChangingControls = true;
    if (TitleShapeForm)
        TitleShapeForm->RefreshControls(nullptr);
}

void TFormRirTitle::FormCreate(TObject*)
{
    SetBorderStyle(bsNone);
    ChangingControls = true;
}

void TFormRirTitle::FormShow(TObject*)
{
    if (TheTitle && TheChart) {
        // Row 3 is the default: any title other than Title, SubTitle or SubFoot lands on the row
        // that CBTitlesChange maps to Foot.
        int row = 3;
        if (TheTitle == TheChart->Title())
            row = 0;
        else if (TheTitle == TheChart->SubTitle())
            row = 1;
        else if (TheTitle == TheChart->SubFoot())
            row = 2;
        CBTitles->SetItemIndex(row);
        SetTitleControls();
    }
    // Cleared even when no title is bound; the handlers still test TheTitle through CanWrite.
    ChangingControls = false;
}

void TFormRirTitle::CBTitlesChange(TObject*)
{
    if (!TheChart)
        return;
    // A row outside 0 to 3, such as -1 for no selection, leaves the current title in place.
    switch (CBTitles->ItemIndex()) {
    case 0: TheTitle = TheChart->Title(); break;
    case 1: TheTitle = TheChart->SubTitle(); break;
    case 2: TheTitle = TheChart->SubFoot(); break;
    case 3: TheTitle = TheChart->Foot(); break;
    default: return;
    }
    SetTitleControls();
}

void TFormRirTitle::SetTitleControls()
{
    if (!TheTitle)
        return;
    // Filling the boxes fires their handlers: none of them may write into the title being shown.
    const bool was = ChangingControls;
    ChangingControls = true;
    CBAlign->SetItemIndex(RirAlignmentRow(TheTitle->Alignment()));
    CBVisible->SetChecked(TheTitle->Visible());
    CBAdjust->SetChecked(TheTitle->AdjustFrame());
    CBCustPos->SetChecked(TheTitle->CustomPosition());
    UDLeft->SetPosition(TheTitle->GetLeft());
    UDTop->SetPosition(TheTitle->GetTop());
    EnableCustomPosition();
    SettingText = true;
    MText->SetLines(TheTitle->Text());
    SettingText = false;
    if (TitleShapeForm)
        TitleShapeForm->RefreshControls(TheTitle);
    // Restores the caller's value rather than false, so a call made from FormShow keeps writes
    // blocked until FormShow itself clears the flag.
    ChangingControls = was;
}

void TFormRirTitle::EnableCustomPosition()
{
    if (!TheTitle)
        return;
    const bool was = ChangingControls;
    ChangingControls = true;
    // The fields follow the title's own CustomPosition, not the check box, so they match what the
    // title holds.
    const bool custom = TheTitle->CustomPosition();
    for (TControl* c : std::initializer_list<TControl*> {ECustLeft, UDLeft, ECustTop, UDTop})
        c->SetEnabled(custom);
    // Positions are refilled only for a custom position; otherwise the fields stay greyed with
    // their last values.
    if (custom) {
        UDLeft->SetPosition(TheTitle->GetLeft());
        UDTop->SetPosition(TheTitle->GetTop());
    }
    ChangingControls = was;
}

void TFormRirTitle::MTextChange(TObject*)
{
    if (SettingText || !CanWrite())
        return;
    // Writes only when the lines differ, so a change that leaves the same text does not set it
    // again.
    if (!SameLines(MText->Lines(), TheTitle->Text()))
        TheTitle->SetText(MText->Lines());
}

void TFormRirTitle::CBVisibleClick(TObject*)
{
    if (CanWrite())
        TheTitle->SetVisible(CBVisible->Checked());
}

void TFormRirTitle::CBAdjustClick(TObject*)
{
    if (CanWrite())
        TheTitle->SetAdjustFrame(CBAdjust->Checked());
}

void TFormRirTitle::CBAlignChange(TObject*)
{
    const int row = CBAlign->ItemIndex();
    // ItemIndex -1 means no row is selected, and it is not handed to RirRowAlignment.
    if (CanWrite() && row >= 0)
        TheTitle->SetAlignment(RirRowAlignment(row));
}

void TFormRirTitle::CBCustPosClick(TObject*)
{
    if (!CanWrite())
        return;
    TheTitle->SetCustomPosition(CBCustPos->Checked());
    // Greys or enables the position fields from the title's new state. Inside, ChangingControls is
    // raised, so refilling them writes nothing.
    EnableCustomPosition();
}

void TFormRirTitle::ECustLeftChange(TObject*)
{
    // Writes only for a custom position with a new value, so refilling the field with the title's
    // own left changes nothing.
    if (CanWrite() && TheTitle->CustomPosition() && UDLeft->Position() != TheTitle->GetLeft())
        TheTitle->SetLeft(UDLeft->Position());
}

void TFormRirTitle::ECustTopChange(TObject*)
{
    // Same rule as the left field, for the top.
    if (CanWrite() && TheTitle->CustomPosition() && UDTop->Position() != TheTitle->GetTop())
        TheTitle->SetTop(UDTop->Position());
}

void InitializeRirEdiTitl()
{
    RegisterClassesOf<TFormRirTitle>();
}

void FinalizeRirEdiTitl()
{
    UnRegisterClass(TFormRirTitle::StaticClass());
}
