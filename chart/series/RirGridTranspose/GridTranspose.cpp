// The grid transpose tool and its editor form.

#include "chart/series/RirGridTranspose.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirProCo.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

#include <memory>

// ---------------------------------------------------------------------------------------------------
// TGridTransposeTool

KELVANOR_PUBLISHED(TGridTransposeTool)
{
    using T = TGridTransposeTool;
    p.Property("Active", &T::Active, &T::SetActive).Default(true);
    p.Property("Series", &T::Series, &T::SetSeries);
}

TGridTransposeTool::TGridTransposeTool(TComponent* AOwner)
    : TRirCustomTool(AOwner)
{
}

TGridTransposeTool::~TGridTransposeTool()
{
    // Clearing the series drops the free notification, so the series will not notify a tool that
    // no longer exists.
    SetSeries(nullptr);
}

AnsiString TGridTransposeTool::Description() const
{
    return RirMsg_GridTranspose;
}

void TGridTransposeTool::SetSeries(TCustom3DGridSeries* Value)
{
    // Setting the same series again changes nothing and registers no second notification.
    if (Value == FSeries)
        return;
    // The old series stops notifying before the new one starts, so only the current series can
    // clear the tool.
    if (FSeries)
        FSeries->RemoveFreeNotification(this);
    FSeries = Value;
    if (FSeries)
        FSeries->FreeNotification(this);
}

void TGridTransposeTool::Notification(TComponent* AComponent, TOperation Operation)
{
    TRirCustomTool::Notification(AComponent, Operation);
    // The series is being freed, so the pointer is dropped before it can dangle.
    if (Operation == opRemove && FSeries && AComponent == FSeries)
        SetSeries(nullptr);
}

void TGridTransposeTool::Transpose()
{
    if (!Active() || !FSeries)
        return;
    // Builds a temporary unowned grid series with X and Z exchanged and Y kept: the point (1, 5,
    // 3) becomes (3, 5, 1). It then hands the values over with AssignValues. The temporary is
    // freed when the method returns.
    auto swapped = std::make_unique<TCustom3DGridSeries>(nullptr);
    TChartValueList* xs = FSeries->XValues();
    TChartValueList* ys = FSeries->YValues();
    TChartValueList* zs = FSeries->ZValues();
    for (int i = 0; i < FSeries->Count(); ++i)
        swapped->AddXYZ(zs->GetValue(i), ys->GetValue(i), xs->GetValue(i));
    FSeries->AssignValues(swapped.get());
}

// ---------------------------------------------------------------------------------------------------
// TGridTransposeToolEdit

KELVANOR_PUBLISHED(TGridTransposeToolEdit)
{
    using F = TGridTransposeToolEdit;
    p.Method("FormShow", &F::FormShow);
    p.Method("CBSeriesChange", &F::CBSeriesChange);
    p.Method("BTransposeClick", &F::BTransposeClick);
}

TGridTransposeToolEdit::TGridTransposeToolEdit(TComponent* AOwner)
    : TForm(AOwner)
{
    // The form resource must be loaded before the controls can be found by name.
    LoadFormResource();
    Label1 = FindChild<TLabel>(this, "Label1");
    CBSeries = FindChild<TComboFlat>(this, "CBSeries");
    BTranspose = FindChild<TButton>(this, "BTranspose");
}

void TGridTransposeToolEdit::FormShow(TObject*)
{
    if (!Tool || !Tool->ParentChart())
        return;
    TCustomAxisPanel* chart = Tool->ParentChart();
    CBSeries->Clear();
    // Only 3-D grid series are listed, each item carrying its series pointer for CBSeriesChange to
    // read back.
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (auto* grid = dynamic_cast<TCustom3DGridSeries*>(chart->GetSeries(i)))
            CBSeries->Items()->AddObject(SeriesTitleOrName(grid), grid);
    CBSeries->SetItemIndex(Tool->Series() ? CBSeries->Items()->IndexOfObject(Tool->Series()) : -1);
    // Transposing is offered only while one of the listed series is selected.
    BTranspose->SetEnabled(CBSeries->ItemIndex() != -1);
}

void TGridTransposeToolEdit::CBSeriesChange(TObject*)
{
    const int index = CBSeries->ItemIndex();
    if (Tool)
        Tool->SetSeries(
            index < 0 ? nullptr : dynamic_cast<TCustom3DGridSeries*>(CBSeries->Items()->Objects(index)));
    BTranspose->SetEnabled(true);
}

void TGridTransposeToolEdit::BTransposeClick(TObject*)
{
    // Transpose checks Active and the series itself, so a click with neither does nothing.
    if (Tool)
        Tool->Transpose();
}
