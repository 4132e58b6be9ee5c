// The series list box: construction, properties, filling the rows and following the chart.

#include "chart/editors/RirChartListBox.h"

// Both stay empty until the gallery unit assigns them.
TAddGalleryProc RirAddGalleryProc;
TChangeGalleryProc RirChangeGalleryProc;

namespace {
const char* const kCheckStyleNames[] = {"cbsCheck", "cbsRadio"};
// The names are in enum order, and the count is 2.
const TEnumInfo kCheckStyleInfo {kCheckStyleNames, 2};
} // namespace

KELVANOR_PUBLISHED(TChartListBox)
{
    p.Property("AllowAddSeries", &TChartListBox::AllowAddSeries, &TChartListBox::SetAllowAddSeries)
        .Default(true);
    p.Property("AllowDeleteSeries", &TChartListBox::AllowDeleteSeries, &TChartListBox::SetAllowDeleteSeries)
        .Default(true);
    p.Property("AskDelete", &TChartListBox::AskDelete, &TChartListBox::SetAskDelete).Default(true);
    p.Property("CheckStyle", &TChartListBox::CheckStyle, &TChartListBox::SetCheckStyle, &kCheckStyleInfo)
        .Default(cbsCheck);
    p.Property("EnableChangeColor", &TChartListBox::EnableChangeColor, &TChartListBox::SetEnableChangeColor)
        .Default(true);
    p.Property("EnableDragSeries", &TChartListBox::EnableDragSeries, &TChartListBox::SetEnableDragSeries)
        .Default(true);
    p.Property("EnableChangeType", &TChartListBox::EnableChangeType, &TChartListBox::SetEnableChangeType)
        .Default(true);
    p.Property("ShowSeriesIcon", &TChartListBox::ShowSeriesIcon, &TChartListBox::SetShowSeriesIcon)
        .Default(true);
    p.Property("ShowActiveCheck", &TChartListBox::ShowActiveCheck, &TChartListBox::SetShowActiveCheck)
        .Default(true);
    p.Property("ShowSeriesColor", &TChartListBox::ShowSeriesColor, &TChartListBox::SetShowSeriesColor)
        .Default(true);
    p.Property("ShowSeriesTitle", &TChartListBox::ShowSeriesTitle, &TChartListBox::SetShowSeriesTitle)
        .Default(true);
    p.Event("OnChangeActive", &TChartListBox::OnChangeActive);
    p.Event("OnChangeColor", &TChartListBox::OnChangeColor);
    p.Event("OnRemovedSeries", &TChartListBox::OnRemovedSeries);
    p.Event("OnChangeOrder", &TChartListBox::OnChangeOrder);
    p.Event("OnDblClickSeries", &TChartListBox::OnDblClickSeries);
    p.Event("OnOtherItemsChange", &TChartListBox::OnOtherItemsChange);
    p.Event("OnRefresh", &TChartListBox::OnRefresh);
}

TChartListBox::TChartListBox(TComponent* AOwner)
    : TListBox(AOwner)
{
    // Every row is as high as the icons; none measures itself.
    SetStyle(lbOwnerDrawVariable);
    // 24 pixels, the icon height, for every row.
    SetItemHeight(24);
    SetSorted(false);
    SetMultiSelect(true);
}

TChartListBox::~TChartListBox()
{
    // Set first, so that CloseEditor, Notification and RirEvent skip their work while the list is
    // torn down.
    FDestroying = true;
    FOtherItems = nullptr;
    FEditedSeries = nullptr;
    if (FChart) {
        // Unhooks from the chart so it neither sends events nor notifications to the destroyed
        // list.
        FChart->RemoveListener(this);
        FChart->RemoveFreeNotification(this);
        FChart = nullptr;
    }
}

void TChartListBox::SetChart(TCustomChart* Value)
{
    // Setting the same chart does not refill the list or reset the group.
    if (FChart == Value)
        return;
    if (FChart) {
        FChart->RemoveListener(this);
        FChart->RemoveFreeNotification(this);
    }
    // A group belongs to the chart it came from.
    FGroup = nullptr;
    FChart = Value;
    if (FChart) {
        // Without a listener list the list is still filled and notified of removal, but it does
        // not follow series events.
        if (FChart->Listeners)
            FChart->Listeners->Add(this);
        FChart->FreeNotification(this);
        // There is no series to keep, so the first row, if any, becomes current.
        FillSeries(nullptr);
    } else {
        ClearItems();
    }
}

void TChartListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TListBox::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FChart) {
        // The chart is going: its listener list may be gone already.
        FChart = nullptr;
        FGroup = nullptr;
        if (!FDestroying)
            ClearItems();
    } else if (AComponent == FEditor) {
        // The editor is destroyed elsewhere: forget it and the series it was renaming.
        FEditor = nullptr;
        FEditedSeries = nullptr;
    }
}

void TChartListBox::SetCheckStyle(TCheckBoxesStyle Value)
{
    FCheckStyle = Value;
    // Keeps the first active row and turns off later active ones. For rows A active, B inactive
    // and C active, only C is switched off.
    if (FCheckStyle == cbsRadio) {
        bool found = false;
        for (int i = 0; i < Count(); ++i) {
            TChartSeries* series = GetSeries(i);
            if (!series || !series->Active())
                continue;
            if (found)
                series->SetActive(false);
            found = true;
        }
    }
    Repaint();
}

void TChartListBox::SetSectionVisible(TListBoxSection Section, bool Value)
{
    FSections[Section].Visible = Value;
    Repaint();
}

void TChartListBox::SetNames(bool Value)
{
    FNames = Value;
    FillSeries(SelectedSeries());
}

void TChartListBox::SetGroup(TSeriesGroup* Value)
{
    FGroup = Value;
    FillSeries(SelectedSeries());
}

int TChartListBox::SectionLeft(TListBoxSection Section) const
{
    // For the title with every section shown: 26+16+26 = 68; hiding the icon gives 42.
    int result = 0;
    for (int i = 0; i < Section; ++i)
        if (FSections[i].Visible)
            result += FSections[i].Width;
    return result;
}

bool TChartListBox::PointInSection(const TPoint& P, TListBoxSection Section) const
{
    if (!FSections[Section].Visible)
        return false;
    const int left = SectionLeft(Section);
    // Strict bounds: a point on a section edge belongs to neither section. With every section
    // shown the active section is 26 to 42, and X = 26 is outside it.
    return P.X > left && P.X < left + FSections[Section].Width;
}

TChartSeries* TChartListBox::GetSeries(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    // Each row's object is the series FillSeriesItems stored with it.
    return static_cast<TChartSeries*>(Items()->Objects(Index));
}

TChartSeries* TChartListBox::SelectedSeries() const
{
    return GetSeries(ItemIndex());
}

void TChartListBox::SetSelectedSeries(TChartSeries* Value)
{
    // A series that is not listed gives index -1, so no row is current.
    SetItemIndex(Value ? Items()->IndexOfObject(Value) : -1);
}

int TChartListBox::SeriesAtMousePos(TPoint& P) const
{
    P = ScreenToClient(MouseCursorPos());
    return ItemAtPos(P, true);
}

void TChartListBox::SelectSeries(int Index)
{
    if (MultiSelect()) {
        // The row becomes the current one too, so that SelectedSeries answers it.
        SetCurrentRow(Index);
        SetSelected(Index, true);
    } else {
        SetItemIndex(Index);
    }
}

bool TChartListBox::AnySelected()
{
    if (!MultiSelect())
        return ItemIndex() != -1;
    if (SelCount() > 0)
        return true;
    if (ItemIndex() == -1)
        return false;
    // Side effect: the current row is selected, so later multi-selection code sees it.
    SetSelected(ItemIndex(), true);
    return true;
}

AnsiString TChartListBox::RowText(TCustomChartSeries* Series) const
{
    return FNames ? Series->Name() : SeriesTitleOrName(Series);
}

void TChartListBox::ClearItems()
{
    Items()->Clear();
    if (FOtherItems)
        FOtherItems->Clear();
}

void TChartListBox::FillSeries(TChartSeries* OldSeries)
{
    // Rebuilds from scratch; the selection is restored by series identity, not by row number.
    ClearItems();
    if (FChart) {
        // The last argument asks for titles unless names are shown.
        FillSeriesItems(Items(), FGroup ? FGroup->Series() : FChart->SeriesList(), !FNames);
        if (FOtherItems) {
            // OtherItems mirrors Items row for row, with the same objects.
            FOtherItems->BeginUpdate();
            for (int i = 0; i < Count(); ++i)
                FOtherItems->AddObject(Items()->Get(i), Items()->Objects(i));
            FOtherItems->EndUpdate();
        }
    }
    // If OldSeries is null or no longer listed, the first row becomes current; an empty list gets
    // no current row.
    const int row = Items()->IndexOfObject(OldSeries);
    if (row != -1)
        SelectSeries(row);
    else if (Count() > 0)
        SelectSeries(0);
    DoOtherItemsChange();
    DoRefresh();
}

void TChartListBox::RemoveSeriesRow(TCustomChartSeries* Series)
{
    // If the series being renamed leaves, the editor closes without storing.
    if (Series == FEditedSeries)
        CloseEditor(false);
    const int row = Items()->IndexOfObject(Series);
    if (row == -1)
        return;
    Items()->Delete(row);
    // The mirror may be shorter than Items, so its row is deleted only if it exists.
    if (FOtherItems && row < FOtherItems->Count())
        FOtherItems->Delete(row);
    OnRemovedSeries(this, Series);
}

void TChartListBox::RirEvent(TRirEvent* Event)
{
    // Events are ignored while either this list or its owner tears down.
    if (FDestroying || ComponentState().Contains(csDestroying))
        return;
    auto* event = dynamic_cast<TRirSeriesEvent*>(Event);
    if (!event) {
        if (dynamic_cast<TRirView3DEvent*>(Event))
            Repaint();
        return;
    }
    switch (event->Event) {
    case seAdd:
    // Additions and swaps refill the whole list, keeping the same series current.
    case seSwap: FillSeries(SelectedSeries()); break;
    case seRemove: RemoveSeriesRow(event->Series); break;
    case seChangeTitle: {
        const int row = Items()->IndexOfObject(event->Series);
        if (row != -1) {
            // A title change rewrites only that row's text and its mirror, leaving the selection
            // alone.
            Items()->Put(row, RowText(event->Series));
            if (FOtherItems && row < FOtherItems->Count())
                FOtherItems->Put(row, Items()->Get(row));
        }
        break;
    }
    case seChangeColor:
    case seChangeActive: Repaint(); break;
    // Data changes do not alter any row.
    case seDataChanged: break;
    }
}

void TChartListBox::SetParent(TWinControl* AParent)
{
    TListBox::SetParent(AParent);
    // A list that gets a parent while empty is left with no current row.
    if (AParent && Count() == 0)
        SetItemIndex(-1);
}

void TChartListBox::DoOtherItemsChange()
{
    OnOtherItemsChange(this);
}

void TChartListBox::DoRefresh()
{
    OnRefresh(this);
}

void TChartListBox::RefreshDesigner()
{
    if (FChart && FChart->Designer())
        FChart->Designer()->Refresh();
}

void TChartListBox::SelectAll()
{
    if (!MultiSelect())
        return;
    for (int i = 0; i < Count(); ++i)
        SetSelected(i, true);
    // The chart's designer is refreshed, if it has one, so it sees the new selection.
    RefreshDesigner();
}

void TChartListBox::Click()
{
    TListBox::Click();
    // OnRefresh fires after every click, once the base handling is done.
    DoRefresh();
}

void InitializeRirChartListBox()
{
    RegisterClassesOf<TChartListBox>();
}

void FinalizeRirChartListBox()
{
    UnRegisterClass(TChartListBox::StaticClass());
}
