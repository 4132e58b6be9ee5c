// The gallery panel: the grid of miniatures, the selection, the keys and the editor options.

#include "chart/editors/RirGalleryPanel.h"

#include "chart/engine/RirProcs.h"
#include "chart/series/Series.h"

#include <algorithm>
#include <memory>

// Lays the miniatures out in a NumRows by NumCols grid sized from the panel. They are built from
// the registered series types: from one page, from a list of classes, or from the sub-styles of
// one class. CreateChart makes each miniature; the page and list builders then select the
// miniature of CurrentSeries' class, or failing that the first enabled one. Clicks, focus changes
// and keys all go through SelectChart, which calls ShowSubGallery when the click hit the arrow;
// double-click and Enter fire OnSelectedChart. Smooth is read from the editor options on creation
// and saved when the panel is freed with a changed value.
KELVANOR_PUBLISHED(TChartGalleryPanel)
{
    p.Property("DisplaySub", &TChartGalleryPanel::DisplaySub, &TChartGalleryPanel::SetDisplaySub)
        .Default(true);
    p.Property("FocusRotation", &TChartGalleryPanel::FocusRotation, &TChartGalleryPanel::SetFocusRotation)
        .Default(true);
    p.Property("NumRows", &TChartGalleryPanel::NumRows, &TChartGalleryPanel::SetNumRows).Default(3);
    p.Property("NumCols", &TChartGalleryPanel::NumCols, &TChartGalleryPanel::SetNumCols).Default(4);
    p.Property("Smooth", &TChartGalleryPanel::Smooth, &TChartGalleryPanel::SetSmooth);
    p.Property("View3D", &TChartGalleryPanel::View3D, &TChartGalleryPanel::SetView3D).Default(true);
    p.Event("OnSelectedChart", &TChartGalleryPanel::OnSelectedChart);
    p.Event("OnChangeChart", &TChartGalleryPanel::OnChangeChart);
    p.Event("OnSubSelected", &TChartGalleryPanel::OnSubSelected);
}

namespace {
const char* const SmoothGalleryKey = "SmoothGallery";
const char* const GalleryModeKey = "GalleryMode";
} // namespace

bool TChartGalleryPanel::DefaultSmooth()
{
    return RirReadBoolOption(SmoothGalleryKey, false);
}

void TChartGalleryPanel::SaveSmooth(bool Value)
{
    RirSaveBoolOption(SmoothGalleryKey, Value);
}

int TChartGalleryPanel::DefaultMode()
{
    return RirReadIntegerOption(GalleryModeKey, 0);
}

void TChartGalleryPanel::SaveMode(int Value)
{
    RirSaveIntegerOption(GalleryModeKey, Value);
}

TChartGalleryPanel::TChartGalleryPanel(TComponent* AOwner)
    : TCustomPanelNoCaption(AOwner)
    , FCharts(new TChartList)
{
    FSmooth = DefaultSmooth();
    // Kept so that the destructor saves the option only when Smooth has changed.
    FInitialSmooth = FSmooth;
    SetTabStop(true);
}

TChartGalleryPanel::~TChartGalleryPanel()
{
    if (FSmooth != FInitialSmooth)
        SaveSmooth(FSmooth);
    // The pop-up form is freed before the miniatures; deleting FCharts frees them through
    // TChartList::Clear.
    delete FSubForm;
    FSubForm = nullptr;
    FSelectedChart = nullptr;
    delete FCharts;
    FCharts = nullptr;
}

void TChartGalleryPanel::SetNumRows(int Value)
{
    // Not clamped: below 1, CalcChartSize gives every miniature a size of 0.
    FNumRows = Value;
    ResizeCharts();
}

void TChartGalleryPanel::SetNumCols(int Value)
{
    // Every layout step divides by the column count.
    FNumCols = std::max(1, Value);
    ResizeCharts();
}

void TChartGalleryPanel::SetView3D(bool Value)
{
    if (FView3D == Value)
        return;
    FView3D = Value;
    for (int i = 0; i < FCharts->Count(); ++i) {
        TGalleryChart* c = FCharts->GetChart(i);
        if (c->SeriesCount() > 0)
            c->GetSeries(0)->GalleryChanged3D(FView3D);
        // The margins follow each miniature's own View3D, not FView3D: 4 with it and 5 without.
        SetMargins(c);
    }
}

void TChartGalleryPanel::SetSmooth(bool Value)
{
    if (FSmooth == Value)
        return;
    FSmooth = Value;
    // While loading, only the value is stored; miniatures built later take it in CreateChart.
    if (ComponentState().Contains(csLoading))
        return;
    for (int i = 0; i < FCharts->Count(); ++i)
        FCharts->GetChart(i)->SetSmooth(FSmooth);
}

void TChartGalleryPanel::CalcChartSize()
{
    // Bevel and border are counted once, on the left and top. Example: width 400, bevel 1, border
    // 2 and 4 columns give (400 - 3) / 4 = 99 per miniature, and the remainder is left over at the
    // right.
    const int margin = BevelWidth() + BorderWidth();
    if (FNumRows >= 1 && FNumCols >= 1) {
        FChartWidth = (Width() - margin) / FNumCols;
        FChartHeight = (Height() - margin) / FNumRows;
    } else {
        FChartWidth = 0;
        FChartHeight = 0;
    }
}

void TChartGalleryPanel::PlaceChart(TGalleryChart* AChart, int Index)
{
    const int margin = BevelWidth() + BorderWidth();
    // Indexes fill rows left to right: with 4 columns, index 5 is row 1, column 1.
    const int col = Index % FNumCols;
    const int row = Index / FNumCols;
    const int left = col * FChartWidth + margin;
    const int top = row * FChartHeight + margin;
    // Width and height are cut to the panel's inner size and never go below 0.
    const int w = std::min(FChartWidth, Width() - margin);
    const int h = std::min(FChartHeight, Height() - margin);
    AChart->SetBounds(left, top, std::max(0, w), std::max(0, h));
}

void TChartGalleryPanel::ResizeCharts()
{
    CalcChartSize();
    for (int i = 0; i < FCharts->Count(); ++i)
        PlaceChart(FCharts->GetChart(i), i);
}

void TChartGalleryPanel::Resized()
{
    TCustomPanelNoCaption::Resized();
    ResizeCharts();
}

void TChartGalleryPanel::SetMargins(TGalleryChart* AChart)
{
    const int m = AChart->View3D() ? 4 : 5;
    AChart->SetMarginLeft(m);
    AChart->SetMarginTop(m);
    AChart->SetMarginRight(m);
    AChart->SetMarginBottom(m);
}

void TChartGalleryPanel::CheckShowLabels(TGalleryChart* AChart)
{
    if (!AChart->AxisVisible())
        return;
    TForm* form = nullptr;
    // Walks up to the outermost form among the parents; labels show only when that form is
    // maximized.
    for (TControl* c = this; c; c = c->Parent())
        if (auto* f = dynamic_cast<TForm*>(c))
            form = f;
    const bool show = form && form->WindowState() == wsMaximized;
    AChart->LeftAxis()->SetLabels(show);
    AChart->BottomAxis()->SetLabels(show);
}

bool TChartGalleryPanel::ValidType(TRirSeriesType* AType, const AnsiString& Page) const
{
    // Types without a gallery page never match. A type needs a function class exactly when
    // FunctionsVisible is set.
    return AType->GalleryPage && *AType->GalleryPage == Page
        && (AType->FunctionClass != nullptr) == FunctionsVisible;
}

void TChartGalleryPanel::ClearCharts()
{
    // The selection is dropped first so that it never points at a freed miniature.
    FSelectedChart = nullptr;
    FCharts->Clear();
}

TGalleryChart* TChartGalleryPanel::CreateChart(TRirSeriesType* AType)
{
    // Types without a series class are shown with a line series.
    TClass seriesClass = AType->SeriesClass ? AType->SeriesClass : TLineSeries::StaticClass();
    auto* chart = new TGalleryChart(this);
    chart->SetColor(Color());
    // Repaints are held off until the miniature is fully set up, then turned back on at the end.
    chart->AutoRepaint = false;
    FCharts->Add(chart);
    TStrings* title = chart->Title()->Text();
    title->Clear();
    if (AType->Description) {
        AnsiString rest = *AType->Description;
        // Splits the description at each CR, dropping an LF that follows it, so "Line\r\nBar"
        // gives the title lines "Line" and "Bar".
        for (int p = rest.Pos("\r"); p > 0; p = rest.Pos("\r")) {
            title->Add(rest.SubString(1, p - 1));
            rest = rest.SubString(p + 1, rest.Length() - p);
            if (rest.Length() > 0 && rest[1] == '\n')
                rest = rest.SubString(2, rest.Length() - 1);
        }
        title->Add(rest);
    }
    chart->SetParent(this);
    chart->SetName(RirGetUniqueName(this, "RirGalleryChart"));
    // Placed by its index in Charts, so it has to be added to the list first.
    PlaceChart(chart, FCharts->Count() - 1);
    // At least one series is made, even for types that ask for none.
    const int count = std::max(1, AType->NumGallerySeries);
    for (int i = 0; i < count; ++i)
        CreateNewSeries(chart, chart, seriesClass, AType->FunctionClass);
    TChartSeries* first = chart->SeriesCount() > 0 ? chart->GetSeries(0) : nullptr;
    // Disabled when CheckSeries is on and the first series cannot take CurrentSeries' data.
    // Disabled miniatures get no click, double-click or enter handlers, and the keys skip them
    // through IsEnabledChart.
    const bool disabled = CheckSeries && CurrentSeries && first && !first->IsValidSourceOf(CurrentSeries);
    if (disabled) {
        chart->SetCursor(crNoDrop);
        chart->Title()->Font()->SetColor(clGray);
        chart->LeftWall()->Pen()->SetColor(clGray);
        chart->BottomWall()->Pen()->SetColor(clGray);
        for (TChartAxis* axis : {chart->LeftAxis(), chart->BottomAxis()}) {
            axis->Axis()->SetColor(clWhite);
            axis->Axis()->SetWidth(1);
        }
    } else {
        chart->SetCursor(crHandPoint);
        chart->OnClick = TNotifyEvent(this, &TChartGalleryPanel::ChartClick);
        chart->OnDblClick = TNotifyEvent(this, &TChartGalleryPanel::ChartDblClick);
        chart->OnEnter = TNotifyEvent(this, &TChartGalleryPanel::ChartEnter);
    }
    if (first)
        first->GalleryChanged3D(FView3D);
    if (AType->FunctionClass) {
        // A temporary function object prepares the miniature for the gallery and is freed right
        // after.
        std::unique_ptr<TComponent> f(AType->FunctionClass->Create(nullptr));
        if (auto* function = dynamic_cast<TRirFunction*>(f.get()))
            function->PrepareForGallery(chart);
    } else {
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->GetSeries(i)->PrepareForGallery(!disabled);
    }
    SetMargins(chart);
    CheckShowLabels(chart);
    chart->SetSmooth(FSmooth);
    // With NoForwardKeys the miniatures get no key handler from this panel.
    if (!NoForwardKeys)
        chart->OnKeyDown = TKeyEvent(this, &TChartGalleryPanel::ChartKeyDown);
    chart->AutoRepaint = true;
    return chart;
}

void TChartGalleryPanel::CreateGalleryPage(const AnsiString& Page)
{
    int count = 0;
    if (RirSeriesTypes)
        for (int i = 0; i < RirSeriesTypes->Count(); ++i)
            if (ValidType(RirSeriesTypes->Get(i), Page))
                ++count;
    // Rows grow to hold every type, otherwise they reset to 3. Example: 14 types with 4 columns
    // and 3 rows give (14 - 1) / 4 + 1 = 4 rows.
    if (count > FNumRows * FNumCols)
        FNumRows = (count - 1) / FNumCols + 1;
    else
        FNumRows = 3;
    // Sizes are computed before the miniatures are made, because CreateChart places each one as it
    // is made.
    CalcChartSize();
    ClearCharts();
    if (RirSeriesTypes)
        for (int i = 0; i < RirSeriesTypes->Count(); ++i)
            if (ValidType(RirSeriesTypes->Get(i), Page))
                CreateChart(RirSeriesTypes->Get(i));
    FindSelectedChart();
    ShowSelectedChart();
}

void TChartGalleryPanel::CreateChartList(std::span<const TClass> SeriesClasses)
{
    // Rows are kept as they are. Classes that are not registered are skipped, and the miniatures
    // follow the order of SeriesClasses.
    ClearCharts();
    CalcChartSize();
    if (RirSeriesTypes)
        for (TClass cls : SeriesClasses)
            if (TRirSeriesType* t = RirSeriesTypes->Find(cls))
                CreateChart(t);
    FindSelectedChart();
    ShowSelectedChart();
}

int TChartGalleryPanel::CreateSubCharts(TClass SeriesClass)
{
    ClearCharts();
    FSubChosen = nullptr;
    // The old miniatures are already gone when this returns 0.
    if (!SeriesClass)
        return 0;
    CalcChartSize();
    // A temporary series of the class reports its sub-styles through the callback, one call per
    // style, and is freed before the layout.
    std::unique_ptr<TComponent> made(SeriesClass->Create(nullptr));
    auto* temp = dynamic_cast<TChartSeries*>(made.get());
    if (!temp)
        return 0;
    TRirSeriesType type;
    type.SeriesClass = SeriesClass;
    type.NumGallerySeries = 1;
    temp->CreateSubGallery([&](const AnsiString& Name) {
        // The index is taken before CreateChart appends, so the first sub-style gets Tag 0 and
        // matches SetSubGallery's index.
        const int index = FCharts->Count();
        TGalleryChart* chart = CreateChart(&type);
        chart->AutoRepaint = false;
        chart->Title()->Text()->Clear();
        chart->Title()->Text()->Add(Name);
        if (chart->SeriesCount() > 0)
            temp->SetSubGallery(chart->GetSeries(0), index);
        chart->SetTag(index);
        chart->AutoRepaint = true;
    });
    made.reset();
    const int count = FCharts->Count();
    // Rows are rounded up to fit: 7 sub-styles in 4 columns give 2 rows, and never fewer than 1.
    FNumRows = std::max(1, (count + FNumCols - 1) / FNumCols);
    ResizeCharts();
    return count;
}

void TChartGalleryPanel::FindSelectedChart()
{
    FSelectedChart = nullptr;
    if (!CurrentSeries)
        return;
    for (int i = 0; i < FCharts->Count(); ++i) {
        TGalleryChart* c = FCharts->GetChart(i);
        // Only an exact class match on the first series counts, and only when that series has no
        // function; subclasses do not match.
        if (c->SeriesCount() > 0 && c->GetSeries(0)->ClassType() == CurrentSeries->ClassType()
            && !c->GetSeries(0)->SeriesFunction()) {
            FSelectedChart = c;
            return;
        }
    }
}

void TChartGalleryPanel::ShowSelectedChart()
{
    // Without a selection the first enabled miniature is taken. OnChangeChart fires whenever one
    // ends up focused, even if it was already selected.
    if (!FSelectedChart)
        for (int i = 0; i < FCharts->Count() && !FSelectedChart; ++i)
            if (FCharts->GetChart(i)->IsEnabledChart())
                FSelectedChart = FCharts->GetChart(i);
    if (FSelectedChart) {
        FSelectedChart->Focus();
        OnChangeChart(this);
    }
    // Every other miniature is unfocused afterwards, so at most one shows the focus look.
    for (int i = 0; i < FCharts->Count(); ++i)
        if (FCharts->GetChart(i) != FSelectedChart)
            FCharts->GetChart(i)->UnFocus();
}

void TChartGalleryPanel::SelectChart(TGalleryChart* AChart)
{
    if (AChart != FSelectedChart) {
        FSelectedChart = AChart;
        ShowSelectedChart();
    }
    // The arrow flag is read and cleared on every call, even when the chart is unchanged, so a
    // flag from one click cannot open the pop-up on a later one.
    const bool onArrow = FArrowClicked;
    FArrowClicked = false;
    if (FDisplaySub && onArrow && FSelectedChart)
        ShowSubGallery();
}

void TChartGalleryPanel::ClearSelection()
{
    FSelectedChart = nullptr;
    for (int i = 0; i < FCharts->Count(); ++i)
        FCharts->GetChart(i)->UnFocus();
}

bool TChartGalleryPanel::GetSeriesClass(TClass& SeriesClass, TClass& FunctionClass, int& SubIndex) const
{
    if (!FSelectedChart || FSelectedChart->SeriesCount() == 0)
        return false;
    // The classes come from the selected miniature's first series and its function rather than
    // from the registered type.
    TChartSeries* s = FSelectedChart->GetSeries(0);
    SeriesClass = s->ClassType();
    FunctionClass = s->SeriesFunction() ? s->SeriesFunction()->ClassType() : nullptr;
    SubIndex = FSelectedChart->Tag();
    return true;
}

void TChartGalleryPanel::UseTheme(TChartThemeClass ThemeClass)
{
    if (!ThemeClass)
        return;
    std::unique_ptr<TPersistent> made(ThemeClass->CreatePersistent());
    auto* theme = dynamic_cast<TChartTheme*>(made.get());
    if (!theme)
        return;
    for (int i = 0; i < FCharts->Count(); ++i) {
        TGalleryChart* c = FCharts->GetChart(i);
        // One theme object is applied to each miniature in turn, and then its series are prepared
        // for the gallery again, with disabled miniatures kept disabled.
        theme->Chart = c;
        theme->Apply();
        for (int s = 0; s < c->SeriesCount(); ++s)
            c->GetSeries(s)->PrepareForGallery(c->IsEnabledChart());
    }
}

void TChartGalleryPanel::DoSelectedChart()
{
    if (FSelectedChart)
        OnSelectedChart(this);
}

void TChartGalleryPanel::ChartClick(TObject* Sender)
{
    SelectChart(dynamic_cast<TGalleryChart*>(Sender));
}

void TChartGalleryPanel::ChartEnter(TObject* Sender)
{
    auto* chart = dynamic_cast<TGalleryChart*>(Sender);
    if (chart && chart != FSelectedChart)
        SelectChart(chart);
}

void TChartGalleryPanel::ChartDblClick(TObject* Sender)
{
    // A double-click never opens the sub-gallery, even on the arrow; it selects the miniature and
    // chooses it.
    FArrowClicked = false;
    if (auto* chart = dynamic_cast<TGalleryChart*>(Sender)) {
        if (chart != FSelectedChart)
            SelectChart(chart);
        DoSelectedChart();
    }
}

void TChartGalleryPanel::ChartKeyDown(TObject*, unsigned short& Key, TShiftState Shift)
{
    const int index = FSelectedChart ? FCharts->IndexOf(FSelectedChart) : -1;
    if (index < 0)
        return;
    // Example: with 4 columns, index 6 is row 1, column 2, and Right moves to index 7. Moves stop
    // at the grid's edges.
    int col = index % FNumCols;
    int row = index / FNumCols;
    switch (Key) {
    case VK_LEFT:
        if (col > 0)
            --col;
        break;
    case VK_RIGHT:
        if (col < FNumCols - 1)
            ++col;
        break;
    case VK_UP:
        if (row > 0)
            --row;
        break;
    case VK_DOWN:
        if (Shift.Contains(ssAlt)) {
            if (FDisplaySub)
                ShowSubGallery();
        } else if (row < FNumRows - 1)
            ++row;
        break;
    case VK_RETURN: DoSelectedChart(); break;
    // Other keys pass on unchanged.
    default: return;
    }
    // Used here: the key goes no further up (nor to the form's default button).
    Key = 0;
    const int target = row * FNumCols + col;
    // A target past the last miniature, or a disabled one, is ignored, but the key has still been
    // used.
    if (target < FCharts->Count()) {
        TGalleryChart* chart = FCharts->GetChart(target);
        if (chart->IsEnabledChart() && chart != FSelectedChart)
            SelectChart(chart);
    }
}

bool TChartGalleryPanel::DoKeyDown(unsigned short& Key, TShiftState Shift)
{
    // The panel's handling runs only when the base class passed the key on; the answer is true
    // while the key is left unused.
    if (!TCustomPanelNoCaption::DoKeyDown(Key, Shift))
        return false;
    ChartKeyDown(this, Key, Shift);
    return Key != 0;
}

// ---------------------------------------------------------------------------------------------------

void InitializeRirGalleryPanel()
{
    // The panel classes are registered first, then the standard series types that the gallery
    // pages list.
    RegisterClassesOf<TGalleryChart, TChartGalleryPanel>();
    RegisterRirStandardSeries();
}

void FinalizeRirGalleryPanel()
{
}
