/*
 * Implements the pie series editor form. FormShow takes the series from the form's tag object and
 * copies its settings into the controls while FFilling is set. On the first show, it also inserts
 * a circled-series tab into the series page that owns this form's parent. Afterwards each change
 * handler passes CanWrite and writes one setting straight to the series, so changes apply at once
 * with no undo. Notification clears CircledForm if the page frees that tab first.
 */
#include "chart/editors/RirPieEdit.h"

#include "chart/editors/RirCircledEdit.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiLege.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/engine/RirConst.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

KELVANOR_PUBLISHED(TPieSeriesEditor)
{
    p.Method("FormShow", &TPieSeriesEditor::FormShow);
    p.Method("CBDark3dClick", &TPieSeriesEditor::CBDark3dClick);
    p.Method("SEExpBigChange", &TPieSeriesEditor::SEExpBigChange);
    p.Method("CBPatternsClick", &TPieSeriesEditor::CBPatternsClick);
    p.Method("Edit1Change", &TPieSeriesEditor::Edit1Change);
    p.Method("Edit2Change", &TPieSeriesEditor::Edit2Change);
    p.Method("CBMultipleChange", &TPieSeriesEditor::CBMultipleChange);
    p.Method("CBMarksAutoPositionClick", &TPieSeriesEditor::CBMarksAutoPositionClick);
    p.Method("BShadowClick", &TPieSeriesEditor::BShadowClick);
    p.Method("Button1Click", &TPieSeriesEditor::Button1Click);
    p.Method("CBOtherChange", &TPieSeriesEditor::CBOtherChange);
    p.Method("EOtherValueChange", &TPieSeriesEditor::EOtherValueChange);
    p.Method("EOtherLabelChange", &TPieSeriesEditor::EOtherLabelChange);
    p.Method("Button2Click", &TPieSeriesEditor::Button2Click);
    p.Method("CBColorEachClick", &TPieSeriesEditor::CBColorEachClick);
}

TPieSeriesEditor::TPieSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabOptions = FindChild<TTabSheet>(this, "TabOptions");
    TabGroup = FindChild<TTabSheet>(this, "TabGroup");
    TabColors = FindChild<TTabSheet>(this, "TabColors");
    CBDark3d = FindChild<TCheckBox>(this, "CBDark3d");
    Label1 = FindChild<TLabel>(this, "Label1");
    SEExpBig = FindChild<TEdit>(this, "SEExpBig");
    UDExpBig = FindChild<TUpDown>(this, "UDExpBig");
    CBPatterns = FindChild<TCheckBox>(this, "CBPatterns");
    BPen = FindChild<TButtonPen>(this, "BPen");
    Label2 = FindChild<TLabel>(this, "Label2");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UDAngleSize = FindChild<TUpDown>(this, "UDAngleSize");
    Label3 = FindChild<TLabel>(this, "Label3");
    Edit2 = FindChild<TEdit>(this, "Edit2");
    UpDown1 = FindChild<TUpDown>(this, "UpDown1");
    Label4 = FindChild<TLabel>(this, "Label4");
    CBMultiple = FindChild<TComboFlat>(this, "CBMultiple");
    CBMarksAutoPosition = FindChild<TCheckBox>(this, "CBMarksAutoPosition");
    BShadow = FindChild<TButton>(this, "BShadow");
    Button1 = FindChild<TButton>(this, "Button1");
    Label5 = FindChild<TLabel>(this, "Label5");
    CBOther = FindChild<TComboFlat>(this, "CBOther");
    Label6 = FindChild<TLabel>(this, "Label6");
    EOtherValue = FindChild<TEdit>(this, "EOtherValue");
    Label7 = FindChild<TLabel>(this, "Label7");
    EOtherLabel = FindChild<TEdit>(this, "EOtherLabel");
    Button2 = FindChild<TButton>(this, "Button2");
    CBColorEach = FindChild<TCheckBox>(this, "CBColorEach");
    BColor = FindChild<TButtonColor>(this, "BColor");
    // Combo boxes streamed with their items pass those items to the native list here.
    CBMultiple->ItemsChanged();
    CBOther->ItemsChanged();
    // The button shows the colour the series is drawn in, also while the chart chooses it.
    BColor->GetColorProc
        = [this]() -> TColor { return TheSeries ? ColorToRGB(TheSeries->GetSeriesColor()) : clNone; };
    // The Options tab is the page seen first.
    PageControl1->SetActivePage(TabOptions);
}

void TPieSeriesEditor::FormShow(TObject*)
{
    // The tag object is read at every show. Without a pie series the controls keep their old
    // state, and FFilling keeps its previous value.
    TheSeries = dynamic_cast<TPieSeries*>(RirTagObject(this));
    if (!TheSeries)
        return;
    FFilling = true;
    TCustomAxisPanel* chart = TheSeries->ParentChart();
    CBDark3d->SetChecked(TheSeries->Dark3D());
    // Dark 3-D matters only in a 3-D view; without a chart the box is disabled.
    CBDark3d->SetEnabled(chart && chart->View3D());
    // The up-downs show what their ranges allow; the series keeps its own values until the user
    // changes one.
    UDExpBig->SetPosition(TheSeries->ExplodeBiggest());
    CBPatterns->SetChecked(TheSeries->UsePatterns());
    UDAngleSize->SetPosition(TheSeries->AngleSize());
    UpDown1->SetPosition(TheSeries->DarkPen());
    // The row is the TMultiPie ordinal, in the row order given in the header.
    CBMultiple->SetItemIndex(TheSeries->MultiPie());
    CBMarksAutoPosition->SetChecked(TheSeries->AutoMarkPosition());
    TPieOtherSlice* other = TheSeries->OtherSlice();
    // The row is the other-slice style ordinal: poNone is row 0.
    CBOther->SetItemIndex(other->Style());
    // FloatToStr writes the value in the locale's format, which StrToFloat reads back in
    // EOtherValueChange.
    EOtherValue->SetText(FloatToStr(other->Value()));
    EOtherLabel->SetText(other->Text());
    EnableOther();
    BPen->LinkPen(TheSeries->GetPiePen());
    CBColorEach->SetChecked(TheSeries->ColorEachPoint());
    BColor->LinkProperty(TheSeries, "SeriesColor");
    // With a colour for each point there is no single series colour to choose.
    BColor->SetEnabled(!TheSeries->ColorEachPoint());
    // Inserts the tab only once and only when the form has a parent. A set CircledForm stops a
    // second insertion on later shows.
    if (!CircledForm && Parent())
        if (auto* page = dynamic_cast<TFormRirSeries*>(Parent()->Owner())) {
            CircledForm = page->InsertSeriesForm<TCircledSeriesEditor>(1, RirMsg_GalleryCircled, TheSeries);
            // This makes Notification run when the page frees the circled editor, so CircledForm
            // is not left pointing at a freed form.
            CircledForm->FreeNotification(this);
        }
    // A pie's back colour is not offered.
    if (CircledForm)
        ShowControls(false, {CircledForm->BBack, CircledForm->CBTransp, CircledForm->BGradient});
    // Cleared last, so the handlers fired by the control updates above write nothing back.
    FFilling = false;
}

void TPieSeriesEditor::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == CircledForm)
        CircledForm = nullptr;
}

void TPieSeriesEditor::EnableOther()
{
    // Rows 1 and 2 group slices below a percent or a value, and only those rows need the value and
    // label fields.
    const bool grouping = CBOther->ItemIndex() > poNone;
    for (TControl* control : std::initializer_list<TControl*> {Label6, EOtherValue, Label7, EOtherLabel})
        control->SetEnabled(grouping);
}

void TPieSeriesEditor::CBDark3dClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetDark3D(CBDark3d->Checked());
}

void TPieSeriesEditor::SEExpBigChange(TObject*)
{
    if (CanWrite())
        TheSeries->SetExplodeBiggest(UDExpBig->Position());
}

void TPieSeriesEditor::CBPatternsClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetUsePatterns(CBPatterns->Checked());
}

void TPieSeriesEditor::Edit1Change(TObject*)
{
    if (CanWrite())
        TheSeries->SetAngleSize(UDAngleSize->Position());
}

void TPieSeriesEditor::Edit2Change(TObject*)
{
    if (CanWrite())
        TheSeries->SetDarkPen(UpDown1->Position());
}

void TPieSeriesEditor::CBMultipleChange(TObject*)
{
    const int row = CBMultiple->ItemIndex();
    // Rows outside the enum range, including -1 for no selection, are ignored.
    if (CanWrite() && row >= mpAutomatic && row <= mpDisabled)
        TheSeries->SetMultiPie(static_cast<TMultiPie>(row));
}

void TPieSeriesEditor::CBMarksAutoPositionClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetAutoMarkPosition(CBMarksAutoPosition->Checked());
}

void TPieSeriesEditor::BShadowClick(TObject*)
{
    // These buttons need only a series: the dialogs edit the series' shadow and gradient objects
    // directly.
    if (TheSeries)
        EditRirShadow(this, TheSeries->Shadow());
}

void TPieSeriesEditor::Button1Click(TObject*)
{
    if (TheSeries)
        EditRirGradient(this, TheSeries->CircleGradient(), true, false);
}

void TPieSeriesEditor::CBOtherChange(TObject*)
{
    const int row = CBOther->ItemIndex();
    if (!CanWrite() || row < poNone || row > poBelowValue)
        return;
    TheSeries->OtherSlice()->SetStyle(static_cast<TPieOtherStyle>(row));
    // The value and label fields follow the new style.
    EnableOther();
}

void TPieSeriesEditor::EOtherValueChange(TObject*)
{
    // An empty field is skipped, so clearing the text before typing a new number does not raise.
    if (!CanWrite() || EOtherValue->Text().IsEmpty())
        return;
    // A text that is no number raises here, and the toolkit shows the conversion error.
    TheSeries->OtherSlice()->SetValue(StrToFloat(EOtherValue->Text()));
}

void TPieSeriesEditor::EOtherLabelChange(TObject*)
{
    if (CanWrite())
        TheSeries->OtherSlice()->SetText(EOtherLabel->Text());
}

void TPieSeriesEditor::Button2Click(TObject*)
{
    if (!TheSeries)
        return;
    TChartLegend* legend = TheSeries->OtherSlice()->GetLegend();
    // The legend editor works on the other slice's legend and is freed when this function returns.
    std::unique_ptr<TFormRirLegend> editor(RirCreateForm<TFormRirLegend>(this));
    editor->SetLegend(legend);
    editor->ShowModal();
}

void TPieSeriesEditor::CBColorEachClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetColorEachPoint(CBColorEach->Checked());
    // The enabled state is read back from the series rather than from the box.
    BColor->SetEnabled(!TheSeries->ColorEachPoint());
}

void InitializeRirPieEdit()
{
    RegisterClass(TPieSeriesEditor::StaticClass());
}

void FinalizeRirPieEdit()
{
    UnRegisterClass(TPieSeriesEditor::StaticClass());
}
