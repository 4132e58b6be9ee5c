/*
 * Edits the start X, step and number of points of a TCustomRirFunction. FormShow takes the
 * function from the form's tag object and fills the three edits under FSetting, so EditChange does
 * not enable the function page's Apply button for the form's own writes. FormCloseQuery is the
 * apply step: it parses the texts, then updates the function shown, the series' custom function,
 * or a newly made one.
 */
#include "chart/editors/RirEdiFunc.h"

#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"
#include "chart/series/RirFunci.h"

KELVANOR_PUBLISHED(TCustomFunctionEditor)
{
    p.Method("FormShow", &TCustomFunctionEditor::FormShow);
    p.Method("FormCloseQuery", &TCustomFunctionEditor::FormCloseQuery);
    p.Method("EditChange", &TCustomFunctionEditor::EditChange);
}

TCustomFunctionEditor::TCustomFunctionEditor(TComponent* Owner)
    : TForm(Owner)
{
    // FSetting is raised around loading the resource, so edit changes fired by the load do not
    // enable Apply.
    FSetting = true;
    LoadFormResource();
    Label1 = FindChild<TLabel>(this, "Label1");
    EStart = FindChild<TEdit>(this, "EStart");
    Label2 = FindChild<TLabel>(this, "Label2");
    EStep = FindChild<TEdit>(this, "EStep");
    Label3 = FindChild<TLabel>(this, "Label3");
    ENum = FindChild<TEdit>(this, "ENum");
    SetAlign(alClient);
    FSetting = false;
}

void TCustomFunctionEditor::FormShow(TObject*)
{
    // A tag object that is not a TCustomRirFunction leaves TheFunction null and the edits as
    // loaded.
    TheFunction = dynamic_cast<TCustomRirFunction*>(RirTagObject(this));
    if (!TheFunction)
        return;
    FSetting = true;
    EStart->SetText(FloatToStr(TheFunction->StartX));
    EStep->SetText(FloatToStr(TheFunction->Period()));
    ENum->SetText(IntToStr(TheFunction->NumPoints));
    FSetting = false;
}

void TCustomFunctionEditor::EditChange(TObject*)
{
    if (FSetting)
        return;
    if (auto* editor = dynamic_cast<TRirFuncEditor*>(Owner()))
        editor->BApply->SetEnabled(true);
}

void TCustomFunctionEditor::FormCloseQuery(TObject*, bool& CanClose)
{
    // All three texts first: a wrong one stops the apply before any function exists or changes.
    const double start = StrToFloat(EStart->Text());
    const double step = StrToFloat(EStep->Text());
    const int count = StrToInt(ENum->Text());
    // The step goes through the function's own check, but before a new function is made.
    if (!(step >= 0))
        throw ChartException(RirMsg_FunctionPeriod);

    // The function to update is, in order, the one shown, the series' current function when it is
    // a custom one, or a new one made below.
    auto* editor = dynamic_cast<TRirFuncEditor*>(Owner());
    TChartSeries* series = editor ? editor->TheSeries : nullptr;
    TCustomRirFunction* function = TheFunction;
    if (!function && series)
        function = dynamic_cast<TCustomRirFunction*>(series->SeriesFunction());
    if (!function && !series) {
        // Nothing to compute for: the texts were only checked.
        CanClose = true;
        return;
    }
    if (!function) {
        // A new function is owned by the series' owner and, when there is an owner, gets a name
        // that is unique within it.
        TComponent* owner = series->Owner();
        function = new TCustomRirFunction(owner);
        if (owner)
            function->SetName(RirGetUniqueName(owner, "RirFunction"));
    }
    // The three settings are written between BeginUpdate and EndUpdate so that they land as one
    // change.
    function->BeginUpdate();
    function->SetPeriod(step);
    function->StartX = start;
    function->NumPoints = count;
    function->EndUpdate();
    TheFunction = function;
    // Only a series without a function is given this one; an existing function was changed in
    // place.
    if (series && !series->SeriesFunction())
        series->SetFunction(function);
    CanClose = true;
}
