/*
 * Implements the chart panel that owns the axes, the series list and the tools, and keeps them
 * consistent as series are added, removed, reordered or freed. The constructor creates the axis
 * collections before the six built-in axes, and the destructor frees the series before the axes
 * and the tools last. Series changes go through the series list and are announced with
 * BroadcastSeriesEvent followed by Invalidate. Paging splits the largest active series into pages
 * of FMaxPointsPerPage points, and SetPage clamps FPage to 1..NumPages. The file also assigns free
 * palette colours, wires each series to its data source with a cycle check, and prints a range of
 * pages.
 */
#include "chart/engine/RirEngine.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Chart events

KELVANOR_CLASS_IMPL(TChartChangePage)
KELVANOR_CLASS_IMPL(TRirSeriesEvent)

// ---------------------------------------------------------------------------------------------------
// Life cycle

KELVANOR_CLASS_IMPL(TCustomAxisPanel)

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner)
    : TCustomRirPanelExtended(AOwner)
{
    // Setting up the axes must not invalidate a chart that is not built yet.
    AutoRepaint = false;
    // Assigned directly rather than through Set3DPercent; 15 lies inside the 1 to 100 range that
    // setter enforces.
    F3DPercent = 15;
    FTools = new TChartTools(this);
    FAxisBehind = true;
    FAxisVisible = true;
    FSeriesList = new TChartSeriesList(this);
    FView3DWalls = true;
    FClipPoints = true;
    // Both collections must exist before any axis below, since every axis is constructed into
    // them.
    FAxes = new TChartAxes(this);
    FCustomAxes = new TChartCustomAxes(this);

    // Each axis appends itself to Axes; with fewer than six there it stays out of CustomAxes.
    FBottomAxis = new TChartAxis(FCustomAxes);
    FBottomAxis->SetHorizontal(true);

    // The top and right axes both sit on the other side with axis Z and grid Z at 100; DefaultZ is
    // set to the same value as the grid's Z.
    FTopAxis = new TChartAxis(FCustomAxes);
    FTopAxis->SetHorizontal(true);
    FTopAxis->SetOtherSide(true);
    FTopAxis->SetZPosition(100);
    FTopAxis->Grid()->SetZ(100);
    FTopAxis->Grid()->DefaultZ = 100;

    // The left title reads at 90 degrees and the right one at 270, and each DefaultAngle matches
    // its starting angle.
    FLeftAxis = new TChartAxis(FCustomAxes);
    FLeftAxis->Title()->SetAngle(90);
    FLeftAxis->Title()->DefaultAngle = 90;

    FRightAxis = new TChartAxis(FCustomAxes);
    FRightAxis->Title()->SetAngle(270);
    FRightAxis->Title()->DefaultAngle = 270;
    FRightAxis->SetOtherSide(true);
    FRightAxis->SetZPosition(100);
    FRightAxis->Grid()->SetZ(100);
    FRightAxis->Grid()->DefaultZ = 100;

    // Both depth axes start hidden and flagged as depth axes; only FDepthAxis is placed on the
    // other side.
    FDepthAxis = new TChartDepthAxis(FCustomAxes);
    FDepthAxis->SetVisible(false);
    FDepthAxis->IsDepthAxis = true;
    FDepthAxis->SetOtherSide(true);

    FDepthTopAxis = new TChartDepthAxis(FCustomAxes);
    FDepthTopAxis->SetVisible(false);
    FDepthTopAxis->IsDepthAxis = true;

    // SetCalcPosValue is called for the bottom, top and both depth axes only, not for the left and
    // right axes.
    FBottomAxis->SetCalcPosValue();
    FTopAxis->SetCalcPosValue();
    FDepthAxis->SetCalcPosValue();
    FDepthTopAxis->SetCalcPosValue();

    // Pages are numbered from 1; SetPage never stores a value below 1.
    FPage = 1;
    FScaleLastPage = true;
    // Repainting is switched back on only once every axis is fully set up.
    AutoRepaint = true;
}

TCustomAxisPanel::~TCustomAxisPanel()
{
    // Series, axes and tools that leave the chart must not invalidate it.
    AutoRepaint = false;
    // A null class skips the InheritsFrom filter in FreeAllSeries, so every series is freed while
    // the axes still exist.
    FreeAllSeries(nullptr);
    // The axes leave Axes (and the custom ones CustomAxes) as they are freed.
    delete FAxes;
    FAxes = nullptr;
    // These point into the collections just deleted, so they are cleared to avoid dangling use.
    FBottomAxis = FTopAxis = FLeftAxis = FRightAxis = nullptr;
    FDepthAxis = FDepthTopAxis = nullptr;
    delete FCustomAxes;
    FCustomAxes = nullptr;
    delete FSeriesList;
    FSeriesList = nullptr;
    // The panel owns the designer; SetDesigner deletes the one it replaces.
    delete FDesigner;
    FDesigner = nullptr;
    // The axes are gone: axis tools forget theirs without being told through SetAxis, which would
    // move them to another chart.
    for (int t = 0; t < FTools->Count(); ++t)
        if (auto* tool = dynamic_cast<TRirCustomToolAxis*>(FTools->Get(t)))
            tool->FAxis = nullptr;
    delete FTools;
    FTools = nullptr;
}

void TCustomAxisPanel::Assign(TPersistent* Source)
{
    // Only another TCustomAxisPanel has its settings copied; the base Assign runs for any Source.
    // Axes are copied through their own Assign, so this panel keeps its own axis objects.
    if (auto* src = dynamic_cast<TCustomAxisPanel*>(Source)) {
        F3DPercent = src->F3DPercent;
        FAxisBehind = src->FAxisBehind;
        FAxisVisible = src->FAxisVisible;
        FBottomAxis->Assign(src->FBottomAxis);
        FClipPoints = src->FClipPoints;
        ColorPalette = src->ColorPalette;
        FCustomAxes->Assign(src->FCustomAxes);
        FLeftAxis->Assign(src->FLeftAxis);
        FDepthAxis->Assign(src->FDepthAxis);
        FDepthTopAxis->Assign(src->FDepthTopAxis);
        // Copied raw: neither SetPage's clamping nor its page-change broadcast runs here.
        FMaxPointsPerPage = src->FMaxPointsPerPage;
        FPage = src->FPage;
        FRightAxis->Assign(src->FRightAxis);
        FScaleLastPage = src->FScaleLastPage;
        FTopAxis->Assign(src->FTopAxis);
        FView3DWalls = src->FView3DWalls;
    }
    TCustomRirPanelExtended::Assign(Source);
}

void TCustomAxisPanel::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // Series follow the base children in list order; internal elements are not handed to Proc.
    TCustomRirPanelExtended::GetChildren(Proc, Root);
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (!series->InternalElement)
            Proc(series);
    }
}

// ---------------------------------------------------------------------------------------------------
// Series

int TCustomAxisPanel::SeriesCount() const
{
    // Gives 0 once the destructor has cleared FSeriesList.
    return FSeriesList ? FSeriesList->Count() : 0;
}

TChartSeries* TCustomAxisPanel::GetSeries(int Index) const
{
    // No range check here; callers pass 0 <= Index < SeriesCount().
    return FSeriesList->Get(Index);
}

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* Series)
{
    // A null Series is returned unchanged; otherwise joining goes through the series' own
    // SetParentChart.
    if (Series)
        Series->SetParentChart(this);
    return Series;
}

TChartSeries* TCustomAxisPanel::AddSeries(TClass SeriesClass)
{
    if (!SeriesClass || !SeriesClass->InheritsFrom(TChartSeries::StaticClass()))
        return nullptr;
    // The new series is owned by the panel's Owner, not by the panel.
    TComponent* component = SeriesClass->Create(Owner());
    auto* series = dynamic_cast<TChartSeries*>(component);
    // A created component that is not a TChartSeries is deleted, so nothing leaks.
    if (!series) {
        delete component;
        return nullptr;
    }
    return AddSeries(series);
}

void TCustomAxisPanel::InternalAddSeries(TCustomChartSeries* Series)
{
    auto* series = dynamic_cast<TChartSeries*>(Series);
    // A series already in the list is ignored, so no duplicate entry or second seAdd broadcast
    // happens.
    if (!series || FSeriesList->IndexOf(series) >= 0)
        return;
    // The element's own setter stores the link only.
    series->TCustomChartElement::SetParentChart(this);
    // Added runs before the series joins the list; listeners of seAdd then find it in the list.
    series->Added();
    FSeriesList->Add(series);
    BroadcastSeriesEvent(series, seAdd);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TCustomChartSeries* Series)
{
    RemoveSeries(FSeriesList->IndexOf(Series));
}

void TCustomAxisPanel::RemoveSeries(int Index)
{
    // IndexOf gives -1 for a series not in the list, which makes removal a no-op.
    if (Index < 0)
        return;
    TChartSeries* series = GetSeries(Index);
    // Listeners get seRemove while the series is still in the list and before Removed runs.
    BroadcastSeriesEvent(series, seRemove);
    series->Removed();
    // Removed may have run code that moved the entry: delete the series, not the index.
    FSeriesList->Remove(series);
    Invalidate();
}

void TCustomAxisPanel::FreeAllSeries(TClass SeriesClass)
{
    // t only advances past skipped series; after a removal the next series has moved down into
    // slot t.
    int t = 0;
    while (t < SeriesCount()) {
        TChartSeries* series = GetSeries(t);
        if (SeriesClass && !series->InheritsFrom(SeriesClass)) {
            ++t;
            continue;
        }
        series->SetParentChart(nullptr);
        // The series leaves the list through its ParentChart; one that stayed must not be
        // reached again after it is freed.
        FSeriesList->Remove(series);
        delete series;
    }
}

void TCustomAxisPanel::ExchangeSeries(int A, int B)
{
    // After the swap atA is the series now at A, that is, the one that was at B.
    FSeriesList->Exchange(A, B);
    TChartSeries* atA = GetSeries(A);
    TChartSeries* atB = GetSeries(B);

    // The owner streams its components in its own order: keep it the drawing order.
    if (atA != atB && atA->Owner() && atA->Owner() == atB->Owner()) {
        const int indexA = atA->ComponentIndex();
        const int indexB = atB->ComponentIndex();
        // Moving the later one first leaves the earlier one's index unchanged.
        TChartSeries* low = indexA < indexB ? atA : atB;
        TChartSeries* high = indexA < indexB ? atB : atA;
        // Example: A at component index 5, B at 2: the series at 5 is moved to 2, then the other,
        // now at 3, is moved to 5.
        const int lowIndex = std::min(indexA, indexB);
        const int highIndex = std::max(indexA, indexB);
        high->SetComponentIndex(lowIndex);
        low->SetComponentIndex(highIndex);
    }

    if (atA != atB) {
        TSeriesGroups* groups = FSeriesList->Groups();
        // Only when both series are in atA's group are they swapped inside it; a pair split across
        // groups keeps group order.
        const int group = groups->Contains(atA);
        if (group >= 0) {
            TCustomSeriesList* list = groups->Get(group)->Series();
            const int inA = list->IndexOf(atA);
            const int inB = list->IndexOf(atB);
            if (inA >= 0 && inB >= 0)
                list->Exchange(inA, inB);
        }
    }

    // A swap concerns two series, so the event carries none.
    BroadcastSeriesEvent(nullptr, seSwap);
    Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TCustomChartSeries* Series1, TCustomChartSeries* Series2)
{
    ExchangeSeries(FSeriesList->IndexOf(Series1), FSeriesList->IndexOf(Series2));
}

int TCustomAxisPanel::CountActiveSeries() const
{
    int result = 0;
    for (int t = 0; t < SeriesCount(); ++t)
        if (GetSeries(t)->Active())
            ++result;
    return result;
}

int TCustomAxisPanel::GetMaxValuesCount() const
{
    // Stays 0 when no series is active.
    int result = 0;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (series->Active())
            result = std::max(result, series->Count());
    }
    return result;
}

TChartSeries* TCustomAxisPanel::SeriesLegend(int ItemIndex, bool OnlyActive) const
{
    // n counts only series that qualify, so ItemIndex is a position among legend entries: if
    // series 0 is hidden from the legend, ItemIndex 0 yields series 1.
    int n = 0;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (series->ShowInLegend() && (!OnlyActive || series->Active())) {
            if (n == ItemIndex)
                return series;
            ++n;
        }
    }
    return nullptr;
}

AnsiString TCustomAxisPanel::SeriesTitleLegend(int ItemIndex, bool OnlyActive) const
{
    TChartSeries* series = SeriesLegend(ItemIndex, OnlyActive);
    // An empty string when ItemIndex matches no legend entry.
    return series ? SeriesTitleOrName(series) : AnsiString();
}

int TCustomAxisPanel::MultiLineTextWidth(const AnsiString& S, int& NumLines)
{
    NumLines = 0;
    if (S.IsEmpty())
        return 0;
    int result = 0;
    // AnsiString indexes from 1. Example: "ab", separator, "cde" gives lines "ab" and "cde",
    // NumLines 2, and the wider width. Two separators in a row give an empty middle line that
    // still counts.
    int start = 1;
    const int length = S.Length();
    while (start <= length) {
        int stop = start;
        while (stop <= length && S[stop] != RirLineSeparator)
            ++stop;
        const AnsiString line = S.SubString(start, stop - start);
        result = std::max(result, Canvas->TextWidth(line));
        ++NumLines;
        // After the last separator nothing more: an empty remainder is no line.
        start = stop + 1;
    }
    return result;
}

int TCustomAxisPanel::MaxTextWidth()
{
    int result = 0;
    for (int t = 0; t < SeriesCount(); ++t) {
        // Labels of every series are measured, active or not.
        const TLabelsList& labels = GetSeries(t)->PointLabels();
        for (int i = 0; i < labels.Count(); ++i) {
            int lines = 0;
            result = std::max(result, MultiLineTextWidth(labels.GetLabel(i), lines));
        }
    }
    return result;
}

int TCustomAxisPanel::MaxMarkWidth()
{
    int result = 0;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (series->Active())
            result = std::max(result, series->MaxMarkWidth());
    }
    return result;
}

AnsiString TCustomAxisPanel::FormattedValueLegend(TChartSeries*, int)
{
    // Returns an empty string and ignores both arguments.
    return AnsiString();
}

bool TCustomAxisPanel::CheckMouseSeries(int X, int Y)
{
    // Every series is asked, even after a hit: each keeps its own enter and leave state.
    bool result = false;
    // Scans from the last series down; the bound check skips indexes lost if a CheckMouse call
    // removed series.
    for (int t = SeriesCount() - 1; t >= 0; --t) {
        if (t >= SeriesCount())
            continue;
        TChartSeries* series = GetSeries(t);
        if (series->Active() && series->CheckMouse(X, Y))
            result = true;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Colours

TColor TCustomAxisPanel::GetDefaultColor(int Index) const
{
    // With no palette of its own the panel uses the global default colours.
    if (ColorPalette.empty())
        return ::GetDefaultColor(Index);
    const int size = static_cast<int>(ColorPalette.size());
    // The double modulo wraps negatives too: with 4 entries, Index -1 gives (-1 + 4) % 4 = 3.
    const int entry = ((Index % size) + size) % size;
    return ColorPalette[static_cast<std::size_t>(entry)];
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series)
{
    const bool own = !ColorPalette.empty();
    // The palette is the panel's own when it has one, else the global ColorPalette read through
    // ::GetDefaultColor.
    const int size = static_cast<int>(own ? ColorPalette.size() : ::ColorPalette.size());
    if (size < 1)
        return ::GetDefaultColor(0);
    auto entry = [&](int index) {
        return own ? ColorPalette[static_cast<std::size_t>(index)] : ::GetDefaultColor(index);
    };
    // The last entry is never tested; it is the fallback. With 3 entries, 0 and 1 are tried and 2
    // is returned if neither is free.
    for (int t = 0; t < size - 1; ++t) {
        const TColor color = entry(t);
        if (IsFreeSeriesColor(color, CheckBackground, Series))
            return color;
    }
    return entry(size - 1);
}

void TCustomAxisPanel::ColorPaletteChanged()
{
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        // Only series left on clDefault get a new colour; explicitly coloured series keep theirs.
        if (series->SeriesColor() == clDefault)
            series->ChangeInternalColor(GetFreeSeriesColor(true, series));
    }
}

// ---------------------------------------------------------------------------------------------------
// Data sources

void TCustomAxisPanel::CheckDatasource(TChartSeries* Series)
{
    // Nothing is filled while the series is still loading.
    if (!Series || Series->ComponentState().Contains(csLoading))
        return;
    TComponent* source = Series->GetDataSource();
    if (!source) {
        if (TRirFunction* function = Series->SeriesFunction()) {
            if (function->WorksWithoutSource) {
                // EndUpdate runs on both the normal and the exception path, and the exception is
                // rethrown.
                Series->BeginUpdate();
                try {
                    Series->Clear();
                    function->AddPoints(nullptr);
                } catch (...) {
                    Series->EndUpdate();
                    throw;
                }
                Series->EndUpdate();
            }
        } else if (!Series->ManualData && Series->CanAddRandomPoints()) {
            // Sample values fill only a series with no function, no manual data and the ability to
            // add random points.
            Series->FillSampleValues(Series->NumSampleValues());
        }
    } else if (auto* sourceSeries = dynamic_cast<TChartSeries*>(source)) {
        // A source series has its values copied in; a series source refreshes itself; any other
        // component is ignored.
        Series->AddValues(sourceSeries);
    } else if (auto* seriesSource = dynamic_cast<TRirSeriesSource*>(source)) {
        seriesSource->Refresh();
    }
}

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* Series, TComponent* Component)
{
    // A series never qualifies as its own source through this check.
    if (auto* series = dynamic_cast<TChartSeries*>(Component))
        if (series != Series)
            return Series->IsValidSeriesSource(series);
    if (auto* source = dynamic_cast<TRirSeriesSource*>(Component))
        return source->Available(ClassType(), this);
    return false;
}

void TCustomAxisPanel::RemovedDataSource(TChartSeries* Series, TComponent* Component)
{
    auto* source = dynamic_cast<TRirSeriesSource*>(Component);
    // The source is detached only when it is the one feeding Series.
    if (source && Series && Series->GetDataSource() == source)
        source->SetSeries(nullptr);
}

void TCustomAxisPanel::CheckOtherSeries(TChartSeries* Dest, TChartSeries* Source)
{
    if (!Dest || !Source)
        return;
    // Every source of every series Source takes data from, not only the first: a chain that
    // comes back through a later source would make change notifications run in a circle.
    std::vector<TChartSeries*> visited;
    // Walks every series Source draws from, depth first. Example: Dest A, Source B, B fed by C, C
    // fed by A: pending goes B, C, A and the exception is thrown.
    std::vector<TChartSeries*> pending {Source};
    while (!pending.empty()) {
        TChartSeries* series = pending.back();
        pending.pop_back();
        if (series == Dest)
            throw ChartException(RirMsg_CircularSeries);
        // visited stops loops that do not pass through Dest from running forever.
        if (std::find(visited.begin(), visited.end(), series) != visited.end())
            continue;
        visited.push_back(series);
        TDataSourcesList* sources = series->DataSources();
        if (!sources)
            continue;
        for (int t = 0; t < sources->Count(); ++t)
            if (auto* next = dynamic_cast<TChartSeries*>(sources->Get(t)))
                pending.push_back(next);
    }
}

// ---------------------------------------------------------------------------------------------------
// Axes and settings

void TCustomAxisPanel::SetCustomAxes(TChartCustomAxes* Value)
{
    // Each axis setter copies into the object the panel already owns; Value itself is never kept.
    FCustomAxes->Assign(Value);
}

bool TCustomAxisPanel::IsCustomAxesStored() const
{
    // Custom axes are written out only when there is at least one.
    return FCustomAxes && FCustomAxes->Count() > 0;
}

void TCustomAxisPanel::SetBottomAxis(TChartAxis* Value)
{
    FBottomAxis->Assign(Value);
}

void TCustomAxisPanel::SetTopAxis(TChartAxis* Value)
{
    FTopAxis->Assign(Value);
}

void TCustomAxisPanel::SetLeftAxis(TChartAxis* Value)
{
    FLeftAxis->Assign(Value);
}

void TCustomAxisPanel::SetRightAxis(TChartAxis* Value)
{
    FRightAxis->Assign(Value);
}

void TCustomAxisPanel::SetDepthAxis(TChartDepthAxis* Value)
{
    FDepthAxis->Assign(Value);
}

void TCustomAxisPanel::SetDepthTopAxis(TChartDepthAxis* Value)
{
    FDepthTopAxis->Assign(Value);
}

void TCustomAxisPanel::SetAxisBehind(bool Value)
{
    SetBooleanProperty(FAxisBehind, Value);
}

void TCustomAxisPanel::SetAxisVisible(bool Value)
{
    SetBooleanProperty(FAxisVisible, Value);
}

bool TCustomAxisPanel::IsAxisVisible(TChartAxis* Axis) const
{
    // A null axis counts as invisible.
    return Axis && Axis->IsVisible;
}

void TCustomAxisPanel::Set3DPercent(int Value)
{
    // Values outside 1 to 100 throw before anything is stored.
    if (Value < 1 || Value > 100)
        throw Exception(Format(RirMsg_3dPercent, 1, 100));
    SetIntegerProperty(F3DPercent, Value);
}

void TCustomAxisPanel::SetClipPoints(bool Value)
{
    SetBooleanProperty(FClipPoints, Value);
}

void TCustomAxisPanel::SetView3DWalls(bool Value)
{
    SetBooleanProperty(FView3DWalls, Value);
}

// ---------------------------------------------------------------------------------------------------
// Paging

int TCustomAxisPanel::AxisNumPages(TChartAxis* Axis) const
{
    // Only active series tied to Axis count, and the largest one sets the page count.
    int points = 0;
    for (int t = 0; t < SeriesCount(); ++t) {
        TChartSeries* series = GetSeries(t);
        if (series->Active() && series->AssociatedToAxis(Axis))
            points = std::max(points, series->Count());
    }
    if (points < 1)
        return 1;
    // Ceiling division: 25 points at 10 per page gives 2 + 1 = 3 pages. FMaxPointsPerPage must be
    // positive, which NumPages checks first.
    return points / FMaxPointsPerPage + (points % FMaxPointsPerPage != 0 ? 1 : 0);
}

int TCustomAxisPanel::NumPages()
{
    if (FMaxPointsPerPage <= 0 || SeriesCount() == 0)
        return 1;
    // The first series decides which axes carry the points: the bottom and top ones when Y is
    // mandatory, else left and right.
    if (GetSeries(0)->YIsMandatory())
        return std::max(AxisNumPages(FBottomAxis), AxisNumPages(FTopAxis));
    return std::max(AxisNumPages(FLeftAxis), AxisNumPages(FRightAxis));
}

void TCustomAxisPanel::SetPage(int Value)
{
    // NumPages is at least 1, so after clamping Value lies in 1..pages: with 3 pages, 7 becomes 3
    // and 0 becomes 1.
    const int pages = NumPages();
    if (Value > pages)
        Value = pages;
    if (Value < 1)
        Value = 1;
    // An unchanged page fires no broadcast and no OnPageChange.
    if (Value == FPage)
        return;
    SetIntegerProperty(FPage, Value);
    BroadcastRirEventClass<TChartChangePage>();
    if (OnPageChange)
        OnPageChange(this);
}

void TCustomAxisPanel::SetMaxPointsPerPage(int Value)
{
    // 0 is allowed and switches paging off, since NumPages then gives 1.
    if (Value < 0)
        throw ChartException(RirMsg_MaxPointsPerPage);
    SetIntegerProperty(FMaxPointsPerPage, Value);
    const int pages = NumPages();
    // The current page is pulled back when fewer pages remain; the page broadcast below runs in
    // every case.
    if (pages < FPage)
        SetPage(pages);
    BroadcastRirEventClass<TChartChangePage>();
}

void TCustomAxisPanel::SetScaleLastPage(bool Value)
{
    SetBooleanProperty(FScaleLastPage, Value);
}

void TCustomAxisPanel::PrintPages(int FromPage, int ToPage)
{
    TPrinter* printer = Printer();
    if (!Name().IsEmpty())
        printer->Title = Name();
    printer->BeginDoc();
    const int oldPage = FPage;
    try {
        // 0 as ToPage means the last page, 0 as FromPage the first.
        if (ToPage == 0)
            ToPage = NumPages();
        if (FromPage == 0)
            FromPage = 1;
        // The print rectangle is computed once and reused for every page.
        const TRect rect = ChartPrintRect();
        for (int page = FromPage; page <= ToPage; ++page) {
            SetPage(page);
            PrintPartial(rect);
            if (page < ToPage)
                printer->NewPage();
        }
    } catch (...) {
        // On failure the document is closed only if printing started, and the previous page is
        // restored before rethrowing.
        if (printer->Printing())
            printer->EndDoc();
        SetPage(oldPage);
        throw;
    }
    SetPage(oldPage);
    printer->EndDoc();
}

// ---------------------------------------------------------------------------------------------------
// Tools, designer, broadcasts

void TCustomAxisPanel::SetDesigner(TRirCustomDesigner* Value)
{
    // Passing the current designer keeps it; otherwise the old one is deleted and the panel owns
    // the new one.
    if (Value == FDesigner)
        return;
    delete FDesigner;
    FDesigner = Value;
}

void TCustomAxisPanel::BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event)
{
    // The event lives on the stack, so listeners may use it only during the broadcast.
    TRirSeriesEvent event;
    event.Event = Event;
    event.Series = Series;
    BroadcastRirEvent(&event);
}

void TCustomAxisPanel::BroadcastToolEvent(TChartToolEvent Event)
{
    if (!FTools)
        return;
    // By index, checked on every turn: a tool may take itself out of the chart.
    for (int t = 0; t < FTools->Count(); ++t) {
        TRirCustomTool* tool = FTools->Get(t);
        // Inactive tools are skipped.
        if (tool->Active())
            tool->ChartEvent(Event);
    }
}

void TCustomAxisPanel::MouseLeave()
{
    // The base class handles the leave first, then every active tool is told.
    TCustomRirPanelExtended::MouseLeave();
    BroadcastToolEvent(cteMouseLeave);
}

void TCustomAxisPanel::DoOnAfterDraw()
{
    // Each DoOn method fires its handler only when one is assigned.
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TCustomAxisPanel::DoOnBeforeDrawAxes()
{
    if (OnBeforeDrawAxes)
        OnBeforeDrawAxes(this);
}

void TCustomAxisPanel::DoOnBeforeDrawChart()
{
    // Called through a copy: the handler may let go of itself.
    if (const TNotifyEvent handler = OnBeforeDrawChart)
        handler(this);
}

void TCustomAxisPanel::DoOnBeforeDrawSeries()
{
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(this);
}
