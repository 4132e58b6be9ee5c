// The Title, Labels, Ticks, Minor and Position tabs.

#include "chart/editors/RirEdiAxis.h"

#include "chart/editors/RirEdiAxis/AxisPageImpl.h"
#include "chart/editors/RirFormatting.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirConst.h"

namespace {

// Formats are compared as typed: "mm" (month) and "MM" read the same, but the list shows what the
// axis holds.
void AddOnce(TStrings* Items, const AnsiString& S)
{
    // Linear scan with exact string equality, so the list keeps first-added order and holds no
    // duplicates.
    for (int i = 0; i < Items->Count(); ++i)
        if (Items->Get(i) == S)
            return;
    Items->Add(S);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Title

void TFormRirAxis::FillTitle()
{
    TChartAxisTitle* title = TheAxis->Title();
    ETitle->SetText(title->Caption());
    UDTitleAngle->SetPosition(title->Angle());
    UDTitleSize->SetPosition(TheAxis->TitleSize());
    CBTitleVisible->SetChecked(title->Visible());
    // The font editor is null until FormCreate has made it, and then the font part is skipped.
    if (TitleFontEditor)
        TitleFontEditor->RefreshControls(title->Font());
}

void TFormRirAxis::ETitleChange(TObject*)
{
    // Uses CanClick: unlike the number handlers, it writes even while ChangingPage is set. Only a
    // null axis or an active FFilling count stops it.
    if (CanClick())
        TheAxis->Title()->SetCaption(ETitle->Text());
}

void TFormRirAxis::SETitleAngleChange(TObject*)
{
    // Uses CanWrite, so nothing is written during ChangingPage or a fill.
    if (CanWrite())
        TheAxis->Title()->SetAngle(UDTitleAngle->Position());
}

void TFormRirAxis::SETitleSizeChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetTitleSize(UDTitleSize->Position());
}

void TFormRirAxis::CBTitleVisibleClick(TObject*)
{
    if (CanClick())
        TheAxis->Title()->SetVisible(CBTitleVisible->Checked());
}

// ---------------------------------------------------------------------------------------------------
// Labels

void TFormRirAxis::FillLabels()
{
    CBLabels->SetChecked(TheAxis->Labels());
    // The combo rows follow the TAxisLabelStyle order; RGLabelStyleClick turns a row back into the
    // style.
    CBLabelStyle->SetItemIndex(TheAxis->LabelStyle());
    CBOnAxis->SetChecked(TheAxis->LabelsOnAxis());
    CBRoundFirst->SetChecked(TheAxis->RoundFirstLabel());
    UDLabelsAngle->SetPosition(TheAxis->LabelsAngle());
    UDSepar->SetPosition(TheAxis->LabelsSeparation());
    UDLabelsSize->SetPosition(TheAxis->LabelsSize());
    CBMultiline->SetChecked(TheAxis->LabelsMultiLine());
    CBExpo->SetChecked(TheAxis->LabelsExponent());
    CBAlternate->SetChecked(TheAxis->LabelsAlternate());

    TStrings* items = CBFormat->Items();
    items->BeginUpdate();
    items->Clear();
    AnsiString current;
    if (TheAxis->IsDateTime()) {
        // Spans below 1 get time formats, the rest date formats. Example: minimum 10.25 and
        // maximum 10.75 give 0.5, so the time list is used.
        const double span = TheAxis->Maximum() - TheAxis->Minimum();
        if (span < 1) {
            for (const AnsiString& f :
                {FormatSettings.ShortTimeFormat.ToString(), FormatSettings.LongTimeFormat.ToString(),
                    AnsiString("hh:nn"), AnsiString("hh:nn:ss"), AnsiString("hh:nn:ss.zzz")})
                AddOnce(items, f);
        } else {
            for (const AnsiString& f :
                {FormatSettings.ShortDateFormat.ToString(), FormatSettings.LongDateFormat.ToString(),
                    AnsiString("yyyy-mm-dd"), AnsiString("mm-dd-yyyy"), AnsiString("dd-mm-yyyy"),
                    AnsiString("ddd"), AnsiString("dddd"), AnsiString("mmm"), AnsiString("mmmm")})
                AddOnce(items, f);
        }
        LabelAxisFormat->SetCaption(RirMsg_DateTimeFormat);
        current = TheAxis->DateTimeFormat();
        // An axis with no format shows the default for its span, and this default is not stored.
        if (current.IsEmpty())
            current = DateTimeDefaultFormat(span);
    } else {
        AddDefaultValueFormats(items);
        LabelAxisFormat->SetCaption(RirMsg_ValuesFormat);
        // Shown and stored in the stored notation: with the program's separators the shown notation
        // could not be turned back.
        current = TheAxis->AxisValuesFormat();
        if (current.IsEmpty())
            current = RirMsg_DefValueFormat;
    }
    // Added last so the combo can show the current format even when it is not one of the presets.
    AddOnce(items, current);
    items->EndUpdate();
    CBFormat->SetText(current);
    if (LabelsFontEditor)
        LabelsFontEditor->RefreshControls(TheAxis->LabelsFont());
}

void TFormRirAxis::CBLabelsClick(TObject*)
{
    if (CanClick())
        TheAxis->SetLabels(CBLabels->Checked());
}

void TFormRirAxis::CBMultilineClick(TObject*)
{
    if (CanClick())
        TheAxis->SetLabelsMultiLine(CBMultiline->Checked());
}

void TFormRirAxis::CBOnAxisClick(TObject*)
{
    if (CanClick())
        TheAxis->SetLabelsOnAxis(CBOnAxis->Checked());
}

void TFormRirAxis::CBRoundFirstClick(TObject*)
{
    if (CanClick())
        TheAxis->SetRoundFirstLabel(CBRoundFirst->Checked());
}

void TFormRirAxis::CBAlternateClick(TObject*)
{
    if (CanClick())
        TheAxis->SetLabelsAlternate(CBAlternate->Checked());
}

void TFormRirAxis::CBExpoClick(TObject*)
{
    if (CanClick())
        TheAxis->SetLabelsExponent(CBExpo->Checked());
}

void TFormRirAxis::CBLabelAlignClick(TObject*)
{
    // Checked maps to alDefault and unchecked to alOpposite.
    if (CanClick())
        TheAxis->SetLabelsAlign(CBLabelAlign->Checked() ? alDefault : alOpposite);
}

void TFormRirAxis::SELabelsSizeChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetLabelsSize(UDLabelsSize->Position());
}

void TFormRirAxis::SELabelsAngleChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetLabelsAngle(UDLabelsAngle->Position());
}

void TFormRirAxis::SESeparChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetLabelsSeparation(UDSepar->Position());
}

void TFormRirAxis::RGLabelStyleClick(TObject*)
{
    const int row = CBLabelStyle->ItemIndex();
    // No selection (-1) or a row outside talAuto..talText is ignored.
    if (CanClick() && row >= talAuto && row <= talText)
        TheAxis->SetLabelStyle(static_cast<TAxisLabelStyle>(row));
}

void TFormRirAxis::CBFormatChange(TObject*)
{
    if (!CanClick())
        return;
    // The text goes to the date-time format or the values format, depending on the axis kind at
    // the moment of the change.
    if (TheAxis->IsDateTime())
        TheAxis->SetDateTimeFormat(CBFormat->Text());
    else
        TheAxis->SetAxisValuesFormat(CBFormat->Text());
}

void TFormRirAxis::Button1Click(TObject*)
{
    if (!TheAxis)
        return;
    const AnsiString shown = CBFormat->Text();
    const AnsiString chosen = TFormatEditor::Change(this, shown, TheAxis->IsDateTime());
    // The list shows a default format for an axis that has none: only a new choice is written.
    if (!TheAxis || chosen == shown)
        return;
    {
        // The Filling guard marks this block as a page fill, so a change event from SetText writes
        // nothing. The one write is the CBFormatChange call after the block.
        AxisPage::Filling fill(FFilling);
        CBFormat->SetText(chosen);
    }
    CBFormatChange(this);
}

// ---------------------------------------------------------------------------------------------------
// Ticks and Minor

void TFormRirAxis::FillTicks()
{
    UDAxisTickLength->SetPosition(TheAxis->TickLength());
    UDInnerTicksLength->SetPosition(TheAxis->TickInnerLength());
    CBTickOnLabels->SetChecked(TheAxis->TickOnLabelsOnly());
    CBGridCentered->SetChecked(TheAxis->GridCentered());
    // The grid's depth is passed through AxisPage::Whole before it goes into the up-down.
    UDGridZ->SetPosition(AxisPage::Whole(TheAxis->Grid()->ZPosition()));
}

void TFormRirAxis::SEAxisTickLengthChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetTickLength(UDAxisTickLength->Position());
}

void TFormRirAxis::SEInnerTicksLengthChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetTickInnerLength(UDInnerTicksLength->Position());
}

void TFormRirAxis::CBTickOnLabelsClick(TObject*)
{
    if (CanClick())
        TheAxis->SetTickOnLabelsOnly(CBTickOnLabels->Checked());
}

void TFormRirAxis::CBGridCenteredClick(TObject*)
{
    if (CanClick())
        TheAxis->SetGridCentered(CBGridCentered->Checked());
}

void TFormRirAxis::Edit2Change(TObject*)
{
    // Writes the grid depth from the up-down's position, not from the edit's text.
    if (CanWrite())
        TheAxis->Grid()->SetZ(UDGridZ->Position());
}

void TFormRirAxis::SEAxisMinorTickLenChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetMinorTickLength(UDAxisMinorTickLen->Position());
}

void TFormRirAxis::SEMinorCountChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetMinorTickCount(UDMinorCount->Position());
}

// ---------------------------------------------------------------------------------------------------
// Position

void TFormRirAxis::FillPosition()
{
    UDPos->SetPosition(AxisPage::Whole(TheAxis->PositionPercent()));
    UDStart->SetPosition(AxisPage::Whole(TheAxis->StartPosition()));
    UDEnd->SetPosition(AxisPage::Whole(TheAxis->EndPosition()));
    UDZ->SetPosition(AxisPage::Whole(TheAxis->ZPosition()));
    CBPosUnits->SetItemIndex(TheAxis->PositionUnits());
    // Other side and horizontal can be changed only for custom axes; the standard axes just show
    // them.
    const bool custom = TheAxis->IsCustom();
    CBOtherSide->SetChecked(TheAxis->OtherSide());
    CBOtherSide->SetEnabled(custom);
    CBHorizAxis->SetChecked(TheAxis->Horizontal());
    CBHorizAxis->SetEnabled(custom);
}

void TFormRirAxis::EPosChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetPositionPercent(UDPos->Position());
}

void TFormRirAxis::EStartChange(TObject*)
{
    if (!CanWrite())
        return;
    const int start = UDStart->Position();
    // Start must stay below end. Example: with end 100, a start of 40 is written, but 100 is
    // refused and the up-down is put back to the axis's start under Filling, so the reset writes
    // nothing.
    if (start < TheAxis->EndPosition())
        TheAxis->SetStartPosition(start);
    else {
        AxisPage::Filling fill(FFilling);
        UDStart->SetPosition(AxisPage::Whole(TheAxis->StartPosition()));
    }
}

void TFormRirAxis::EEndChange(TObject*)
{
    if (!CanWrite())
        return;
    const int end = UDEnd->Position();
    // The mirror of EStartChange: an end at or below the axis's start is refused, and the up-down
    // shows the stored end again.
    if (end > TheAxis->StartPosition())
        TheAxis->SetEndPosition(end);
    else {
        AxisPage::Filling fill(FFilling);
        UDEnd->SetPosition(AxisPage::Whole(TheAxis->EndPosition()));
    }
}

void TFormRirAxis::Edit1Change(TObject*)
{
    if (CanWrite())
        TheAxis->SetZPosition(UDZ->Position());
}

void TFormRirAxis::CBPosUnitsChange(TObject*)
{
    const int row = CBPosUnits->ItemIndex();
    // Only percent or pixels are written; any other row, including none, is ignored.
    if (CanWrite() && (row == muPercent || row == muPixels))
        TheAxis->SetPositionUnits(static_cast<TRirUnits>(row));
}

void TFormRirAxis::CBOtherSideClick(TObject*)
{
    if (CanClick())
        TheAxis->SetOtherSide(CBOtherSide->Checked());
}

void TFormRirAxis::CBHorizAxisClick(TObject*)
{
    if (!CanClick())
        return;
    TheAxis->SetHorizontal(CBHorizAxis->Checked());
    // Listeners hear of the change after the axis is horizontal or vertical, with the axis as
    // sender.
    OnChangeHorizAxis(TheAxis);
}
