#pragma once

// The data-source pages of the series page and the option forms of series functions: the base of
// source pages (a source combo and an Apply button that asks before unapplied changes are lost),
// the function page (the function, its source series and the function's own options), and the
// option forms of period functions, of the mean and of the y = f(x) function.

#include "chart/editors/RirPenDlg.h"
#include "chart/engine/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

class TSelectListForm;
class TRirFuncEditor;
class TCustomRirFunction;

// The base of data-source pages. The edited series is the form's tag object, taken when shown.
class TBaseSourceEditor : public TForm {
    KELVANOR_CLASS(TBaseSourceEditor, TForm)
public:
    explicit TBaseSourceEditor(TComponent* Owner);

    TPanel* Pan = nullptr;
    TLabel* LLabel = nullptr;
    TComboFlat* CBSources = nullptr;
    TButton* BApply = nullptr;

    // The series being edited (from the tag object when shown).
    TChartSeries* TheSeries = nullptr;

    // Whether the component may feed the series; the base accepts none.
    virtual bool IsValid(TComponent* AComponent);
    // Offers the component as a source in the items (text: title or name, prefixed by a foreign
    // owner's name; object: the component) when the series' chart accepts it.
    void AddComponentDataSource(TComponent* AComponent, TStrings* AItems, bool AddCurrent);
    // Makes the source the series' data source, freeing a source the series owned.
    void CheckReplaceSource(TRirSeriesSource* NewSource);

    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void BApplyClick(TObject* Sender);

protected:
    // Applies the page; false when it could not (Apply stays enabled).
    virtual bool ApplyChanges() { return true; }
    // The form's own construction without a form resource of this class (descendants load theirs).
    explicit TBaseSourceEditor(TComponent* Owner, bool LoadResource);
    void BindControls();
};

// The "Function" page of a function series: the function list, the source series and an
// "Options" tab with the function's own editor form. It follows the series' chart.
class TRirFuncEditor : public TBaseSourceEditor, public IRirEventListener {
    KELVANOR_CLASS(TRirFuncEditor, TBaseSourceEditor)
public:
    explicit TRirFuncEditor(TComponent* Owner);
    ~TRirFuncEditor() override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSource = nullptr;
    TTabSheet* TabOptions = nullptr;
    TPanel* PanSingle = nullptr;
    TLabel* Label1 = nullptr;
    TComboFlat* CBSingle = nullptr;
    TLabel* LValues = nullptr;
    TComboFlat* CBValues = nullptr;
    TButton* BNone = nullptr;
    TTimer* Timer1 = nullptr;

    // The chooser of several source series (owned; created when shown).
    TSelectListForm* ISources = nullptr;
    // The embedded option form of the function class (owned), or null.
    TForm* IOptions = nullptr;

    // The class of the selected row; null for no row and for "Copy".
    TClass FunctionClass() const;
    // Gives the series a new function of the selected class (or removes it for "Copy").
    void TryCreateNewFunction();
    // Refills the source lists from the series' owner.
    void FillSeries();

    void RirEvent(TRirEvent* Event) override;

    void FormShow(TObject* Sender);
    // Leaves the chart; the destructor does it too (a form's destroy event comes too late for
    // a handler of this class).
    void FormDestroy(TObject* Sender);
    void CBSourcesChange(TObject* Sender);
    void CBSingleChange(TObject* Sender);
    void CBValuesChange(TObject* Sender);
    void BNoneClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);

protected:
    bool ApplyChanges() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Fills CBValues with the value lists (but X) of the series in CBSingle.
    void FillValues();
    void Listen(TCustomAxisPanel* AChart);
    // The source series chosen in the page, in order (the single choice, or the chosen list).
    std::vector<TChartSeries*> ChosenSources() const;

    // The chart this page registered with; the page leaves it, not the series' current chart.
    TCustomAxisPanel* FListenedChart = nullptr;
    bool FDestroying = false;
    // While the page shows the series as it is (nothing is written back).
    bool FShowingSeries = false;
    // The series a removal event is about, left out of the source lists.
    TChartSeries* FLeaving = nullptr;
};

// The base of function option forms. The function is the tag object, taken when shown; the owner
// is the function page that embeds the form.
class TBaseFunctionEditor : public TForm {
    KELVANOR_CLASS(TBaseFunctionEditor, TForm)
public:
    explicit TBaseFunctionEditor(TComponent* Owner);

    TRirFunction* TheFunction = nullptr;

    virtual void ApplyFormChanges() { }
    virtual void SetFunction() { }
    // Enables the owner page's Apply button.
    void EnableApply();
    // The function page that embeds the form, or null when created on its own.
    TRirFuncEditor* OwnerEditor() const;

    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

protected:
    explicit TBaseFunctionEditor(TComponent* Owner, bool LoadResource);
    // True while SetFunction runs at show: control handlers write nothing back.
    bool FSetting = false;
};

// Period, period style and alignment of a function.
class TRirFunctionEditor : public TBaseFunctionEditor {
    KELVANOR_CLASS(TRirFunctionEditor, TBaseFunctionEditor)
public:
    explicit TRirFunctionEditor(TComponent* Owner);

    TLabel* Label2 = nullptr;
    TComboFlat* CBStyle = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* ENum = nullptr;
    TButton* BChange = nullptr;
    TLabel* Label1 = nullptr;
    TComboFlat* CBAlign = nullptr;

    void ApplyFormChanges() override;
    void SetFunction() override;

    void CBStyleChange(TObject* Sender);
    void ENumChange(TObject* Sender);
    void CBAlignChange(TObject* Sender);
    void BChangeClick(TObject* Sender);

protected:
    explicit TRirFunctionEditor(TComponent* Owner, bool LoadResource);
    void BindControls();
    // Enables and fills the period field for the chosen style.
    void ApplyStyle();
};

// The mean's options: the period options and whether null points take part.
class TAverageFuncEditor : public TRirFunctionEditor {
    KELVANOR_CLASS(TAverageFuncEditor, TRirFunctionEditor)
public:
    explicit TAverageFuncEditor(TComponent* Owner);

    TCheckBox* CBNulls = nullptr;

    void ApplyFormChanges() override;
    void SetFunction() override;

    void CBNullsClick(TObject* Sender);
};

// Start, step and number of points of the y = f(x) function.
class TCustomFunctionEditor : public TForm {
    KELVANOR_CLASS(TCustomFunctionEditor, TForm)
public:
    explicit TCustomFunctionEditor(TComponent* Owner);

    TLabel* Label1 = nullptr;
    TEdit* EStart = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* EStep = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* ENum = nullptr;

    TCustomRirFunction* TheFunction = nullptr;

    void FormShow(TObject* Sender);
    // Converts all three texts first: a text that is no number raises the conversion error and
    // nothing is created or changed.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void EditChange(TObject* Sender);

private:
    bool FSetting = false;
};

// Registers the source page and the function option forms under their class names.
void InitializeRirEdiFunc();
void FinalizeRirEdiFunc();
