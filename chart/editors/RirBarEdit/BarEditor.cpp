/*
 * Edits a bar series in place on a form embedded in the series page. `FormShow` takes the series
 * from the form's tag object and fills every control while `ChangingControls` is set. After that,
 * each handler writes exactly one series property, gated by `CanWrite`. `CheckControls` enables
 * the gradient and bevel controls from the selected style row, and `RefreshShape` enables the
 * colour button from colour-each. `AddStackBarEditor` inserts the stacking editor into the owning
 * series page at most once.
 */
#include "chart/editors/RirBarEdit.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirStackBarEdit.h"
#include "chart/engine/RirConst.h"

KELVANOR_PUBLISHED(TBarSeriesEditor)
{
    p.Method("FormShow", &TBarSeriesEditor::FormShow);
    p.Method("CBBarStyleChange", &TBarSeriesEditor::CBBarStyleChange);
    p.Method("BBarBrushClick", &TBarSeriesEditor::BBarBrushClick);
    p.Method("CBColorEachClick", &TBarSeriesEditor::CBColorEachClick);
    p.Method("BGradientClick", &TBarSeriesEditor::BGradientClick);
    p.Method("EBevelChange", &TBarSeriesEditor::EBevelChange);
    p.Method("CBDarkBarClick", &TBarSeriesEditor::CBDarkBarClick);
    p.Method("SEBarwidthChange", &TBarSeriesEditor::SEBarwidthChange);
    p.Method("SEBarOffsetChange", &TBarSeriesEditor::SEBarOffsetChange);
    p.Method("Edit1Change", &TBarSeriesEditor::Edit1Change);
    p.Method("CBBarSideMarginsClick", &TBarSeriesEditor::CBBarSideMarginsClick);
    p.Method("CBMarksAutoPositionClick", &TBarSeriesEditor::CBMarksAutoPositionClick);
}

TBarSeriesEditor::TBarSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    // The form fills its parent, the series page that hosts it.
    SetAlign(alClient);
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabFormat = FindChild<TTabSheet>(this, "TabFormat");
    TabSize = FindChild<TTabSheet>(this, "TabSize");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBBarStyle = FindChild<TComboFlat>(this, "CBBarStyle");
    BBarPen = FindChild<TButtonPen>(this, "BBarPen");
    BBarBrush = FindChild<TButton>(this, "BBarBrush");
    CBColorEach = FindChild<TCheckBox>(this, "CBColorEach");
    BBarColor = FindChild<TButtonColor>(this, "BBarColor");
    BGradient = FindChild<TButton>(this, "BGradient");
    BTickLines = FindChild<TButtonPen>(this, "BTickLines");
    LBevel = FindChild<TLabel>(this, "LBevel");
    EBevel = FindChild<TEdit>(this, "EBevel");
    UDBevel = FindChild<TUpDown>(this, "UDBevel");
    CBDarkBar = FindChild<TCheckBox>(this, "CBDarkBar");
    Label2 = FindChild<TLabel>(this, "Label2");
    SEBarwidth = FindChild<TEdit>(this, "SEBarwidth");
    UDBarWidth = FindChild<TUpDown>(this, "UDBarWidth");
    Label3 = FindChild<TLabel>(this, "Label3");
    SEBarOffset = FindChild<TEdit>(this, "SEBarOffset");
    UDBarOffset = FindChild<TUpDown>(this, "UDBarOffset");
    Label4 = FindChild<TLabel>(this, "Label4");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UDDepth = FindChild<TUpDown>(this, "UDDepth");
    CBBarSideMargins = FindChild<TCheckBox>(this, "CBBarSideMargins");
    CBMarksAutoPosition = FindChild<TCheckBox>(this, "CBMarksAutoPosition");
    CBBarStyle->ItemsChanged();
    // The button shows the colour the series is drawn in, also while the chart chooses it.
    BBarColor->GetColorProc
        = [this]() -> TColor { return TheSeries ? ColorToRGB(TheSeries->GetSeriesColor()) : clNone; };
    PageControl1->SetActivePage(TabFormat);
}

void TBarSeriesEditor::FormShow(TObject*)
{
    TheSeries = dynamic_cast<TCustomBarSeries*>(RirTagObject(this));
    // Leaving here keeps `ChangingControls` true from construction, so every handler stays silent
    // when no bar series is attached.
    if (!TheSeries)
        return;
    // Set again because `FormShow` can run more than once; filling the controls fires their change
    // handlers, which must not write the values back.
    ChangingControls = true;
    CBBarStyle->SetItemIndex(TheSeries->BarStyle());
    BBarPen->LinkPen(TheSeries->GetBarPen());
    BTickLines->LinkPen(TheSeries->TickLines());
    CBColorEach->SetChecked(TheSeries->ColorEachPoint());
    BBarColor->LinkProperty(TheSeries, "SeriesColor");
    // The up-downs show what their ranges allow; the series keeps its own values until the user
    // changes one.
    UDBevel->SetPosition(TheSeries->BevelSize());
    CBDarkBar->SetChecked(TheSeries->Dark3D());
    UDBarWidth->SetPosition(TheSeries->BarWidthPercent());
    UDBarOffset->SetPosition(TheSeries->OffsetPercent());
    UDDepth->SetPosition(TheSeries->DepthPercent());
    CBBarSideMargins->SetChecked(TheSeries->SideMargins());
    CBMarksAutoPosition->SetChecked(TheSeries->AutoMarkPosition());
    CheckControls();
    RefreshShape();
    // Runs before `ChangingControls` clears, so that the insertion happens while no handler
    // writes.
    AddStackBarEditor();
    ChangingControls = false;
}

void TBarSeriesEditor::CheckControls()
{
    // Reads the combo row, not the series, so that it follows the user's choice before and after
    // it is written.
    const int style = CBBarStyle->ItemIndex();
    BGradient->SetEnabled(style == bsRectangle || style == bsRectGradient);
    const bool bevel = style == bsBevel;
    LBevel->SetEnabled(bevel);
    EBevel->SetEnabled(bevel);
    UDBevel->SetEnabled(bevel);
}

void TBarSeriesEditor::RefreshShape()
{
    if (!TheSeries)
        return;
    BBarColor->SetEnabled(!TheSeries->ColorEachPoint());
    // The repaint makes the button ask `GetColorProc` for the series' current colour.
    if (BBarColor->Enabled())
        BBarColor->Repaint();
}

void TBarSeriesEditor::AddStackBarEditor()
{
    // The series page is reached as the owner of the parent, so nothing can be inserted before the
    // form has a parent. `StackForm` keeps the insertion to one.
    if (StackForm || !TheSeries || !Parent())
        return;
    // When the owner is not a series page, `StackForm` stays null, and a later `FormShow` tries
    // again.
    if (auto* page = dynamic_cast<TFormRirSeries*>(Parent()->Owner()))
        StackForm = page->InsertSeriesForm<TStackBarSeriesEditor>(1, RirMsg_Stack, TheSeries);
}

void TBarSeriesEditor::CBBarStyleChange(TObject*)
{
    const int row = CBBarStyle->ItemIndex();
    // -1 and rows outside `bsRectangle`..`bsInvCone` are not written.
    if (!CanWrite() || row < bsRectangle || row > bsInvCone)
        return;
    TheSeries->SetBarStyle(static_cast<TBarStyle>(row));
    CheckControls();
}

void TBarSeriesEditor::BBarBrushClick(TObject*)
{
    // Not gated by `ChangingControls`: it runs only on a click, and the brush dialog edits the
    // series' brush directly.
    if (TheSeries)
        EditChartBrush(this, TheSeries->GetBarBrush());
}

void TBarSeriesEditor::CBColorEachClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetColorEachPoint(CBColorEach->Checked());
    RefreshShape();
}

void TBarSeriesEditor::BGradientClick(TObject*)
{
    if (!TheSeries)
        return;
    // The gradient is what the gradient style draws: choosing it means choosing that style.
    TheSeries->SetBarStyle(bsRectGradient);
    // Keeps the combo and the enabled controls in step with the style just written.
    CBBarStyle->SetItemIndex(bsRectGradient);
    CheckControls();
    EditRirGradient(this, TheSeries->Gradient(), true, true);
}

void TBarSeriesEditor::EBevelChange(TObject*)
{
    if (CanWrite())
        TheSeries->SetBevelSize(UDBevel->Position());
}

void TBarSeriesEditor::CBDarkBarClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetDark3D(CBDarkBar->Checked());
}

void TBarSeriesEditor::SEBarwidthChange(TObject*)
{
    if (CanWrite())
        TheSeries->SetBarWidthPercent(UDBarWidth->Position());
}

void TBarSeriesEditor::SEBarOffsetChange(TObject*)
{
    if (CanWrite())
        TheSeries->SetOffsetPercent(UDBarOffset->Position());
}

void TBarSeriesEditor::Edit1Change(TObject*)
{
    if (CanWrite())
        TheSeries->SetDepthPercent(UDDepth->Position());
}

void TBarSeriesEditor::CBBarSideMarginsClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetSideMargins(CBBarSideMargins->Checked());
}

void TBarSeriesEditor::CBMarksAutoPositionClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetAutoMarkPosition(CBMarksAutoPosition->Checked());
}

void InitializeRirBarEdit()
{
    RegisterClass(TBarSeriesEditor::StaticClass());
}

void FinalizeRirBarEdit()
{
    UnRegisterClass(TBarSeriesEditor::StaticClass());
}
