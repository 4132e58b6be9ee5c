/*
 * Binds the bar-series placement form to its series. The constructor finds the controls by name,
 * and FormShow takes the series from the form's tag object and loads its multi-bar mode, stack
 * group and origin into those controls. Each change handler then writes one control's value back
 * to the series. ChangingControls stays true until FormShow has filled the controls, so handlers
 * triggered while filling write nothing. Without a bar series as tag object, every handler stays
 * idle.
 */
#include "chart/editors/RirStackBarEdit.h"

#include "platform/rtl/SysUtils.h"

// Publishes the five handlers under their own names so they can be looked up by name.
KELVANOR_PUBLISHED(TStackBarSeriesEditor)
{
    p.Method("FormShow", &TStackBarSeriesEditor::FormShow);
    p.Method("RGMultiBarClick", &TStackBarSeriesEditor::RGMultiBarClick);
    p.Method("EGroupChange", &TStackBarSeriesEditor::EGroupChange);
    p.Method("CBYOriginClick", &TStackBarSeriesEditor::CBYOriginClick);
    p.Method("EYOriginChange", &TStackBarSeriesEditor::EYOriginChange);
}

TStackBarSeriesEditor::TStackBarSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    // The resource must be loaded first, since the lookups below find the controls it creates by
    // name.
    LoadFormResource();
    SetAlign(alClient);
    RGMultiBar = FindChild<TRadioGroup>(this, "RGMultiBar");
    Label1 = FindChild<TLabel>(this, "Label1");
    EGroup = FindChild<TEdit>(this, "EGroup");
    UDGroup = FindChild<TUpDown>(this, "UDGroup");
    CBYOrigin = FindChild<TCheckBox>(this, "CBYOrigin");
    EYOrigin = FindChild<TEdit>(this, "EYOrigin");
}

void TStackBarSeriesEditor::FormShow(TObject*)
{
    // Fetched anew on every show; a tag object that is not a bar series leaves TheSeries null, and
    // CanWrite then stays false.
    TheSeries = dynamic_cast<TCustomBarSeries*>(RirTagObject(this));
    if (!TheSeries)
        return;
    // Set again so that a second show, after the flag was cleared, also keeps the handlers from
    // writing while the controls are filled.
    ChangingControls = true;
    CBYOrigin->SetChecked(TheSeries->UseYOrigin());
    EYOrigin->SetText(FloatToStr(TheSeries->YOrigin()));
    EYOrigin->SetEnabled(TheSeries->UseYOrigin());
    // The radio rows follow the TMultiBar order, so the enum value serves directly as the row
    // index.
    RGMultiBar->SetItemIndex(TheSeries->MultiBar());
    // EnableGroup comes after the mode row is set, because it reads that row.
    UDGroup->SetPosition(TheSeries->StackGroup());
    EnableGroup();
    ChangingControls = false;
}

void TStackBarSeriesEditor::EnableGroup()
{
    const int row = RGMultiBar->ItemIndex();
    // Example: row mbStacked or mbStacked100 enables the up-down and its edit; every other row
    // disables both.
    UDGroup->SetEnabled(row == mbStacked || row == mbStacked100);
    EGroup->SetEnabled(UDGroup->Enabled());
}

void TStackBarSeriesEditor::RGMultiBarClick(TObject*)
{
    const int row = RGMultiBar->ItemIndex();
    // A row outside mbNone..mbSelfStack, such as when no row is selected, is never cast to
    // TMultiBar.
    if (!CanWrite() || row < mbNone || row > mbSelfStack)
        return;
    TheSeries->SetMultiBar(static_cast<TMultiBar>(row));
    EnableGroup();
}

void TStackBarSeriesEditor::EGroupChange(TObject*)
{
    // The group is taken from the up-down's position, not parsed from the edit's text.
    if (CanWrite())
        TheSeries->SetStackGroup(UDGroup->Position());
}

void TStackBarSeriesEditor::CBYOriginClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetUseYOrigin(CBYOrigin->Checked());
    // The origin edit is editable only while the series uses its origin; focus moves to it when it
    // becomes enabled.
    EYOrigin->SetEnabled(CBYOrigin->Checked());
    if (EYOrigin->Enabled())
        EYOrigin->SetFocus();
}

void TStackBarSeriesEditor::EYOriginChange(TObject*)
{
    double value = 0;
    // A text that is no number (yet) keeps the origin the series has.
    if (CanWrite() && TryStrToFloat(EYOrigin->Text().Trim(), value))
        TheSeries->SetYOrigin(value);
}

void InitializeRirStackBarEdit()
{
    // Pairs with the UnRegisterClass in FinalizeRirStackBarEdit.
    RegisterClass(TStackBarSeriesEditor::StaticClass());
}

void FinalizeRirStackBarEdit()
{
    UnRegisterClass(TStackBarSeriesEditor::StaticClass());
}
