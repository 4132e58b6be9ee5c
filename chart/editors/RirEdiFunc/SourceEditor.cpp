/*
 * Base page for choosing a series' data source. FormShow takes the series from the form's tag
 * object and disables Apply. AddComponentDataSource fills a list with candidate components, and
 * CheckReplaceSource swaps the series' source. The Apply button's enabled state marks unapplied
 * changes: BApplyClick clears it when ApplyChanges succeeds, and FormCloseQuery asks before
 * closing while it is still set. The handlers are published by name so the form resource can bind
 * them.
 */
#include "chart/editors/RirEdiFunc.h"

#include "chart/engine/RirConst.h"
#include "platform/forms/Dialogs.h"

KELVANOR_PUBLISHED(TBaseSourceEditor)
{
    p.Method("FormShow", &TBaseSourceEditor::FormShow);
    p.Method("FormCloseQuery", &TBaseSourceEditor::FormCloseQuery);
    p.Method("BApplyClick", &TBaseSourceEditor::BApplyClick);
}

TBaseSourceEditor::TBaseSourceEditor(TComponent* Owner)
    : TBaseSourceEditor(Owner, true)
{
}

// LoadResource false skips both the resource load and the binding of the control fields.
TBaseSourceEditor::TBaseSourceEditor(TComponent* Owner, bool LoadResource)
    : TForm(Owner)
{
    if (LoadResource) {
        LoadFormResource();
        BindControls();
    }
}

void TBaseSourceEditor::BindControls()
{
    Pan = FindChild<TPanel>(this, "Pan");
    LLabel = FindChild<TLabel>(this, "LLabel");
    CBSources = FindChild<TComboFlat>(this, "CBSources");
    BApply = FindChild<TButton>(this, "BApply");
    SetAlign(alClient);
    SetBorderIcons(TBorderIcons {biSystemMenu});
}

bool TBaseSourceEditor::IsValid(TComponent*)
{
    // Rejects every component, so AddComponentDataSource adds nothing while IsValid gives false.
    return false;
}

void TBaseSourceEditor::AddComponentDataSource(TComponent* AComponent, TStrings* AItems, bool AddCurrent)
{
    // Skips a null component, a page with no series, and a component already in the list, so
    // repeated calls list each candidate once.
    if (!AComponent || !TheSeries || AItems->IndexOfObject(AComponent) != -1)
        return;
    TDataSourcesList* sources = TheSeries->DataSources();
    // Unless AddCurrent is set, a component that already feeds the series is left out.
    if (!AddCurrent && sources->IndexOf(AComponent) != -1)
        return;
    TCustomAxisPanel* chart = TheSeries->ParentChart();
    if (!IsValid(AComponent) || !chart || !chart->IsValidDataSource(TheSeries, AComponent))
        return;
    AnsiString text;
    if (auto* series = dynamic_cast<TChartSeries*>(AComponent))
        text = SeriesTitleOrName(series);
    else
        text = AComponent->Name();
    TComponent* owner = AComponent->Owner();
    // A component owned outside the series' owner gets its owner's name as a prefix: a component
    // C1 owned by Form2 is listed as Form2.C1. An owner with an empty name adds no prefix.
    if (owner && owner != TheSeries->Owner() && !owner->Name().IsEmpty())
        text = owner->Name() + "." + text;
    AItems->AddObject(text, AComponent);
}

void TBaseSourceEditor::CheckReplaceSource(TRirSeriesSource* NewSource)
{
    // Nothing is done without a series or when NewSource is already its source; this also keeps
    // the current source from being deleted below.
    if (!TheSeries || TheSeries->GetDataSource() == NewSource)
        return;
    if (auto* old = dynamic_cast<TRirSeriesSource*>(TheSeries->GetDataSource()))
        if (old->Owner() == TheSeries) {
            TheSeries->RemoveDataSource(old);
            delete old;
        }
    // The source is cleared even when NewSource is null, which leaves the series with no source.
    TheSeries->SetDataSource(nullptr);
    if (NewSource) {
        // A source not yet bound to a series is bound to this one before it is attached.
        if (!NewSource->Series())
            NewSource->SetSeries(TheSeries);
        TheSeries->SetDataSource(NewSource);
    }
}

void TBaseSourceEditor::FormShow(TObject*)
{
    // Any other kind of tag object gives null, which the other methods treat as no series.
    TheSeries = dynamic_cast<TChartSeries*>(RirTagObject(this));
    // A freshly shown page has nothing to apply.
    BApply->SetEnabled(false);
}

void TBaseSourceEditor::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = true;
    // Apply disabled means nothing is pending, so the page closes without asking.
    if (!BApply->Enabled())
        return;
    switch (MessageDlg(RirMsg_SureToApply, mtConfirmation, TMsgDlgButtons {mbYes, mbNo, mbCancel})) {
    case mrYes:
        // A failed apply is shown like any handler's error; the page stays open to correct it.
        try {
            BApplyClick(BApply);
        } catch (const Exception& e) {
            if (Application)
                Application->ShowException(e);
        }
        // The page closes only when the apply succeeded and cleared the button.
        CanClose = !BApply->Enabled();
        break;
    // No drops the pending marker and lets the page close.
    case mrNo: BApply->SetEnabled(false); break;
    // Cancel, or closing the dialog, keeps the page open.
    default: CanClose = false;
    }
}

void TBaseSourceEditor::BApplyClick(TObject*)
{
    // Apply stays enabled when ApplyChanges reports failure, so FormCloseQuery keeps asking.
    if (ApplyChanges())
        BApply->SetEnabled(false);
}
