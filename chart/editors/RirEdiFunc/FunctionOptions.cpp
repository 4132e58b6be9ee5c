/*
 * Provides the option forms that the function page embeds for period-based functions and for the
 * mean. TBaseFunctionEditor loads the function from the form's tag object into the controls when
 * shown and writes them back in FormCloseQuery, which the page runs when it applies.
 * TRirFunctionEditor adds period style, period and alignment, and TAverageFuncEditor adds whether
 * null points count. Control handlers only enable the page's Apply button, and not while FSetting
 * is raised during loading.
 */
#include "chart/editors/RirEdiFunc.h"

#include "chart/editors/RirAxisIncr.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"
#include "chart/series/RirFunci.h"

#include <algorithm>
#include <memory>

KELVANOR_PUBLISHED(TBaseFunctionEditor)
{
    p.Method("FormShow", &TBaseFunctionEditor::FormShow);
    p.Method("FormCloseQuery", &TBaseFunctionEditor::FormCloseQuery);
}

KELVANOR_PUBLISHED(TRirFunctionEditor)
{
    p.Method("CBStyleChange", &TRirFunctionEditor::CBStyleChange);
    p.Method("ENumChange", &TRirFunctionEditor::ENumChange);
    p.Method("CBAlignChange", &TRirFunctionEditor::CBAlignChange);
    p.Method("BChangeClick", &TRirFunctionEditor::BChangeClick);
}

KELVANOR_PUBLISHED(TAverageFuncEditor)
{
    p.Method("CBNullsClick", &TAverageFuncEditor::CBNullsClick);
}

namespace {

// Ends a function update on every way out of the block.
class TFunctionUpdate {
public:
    explicit TFunctionUpdate(TRirFunction* AFunction)
        : FFunction(AFunction)
    {
        FFunction->BeginUpdate();
    }
    ~TFunctionUpdate() { FFunction->EndUpdate(); }
    TFunctionUpdate(const TFunctionUpdate&) = delete;
    TFunctionUpdate& operator=(const TFunctionUpdate&) = delete;

private:
    TRirFunction* FFunction;
};

// CBStyle row indexes shared by SetFunction, ApplyStyle and ApplyFormChanges.
enum { rowAllPoints, rowNumPoints, rowRange };

} // namespace

// ---------------------------------------------------------------------------------------------------
// TBaseFunctionEditor

TBaseFunctionEditor::TBaseFunctionEditor(TComponent* Owner)
    : TBaseFunctionEditor(Owner, true)
{
}

// Descendants pass false and read their own resource, so each form loads a single resource.
TBaseFunctionEditor::TBaseFunctionEditor(TComponent* Owner, bool LoadResource)
    : TForm(Owner)
{
    if (LoadResource)
        LoadFormResource();
    SetAlign(alClient);
}

TRirFuncEditor* TBaseFunctionEditor::OwnerEditor() const
{
    return dynamic_cast<TRirFuncEditor*>(Owner());
}

void TBaseFunctionEditor::EnableApply()
{
    if (TRirFuncEditor* editor = OwnerEditor())
        editor->BApply->SetEnabled(true);
}

// FSetting is lowered on both the normal and the exception path, so a throwing SetFunction does
// not leave the handlers muted.
void TBaseFunctionEditor::FormShow(TObject*)
{
    FSetting = true;
    try {
        TheFunction = dynamic_cast<TRirFunction*>(RirTagObject(this));
        if (TheFunction)
            SetFunction();
    } catch (...) {
        FSetting = false;
        throw;
    }
    FSetting = false;
}

void TBaseFunctionEditor::FormCloseQuery(TObject*, bool& CanClose)
{
    // Without a function yet, one of the page's selected class is created for its series; with no
    // page, no class or no function, nothing is written. A series that lacks a function gets this
    // one, while an existing one keeps its place.
    TRirFuncEditor* editor = OwnerEditor();
    TChartSeries* series = editor ? editor->TheSeries : nullptr;
    if (!TheFunction && series) {
        if (TClass cls = editor->FunctionClass())
            TheFunction = CreateNewRirFunction(series, cls);
    }
    if (TheFunction) {
        {
            // ApplyFormChanges runs inside one function update, which the guard ends even if it
            // throws.
            TFunctionUpdate update(TheFunction);
            ApplyFormChanges();
        }
        if (series && !series->SeriesFunction())
            series->SetFunction(TheFunction);
    }
    CanClose = true;
}

// ---------------------------------------------------------------------------------------------------
// TRirFunctionEditor

TRirFunctionEditor::TRirFunctionEditor(TComponent* Owner)
    : TBaseFunctionEditor(Owner, false)
{
    EnsurePeer();
    ReadFormResource(this, "TRirFunctionEditor");
    BindControls();
}

// Passes false to the base either way, and loads this class's resource only when asked, which
// TAverageFuncEditor does not do.
TRirFunctionEditor::TRirFunctionEditor(TComponent* Owner, bool LoadResource)
    : TBaseFunctionEditor(Owner, false)
{
    if (LoadResource) {
        EnsurePeer();
        ReadFormResource(this, "TRirFunctionEditor");
        BindControls();
    }
}

void TRirFunctionEditor::BindControls()
{
    Label2 = FindChild<TLabel>(this, "Label2");
    CBStyle = FindChild<TComboFlat>(this, "CBStyle");
    Label3 = FindChild<TLabel>(this, "Label3");
    ENum = FindChild<TEdit>(this, "ENum");
    BChange = FindChild<TButton>(this, "BChange");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBAlign = FindChild<TComboFlat>(this, "CBAlign");
    CBStyle->ItemsChanged();
    CBAlign->ItemsChanged();
}

void TRirFunctionEditor::SetFunction()
{
    // Picks the style row from the function. Range style on a non-moving function gives the range
    // row; otherwise a period that rounds to non-zero gives the point-count row, and anything else
    // gives all points. For example, a period of 0.4 rounds to 0 and shows as all points.
    const double period = TheFunction->Period();
    const bool moving = dynamic_cast<TRirMovingFunction*>(TheFunction) != nullptr;
    if (TheFunction->PeriodStyle() == psRange && !moving)
        CBStyle->SetItemIndex(rowRange);
    else if (Round(period) != 0)
        CBStyle->SetItemIndex(rowNumPoints);
    else
        CBStyle->SetItemIndex(rowAllPoints);
    CBAlign->SetItemIndex(TheFunction->PeriodAlign());
    ApplyStyle();
}

// Fills ENum from the period in the form the row needs. For a period of 2.6 the point-count row
// shows 3, and a negative period shows 0. The range row shows the period as it is, and all points
// shows nothing.
void TRirFunctionEditor::ApplyStyle()
{
    const int row = CBStyle->ItemIndex();
    const bool byPeriod = row == rowNumPoints || row == rowRange;
    ENum->SetEnabled(byPeriod);
    BChange->SetEnabled(row == rowRange);
    const double period = TheFunction ? TheFunction->Period() : 0;
    if (row == rowNumPoints)
        ENum->SetText(IntToStr(std::max(0LL, Round(period))));
    else if (row == rowRange)
        ENum->SetText(FloatToStr(period));
    else
        ENum->SetText(AnsiString());
    if (byPeriod && ENum->CanFocus())
        ENum->SetFocus();
    // Apply is enabled for a style change made by the user, not while SetFunction loads the form.
    if (!FSetting)
        EnableApply();
}

void TRirFunctionEditor::CBStyleChange(TObject*)
{
    ApplyStyle();
}

void TRirFunctionEditor::ENumChange(TObject*)
{
    if (!FSetting)
        EnableApply();
}

void TRirFunctionEditor::CBAlignChange(TObject*)
{
    if (!FSetting)
        EnableApply();
}

void TRirFunctionEditor::BChangeClick(TObject*)
{
    // Edits the period as an axis increment, in date-time steps when the series' data source has
    // date-time X values; OK only puts the value into ENum, to be applied with the rest.
    std::unique_ptr<TAxisIncrement> dialog(new TAxisIncrement(this));
    dialog->AfterConstruction();
    TChartSeries* series = TheFunction ? TheFunction->ParentSeries() : nullptr;
    auto* source = series ? dynamic_cast<TChartSeries*>(series->GetDataSource()) : nullptr;
    dialog->IsDateTime = source && source->XValues()->GetDateTime();
    dialog->ExactDateTime = true;
    dialog->Increment = TheFunction ? TheFunction->Period() : 0;
    dialog->IStep = FindDateTimeStep(dialog->Increment);
    dialog->SetCaption(RirMsg_PeriodRange);
    RirTranslateControl(dialog.get());
    if (dialog->ShowModal() == mrOk)
        ENum->SetText(FloatToStr(dialog->Increment));
}

void TRirFunctionEditor::ApplyFormChanges()
{
    // CBAlign rows are taken as alignment values directly; a row outside paFirst..paLast leaves
    // the alignment as it was.
    const int align = CBAlign->ItemIndex();
    if (align >= paFirst && align <= paLast)
        TheFunction->SetPeriodAlign(static_cast<TFunctionPeriodAlign>(align));
    // The all-points row is written as point-count style with period 0, because ENum is then empty
    // and StrToFloatDef falls back to 0. SetFunction reads that back as all points; text that does
    // not parse also gives 0.
    TheFunction->SetPeriodStyle(CBStyle->ItemIndex() == rowRange ? psRange : psNumPoints);
    TheFunction->SetPeriod(StrToFloatDef(ENum->Text(), 0));
}

// ---------------------------------------------------------------------------------------------------
// TAverageFuncEditor

TAverageFuncEditor::TAverageFuncEditor(TComponent* Owner)
    : TRirFunctionEditor(Owner, false)
{
    // Loads its own resource and binds the inherited controls from it before finding CBNulls.
    EnsurePeer();
    ReadFormResource(this, "TAverageFuncEditor");
    BindControls();
    CBNulls = FindChild<TCheckBox>(this, "CBNulls");
}

void TAverageFuncEditor::SetFunction()
{
    TRirFunctionEditor::SetFunction();
    // The null option is read and written only when the function is a TAverageRirFunction.
    if (auto* average = dynamic_cast<TAverageRirFunction*>(TheFunction))
        CBNulls->SetChecked(average->IncludeNulls());
}

void TAverageFuncEditor::ApplyFormChanges()
{
    TRirFunctionEditor::ApplyFormChanges();
    if (auto* average = dynamic_cast<TAverageRirFunction*>(TheFunction))
        average->SetIncludeNulls(CBNulls->Checked());
}

void TAverageFuncEditor::CBNullsClick(TObject*)
{
    if (!FSetting)
        EnableApply();
}
