/*
 * The tools page lists the chart's tools that are not HideInEditor, with each row's object being
 * the tool, and shows the selected tool's editor form inside PanelToolEditor. FormShow takes the
 * chart from the form's tag object and fills the list, and LBToolsClick replaces the editor form
 * for the current row. The add, delete and move buttons change the chart's tool list and then
 * refill or reorder the rows. Free notifications on the chart, on every listed tool and on the
 * editor form keep Chart, FWatched, FToolForm and FFormTool off freed objects. OnToolAdded and
 * OnToolDeleted report tools this page creates or deletes.
 */
#include "chart/editors/RirEditTools.h"

#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirToolsGallery.h"
#include "chart/engine/RirProcs.h"

#include <algorithm>

TRirToolsGalleryProc RirToolsGalleryProc = nullptr;

KELVANOR_PUBLISHED(TFormRirTools)
{
    p.Method("FormCreate", &TFormRirTools::FormCreate);
    p.Method("FormShow", &TFormRirTools::FormShow);
    p.Method("LBToolsClick", &TFormRirTools::LBToolsClick);
    p.Method("LBToolsDrawItem", &TFormRirTools::LBToolsDrawItem);
    p.Method("BAddClick", &TFormRirTools::BAddClick);
    p.Method("BDeleteClick", &TFormRirTools::BDeleteClick);
    p.Method("CBActiveClick", &TFormRirTools::CBActiveClick);
    p.Method("BMoveUpClick", &TFormRirTools::BMoveUpClick);
    p.Method("BMoveDownClick", &TFormRirTools::BMoveDownClick);
}

// The fields are looked up only after the resource is loaded, since the controls come from it.
TFormRirTools::TFormRirTools(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    LBTools = FindChild<TListBox>(this, "LBTools");
    Splitter1 = FindChild<TSplitter>(this, "Splitter1");
    PanelToolEditor = FindChild<TPanel>(this, "PanelToolEditor");
    PTop = FindChild<TPanel>(this, "PTop");
    BAdd = FindChild<TButton>(this, "BAdd");
    BDelete = FindChild<TButton>(this, "BDelete");
    CBActive = FindChild<TCheckBox>(this, "CBActive");
    Panel2 = FindChild<TPanel>(this, "Panel2");
    BMoveUp = FindChild<TSpeedButton>(this, "BMoveUp");
    BMoveDown = FindChild<TSpeedButton>(this, "BMoveDown");
    PBottom = FindChild<TPanel>(this, "PBottom");
}

TFormRirTools::~TFormRirTools()
{
    // The editor form goes while its tool still exists.
    DeleteForm();
    UnwatchTools();
    // Removes the page from the chart's free notifications.
    SetChart(nullptr);
}

// Moves the free notification from the old chart to the new one; setting the same chart again does
// nothing.
void TFormRirTools::SetChart(TCustomChart* AChart)
{
    if (Chart == AChart)
        return;
    if (Chart)
        Chart->RemoveFreeNotification(this);
    Chart = AChart;
    if (Chart)
        Chart->FreeNotification(this);
}

void TFormRirTools::WatchTools()
{
    // Unwatching first keeps FWatched free of duplicates and of tools no longer listed.
    UnwatchTools();
    for (int i = 0; i < LBTools->Items()->Count(); ++i)
        if (auto* tool = dynamic_cast<TRirCustomTool*>(LBTools->Items()->Objects(i))) {
            tool->FreeNotification(this);
            FWatched.push_back(tool);
        }
}

void TFormRirTools::UnwatchTools()
{
    for (TRirCustomTool* tool : FWatched)
        tool->RemoveFreeNotification(this);
    FWatched.clear();
}

void TFormRirTools::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The editor form was freed elsewhere, so the pointers are only dropped and nothing is deleted
    // twice.
    if (AComponent == FToolForm) {
        FToolForm = nullptr;
        FFormTool = nullptr;
        return;
    }
    auto watched = std::find(FWatched.begin(), FWatched.end(), AComponent);
    if (watched != FWatched.end()) {
        // A tool freed behind the page's back: its editor form and its row go with it.
        TRirCustomTool* tool = *watched;
        // Erased before DeleteForm and the row work, so this tool is not unwatched later after it
        // is gone.
        FWatched.erase(watched);
        if (tool == FFormTool)
            DeleteForm();
        const int row = RowOf(tool);
        if (row >= 0 && LBTools) {
            LBTools->Items()->Delete(row);
            const bool any = LBTools->Items()->Count() > 0;
            // With the last row gone, the active box and the delete button are disabled.
            CBActive->SetEnabled(any);
            BDelete->SetEnabled(any);
            EnableButtons();
        }
        return;
    }
    // The chart is gone: the editor form, the watches and every row go with it.
    if (AComponent == Chart) {
        DeleteForm();
        UnwatchTools();
        Chart = nullptr;
        if (LBTools)
            LBTools->Clear();
    }
}

int TFormRirTools::RowOf(TRirCustomTool* ATool) const
{
    return ATool ? LBTools->Items()->IndexOfObject(ATool) : -1;
}

TRirCustomTool* TFormRirTools::CurrentTool() const
{
    const int row = LBTools->ItemIndex();
    // ItemIndex is −1 without a selection; out-of-range rows also give null.
    if (row < 0 || row >= LBTools->Items()->Count())
        return nullptr;
    return dynamic_cast<TRirCustomTool*>(LBTools->Items()->Objects(row));
}

void TFormRirTools::FormCreate(TObject*)
{
    auto up = std::make_unique<TBitmap>();
    auto down = std::make_unique<TBitmap>();
    RirLoadArrowBitmaps(up.get(), down.get());
    // Each picture holds the enabled and the disabled arrow.
    BMoveUp->SetGlyph(up.get());
    BMoveUp->SetNumGlyphs(2);
    BMoveDown->SetGlyph(down.get());
    BMoveDown->SetNumGlyphs(2);
}

void TFormRirTools::FormShow(TObject*)
{
    SetChart(dynamic_cast<TCustomChart*>(RirTagObject(this)));
    if (Chart) {
        // PBottom shows only while the chart is in design state, where it holds the selected
        // tool's name.
        PBottom->SetVisible(Chart->ComponentState().Contains(csDesigning));
        FillAndSet();
    }
    RirTranslateControl(this);
}

void TFormRirTools::FillTools()
{
    PBottom->SetCaption(AnsiString());
    // Watches are dropped before the rows are cleared and taken again for the new rows after
    // EndUpdate.
    UnwatchTools();
    TStrings* items = LBTools->Items();
    items->BeginUpdate();
    items->Clear();
    if (Chart)
        for (int i = 0; i < Chart->Tools()->Count(); ++i) {
            TRirCustomTool* tool = Chart->Tools()->Get(i);
            if (!tool->HideInEditor)
                items->AddObject(tool->Description(), tool);
        }
    items->EndUpdate();
    WatchTools();
    const bool any = items->Count() > 0;
    CBActive->SetEnabled(any);
    BDelete->SetEnabled(any);
}

void TFormRirTools::FillAndSet()
{
    // The first row is selected and its editor opened. An empty list only updates the move
    // buttons.
    FillTools();
    if (LBTools->Items()->Count() > 0) {
        LBTools->SetItemIndex(0);
        LBToolsClick(this);
    } else
        EnableButtons();
}

void TFormRirTools::Reload()
{
    if (!Chart)
        return;
    // Tools kept out of the list do not count: they would refill the list on every visit.
    int listed = 0;
    // For example, a chart with 3 tools, one of them hidden, gives 2; a list of 2 rows is then not
    // refilled.
    for (int i = 0; i < Chart->Tools()->Count(); ++i)
        listed += Chart->Tools()->Get(i)->HideInEditor ? 0 : 1;
    if (LBTools->Items()->Count() != listed)
        FillAndSet();
    // Clicking the current row again rebuilds its editor form.
    if (LBTools->ItemIndex() >= 0)
        LBToolsClick(this);
}

void TFormRirTools::DeleteForm()
{
    TForm* form = FToolForm;
    // The pointers are cleared and the notification removed before deleting, so Notification does
    // not see this form being freed.
    FToolForm = nullptr;
    FFormTool = nullptr;
    if (form) {
        form->RemoveFreeNotification(this);
        delete form;
    }
}

void TFormRirTools::LBToolsClick(TObject*)
{
    TRirCustomTool* tool = CurrentTool();
    if (!tool)
        return;
    // The open form refused to close, so it stays. RowOf gives −1 if its tool's row is gone, which
    // leaves no row selected.
    if (FToolForm && !FToolForm->CloseQuery()) {
        // Back to the row of the tool the open form edits, wherever that row is now.
        LBTools->SetItemIndex(RowOf(FFormTool));
        return;
    }
    CBActive->SetChecked(tool->Active());
    DeleteForm();
    // A tool type with no registered editor class leaves the panel empty.
    if (TClass formClass = RirEditorFormClass(tool->ClassType())) {
        if (TForm* form = RirCreateEditorForm(formClass, this)) {
            RirTranslateControl(form);
            form->SetAlign(alClient);
            FToolForm = form;
            FFormTool = tool;
            form->FreeNotification(this);
            // The tool becomes the editor form's tag object.
            AddFormTo(form, PanelToolEditor, tool);
        }
    }
    EnableButtons();
    if (PBottom->Visible())
        PBottom->SetCaption(tool->Name());
}

void TFormRirTools::LBToolsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State)
{
    // An index outside the rows is drawn with a null tool.
    TRirCustomTool* tool = Index >= 0 && Index < LBTools->Items()->Count()
        ? dynamic_cast<TRirCustomTool*>(LBTools->Items()->Objects(Index))
        : nullptr;
    RirDrawTool(LBTools, Index, Rect, State, tool);
}

void TFormRirTools::EnableButtons()
{
    // With 3 rows, row 0 enables only down, row 2 enables only up, and row −1 enables neither.
    const int row = LBTools->ItemIndex();
    const int count = LBTools->Items()->Count();
    BMoveUp->SetEnabled(row > 0 && row < count);
    BMoveDown->SetEnabled(row >= 0 && row < count - 1);
}

void TFormRirTools::CBActiveClick(TObject*)
{
    // The tool is written only when its state differs from the box.
    if (TRirCustomTool* tool = CurrentTool())
        if (tool->Active() != CBActive->Checked())
            tool->SetActive(CBActive->Checked());
}

void TFormRirTools::BAddClick(TObject*)
{
    if (!Chart || !RirToolsGalleryProc)
        return;
    // The gallery is owned by this form's owner, or by the form itself when it has none.
    if (TClass toolClass = RirToolsGalleryProc(Owner() ? Owner() : this))
        AddTool(toolClass);
}

// Returns null without a chart or for a class that does not inherit TRirCustomTool.
TRirCustomTool* TFormRirTools::AddTool(TClass ToolClass)
{
    if (!Chart || !ToolClass || !ToolClass->InheritsFrom(TRirCustomTool::StaticClass()))
        return nullptr;
    TComponent* owner = Chart->Owner();
    // If any existing tool is owned by the chart, the new one is too; otherwise it goes to the
    // chart's owner.
    for (int i = 0; i < Chart->Tools()->Count(); ++i)
        if (Chart->Tools()->Get(i)->Owner() == Chart) {
            owner = Chart;
            break;
        }
    // A chart without owner keeps its new tools itself, so that they are freed with it.
    if (!owner)
        owner = Chart;
    auto* tool = dynamic_cast<TRirCustomTool*>(ToolClass->Create(owner));
    if (!tool)
        return nullptr;
    tool->SetParentChart(Chart);
    tool->SetName(RirGetUniqueName(owner, "ChartTool"));
    // Reported before the list refills, so a listener sees the tool already attached to the chart.
    if (OnToolAdded)
        OnToolAdded(tool);
    FillTools();
    const int row = RowOf(tool);
    // A tool that is not listed, such as one hidden from the editor, leaves the last row selected.
    LBTools->SetItemIndex(row >= 0 ? row : LBTools->Items()->Count() - 1);
    if (LBTools->CanFocus())
        LBTools->SetFocus();
    LBToolsClick(this);
    return tool;
}

void TFormRirTools::BDeleteClick(TObject*)
{
    TRirCustomTool* tool = CurrentTool();
    if (!tool || !RirYesNoDelete(tool->Description(), this))
        return;
    const int row = LBTools->ItemIndex();
    // Reported while the tool still exists, so a listener can still match it.
    if (OnToolDeleted)
        OnToolDeleted(tool);
    // The editor form may still speak to its tool while it goes.
    DeleteForm();
    // Deleting a watched tool also runs Notification, which removes its row before FillTools
    // rebuilds the list.
    delete tool;
    FillTools();
    const int count = LBTools->Items()->Count();
    if (count > 0)
        LBTools->SetItemIndex(row >= 2 ? row - 1 : count - 1);
    BDelete->SetEnabled(LBTools->ItemIndex() >= 0);
    if (LBTools->ItemIndex() >= 0)
        LBToolsClick(this);
    else
        EnableButtons();
}

void TFormRirTools::BMoveUpClick(TObject*)
{
    const int row = LBTools->ItemIndex();
    if (row > 0)
        SwapTool(row, row - 1);
}

void TFormRirTools::BMoveDownClick(TObject*)
{
    const int row = LBTools->ItemIndex();
    if (row >= 0 && row < LBTools->Items()->Count() - 1)
        SwapTool(row, row + 1);
}

// Swaps two listed rows and their tools. The selection follows a moved row: with row 2 selected,
// swapping rows 2 and 1 leaves row 1 selected.
void TFormRirTools::SwapTool(int A, int B)
{
    TStrings* items = LBTools->Items();
    if (!Chart || A < 0 || B < 0 || A >= items->Count() || B >= items->Count() || A == B)
        return;
    auto* toolA = dynamic_cast<TRirCustomTool*>(items->Objects(A));
    auto* toolB = dynamic_cast<TRirCustomTool*>(items->Objects(B));
    const int current = LBTools->ItemIndex();
    items->Exchange(A, B);
    LBTools->SetItemIndex(current == A ? B : current == B ? A : current);
    LBTools->Invalidate();
    // The rows' own tools change places, wherever tools kept out of the list stand between them.
    TChartTools* tools = Chart->Tools();
    // Positions are looked up in the chart's own list. For example, chart tools [X, H, Y] with H
    // hidden and rows [X, Y] become [Y, H, X].
    const int indexA = tools->IndexOf(toolA);
    const int indexB = tools->IndexOf(toolB);
    if (indexA >= 0 && indexB >= 0)
        tools->Exchange(indexA, indexB);
    // The component order within a shared owner is swapped as well, so it matches the new tool
    // order.
    if (toolA && toolB && toolA->Owner() && toolA->Owner() == toolB->Owner()) {
        const int componentA = toolA->ComponentIndex();
        const int componentB = toolB->ComponentIndex();
        toolA->SetComponentIndex(componentB);
        toolB->SetComponentIndex(componentA);
    }
    Chart->Invalidate();
    EnableButtons();
}

void InitializeRirEditTools()
{
    // Makes the class findable by name once registered.
    RegisterClass(TFormRirTools::StaticClass());
}

void FinalizeRirEditTools()
{
    UnRegisterClass(TFormRirTools::StaticClass());
}
