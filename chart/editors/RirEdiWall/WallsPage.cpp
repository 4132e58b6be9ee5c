/*
 * Edits a chart's four walls one at a time. The tab bar picks the wall, SetWallControls copies it
 * into the controls and relinks the pen and colour buttons, and each handler writes one control
 * back to that wall. The 3D-walls box and the all-size field write to the chart instead. The chart
 * comes from the wall's parent and is followed through a free notification; when it is freed, the
 * page nulls both pointers and unlinks the buttons. FFilling blocks writes while the controls are
 * filled, and the number fields also need the page to be showing.
 */
#include "chart/editors/RirEdiWall.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/engine/Chart.h"

KELVANOR_PUBLISHED(TFormRirWall)
{
    p.Method("FormShow", &TFormRirWall::FormShow);
    p.Method("TabSubWallsChange", &TFormRirWall::TabSubWallsChange);
    p.Method("CBView3dWallsClick", &TFormRirWall::CBView3dWallsClick);
    p.Method("EAllSizeChange", &TFormRirWall::EAllSizeChange);
    p.Method("BWallBrushClick", &TFormRirWall::BWallBrushClick);
    p.Method("BGradientClick", &TFormRirWall::BGradientClick);
    p.Method("SEWallSizeChange", &TFormRirWall::SEWallSizeChange);
    p.Method("CBTranspClick", &TFormRirWall::CBTranspClick);
    p.Method("Edit1Change", &TFormRirWall::Edit1Change);
    p.Method("CBDark3DClick", &TFormRirWall::CBDark3DClick);
    p.Method("CBVisibleClick", &TFormRirWall::CBVisibleClick);
    p.Method("CBAutoHideClick", &TFormRirWall::CBAutoHideClick);
}

TFormRirWall::TFormRirWall(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    Setup();
    SetAlign(alClient);
}

TFormRirWall::TFormRirWall(TComponent* Owner, TChartWall* AWall)
    : TFormRirWall(Owner)
{
    TheWall = AWall;
    // The parent is kept only if it is a TCustomChart; otherwise FChart stays null, and FormShow
    // and SetWallControls do nothing.
    RelinkFreeNotified<TCustomChart>(
        this, FChart, AWall ? dynamic_cast<TCustomChart*>(AWall->ParentChart()) : nullptr);
}

TFormRirWall::~TFormRirWall()
{
    // Drops the free notification so that the chart no longer notifies this page.
    RelinkFreeNotified<TCustomChart>(this, FChart, nullptr);
}

void TFormRirWall::Setup()
{
    CBView3dWalls = FindChild<TCheckBox>(this, "CBView3dWalls");
    Label1 = FindChild<TLabel>(this, "Label1");
    EAllSize = FindChild<TEdit>(this, "EAllSize");
    UDAllSize = FindChild<TUpDown>(this, "UDAllSize");
    TabSubWalls = FindChild<TTabControl>(this, "TabSubWalls");
    BWallColor = FindChild<TButtonColor>(this, "BWallColor");
    BWallPen = FindChild<TButtonPen>(this, "BWallPen");
    BWallBrush = FindChild<TButton>(this, "BWallBrush");
    BGradient = FindChild<TButton>(this, "BGradient");
    Label2 = FindChild<TLabel>(this, "Label2");
    SEWallSize = FindChild<TEdit>(this, "SEWallSize");
    UDWallSize = FindChild<TUpDown>(this, "UDWallSize");
    CBTransp = FindChild<TCheckBox>(this, "CBTransp");
    Label3 = FindChild<TLabel>(this, "Label3");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UDTransp = FindChild<TUpDown>(this, "UDTransp");
    CBDark3D = FindChild<TCheckBox>(this, "CBDark3D");
    CBVisible = FindChild<TCheckBox>(this, "CBVisible");
    CBAutoHide = FindChild<TCheckBox>(this, "CBAutoHide");
    // This order fixes the indices used by FormShow and TabSubWallsChange: 0 left, 1 right, 2
    // bottom, 3 back.
    for (const char* tab : {"Left", "Right", "Bottom", "Back"})
        TabSubWalls->Tabs()->Add(tab);
    TabSubWalls->SetTabIndex(0);
}

void TFormRirWall::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FChart)
        return;
    FChart = nullptr;
    TheWall = nullptr;
    // The buttons are unlinked too, because they were linked to the freed chart's wall.
    BWallPen->LinkPen(nullptr);
    BWallColor->LinkProperty(nullptr, AnsiString());
}

void TFormRirWall::FormShow(TObject*)
{
    if (!TheWall || !FChart)
        return;
    // Any wall other than the left, right or bottom wall is shown on tab 3, which
    // TabSubWallsChange maps to the back wall.
    int tab = 3;
    if (TheWall == FChart->LeftWall())
        tab = 0;
    else if (TheWall == FChart->RightWall())
        tab = 1;
    else if (TheWall == FChart->BottomWall())
        tab = 2;
    TabSubWalls->SetTabIndex(tab);
    SetWallControls();
}

void TFormRirWall::TabSubWallsChange(TObject*)
{
    if (!FChart)
        return;
    switch (TabSubWalls->TabIndex()) {
    case 0: TheWall = FChart->LeftWall(); break;
    case 1: TheWall = FChart->RightWall(); break;
    case 2: TheWall = FChart->BottomWall(); break;
    case 3: TheWall = FChart->BackWall(); break;
    // A tab index outside 0 to 3 leaves the current wall in place.
    default: return;
    }
    SetWallControls();
}

void TFormRirWall::SetWallControls()
{
    if (!TheWall || !FChart)
        return;
    // The filling below fires the check box handlers, and FFilling keeps them from writing back.
    FFilling = true;
    CBView3dWalls->SetChecked(FChart->View3DWalls());
    UDWallSize->SetPosition(TheWall->Size());
    CBTransp->SetChecked(TheWall->Transparent());
    CBDark3D->SetChecked(TheWall->Dark3D());
    // Dark 3D is offered only for a wall size of at least 1, so a size-0 wall greys it.
    CBDark3D->SetEnabled(TheWall->Size() >= 1);
    CBVisible->SetChecked(TheWall->Visible());
    CBAutoHide->SetChecked(TheWall->AutoHide());
    UDTransp->SetPosition(TheWall->Transparency());
    // Besides FFilling, SettingAllSize keeps EAllSizeChange from resizing every wall to this
    // wall's size.
    SettingAllSize = true;
    // The all-walls field shows the current wall's size. For example, it shows 5 when the left
    // wall is 5, whatever the other walls hold.
    UDAllSize->SetPosition(TheWall->Size());
    SettingAllSize = false;
    BWallPen->LinkPen(TheWall->Pen());
    // The bottom wall lies under the series: there is nothing for it to hide from.
    CBAutoHide->SetVisible(TheWall != FChart->BottomWall());
    BWallColor->LinkProperty(TheWall, "Color");
    // Repainted so that the button shows the newly linked wall's colour.
    BWallColor->Repaint();
    FFilling = false;
}

void TFormRirWall::CBView3dWallsClick(TObject*)
{
    if (FChart && !FFilling)
        FChart->SetView3DWalls(CBView3dWalls->Checked());
}

void TFormRirWall::EAllSizeChange(TObject*)
{
    if (!CanWrite() || SettingAllSize)
        return;
    // Resizes all four walls, then refills the controls so that this wall's size field and the
    // Dark 3D state show the new size.
    FChart->Walls()->SetSize(UDAllSize->Position());
    SetWallControls();
}

void TFormRirWall::BWallBrushClick(TObject*)
{
    if (TheWall)
        EditChartBrush(this, TheWall->Brush());
}

void TFormRirWall::BGradientClick(TObject*)
{
    if (!TheWall)
        return;
    EditRirGradient(this, TheWall->GetGradient());
    // A transparent wall would hide the gradient just chosen for it.
    if (TheWall->GetGradient()->Visible()) {
        TheWall->SetTransparent(false);
        // Raised so that CBTranspClick does not write the unchecked box back.
        FFilling = true;
        CBTransp->SetChecked(false);
        FFilling = false;
    }
}

void TFormRirWall::SEWallSizeChange(TObject*)
{
    if (!CanWrite())
        return;
    TheWall->SetSize(UDWallSize->Position());
    // Same rule as SetWallControls: a size of 0 or less greys Dark 3D.
    CBDark3D->SetEnabled(TheWall->Size() > 0);
}

void TFormRirWall::CBTranspClick(TObject*)
{
    // The check boxes test FFilling directly rather than CanWrite, so they also write while the
    // page is not showing.
    if (TheWall && !FFilling)
        TheWall->SetTransparent(CBTransp->Checked());
}

void TFormRirWall::Edit1Change(TObject*)
{
    if (CanWrite())
        TheWall->SetTransparency(UDTransp->Position());
}

void TFormRirWall::CBDark3DClick(TObject*)
{
    if (TheWall && !FFilling)
        TheWall->SetDark3D(CBDark3D->Checked());
}

void TFormRirWall::CBVisibleClick(TObject*)
{
    if (TheWall && !FFilling)
        TheWall->SetVisible(CBVisible->Checked());
}

void TFormRirWall::CBAutoHideClick(TObject*)
{
    if (TheWall && !FFilling)
        TheWall->SetAutoHide(CBAutoHide->Checked());
}

void InitializeRirEdiWall()
{
    RegisterClassesOf<TFormRirWall>();
}

void FinalizeRirEdiWall()
{
    UnRegisterClass(TFormRirWall::StaticClass());
}
