/*
 * Fills the circled-series editor from the series found as the form's tag object and writes each
 * control change straight back to that series, or to its parent chart for the 3-D box. The
 * constructor loads the form and binds the control fields by name. Handlers write only after
 * FormShow has bound a circled series and cleared ChangingControls as its last step. Each
 * automatic-radius box and its up-down drive each other through radius 0. A colour-button click or
 * a visible gradient unchecks transparency, and checking transparency clears the back colour and
 * hides the gradient.
 */
#include "chart/editors/RirCircledEdit.h"

#include "chart/editors/RirEdiGrad.h"

KELVANOR_PUBLISHED(TCircledSeriesEditor)
{
    p.Method("FormShow", &TCircledSeriesEditor::FormShow);
    p.Method("CBCircledClick", &TCircledSeriesEditor::CBCircledClick);
    p.Method("CB3DClick", &TCircledSeriesEditor::CB3DClick);
    p.Method("SERotationChange", &TCircledSeriesEditor::SERotationChange);
    p.Method("SEXRadiusChange", &TCircledSeriesEditor::SEXRadiusChange);
    p.Method("SEYRadiusChange", &TCircledSeriesEditor::SEYRadiusChange);
    p.Method("CBAutoXRClick", &TCircledSeriesEditor::CBAutoXRClick);
    p.Method("CBAutoYRClick", &TCircledSeriesEditor::CBAutoYRClick);
    p.Method("BBackClick", &TCircledSeriesEditor::BBackClick);
    p.Method("CBTranspClick", &TCircledSeriesEditor::CBTranspClick);
    p.Method("BGradientClick", &TCircledSeriesEditor::BGradientClick);
}

TCircledSeriesEditor::TCircledSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    // The FindChild lookups below search the controls this creates, so it comes first.
    LoadFormResource();
    CBCircled = FindChild<TCheckBox>(this, "CBCircled");
    CB3D = FindChild<TCheckBox>(this, "CB3D");
    Label1 = FindChild<TLabel>(this, "Label1");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UDRot = FindChild<TUpDown>(this, "UDRot");
    GroupBox2 = FindChild<TGroupBox>(this, "GroupBox2");
    Label2 = FindChild<TLabel>(this, "Label2");
    Edit2 = FindChild<TEdit>(this, "Edit2");
    UDX = FindChild<TUpDown>(this, "UDX");
    CBAutoXR = FindChild<TCheckBox>(this, "CBAutoXR");
    Label3 = FindChild<TLabel>(this, "Label3");
    Edit3 = FindChild<TEdit>(this, "Edit3");
    UDY = FindChild<TUpDown>(this, "UDY");
    CBAutoYR = FindChild<TCheckBox>(this, "CBAutoYR");
    BBack = FindChild<TButtonColor>(this, "BBack");
    CBTransp = FindChild<TCheckBox>(this, "CBTransp");
    BGradient = FindChild<TButton>(this, "BGradient");
    // Without a back colour of its own the circle shows what lies behind it: no swatch.
    BBack->GetColorProc = [this]() -> TColor {
        // clNone is also returned before FormShow binds a series, so the button shows no swatch
        // then.
        return TheSeries && TheSeries->HasBackColor() ? ColorToRGB(TheSeries->CircleBackColor()) : clNone;
    };
}

void TCircledSeriesEditor::FormShow(TObject*)
{
    // Anything that is not a circled series gives null, and with TheSeries null CanWrite blocks
    // every handler that uses it.
    TheSeries = dynamic_cast<TCircledSeries*>(RirTagObject(this));
    if (!TheSeries)
        return;
    // Raised again for a later show, when it is already false, so that changes the filling below
    // may trigger are not written back.
    ChangingControls = true;
    CBCircled->SetChecked(TheSeries->Circled());
    TCustomAxisPanel* chart = TheSeries->ParentChart();
    CB3D->SetChecked(chart && chart->View3D());
    // With no parent chart the 3-D box stays unchecked and cannot be used.
    CB3D->SetEnabled(chart != nullptr);
    // The up-downs show what their ranges allow; the series keeps its own angle and radii until
    // the user changes one.
    UDRot->SetPosition(TheSeries->RotationAngle());
    UDX->SetPosition(TheSeries->CustomXRadius());
    UDY->SetPosition(TheSeries->CustomYRadius());
    // Radius 0 means automatic: a series with X radius 0 shows the box checked, and one with 40
    // shows it clear.
    CBAutoXR->SetChecked(TheSeries->CustomXRadius() == 0);
    CBAutoYR->SetChecked(TheSeries->CustomYRadius() == 0);
    CBTransp->SetChecked(!TheSeries->HasBackColor());
    CBTransp->SetEnabled(!CBTransp->Checked());
    BBack->LinkProperty(TheSeries, "CircleBackColor");
    ChangingControls = false;
}

void TCircledSeriesEditor::CBCircledClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetCircled(CBCircled->Checked());
}

void TCircledSeriesEditor::CB3DClick(TObject*)
{
    if (CanWrite() && TheSeries->ParentChart())
        TheSeries->ParentChart()->SetView3D(CB3D->Checked());
}

void TCircledSeriesEditor::SERotationChange(TObject*)
{
    if (CanWrite())
        TheSeries->SetRotationAngle(UDRot->Position());
}

void TCircledSeriesEditor::SEXRadiusChange(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetCustomXRadius(UDX->Position());
    // Keeps the box in step: 0 checks it and 25 clears it. If the box's own handler runs, it finds
    // the position already matching and writes nothing.
    CBAutoXR->SetChecked(UDX->Position() == 0);
}

void TCircledSeriesEditor::SEYRadiusChange(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetCustomYRadius(UDY->Position());
    CBAutoYR->SetChecked(UDY->Position() == 0);
}

void TCircledSeriesEditor::CBAutoXRClick(TObject*)
{
    // Automatic is radius 0; putting 0 into the field writes it.
    if (CanWrite() && CBAutoXR->Checked() && UDX->Position() != 0)
        UDX->SetPosition(0);
}

// Unchecking either box changes nothing: the radius stays 0 until its up-down is moved.
void TCircledSeriesEditor::CBAutoYRClick(TObject*)
{
    if (CanWrite() && CBAutoYR->Checked() && UDY->Position() != 0)
        UDY->SetPosition(0);
}

void TCircledSeriesEditor::BBackClick(TObject*)
{
    // A colour was chosen: the circle is no longer transparent.
    ChangingControls = true;
    // The raised flag stops CBTranspClick from writing while the box is unchecked here, since
    // BBackClick does not check CanWrite.
    CBTransp->SetChecked(false);
    ChangingControls = false;
    CBTransp->SetEnabled(true);
}

void TCircledSeriesEditor::CBTranspClick(TObject*)
{
    if (!CanWrite())
        return;
    if (CBTransp->Checked()) {
        // Transparent means a clDefault back colour with the gradient hidden. The repaint lets
        // GetColorProc update the swatch.
        TheSeries->SetCircleBackColor(clDefault);
        TheSeries->CircleGradient()->SetVisible(false);
        BBack->Repaint();
    }
    // Transparency is undone by choosing a colour or a gradient, not by clearing the box.
    CBTransp->SetEnabled(!CBTransp->Checked());
}

void TCircledSeriesEditor::BGradientClick(TObject*)
{
    if (!TheSeries)
        return;
    // Only a gradient left visible after the dialog counts as ending transparency; it is handled
    // like a colour click.
    EditRirGradient(this, TheSeries->CircleGradient());
    if (TheSeries->CircleGradient()->Visible())
        BBackClick(BGradient);
}

void InitializeRirCircledEdit()
{
    RegisterClass(TCircledSeriesEditor::StaticClass());
}

void FinalizeRirCircledEdit()
{
    UnRegisterClass(TCircledSeriesEditor::StaticClass());
}
