/*
 * Fills the Marks tab from the selected series' marks and writes control changes back to the
 * marks, their callout and their symbol. On the first fill it embeds two shape editors into the
 * marks page control, one for the marks and one for the symbol, and asks to be notified when
 * either is freed. While filling, the callout and the symbol are only read; the callout handlers
 * reach the callout through GetCallout, and the symbol is reached through GetSymbol only once its
 * tab is active. The symbol editor carries a visibility box that MarkSymbolsForm adds and
 * SymbolVisibleBox finds again by name.
 */
#include "chart/editors/RirEdiSeri.h"

#include "chart/editors/RirPoEdi.h"

namespace {
// The styles for which CBMultiLine is enabled; every other style disables it.
bool MultiLineStyle(TSeriesMarksStyle Style)
{
    switch (Style) {
    case smsLabelPercent:
    case smsLabelValue:
    case smsPercentTotal:
    case smsLabelPercentTotal:
    case smsXY: return true;
    default: return false;
    }
}

// Every series of the chart shows its marks.
bool AllMarksVisible(TCustomAxisPanel* Chart)
{
    // No chart counts as not all visible, while a chart without any series counts as all visible.
    if (!Chart)
        return false;
    for (int i = 0; i < Chart->SeriesCount(); ++i)
        if (!Chart->GetSeries(i)->Marks()->Visible())
            return false;
    return true;
}

// The "&Visible" box the symbol's frame editor carries.
TCheckBox* SymbolVisibleBox(TFormRirShape* Form)
{
    // Null when the form has no component of that name or that component is no check box.
    return Form ? dynamic_cast<TCheckBox*>(Form->FindComponent("CBSymbolVisible")) : nullptr;
}
} // namespace

TFormRirShape* TFormRirSeries::MarkSymbolsForm(
    TComponent* AOwner, TRirCustomShape* ASymbol, TWinControl* AParent)
{
    // The back colour button is hidden and the new check box takes its place, 4 pixels lower and
    // 17 pixels high. The box starts checked only for an existing, visible symbol, and its clicks
    // go to the form's CBVisibleChecked.
    TFormRirShape* form = TFormRirShape::CreateForm(AOwner, ASymbol, AParent);
    form->BBackColor->Hide();
    // The symbol has no text of its own.
    form->TabText->SetPageControl(nullptr);
    form->TabText->SetParent(nullptr);
    auto* box = new TCheckBox(form);
    box->SetName("CBSymbolVisible");
    box->SetCaption("&Visible");
    box->SetParent(form->BBackColor->Parent());
    box->SetBounds(form->BBackColor->Left(), form->BBackColor->Top() + 4, form->BBackColor->Width(), 17);
    box->SetChecked(ASymbol && ASymbol->Visible());
    box->OnClick = [form](TObject* Sender) { form->CBVisibleChecked(Sender); };
    return form;
}

void TFormRirSeries::BindSymbolForm()
{
    if (!SymbolShapeForm || !TheSeries)
        return;
    // The symbol is made when its tab is first visited: merely looking at the marks adds
    // nothing to the series.
    TSeriesMarksSymbol* symbol = PageControlMarks->ActivePage() == TabSymbol ? TheSeries->Marks()->GetSymbol()
                                                                             : TheSeries->Marks()->Symbol();
    // With no symbol the editor is refreshed with null and disabled.
    SymbolShapeForm->RefreshControls(symbol);
    SymbolShapeForm->SetEnabled(symbol != nullptr);
    if (TCheckBox* box = SymbolVisibleBox(SymbolShapeForm)) {
        // The box's handler is taken off while its state is shown, so showing it writes nothing
        // back, and is put back afterwards.
        auto handler = box->OnClick;
        box->OnClick = nullptr;
        box->SetChecked(symbol && symbol->Visible());
        box->OnClick = handler;
    }
}

// Binding when the symbol tab becomes active is the path through which GetSymbol is called.
void TFormRirSeries::PageControlMarksChange(TObject*)
{
    if (PageControlMarks->ActivePage() == TabSymbol)
        BindSymbolForm();
}

void TFormRirSeries::FillMarks()
{
    if (!TheSeries)
        return;
    TSeriesMarks* marks = TheSeries->Marks();
    // The embedded forms are built once and reused for later series. The active page is remembered
    // and set again after insertion, or TabSheet1 when none was active.
    if (!MarksShapeForm) {
        TTabSheet* active = PageControlMarks->ActivePage();
        MarksShapeForm = InsertRirObjectForm(PageControlMarks, nullptr);
        MarksShapeForm->FreeNotification(this);
        // Owned by its tab: the marks' frame editor under the page already carries the form's name.
        SymbolShapeForm = MarkSymbolsForm(TabSymbol, marks->Symbol(), TabSymbol);
        SymbolShapeForm->FreeNotification(this);
        PageControlMarks->SetActivePage(active ? active : TabSheet1);
    }
    // FFilling covers the control updates only, not the RefreshControls calls after it.
    FFilling = true;
    CBMarksVisible->SetChecked(marks->Visible());
    CBAllVisible->SetChecked(AllMarksVisible(TheSeries->ParentChart()));
    CBMarkClip->SetChecked(marks->Clip());
    UDMarksAngle->SetPosition(marks->Angle());
    UDEvery->SetPosition(marks->DrawEvery());
    CBMultiLine->SetChecked(marks->MultiLine());
    CBMultiLine->SetEnabled(MultiLineStyle(marks->Style()));
    RGMarkStyle->SetItemIndex(static_cast<int>(marks->Style()));
    if (TMarksCallout* callout = marks->Callout()) {
        BMarkLinCol->LinkPen(callout->Arrow());
        UDArrowsLength->SetPosition(callout->Length());
        UDArrowDist->SetPosition(callout->Distance());
        CBHead->SetItemIndex(static_cast<int>(callout->ArrowHead()));
        UDHeadSize->SetPosition(callout->ArrowHeadSize());
    } else {
        // Shown as a new callout would be; made on the first change.
        TMarksCallout defaults(nullptr);
        BMarkLinCol->LinkPen(nullptr);
        UDArrowsLength->SetPosition(defaults.Length());
        UDArrowDist->SetPosition(defaults.Distance());
        CBHead->SetItemIndex(static_cast<int>(defaults.ArrowHead()));
        UDHeadSize->SetPosition(defaults.ArrowHeadSize());
    }
    FFilling = false;
    // The marks editor is refreshed before the symbol editor is bound.
    MarksShapeForm->RefreshControls(marks);
    BindSymbolForm();
}

void TFormRirSeries::CBMarksVisibleClick(TObject*)
{
    if (!CanModifySeries())
        return;
    TheSeries->Marks()->SetVisible(CBMarksVisible->Checked());
    // The earlier ChangingPage value is saved and restored, so a caller that had it raised keeps
    // it raised.
    const bool changing = ChangingPage;
    ChangingPage = true;
    CBAllVisible->SetChecked(AllMarksVisible(TheSeries->ParentChart()));
    ChangingPage = changing;
}

void TFormRirSeries::CBAllVisibleClick(TObject*)
{
    if (!CanModifySeries())
        return;
    // Applies the box to every series of the chart, this one included, then mirrors it in
    // CBMarksVisible under FFilling.
    const bool visible = CBAllVisible->Checked();
    if (TCustomAxisPanel* chart = TheSeries->ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->GetSeries(i)->Marks()->SetVisible(visible);
    FFilling = true;
    CBMarksVisible->SetChecked(visible);
    FFilling = false;
}

void TFormRirSeries::CBMarkClipClick(TObject*)
{
    if (CanModifySeries())
        TheSeries->Marks()->SetClip(CBMarkClip->Checked());
}

void TFormRirSeries::SEMarksAngleChange(TObject*)
{
    if (CanModifySeries())
        TheSeries->Marks()->SetAngle(UDMarksAngle->Position());
}

void TFormRirSeries::EMarksEveryChange(TObject*)
{
    if (CanModifySeries())
        TheSeries->Marks()->SetDrawEvery(UDEvery->Position());
}

void TFormRirSeries::CBMultiLineClick(TObject*)
{
    if (CanModifySeries())
        TheSeries->Marks()->SetMultiLine(CBMultiLine->Checked());
}

void TFormRirSeries::RGMarkStyleClick(TObject*)
{
    const int row = RGMarkStyle->ItemIndex();
    if (!CanModifySeries() || row < 0)
        return;
    TheSeries->Marks()->SetStyle(static_cast<TSeriesMarksStyle>(row));
    CBMultiLine->SetEnabled(MultiLineStyle(TheSeries->Marks()->Style()));
}

void TFormRirSeries::BMarkLinColClick(TObject*)
{
    // The button also reports a confirmed pen dialog; only without a pen (the series had no
    // callout yet) is there something to do.
    if (!TheSeries || BMarkLinCol->GetPen())
        return;
    // GetCallout is called for the callout, its arrow pen is linked to the button, and Click is
    // raised again so the pen dialog opens on that pen.
    BMarkLinCol->LinkPen(TheSeries->Marks()->GetCallout()->Arrow());
    BMarkLinCol->Click();
}

void TFormRirSeries::SEArrowLengthChange(TObject*)
{
    // Like the other callout handlers, this goes through GetCallout, even when the series had no
    // callout when the tab was filled.
    if (CanModifySeries())
        TheSeries->Marks()->GetCallout()->SetLength(UDArrowsLength->Position());
}

void TFormRirSeries::EArrowDistChange(TObject*)
{
    if (CanModifySeries())
        TheSeries->Marks()->GetCallout()->SetDistance(UDArrowDist->Position());
}

void TFormRirSeries::BCalloutPointerClick(TObject*)
{
    if (TheSeries)
        EditSeriesPointer(this, TheSeries->Marks()->GetCallout());
}

void TFormRirSeries::CBHeadChange(TObject*)
{
    // The head row is cast to TArrowHeadStyle by index, matching how FillMarks selects the row.
    const int row = CBHead->ItemIndex();
    if (CanModifySeries() && row >= 0)
        TheSeries->Marks()->GetCallout()->SetArrowHead(static_cast<TArrowHeadStyle>(row));
}

void TFormRirSeries::Edit1Change(TObject*)
{
    if (CanModifySeries())
        TheSeries->Marks()->GetCallout()->SetArrowHeadSize(UDHeadSize->Position());
}
