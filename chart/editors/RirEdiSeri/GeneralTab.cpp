/*
 * Fills the General tab from the selected series and writes each control's change back to that
 * series. FillGeneral raises FFilling while it loads the controls, and single handlers do the same
 * around updates of their own, so those updates are marked as filling rather than user edits. Each
 * axis combo holds three fixed rows followed by the chart's custom axes of its direction, and
 * every custom row carries its axis object, which the change handlers read back. The depth-axis
 * date/time box is shown and used only when the series has a value list bound to a depth axis.
 */
#include "chart/editors/RirEdiSeri.h"

#include "chart/editors/RirFormatting.h"
#include "chart/engine/RirProcs.h"

namespace {
// Rows of CBSort, by order.
constexpr int SortAscending = 0;
constexpr int SortDescending = 1;
constexpr int SortNone = 2;
// Rows before the custom axes in the axis combos.
constexpr int FixedAxisRows = 3;
// Custom axes start at this index of the chart's axis list.
constexpr int FirstCustomAxis = 6;

// Keeps the first FixedAxisRows rows and replaces the rest with one row per custom axis of the
// wanted direction. The caption number is the axis index minus FirstCustomAxis for every axis, so
// with axis 6 vertical and axis 7 horizontal the horizontal combo shows a single row numbered 1.
// With no chart only the fixed rows remain.
void RefillAxisRows(TComboFlat* Combo, TCustomAxisPanel* Chart, bool Horizontal)
{
    TStrings* items = Combo->Items();
    items->BeginUpdate();
    // Rows are removed from the end until only the fixed ones are left.
    while (items->Count() > FixedAxisRows)
        items->Delete(items->Count() - 1);
    if (Chart)
        for (int i = FirstCustomAxis; i < Chart->Axes()->Count(); ++i) {
            TChartAxis* axis = Chart->Axes()->Get(i);
            if (axis->Horizontal() == Horizontal)
                items->AddObject(RirMsg_CustomAxesEditor + " " + IntToStr(i - FirstCustomAxis), axis);
        }
    items->EndUpdate();
}

// The value list bound to the depth axis (or else to the depth-top axis); null without one.
TChartValueList* DepthList(TChartSeries* Series)
{
    TCustomAxisPanel* chart = Series->ParentChart();
    if (!chart)
        return nullptr;
    TChartValueList* list = chart->DepthAxis() ? Series->ValueListOfAxis(chart->DepthAxis()) : nullptr;
    if (!list && chart->DepthTopAxis())
        list = Series->ValueListOfAxis(chart->DepthTopAxis());
    return list;
}
} // namespace

void TFormRirSeries::FillAxes()
{
    TCustomAxisPanel* chart = TheSeries ? TheSeries->ParentChart() : nullptr;
    RefillAxisRows(CBHorizAxis, chart, true);
    RefillAxisRows(CBVertAxis, chart, false);
}

void TFormRirSeries::FillGeneral()
{
    if (!TheSeries) {
        RirFillCursors(CBCursor, crDefault);
        return;
    }
    TChartSeries* s = TheSeries;
    FFilling = true;
    CBShowInLegend->SetChecked(s->ShowInLegend());
    // A depth of -1 is shown as a checked CBDepth box with the up-down at 0; CBDepthClick writes
    // -1 back whenever the box is checked.
    if (s->Depth() == -1) {
        UDDepth->SetPosition(0);
        CBDepth->SetChecked(true);
    } else {
        UDDepth->SetPosition(s->Depth());
        CBDepth->SetChecked(false);
    }

    // Formats are shown and taken in their stored notation: with this system's separators the
    // local notation could not be turned back into the stored one.
    CBFormat->Items()->Clear();
    AddDefaultValueFormats(CBFormat->Items());
    // A format that is not among the defaults is appended, so the IndexOf that follows finds a row
    // for it.
    if (CBFormat->Items()->IndexOf(s->ValueFormat()) < 0)
        CBFormat->Items()->Add(s->ValueFormat());
    CBFormat->SetItemIndex(CBFormat->Items()->IndexOf(s->ValueFormat()));
    CBFormat->SetText(s->ValueFormat());
    EPercentFormat->SetText(s->PercentFormat());

    FillAxes();
    // A custom axis is selected through the object stored in its row, and one missing from the
    // combo gives -1, no selection. Every other axis value is used directly as the row number of
    // the matching fixed row.
    if (s->HorizAxis() == aCustomHorizAxis)
        CBHorizAxis->SetItemIndex(CBHorizAxis->Items()->IndexOfObject(s->CustomHorizAxis()));
    else
        CBHorizAxis->SetItemIndex(static_cast<int>(s->HorizAxis()));
    if (s->VertAxis() == aCustomVertAxis)
        CBVertAxis->SetItemIndex(CBVertAxis->Items()->IndexOfObject(s->CustomVertAxis()));
    else
        CBVertAxis->SetItemIndex(static_cast<int>(s->VertAxis()));
    CBXDateTime->SetChecked(s->XValues()->GetDateTime());
    CBYDateTime->SetChecked(s->YValues()->GetDateTime());
    TChartValueList* depthList = DepthList(s);
    CBZDateTime->SetVisible(depthList != nullptr);
    if (depthList)
        CBZDateTime->SetChecked(depthList->GetDateTime());

    // Any order other than ascending or descending selects the none row.
    switch (s->NotMandatoryValues()->GetOrder()) {
    case loAscending: CBSort->SetItemIndex(SortAscending); break;
    case loDescending: CBSort->SetItemIndex(SortDescending); break;
    default: CBSort->SetItemIndex(SortNone); break;
    }
    // Whether the sort and depth controls are shown depends on the series having at most two value
    // lists.
    ShowControls(s->ValuesList().Count() <= 2, {CBSort, LSort, LDepth, EDepth, UDDepth, CBDepth});
    RirFillCursors(CBCursor, s->Cursor());
    FFilling = false;
}

void TFormRirSeries::CBShowInLegendClick(TObject*)
{
    if (CanModifySeries())
        TheSeries->SetShowInLegend(CBShowInLegend->Checked());
}

void TFormRirSeries::CBCursorChange(TObject*)
{
    if (CanModifySeries())
        TheSeries->SetCursor(RirSetCursor(TheSeries->Cursor(), CBCursor->Text()));
}

// Typing a depth turns the automatic depth off.
void TFormRirSeries::EDepthChange(TObject*)
{
    if (!CanModifySeries())
        return;
    TheSeries->SetDepth(UDDepth->Position());
    // FFilling is raised only around unchecking CBDepth, after the new depth has already been
    // stored.
    FFilling = true;
    CBDepth->SetChecked(false);
    FFilling = false;
}

void TFormRirSeries::CBDepthClick(TObject*)
{
    if (CanModifySeries())
        TheSeries->SetDepth(CBDepth->Checked() ? -1 : UDDepth->Position());
}

void TFormRirSeries::CBFormatChange(TObject*)
{
    if (CanModifySeries())
        TheSeries->SetValueFormat(CBFormat->Text());
}

// Opens the format editor on the combo's text; the series is changed only when the editor returns
// a different text.
void TFormRirSeries::Button1Click(TObject*)
{
    if (!TheSeries)
        return;
    const AnsiString format = TFormatEditor::Change(this, CBFormat->Text(), true);
    if (format != CBFormat->Text()) {
        CBFormat->SetText(format);
        TheSeries->SetValueFormat(format);
    }
}

void TFormRirSeries::EPercentFormatChange(TObject*)
{
    if (CanModifySeries())
        TheSeries->SetPercentFormat(EPercentFormat->Text());
}

void TFormRirSeries::Button2Click(TObject*)
{
    if (!TheSeries)
        return;
    const AnsiString format = TFormatEditor::Change(this, EPercentFormat->Text(), true);
    if (format != EPercentFormat->Text()) {
        // FFilling is raised while the edit takes the new text; the series then receives the
        // format directly.
        FFilling = true;
        EPercentFormat->SetText(format);
        FFilling = false;
        TheSeries->SetPercentFormat(format);
    }
}

void TFormRirSeries::CBHorizAxisChange(TObject*)
{
    // Rows below FixedAxisRows are cast to THorizAxis by index, so row 1 becomes the second
    // enumerator; later rows hand over the axis stored with the row.
    const int row = CBHorizAxis->ItemIndex();
    if (!CanModifySeries() || row < 0)
        return;
    if (row < FixedAxisRows)
        TheSeries->SetHorizAxis(static_cast<THorizAxis>(row));
    else
        TheSeries->SetCustomHorizAxis(dynamic_cast<TChartAxis*>(CBHorizAxis->Items()->Objects(row)));
}

void TFormRirSeries::CBVertAxisChange(TObject*)
{
    const int row = CBVertAxis->ItemIndex();
    if (!CanModifySeries() || row < 0)
        return;
    if (row < FixedAxisRows)
        TheSeries->SetVertAxis(static_cast<TVertAxis>(row));
    else
        TheSeries->SetCustomVertAxis(dynamic_cast<TChartAxis*>(CBVertAxis->Items()->Objects(row)));
}

void TFormRirSeries::CBXDateTimeClick(TObject*)
{
    if (CanModifySeries())
        TheSeries->XValues()->SetDateTime(CBXDateTime->Checked());
}

void TFormRirSeries::CBYDateTimeClick(TObject*)
{
    if (CanModifySeries())
        TheSeries->YValues()->SetDateTime(CBYDateTime->Checked());
}

void TFormRirSeries::CBZDateTimeClick(TObject*)
{
    if (!CanModifySeries())
        return;
    // Does nothing when the series has no depth value list, the same case in which FillGeneral
    // hides the box.
    if (TChartValueList* list = DepthList(TheSeries))
        list->SetDateTime(CBZDateTime->Checked());
}

void TFormRirSeries::CBSortChange(TObject*)
{
    const int row = CBSort->ItemIndex();
    if (!CanModifySeries() || row < 0)
        return;
    // The mandatory values lose any ordering first. The none row then only clears the other list's
    // order and neither sorts nor repaints; the other rows set the order, sort the list and
    // repaint.
    TheSeries->MandatoryValues()->SetOrder(loNone);
    TChartValueList* list = TheSeries->NotMandatoryValues();
    if (row == SortNone) {
        list->SetOrder(loNone);
        return;
    }
    list->SetOrder(row == SortAscending ? loAscending : loDescending);
    list->Sort();
    TheSeries->Repaint();
}
