/*
 * Binds the frame editor to one framed text box and writes each control change straight to it,
 * while embedded font, gradient and shadow editors handle their own tabs. FormCreate builds those
 * editors. RefreshControls binds the box and fills the controls and editors, holding
 * ChangingControls true so the handlers write nothing meanwhile. FormShow opens on the format tab
 * and refreshes from the bound box. CreateForm, InsertRirObjectForm and EditRirCustomShape place
 * the form inside a parent, move its tabs into another page control, or show it as a modal dialog.
 */
#include "chart/editors/RirCustomShapeEditor.h"

#include "chart/editors/RirBrushDlg.h"
#include "platform/forms/ExtCtrls.h"

#include <memory>
#include <vector>

KELVANOR_PUBLISHED(TFormRirShape)
{
    p.Method("FormCreate", &TFormRirShape::FormCreate);
    p.Method("FormShow", &TFormRirShape::FormShow);
    p.Method("CBRoundClick", &TFormRirShape::CBRoundClick);
    p.Method("CBTransparentClick", &TFormRirShape::CBTransparentClick);
    p.Method("CBBevelChange", &TFormRirShape::CBBevelChange);
    p.Method("EBevWidthChange", &TFormRirShape::EBevWidthChange);
    p.Method("EShadowTranspChange", &TFormRirShape::EShadowTranspChange);
    p.Method("BBrushClick", &TFormRirShape::BBrushClick);
    p.Method("CBVisibleChecked", &TFormRirShape::CBVisibleChecked);
}

TFormRirShape::TFormRirShape(TComponent* Owner)
    : TForm(Owner)
{
    // CreateForm sets TheShape without RefreshControls, so this flag alone keeps the handlers
    // quiet until FormShow refreshes the controls.
    ChangingControls = true;
    LoadFormResource();
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabFormat = FindChild<TTabSheet>(this, "TabFormat");
    TabText = FindChild<TTabSheet>(this, "TabText");
    TabGradient = FindChild<TTabSheet>(this, "TabGradient");
    TabShadow = FindChild<TTabSheet>(this, "TabShadow");
    BBackColor = FindChild<TButtonColor>(this, "BBackColor");
    Button4 = FindChild<TButtonPen>(this, "Button4");
    Button6 = FindChild<TButton>(this, "Button6");
    CBRound = FindChild<TCheckBox>(this, "CBRound");
    CBTransparent = FindChild<TCheckBox>(this, "CBTransparent");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBBevel = FindChild<TComboFlat>(this, "CBBevel");
    Label2 = FindChild<TLabel>(this, "Label2");
    EBevWidth = FindChild<TEdit>(this, "EBevWidth");
    UDBevW = FindChild<TUpDown>(this, "UDBevW");
    Label3 = FindChild<TLabel>(this, "Label3");
    EShadowTransp = FindChild<TEdit>(this, "EShadowTransp");
    UDShadowTransp = FindChild<TUpDown>(this, "UDShadowTransp");
    CBBevel->ItemsChanged();
}

void TFormRirShape::FormCreate(TObject*)
{
    // RefreshControls checks each editor for null, so a refresh before FormCreate skips them.
    GradientEditor = new TRirGradientEditor(this, nullptr);
    AddFormTo(GradientEditor, TabGradient);
    FontEditor = InsertRirFontEditor(TabText);
    ShadowEditor = InsertRirShadowEditor(TabShadow);
}

TFormRirShape* TFormRirShape::CreateForm(TComponent* AOwner, TRirCustomShape* AShape, TWinControl* AParent)
{
    // The scope operator calls the global CreateForm template rather than this static member of
    // the same name.
    TFormRirShape* form = ::CreateForm<TFormRirShape>(AOwner);
    form->TheShape = AShape;
    if (AParent) {
        // With a parent the form is shown at once; without one the caller places and shows it.
        form->SetBorderStyle(bsNone);
        form->SetParent(AParent);
        RirTranslateControl(form);
        form->SetAlign(alClient);
        form->Show();
    }
    return form;
}

void TFormRirShape::EnableBevel()
{
    // The width is enabled only for a bevel row past bvNone; bvNone disables it.
    const bool on = CBBevel->ItemIndex() > bvNone;
    EBevWidth->SetEnabled(on);
    UDBevW->SetEnabled(on);
}

void TFormRirShape::RefreshControls(TRirCustomShape* AShape)
{
    ChangingControls = true;
    TheShape = AShape;
    if (TheShape) {
        CBRound->SetChecked(TheShape->ShapeStyle() == fosRoundRectangle);
        CBTransparent->SetChecked(TheShape->Transparent());
        // The bevel value is used directly as the combo row.
        CBBevel->SetItemIndex(TheShape->Bevel());
        UDBevW->SetPosition(TheShape->BevelWidth());
        UDShadowTransp->SetPosition(TheShape->Transparency());
        if (GradientEditor)
            GradientEditor->RefreshGradient(TheShape->GetGradient());
        if (FontEditor)
            FontEditor->RefreshControls(TheShape->Font());
        if (ShadowEditor)
            ShadowEditor->RefreshControls(TheShape->Shadow());
        Button4->LinkPen(TheShape->Frame());
        BBackColor->LinkProperty(TheShape, "Color");
    } else {
        // A null box unlinks only the two buttons; the embedded editors keep what they showed.
        Button4->LinkPen(nullptr);
        BBackColor->LinkProperty(nullptr, AnsiString());
    }
    // Runs in both cases, from whatever row the combo now holds.
    EnableBevel();
    ChangingControls = false;
}

void TFormRirShape::FormShow(TObject*)
{
    PageControl1->SetActivePage(TabFormat);
    // Without a bound box the controls stay as they were.
    if (TheShape)
        RefreshControls(TheShape);
    RirTranslateControl(this);
}

void TFormRirShape::CBVisibleChecked(TObject* Sender)
{
    // Not gated by ChangingControls, since the check box is on another form. A sender that is not
    // a check box does nothing.
    if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && TheShape)
        TheShape->SetVisible(box->Checked());
}

void TFormRirShape::CBRoundClick(TObject*)
{
    if (CanWrite())
        TheShape->SetShapeStyle(CBRound->Checked() ? fosRoundRectangle : fosRectangle);
}

void TFormRirShape::CBTransparentClick(TObject*)
{
    if (CanWrite())
        TheShape->SetTransparent(CBTransparent->Checked());
}

void TFormRirShape::CBBevelChange(TObject*)
{
    const int row = CBBevel->ItemIndex();
    if (CanWrite() && row >= bvNone && row <= bvRaised)
        TheShape->SetBevel(static_cast<TBevelCut>(row));
    // Runs even when CanWrite is false, so the width's enabling always follows the combo.
    EnableBevel();
}

void TFormRirShape::EBevWidthChange(TObject*)
{
    if (CanWrite())
        TheShape->SetBevelWidth(UDBevW->Position());
}

void TFormRirShape::EShadowTranspChange(TObject*)
{
    if (CanWrite())
        TheShape->SetTransparency(UDShadowTransp->Position());
}

void TFormRirShape::BBrushClick(TObject*)
{
    if (TheShape)
        EditChartBrush(this, TheShape->Brush());
}

// ---------------------------------------------------------------------------------------------------

TFormRirShape* InsertRirObjectForm(TPageControl* APageControl, TRirCustomShape* AShape)
{
    // Owned by the page control's owner and created without a parent, so CreateForm neither places
    // nor shows it.
    TFormRirShape* form = TFormRirShape::CreateForm(APageControl->Owner(), AShape);
    form->SetBorderStyle(bsNone);
    form->Hide();
    form->SetParent(APageControl);
    form->SetAlign(alClient);
    const std::vector<TTabSheet*> tabs = {form->TabFormat, form->TabText, form->TabGradient, form->TabShadow};
    // Moving the tabs takes them out of the form's own page control, while the hidden form's
    // handlers still serve their controls.
    for (TTabSheet* tab : tabs)
        tab->SetPageControl(APageControl);
    APageControl->SetActivePageIndex(0);
    RirTranslateControl(form);
    return form;
}

void EditRirCustomShape(TComponent* AOwner, TRirCustomShape* AShape)
{
    // Freed when the modal dialog returns; every change was already made on the box.
    std::unique_ptr<TFormRirShape> form(TFormRirShape::CreateForm(AOwner, AShape));
    form->SetBorderStyle(bsDialog);
    // The extra height makes room for the bottom panel that holds the button.
    form->SetHeight(form->Height() + 30);
    auto* panel = new TPanel(form.get());
    panel->SetBevelOuter(bvNone);
    panel->SetHeight(34);
    panel->SetAlign(alBottom);
    panel->SetParent(form.get());
    auto* ok = new TButton(form.get());
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    ok->SetParent(panel);
    // Placing the button 98 in from the right edge at 75 wide leaves a 23-pixel margin: with a
    // client width of 400 the button spans 302 to 377.
    ok->SetBounds(form->ClientWidth() - 98, 4, 75, 25);
    form->ShowModal();
}

void InitializeRirCustomShapeEditor()
{
    RegisterClassesOf<TFormRirShape>();
}

void FinalizeRirCustomShapeEditor()
{
    UnRegisterClass(TFormRirShape::StaticClass());
}
