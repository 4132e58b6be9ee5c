// The two gallery dialogs: gallery pages as tabs, or a list of types beside their sub-styles.

#include "chart/editors/RirGallery.h"

#include "chart/editors/RirChartListBox.h"
#include "chart/engine/RirProcs.h"

#include <algorithm>

KELVANOR_PUBLISHED(TRirGallery)
{
    p.Method("FormShow", &TRirGallery::FormShow);
    p.Method("TabTypesChange", &TRirGallery::TabTypesChange);
    p.Method("TabPagesChange", &TRirGallery::TabPagesChange);
    p.Method("CB3DClick", &TRirGallery::CB3DClick);
    p.Method("CBSmoothClick", &TRirGallery::CBSmoothClick);
    p.Method("ChartGalleryPanel1SelectedChart", &TRirGallery::ChartGalleryPanel1SelectedChart);
}

KELVANOR_PUBLISHED(TRirGalleryForm)
{
    p.Method("FormShow", &TRirGalleryForm::FormShow);
    p.Method("FormKeyDown", &TRirGalleryForm::FormKeyDown);
    p.Method("CBPageChange", &TRirGalleryForm::CBPageChange);
    p.Method("CB3DClick", &TRirGalleryForm::CB3DClick);
    p.Method("CBSmoothClick", &TRirGalleryForm::CBSmoothClick);
    p.Method("ChartListBox1Click", &TRirGalleryForm::ChartListBox1Click);
    p.Method("ChartGalleryPanel1SelectedChart", &TRirGalleryForm::ChartGalleryPanel1SelectedChart);
}

// ---------------------------------------------------------------------------------------------------
// TRirGallery

TRirGallery::TRirGallery(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    TabTypes = FindChild<TTabControl>(this, "TabTypes");
    TabPages = FindChild<TTabControl>(this, "TabPages");
    ChartGalleryPanel1 = FindChild<TChartGalleryPanel>(this, "ChartGalleryPanel1");
    P1 = FindChild<TPanel>(this, "P1");
    BOk = FindChild<TButton>(this, "BOk");
    BCancel = FindChild<TButton>(this, "BCancel");
    CB3D = FindChild<TCheckBox>(this, "CB3D");
    CBSmooth = FindChild<TCheckBox>(this, "CBSmooth");
    ChartGalleryPanel1->SetBevelOuter(bvNone);
    // The two types tabs are told apart by caption, so HideFunctions and FillGalleryPages find the
    // functions tab whether or not it has been removed.
    TabTypes->Tabs()->Add(RirMsg_Series);
    TabTypes->Tabs()->Add(RirMsg_GalleryFunctions);
    TabTypes->SetTabIndex(0);
}

void TRirGallery::HideFunctions()
{
    // A second call finds nothing and only clears FunctionsVisible again.
    const int i = TabTypes->Tabs()->IndexOf(RirMsg_GalleryFunctions);
    if (i >= 0)
        TabTypes->Tabs()->Delete(i);
    ChartGalleryPanel1->FunctionsVisible = false;
}

void TRirGallery::HideButtons()
{
    P1->Hide();
}

void TRirGallery::FillGalleryPages()
{
    const bool functions
        = TabTypes->TabIndex() >= 0 && TabTypes->Tabs()->Get(TabTypes->TabIndex()) == RirMsg_GalleryFunctions;
    TStrings* tabs = TabPages->Tabs();
    tabs->Clear();
    if (RirSeriesTypes)
        for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
            TRirSeriesType* t = RirSeriesTypes->Get(i);
            // A type is skipped when it has no gallery series or no page, or when its having a
            // function class does not match the chosen tab; each page name is added once.
            if (t->NumGallerySeries < 1 || !t->GalleryPage || (t->FunctionClass != nullptr) != functions)
                continue;
            if (tabs->IndexOf(*t->GalleryPage) < 0)
                tabs->Add(*t->GalleryPage);
        }
    // "Standard" is moved to the front only when found after the first tab; at 0 it is already
    // first, and -1 means it is absent.
    const int standard = tabs->IndexOf(RirMsg_GalleryStandard);
    if (standard > 0) {
        tabs->Delete(standard);
        tabs->Insert(0, RirMsg_GalleryStandard);
    }
    // With no pages, the index becomes -1 and TabPagesChange clears the miniatures.
    TabPages->SetTabIndex(tabs->Count() > 0 ? 0 : -1);
    TabPagesChange(this);
}

void TRirGallery::FormShow(TObject*)
{
    CBSmooth->SetChecked(ChartGalleryPanel1->Smooth());
    // Each show starts on the first types tab, whichever was left chosen before.
    TabTypes->SetTabIndex(0);
    FillGalleryPages();
    RirTranslateControl(this);
}

void TRirGallery::TabTypesChange(TObject*)
{
    FillGalleryPages();
}

void TRirGallery::TabPagesChange(TObject*)
{
    ChartGalleryPanel1->FunctionsVisible
        = TabTypes->TabIndex() >= 0 && TabTypes->Tabs()->Get(TabTypes->TabIndex()) == RirMsg_GalleryFunctions;
    // 3D is applied before the page is built, so the new miniatures follow the box.
    ChartGalleryPanel1->SetView3D(CB3D->Checked());
    if (TabPages->TabIndex() < 0)
        ChartGalleryPanel1->ClearCharts();
    else
        ChartGalleryPanel1->CreateGalleryPage(TabPages->Tabs()->Get(TabPages->TabIndex()));
}

void TRirGallery::CB3DClick(TObject*)
{
    ChartGalleryPanel1->SetView3D(CB3D->Checked());
}

void TRirGallery::CBSmoothClick(TObject*)
{
    ChartGalleryPanel1->SetSmooth(CBSmooth->Checked());
    // Only this dialog saves the smooth choice; the list form reads DefaultSmooth at construction
    // and does not save it.
    TChartGalleryPanel::SaveSmooth(CBSmooth->Checked());
}

void TRirGallery::ChartGalleryPanel1SelectedChart(TObject*)
{
    // Choosing a miniature closes the dialog as OK; GetChartGalleryClass then reads the choice
    // from the panel.
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------------------------------
// TRirGalleryForm

TRirGalleryForm::TRirGalleryForm(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    Panel1 = FindChild<TPanel>(this, "Panel1");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBPage = FindChild<TComboBox>(this, "CBPage");
    CB3D = FindChild<TCheckBox>(this, "CB3D");
    CBSmooth = FindChild<TCheckBox>(this, "CBSmooth");
    ChartListBox1 = FindChild<TChartListBox>(this, "ChartListBox1");
    Splitter1 = FindChild<TSplitter>(this, "Splitter1");
    ChartGalleryPanel1 = FindChild<TChartGalleryPanel>(this, "ChartGalleryPanel1");
    PanelBottom = FindChild<TPanel>(this, "PanelBottom");
    Panel3 = FindChild<TPanel>(this, "Panel3");
    BOK = FindChild<TButton>(this, "BOK");
    BCancel = FindChild<TButton>(this, "BCancel");

    // This form owns the hidden chart and frees it in the destructor; the list box is locked so
    // its entries can't be added, deleted, dragged or retyped.
    FChart = new TChart(nullptr);
    ChartListBox1->SetAllowAddSeries(false);
    ChartListBox1->SetAllowDeleteSeries(false);
    ChartListBox1->SetEnableDragSeries(false);
    ChartListBox1->SetEnableChangeType(false);
    ChartListBox1->SetShowActiveCheck(false);
    ChartListBox1->SetShowSeriesColor(false);
    ChartListBox1->SetChart(FChart);

    TStringList pages;
    if (RirSeriesTypes)
        for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
            TRirSeriesType* t = RirSeriesTypes->Get(i);
            if (!t->FunctionClass && t->GalleryPage && pages.IndexOf(*t->GalleryPage) < 0)
                pages.Add(*t->GalleryPage);
        }
    pages.Sort();
    CBPage->Items()->Assign(&pages);
    // Item 0 is "(all)"; if "Standard" is not a page, IndexOf gives -1, and FillTypes treats that
    // like "(all)".
    CBPage->Items()->Insert(0, "(all)");
    CBPage->SetItemIndex(CBPage->Items()->IndexOf(RirMsg_GalleryStandard));
    CBSmooth->SetChecked(TChartGalleryPanel::DefaultSmooth());
}

TRirGalleryForm::~TRirGalleryForm()
{
    // The list box is detached before the chart is deleted, so it does not keep a pointer to a
    // freed chart.
    if (ChartListBox1)
        ChartListBox1->SetChart(nullptr);
    delete FChart;
    FChart = nullptr;
}

void TRirGalleryForm::FillTypes()
{
    const int item = CBPage->ItemIndex();
    // Index 0 ("(all)") or -1 lists every series type.
    const bool all = item <= 0;
    const AnsiString page = all ? AnsiString() : CBPage->Items()->Get(item);
    // The previous miniature series are freed before the list is refilled.
    FChart->FreeAllSeries();
    if (RirSeriesTypes)
        for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
            TRirSeriesType* t = RirSeriesTypes->Get(i);
            if (t->FunctionClass || !t->SeriesClass || !t->GalleryPage)
                continue;
            if (!all && *t->GalleryPage != page)
                continue;
            auto* s = dynamic_cast<TChartSeries*>(t->SeriesClass->Create(FChart));
            if (!s)
                continue;
            s->SetParentChart(FChart);
            // The title is the description of the first type registered for the class, or the
            // class name when that type has none.
            TRirSeriesType* first = RirSeriesTypes->Find(t->SeriesClass);
            AnsiString title
                = first && first->Description ? *first->Description : t->SeriesClass->ClassName();
            AnsiString plain;
            // Line breaks become spaces, a "\r\n" pair a single one: "Fast\r\nLine" gives "Fast
            // Line", because the '\n' after '\r' adds nothing.
            for (int k = 1; k <= title.Length(); ++k)
                if (title[k] == '\r' || title[k] == '\n') {
                    if (title[k] == '\r' || k == 1 || title[k - 1] != '\r')
                        plain += " ";
                } else
                    plain += title[k];
            s->SetTitle(plain);
        }
    ChartListBox1->FillSeries(nullptr);
    // The first entry is selected when none is, so the panel shows the sub-styles of some type.
    if (ChartListBox1->Items()->Count() > 0 && ChartListBox1->ItemIndex() < 0)
        ChartListBox1->SelectSeries(0);
    // Called directly so that the panel matches the new list even when no click occurs.
    ChartListBox1Click(this);
}

void TRirGalleryForm::FormShow(TObject*)
{
    FillTypes();
}

void TRirGalleryForm::CBPageChange(TObject*)
{
    FillTypes();
}

void TRirGalleryForm::FormKeyDown(TObject*, unsigned short& Key, TShiftState Shift)
{
    // Every key the form receives is passed to the panel's own key handler.
    ChartGalleryPanel1->ChartKeyDown(ChartGalleryPanel1, Key, Shift);
}

void TRirGalleryForm::CB3DClick(TObject*)
{
    ChartGalleryPanel1->SetView3D(CB3D->Checked());
}

void TRirGalleryForm::CBSmoothClick(TObject*)
{
    ChartGalleryPanel1->SetSmooth(CBSmooth->Checked());
}

void TRirGalleryForm::ChartListBox1Click(TObject*)
{
    TChartSeries* s = ChartListBox1->SelectedSeries();
    TClass cls = s ? s->ClassType() : nullptr;
    // FShownClass caches the class already shown; the same class, or null on an empty list while
    // nothing has been shown, skips the rebuild.
    if (cls == FShownClass)
        return;
    FShownClass = cls;
    TChartGalleryPanel* panel = ChartGalleryPanel1;
    panel->SetNumRows(3);
    panel->SetDisplaySub(false);
    // No series is marked as current, so the sub-charts are built for the class alone.
    panel->CurrentSeries = nullptr;
    panel->CreateSubCharts(cls);
    panel->ShowSelectedChart();
}

void TRirGalleryForm::ChartGalleryPanel1SelectedChart(TObject*)
{
    SetModalResult(mrOk);
}
