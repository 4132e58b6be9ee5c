/*
 * Implements the series editor form: it binds the controls loaded from its resource, publishes its
 * handlers by name, and rebuilds its tabs whenever a different series is chosen in CBSeries.
 * BuildForSeries listens to the series' chart, embeds the editor form registered for the series
 * class into TheTabSheet and decides which tabs are visible, while PageSeriesChange fills the
 * General, Marks and data source tabs when they become active. Embedded forms are kept in the
 * fixed-size SeriesForms array with free notifications, and Notification and RirEvent drop
 * references to forms, the chart or the current series when these go away. FormDestroy and the
 * destructor share one teardown guarded by FDestroying.
 */
#include "chart/editors/RirEdiSeri.h"

#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEdiFunc.h"
#include "chart/engine/RirButtons.h"
#include "chart/engine/RirProcs.h"

// Hooks called by FormShow with this form and the series' chart once a series is set; each may be
// left empty.
TOnCreateEditSeries InternalOnCreateEditSeries = nullptr;
TOnCreateEditSeriesObj InternalOnCreateEditSeriesObj;

// Maps each handler name to its member function.
KELVANOR_PUBLISHED(TFormRirSeries)
{
    p.Method("FormCreate", &TFormRirSeries::FormCreate);
    p.Method("FormShow", &TFormRirSeries::FormShow);
    p.Method("FormDestroy", &TFormRirSeries::FormDestroy);
    p.Method("FormCloseQuery", &TFormRirSeries::FormCloseQuery);
    p.Method("CBSeriesChange", &TFormRirSeries::CBSeriesChange);
    p.Method("PageSeriesChange", &TFormRirSeries::PageSeriesChange);
    p.Method("PageSeriesChanging", &TFormRirSeries::PageSeriesChanging);
    p.Method("CBDataSourcestyleChange", &TFormRirSeries::CBDataSourcestyleChange);
    p.Method("CBPersistentClick", &TFormRirSeries::CBPersistentClick);
    p.Method("Timer1Timer", &TFormRirSeries::Timer1Timer);
    p.Method("PaintBox1Paint", &TFormRirSeries::PaintBox1Paint);
    p.Method("PaintBox1Click", &TFormRirSeries::PaintBox1Click);
    p.Method("CBShowInLegendClick", &TFormRirSeries::CBShowInLegendClick);
    p.Method("CBCursorChange", &TFormRirSeries::CBCursorChange);
    p.Method("EDepthChange", &TFormRirSeries::EDepthChange);
    p.Method("CBDepthClick", &TFormRirSeries::CBDepthClick);
    p.Method("CBFormatChange", &TFormRirSeries::CBFormatChange);
    p.Method("Button1Click", &TFormRirSeries::Button1Click);
    p.Method("EPercentFormatChange", &TFormRirSeries::EPercentFormatChange);
    p.Method("Button2Click", &TFormRirSeries::Button2Click);
    p.Method("CBHorizAxisChange", &TFormRirSeries::CBHorizAxisChange);
    p.Method("CBVertAxisChange", &TFormRirSeries::CBVertAxisChange);
    p.Method("CBXDateTimeClick", &TFormRirSeries::CBXDateTimeClick);
    p.Method("CBYDateTimeClick", &TFormRirSeries::CBYDateTimeClick);
    p.Method("CBZDateTimeClick", &TFormRirSeries::CBZDateTimeClick);
    p.Method("CBSortChange", &TFormRirSeries::CBSortChange);
    p.Method("CBMarksVisibleClick", &TFormRirSeries::CBMarksVisibleClick);
    p.Method("CBAllVisibleClick", &TFormRirSeries::CBAllVisibleClick);
    p.Method("CBMarkClipClick", &TFormRirSeries::CBMarkClipClick);
    p.Method("SEMarksAngleChange", &TFormRirSeries::SEMarksAngleChange);
    p.Method("EMarksEveryChange", &TFormRirSeries::EMarksEveryChange);
    p.Method("CBMultiLineClick", &TFormRirSeries::CBMultiLineClick);
    p.Method("RGMarkStyleClick", &TFormRirSeries::RGMarkStyleClick);
    p.Method("SEArrowLengthChange", &TFormRirSeries::SEArrowLengthChange);
    p.Method("EArrowDistChange", &TFormRirSeries::EArrowDistChange);
    p.Method("BCalloutPointerClick", &TFormRirSeries::BCalloutPointerClick);
    p.Method("CBHeadChange", &TFormRirSeries::CBHeadChange);
    p.Method("Edit1Change", &TFormRirSeries::Edit1Change);
    p.Method("ESamplesChange", &TFormRirSeries::ESamplesChange);
    p.Method("CBSamplesDefaultClick", &TFormRirSeries::CBSamplesDefaultClick);
    p.Method("BApplyRandomClick", &TFormRirSeries::BApplyRandomClick);
    p.Method("Button3Click", &TFormRirSeries::Button3Click);
    p.Method("NewDataButtonClick", &TFormRirSeries::NewDataButtonClick);
    p.Method("EditDataButtonClick", &TFormRirSeries::EditDataButtonClick);
    p.Method("DeleteDataButtonClick", &TFormRirSeries::DeleteDataButtonClick);
}

TFormRirSeries::TFormRirSeries(TComponent* Owner)
    : TForm(Owner)
{
    // The resource has to be loaded before BindControls, which looks up every control by name.
    LoadFormResource();
    BindControls();
}

TFormRirSeries::~TFormRirSeries()
{
    // Also when the page goes without its OnDestroy (the owner frees it): the embedded forms
    // first, then the chart is left.
    if (!FDestroying)
        FormDestroy(this);
}

// Each member is looked up by the control name it has in the resource. The handlers for the marks
// page control, the callout pen button and grid edits are attached in code at the end.
void TFormRirSeries::BindControls()
{
    Panel1 = FindChild<TPanel>(this, "Panel1");
    ImageSeries = FindChild<TImage>(this, "ImageSeries");
    LabelSeriesClass = FindChild<TLabel>(this, "LabelSeriesClass");
    CBSeries = FindChild<TComboFlat>(this, "CBSeries");
    PaintBox1 = FindChild<TPaintBox>(this, "PaintBox1");
    Panel3 = FindChild<TPanel>(this, "Panel3");
    PageSeries = FindChild<TPageControl>(this, "PageSeries");
    TheTabSheet = FindChild<TTabSheet>(this, "TheTabSheet");
    TabGeneral = FindChild<TTabSheet>(this, "TabGeneral");
    TabMarks = FindChild<TTabSheet>(this, "TabMarks");
    TabDataSource = FindChild<TTabSheet>(this, "TabDataSource");
    CBPersistent = FindChild<TCheckBox>(this, "CBPersistent");
    Timer1 = FindChild<TTimer>(this, "Timer1");

    CBShowInLegend = FindChild<TCheckBox>(this, "CBShowInLegend");
    L27 = FindChild<TLabel>(this, "L27");
    CBCursor = FindChild<TComboFlat>(this, "CBCursor");
    LDepth = FindChild<TLabel>(this, "LDepth");
    EDepth = FindChild<TEdit>(this, "EDepth");
    UDDepth = FindChild<TUpDown>(this, "UDDepth");
    CBDepth = FindChild<TCheckBox>(this, "CBDepth");
    L15 = FindChild<TLabel>(this, "L15");
    CBFormat = FindChild<TComboFlat>(this, "CBFormat");
    Button1 = FindChild<TButton>(this, "Button1");
    L21 = FindChild<TLabel>(this, "L21");
    EPercentFormat = FindChild<TEdit>(this, "EPercentFormat");
    Button2 = FindChild<TButton>(this, "Button2");
    GBHorizAxis = FindChild<TGroupBox>(this, "GBHorizAxis");
    CBHorizAxis = FindChild<TComboFlat>(this, "CBHorizAxis");
    CBXDateTime = FindChild<TCheckBox>(this, "CBXDateTime");
    GBVertAxis = FindChild<TGroupBox>(this, "GBVertAxis");
    CBVertAxis = FindChild<TComboFlat>(this, "CBVertAxis");
    CBYDateTime = FindChild<TCheckBox>(this, "CBYDateTime");
    LSort = FindChild<TLabel>(this, "LSort");
    CBSort = FindChild<TComboFlat>(this, "CBSort");
    CBZDateTime = FindChild<TCheckBox>(this, "CBZDateTime");

    PageControlMarks = FindChild<TPageControl>(this, "PageControlMarks");
    TabSheet1 = FindChild<TTabSheet>(this, "TabSheet1");
    TabSheet2 = FindChild<TTabSheet>(this, "TabSheet2");
    TabSymbol = FindChild<TTabSheet>(this, "TabSymbol");
    CBMarksVisible = FindChild<TCheckBox>(this, "CBMarksVisible");
    CBAllVisible = FindChild<TCheckBox>(this, "CBAllVisible");
    CBMarkClip = FindChild<TCheckBox>(this, "CBMarkClip");
    SEMarksAngle = FindChild<TEdit>(this, "SEMarksAngle");
    UDMarksAngle = FindChild<TUpDown>(this, "UDMarksAngle");
    EMarksEvery = FindChild<TEdit>(this, "EMarksEvery");
    UDEvery = FindChild<TUpDown>(this, "UDEvery");
    CBMultiLine = FindChild<TCheckBox>(this, "CBMultiLine");
    Label1 = FindChild<TLabel>(this, "Label1");
    RGMarkStyle = FindChild<TRadioGroup>(this, "RGMarkStyle");
    BMarkLinCol = FindChild<TButtonPen>(this, "BMarkLinCol");
    SEArrowLength = FindChild<TEdit>(this, "SEArrowLength");
    UDArrowsLength = FindChild<TUpDown>(this, "UDArrowsLength");
    EArrowDist = FindChild<TEdit>(this, "EArrowDist");
    UDArrowDist = FindChild<TUpDown>(this, "UDArrowDist");
    BCalloutPointer = FindChild<TButton>(this, "BCalloutPointer");
    Label11 = FindChild<TLabel>(this, "Label11");
    CBHead = FindChild<TComboFlat>(this, "CBHead");
    Label12 = FindChild<TLabel>(this, "Label12");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UDHeadSize = FindChild<TUpDown>(this, "UDHeadSize");

    PanTop = FindChild<TPanel>(this, "PanTop");
    CBDataSourcestyle = FindChild<TComboFlat>(this, "CBDataSourcestyle");
    NewDataButton = FindChild<TButton>(this, "NewDataButton");
    EditDataButton = FindChild<TButton>(this, "EditDataButton");
    DeleteDataButton = FindChild<TButton>(this, "DeleteDataButton");
    Panel2 = FindChild<TPanel>(this, "Panel2");
    ChartGrid1 = FindChild<TChartGrid>(this, "ChartGrid1");
    ChartGridNavigator1 = FindChild<TChartGridNavigator>(this, "ChartGridNavigator1");
    Panel4 = FindChild<TPanel>(this, "Panel4");
    Label2 = FindChild<TLabel>(this, "Label2");
    ESamples = FindChild<TEdit>(this, "ESamples");
    CBSamplesDefault = FindChild<TCheckBox>(this, "CBSamplesDefault");
    BApplyRandom = FindChild<TButton>(this, "BApplyRandom");
    Button3 = FindChild<TButton>(this, "Button3");

    PageControlMarks->OnChange = [this](TObject* Sender) { PageControlMarksChange(Sender); };
    BMarkLinCol->OnClick = [this](TObject* Sender) { BMarkLinColClick(Sender); };
    // Editing a grid cell refreshes the grid's series when the grid has one.
    ChartGrid1->OnSetEditText = [this](TObject*, int, int, const AnsiString&) {
        if (TChartSeries* series = ChartGrid1->Series())
            series->RefreshSeries();
    };
}

// ---------------------------------------------------------------------------------------------------
// Creation, showing, destruction

void TFormRirSeries::FormCreate(TObject*)
{
    // SettingSeries stays raised from here until FormShow.
    ChangingPage = false;
    SettingSeries = true;
    SeriesFormCount = 0;
    ShowDataSource = ShowGeneral = ShowMarks = true;
    DssMode = false;
    CBDataSourcestyle->SetDropDownCount(12);
    // One editor class per data source style row, all null except row 2, which uses the function
    // editor; with two rows or fewer none is set.
    FStyleClasses.assign(static_cast<std::size_t>(CBDataSourcestyle->Items()->Count()), nullptr);
    if (FStyleClasses.size() > 2)
        FStyleClasses[2] = TRirFuncEditor::StaticClass();
    ChartGridNavigator1->SetGrid(ChartGrid1);
    ChartGrid1->SetShowColors(true);
    PageSeries->SetActivePage(TheTabSheet);
    PageControlMarks->SetActivePage(TabSheet1);
}

void TFormRirSeries::FormShow(TObject*)
{
    // The hooks run only when a series was set before showing; the chart passed is null when the
    // parent is no TCustomChart.
    SettingSeries = false;
    if (TheSeries) {
        TCustomChart* chart = dynamic_cast<TCustomChart*>(TheSeries->ParentChart());
        if (InternalOnCreateEditSeries)
            InternalOnCreateEditSeries(this, chart);
        if (InternalOnCreateEditSeriesObj)
            InternalOnCreateEditSeriesObj(this, chart);
    }
}

void TFormRirSeries::FormDestroy(TObject*)
{
    // FDestroying makes the teardown run once, whichever of this handler or the destructor reaches
    // it first.
    if (FDestroying)
        return;
    FDestroying = true;
    DestroySeriesForms();
    ListenTo(nullptr);
}

void TFormRirSeries::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = CheckCanClose();
}

bool TFormRirSeries::CheckCanClose()
{
    return DataSourceForm ? DataSourceForm->CloseQuery() : true;
}

// Moves the listener and free-notification registration from the previous chart to AChart; the
// same chart does nothing and null only detaches. The listener is added only when the chart has a
// Listeners list, but free notification is requested in every case.
void TFormRirSeries::ListenTo(TCustomChart* AChart)
{
    if (ListenedChart == AChart)
        return;
    if (ListenedChart) {
        ListenedChart->RemoveListener(this);
        ListenedChart->RemoveFreeNotification(this);
    }
    ListenedChart = AChart;
    if (ListenedChart) {
        if (ListenedChart->Listeners)
            ListenedChart->Listeners->Add(this);
        ListenedChart->FreeNotification(this);
    }
}

void TFormRirSeries::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == ListenedChart) {
        // The chart is gone: nothing to leave, and its series went with it.
        ListenedChart = nullptr;
        DestroySeriesForms();
        TheSeries = nullptr;
        LastSeries = nullptr;
        // The grid and combo are left alone during teardown; otherwise the emptied combo makes
        // CBSeriesChange hide the series pages.
        if (ChartGrid1 && !FDestroying)
            ChartGrid1->SetSeries(nullptr);
        if (CBSeries && !FDestroying) {
            CBSeries->Clear();
            CBSeriesChange(this);
        }
        return;
    }
    // A freed embedded form is removed by shifting the later entries down, so the first
    // SeriesFormCount slots stay filled: removing slot 1 of 3 moves slot 2 into slot 1 and clears
    // slot 2.
    for (int i = 0; i < SeriesFormCount; ++i)
        if (SeriesForms[static_cast<std::size_t>(i)] == AComponent) {
            for (int j = i; j + 1 < SeriesFormCount; ++j)
                SeriesForms[static_cast<std::size_t>(j)] = SeriesForms[static_cast<std::size_t>(j + 1)];
            SeriesForms[static_cast<std::size_t>(--SeriesFormCount)] = nullptr;
            break;
        }
    if (AComponent == DataSourceForm)
        DataSourceForm = nullptr;
    if (AComponent == MarksShapeForm)
        MarksShapeForm = nullptr;
    if (AComponent == SymbolShapeForm)
        SymbolShapeForm = nullptr;
}

void TFormRirSeries::RirEvent(TRirEvent* Event)
{
    // Events are ignored during teardown. Of the series events, a colour change repaints the
    // swatch, and removal of the current series drops its forms, its grid binding and its combo
    // row.
    if (FDestroying || ComponentState().Contains(csDestroying))
        return;
    auto* e = dynamic_cast<TRirSeriesEvent*>(Event);
    if (!e)
        return;
    if (e->Event == seChangeColor)
        PaintBox1->Invalidate();
    else if (e->Event == seRemove && e->Series) {
        if (e->Series == LastSeries)
            LastSeries = nullptr;
        if (e->Series == TheSeries) {
            DestroySeriesForms();
            TheSeries = nullptr;
            ChartGrid1->SetSeries(nullptr);
            const int row = CBSeries->Items()->IndexOfObject(e->Series);
            if (row >= 0)
                CBSeries->Items()->Delete(row);
            // With no selection, CBSeriesChange hides the series pages.
            CBSeries->SetItemIndex(-1);
            CBSeriesChange(this);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Choosing a series and building its tabs

void TFormRirSeries::SetCBSeries()
{
    // Selects TheSeries' row and rebuilds for it through CBSeriesChange; with no series the pages
    // are simply hidden.
    if (TheSeries) {
        CBSeries->SetItemIndex(CBSeries->Items()->IndexOfObject(TheSeries));
        CBSeriesChange(this);
    } else
        PageSeries->Hide();
}

void TFormRirSeries::CBSeriesChange(TObject*)
{
    SettingSeries = true;
    // The active tab's caption is kept so the next series can open on the same tab.
    const AnsiString tab = PageSeries->ActivePage() ? PageSeries->ActivePage()->Caption() : AnsiString();
    const int row = CBSeries->ItemIndex();
    // A row out of range, or one whose object is no series, leaves TheSeries unchanged and hides
    // the pages.
    auto* series = row >= 0 && row < CBSeries->Items()->Count()
        ? dynamic_cast<TChartSeries*>(CBSeries->Items()->Objects(row))
        : nullptr;
    if (series) {
        TheSeries = series;
        // In a multi-select list every row is deselected first, so only this series ends up
        // selected.
        if (SeriesListBox) {
            if (SeriesListBox->MultiSelect())
                for (int i = 0; i < SeriesListBox->Items()->Count(); ++i)
                    SeriesListBox->SetSelected(i, false);
            SeriesListBox->SetSelectedSeries(series);
        }
        // Tabs are rebuilt only for a series other than the last one built; choosing the same
        // series again only updates the list.
        if (series != LastSeries) {
            BuildForSeries(tab);
            LastSeries = series;
        }
    } else {
        ImageSeries->Hide();
        LabelSeriesClass->SetCaption(AnsiString());
        PageSeries->Hide();
    }
    SettingSeries = false;
}

// The first page with that caption, or null.
TTabSheet* TFormRirSeries::TabByCaption(const AnsiString& Caption) const
{
    for (int i = 0; i < PageSeries->PageCount(); ++i)
        if (PageSeries->Pages(i)->Caption() == Caption)
            return PageSeries->Pages(i);
    return nullptr;
}

// Needs TheSeries to be set: its chart, style and editor class drive every step below.
void TFormRirSeries::BuildForSeries(const AnsiString& TabToShow)
{
    TChartSeries* series = TheSeries;
    ListenTo(dynamic_cast<TCustomChart*>(series->ParentChart()));
    RebuildDataSourceRows();

    auto bitmap = std::make_unique<TBitmap>();
    RirGetBitmapEditor(series, bitmap.get());
    ImageSeries->Picture()->SetBitmap(bitmap.get());
    PaintBox1->SetVisible(series->UseSeriesColor);
    LabelSeriesClass->SetCaption(GetGallerySeriesName(series) + ": " + SeriesTitleOrName(series));
    ImageSeries->Show();
    PageSeries->Show();

    const TChartSeriesStyle style = series->Style();
    TabGeneral->SetTabVisible(ShowGeneral);
    TabMarks->SetTabVisible(ShowMarks);
    TabDataSource->SetTabVisible(
        ShowDataSource && !style.Contains(tssIsTemplate) && !style.Contains(tssHideDataSource));

    AnsiString show = TabToShow;
    // An empty caption, or the data source tab once it is hidden, falls back to TheTabSheet.
    if (show.IsEmpty() || (show == TabDataSource->Caption() && !TabDataSource->TabVisible()))
        show = TheTabSheet->Caption();

    const bool axes = series->UseAxis();
    GBHorizAxis->SetVisible(axes);
    GBVertAxis->SetVisible(axes);
    CBPersistent->SetVisible(DssMode && !style.Contains(tssIsTemplate));
    if (CBPersistent->Visible()) {
        FFilling = true;
        CBPersistent->SetChecked(style.Contains(tssIsPersistent));
        FFilling = false;
    }

    // The previous series' embedded forms and data source form go before the new editor is made.
    DestroySeriesForms();
    TClass editorClass = SeriesEditorForm(series);
    // The editor form is owned by this form; without one TheTabSheet is hidden.
    TForm* editor = editorClass ? RirCreateEditorForm(editorClass, this) : nullptr;
    TheTabSheet->SetTabVisible(editor != nullptr);
    if (editor)
        AddToTab(editor, TheTabSheet, series);

    // The remembered caption is tried first, then TheTabSheet, then TabGeneral if the chosen tab
    // is hidden. Coming from a series with its own editor to one without, the remembered
    // TheTabSheet is hidden, so the page opens on General.
    TTabSheet* target = TabByCaption(show);
    if (!target)
        target = TheTabSheet;
    if (!target->TabVisible())
        target = TabGeneral;
    PageSeries->SetActivePage(target);

    // The data source style row is cleared before PageSeriesChange fills the tab that is now
    // active.
    CBDataSourcestyle->SetItemIndex(-1);
    PageSeriesChange(this);
    PaintBox1->Invalidate();
}

// Adds a tab owned by this form at Position and embeds in it a form made by EditorClass;
// DestroySeriesForms removes both again.
TForm* TFormRirSeries::InsertSeriesForm(
    TFormClass EditorClass, int Position, const AnsiString& EditorTabName, TPersistent* AnObject)
{
    auto* tab = new TTabSheet(this);
    tab->SetPageControl(PageSeries);
    tab->SetPageIndex(Position);
    tab->SetCaption(EditorTabName);
    return AddToTab(EditorClass(this), tab, AnObject);
}

TForm* TFormRirSeries::AddToTab(TForm* AForm, TTabSheet* ATab, TPersistent* AnObject)
{
    AForm->SetAlign(alClient);
    // A form beyond MaxSeriesForms is still embedded, but it is not tracked and gets no free
    // notification.
    if (SeriesFormCount < MaxSeriesForms) {
        SeriesForms[static_cast<std::size_t>(SeriesFormCount++)] = AForm;
        AForm->FreeNotification(this);
    }
    RirTranslateControl(AForm);
    AddFormTo(AForm, ATab, AnObject);
    return AForm;
}

// Destroys the tracked forms from last to first. Each slot is cleared and its free notification
// removed before the delete, so Notification finds nothing left to remove for it.
void TFormRirSeries::DestroySeriesForms()
{
    while (SeriesFormCount > 0) {
        TForm* form = SeriesForms[static_cast<std::size_t>(--SeriesFormCount)];
        SeriesForms[static_cast<std::size_t>(SeriesFormCount)] = nullptr;
        if (!form)
            continue;
        form->RemoveFreeNotification(this);
        auto* tab = dynamic_cast<TTabSheet*>(form->Parent());
        delete form;
        // A tab of the series type's own goes with its form; the "Format" tab stays.
        if (tab && tab != TheTabSheet && tab->PageControl() == PageSeries
            && !tab->ComponentState().Contains(csDestroying)
            && !PageSeries->ComponentState().Contains(csDestroying))
            delete tab;
    }
    // The data source form goes last, after every tracked form.
    DestroyDataSourceForm();
}

// Only the General, Marks and data source tabs are filled here; the tab of the series type's own
// editor needs no filling.
void TFormRirSeries::PageSeriesChange(TObject*)
{
    TTabSheet* page = PageSeries->ActivePage();
    if (page == TabGeneral)
        FillGeneral();
    else if (page == TabMarks)
        FillMarks();
    else if (page == TabDataSource)
        SetTabDataSource();
    // ChangingPage is cleared once the new page has been filled.
    ChangingPage = false;
}

// The page may change only when the data source form, if any, agrees to close. ChangingPage
// follows that answer unless the sender is the owner.
void TFormRirSeries::PageSeriesChanging(TObject* Sender, bool& AllowChange)
{
    AllowChange = CheckCanClose();
    if (Sender != Owner())
        ChangingPage = AllowChange;
}

void TFormRirSeries::CBPersistentClick(TObject*)
{
    // FFilling is checked here directly, so loading the box's state from the style writes nothing
    // back.
    if (!TheSeries || FFilling)
        return;
    TChartSeriesStyle style = TheSeries->Style();
    if (CBPersistent->Checked())
        style.Include(tssIsPersistent);
    else
        style.Exclude(tssIsPersistent);
    TheSeries->SetStyle(style);
}

// ---------------------------------------------------------------------------------------------------
// Series colour

void TFormRirSeries::PaintBox1Paint(TObject*)
{
    if (!TheSeries)
        return;
    // The series colour fills the box inset by 4 pixels at top and bottom, and the series legend
    // is then drawn into that same rectangle.
    TCanvas* canvas = PaintBox1->Canvas();
    TRect r = PaintBox1->ClientRect();
    r.Top += 4;
    r.Bottom -= 4;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(TheSeries->GetSeriesColor());
    canvas->FillRect(r);
    PaintSeriesLegend(TheSeries, canvas, r, ListenedChart);
}

void TFormRirSeries::PaintBox1Click(TObject*)
{
    if (!TheSeries)
        return;
    TColor color = TheSeries->GetSeriesColor();
    // The colour is applied and the swatch repainted only when the dialog is confirmed.
    if (EditColorDialog(this, color)) {
        TheSeries->SetSeriesColor(color);
        PaintBox1->Invalidate();
    }
}

// Registering the class lets GetClass find it by name, the lookup RirEditorFormClass relies on.
void InitializeRirEdiSeri()
{
    RegisterClass(TFormRirSeries::StaticClass());
}

void FinalizeRirEdiSeri()
{
    UnRegisterClass(TFormRirSeries::StaticClass());
}
