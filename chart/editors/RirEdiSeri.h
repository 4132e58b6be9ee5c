#pragma once

// The "Series" page of the chart editor: one series of the chart at a time, chosen in a combo, with
// the editor form of the series' own type ("Format"), its general settings, its marks and its data
// source. Also the rule by which series, functions and tools find their editor forms: the class name
// the element class gives, looked up in the class registry.

#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/engine/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

#include <array>
#include <vector>

class TChartListBox;
class TChartGrid;
class TChartGridNavigator;

// The registered editor form class the element class names (ignoring letter case); null when the
// class names none or that name is not registered.
TClass RirEditorFormClass(TClass ElementClass);
// The editor form class of the series' type; null without one.
TClass SeriesEditorForm(TCustomChartSeries* ASeries);
// A new form of the registered form class, owned by AOwner; null when the class is no form.
TForm* RirCreateEditorForm(TClass FormClass, TComponent* AOwner);

class TFormRirSeries;

using TOnCreateEditSeries = void (*)(TFormRirSeries* AForm, TCustomChart* AChart);
using TOnCreateEditSeriesObj = Event<void(TFormRirSeries* AForm, TCustomChart* AChart)>;
// Called by every series page when it shows with a series; unset by default.
extern TOnCreateEditSeries InternalOnCreateEditSeries;
extern TOnCreateEditSeriesObj InternalOnCreateEditSeriesObj;

class TFormRirSeries : public TForm, public IRirEventListener {
    KELVANOR_CLASS(TFormRirSeries, TForm)
public:
    explicit TFormRirSeries(TComponent* Owner);
    ~TFormRirSeries() override;

    // Top panel.
    TPanel* Panel1 = nullptr;
    TImage* ImageSeries = nullptr;
    TLabel* LabelSeriesClass = nullptr;
    // One row per series of the editor's list, the series as the row's object.
    TComboFlat* CBSeries = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TPanel* Panel3 = nullptr;

    TPageControl* PageSeries = nullptr;
    TTabSheet* TheTabSheet = nullptr;
    TTabSheet* TabGeneral = nullptr;
    TTabSheet* TabMarks = nullptr;
    TTabSheet* TabDataSource = nullptr;
    TCheckBox* CBPersistent = nullptr;
    TTimer* Timer1 = nullptr;

    // "General".
    TCheckBox* CBShowInLegend = nullptr;
    TLabel* L27 = nullptr;
    TComboFlat* CBCursor = nullptr;
    TLabel* LDepth = nullptr;
    TEdit* EDepth = nullptr;
    TUpDown* UDDepth = nullptr;
    TCheckBox* CBDepth = nullptr;
    TLabel* L15 = nullptr;
    TComboFlat* CBFormat = nullptr;
    TButton* Button1 = nullptr;
    TLabel* L21 = nullptr;
    TEdit* EPercentFormat = nullptr;
    TButton* Button2 = nullptr;
    TGroupBox* GBHorizAxis = nullptr;
    TComboFlat* CBHorizAxis = nullptr;
    TCheckBox* CBXDateTime = nullptr;
    TGroupBox* GBVertAxis = nullptr;
    TComboFlat* CBVertAxis = nullptr;
    TCheckBox* CBYDateTime = nullptr;
    TLabel* LSort = nullptr;
    TComboFlat* CBSort = nullptr;
    TCheckBox* CBZDateTime = nullptr;

    // "Marks".
    TPageControl* PageControlMarks = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSymbol = nullptr;
    TCheckBox* CBMarksVisible = nullptr;
    TCheckBox* CBAllVisible = nullptr;
    TCheckBox* CBMarkClip = nullptr;
    TEdit* SEMarksAngle = nullptr;
    TUpDown* UDMarksAngle = nullptr;
    TEdit* EMarksEvery = nullptr;
    TUpDown* UDEvery = nullptr;
    TCheckBox* CBMultiLine = nullptr;
    TLabel* Label1 = nullptr;
    TRadioGroup* RGMarkStyle = nullptr;
    TButtonPen* BMarkLinCol = nullptr;
    TEdit* SEArrowLength = nullptr;
    TUpDown* UDArrowsLength = nullptr;
    TEdit* EArrowDist = nullptr;
    TUpDown* UDArrowDist = nullptr;
    TButton* BCalloutPointer = nullptr;
    TLabel* Label11 = nullptr;
    TComboFlat* CBHead = nullptr;
    TLabel* Label12 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDHeadSize = nullptr;

    // "Data Source".
    TPanel* PanTop = nullptr;
    // Rows "Manual", "Random", "Function", then the registered data-source classes (row objects).
    TComboFlat* CBDataSourcestyle = nullptr;
    TButton* NewDataButton = nullptr;
    TButton* EditDataButton = nullptr;
    TButton* DeleteDataButton = nullptr;
    TPanel* Panel2 = nullptr;
    TChartGrid* ChartGrid1 = nullptr;
    TChartGridNavigator* ChartGridNavigator1 = nullptr;
    TPanel* Panel4 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* ESamples = nullptr;
    TCheckBox* CBSamplesDefault = nullptr;
    TButton* BApplyRandom = nullptr;
    TButton* Button3 = nullptr;

    // The series shown; null: none.
    TChartSeries* TheSeries = nullptr;
    // The series the tabs were last built for.
    TChartSeries* LastSeries = nullptr;
    // The editor's series list; set by the editor.
    TChartListBox* SeriesListBox = nullptr;
    // The embedded editor forms of the series' type, owned by the page.
    static constexpr int MaxSeriesForms = 4;
    std::array<TForm*, MaxSeriesForms> SeriesForms {};
    int SeriesFormCount = 0;
    TForm* DataSourceForm = nullptr;
    TFormRirShape* MarksShapeForm = nullptr;
    TFormRirShape* SymbolShapeForm = nullptr;
    // The chart whose listeners include this page.
    TCustomChart* ListenedChart = nullptr;
    bool SettingSeries = true;
    bool ChangingPage = false;
    bool DssMode = false;
    bool ShowDataSource = true;
    bool ShowGeneral = true;
    bool ShowMarks = true;

    // Shows the row of TheSeries and builds the page for it; hides the tabs without a series.
    void SetCBSeries();
    // For series editors that want a tab of their own: a new tab at the index with the caption,
    // holding a new form of the class bound to the object.
    TForm* InsertSeriesForm(
        TFormClass EditorClass, int Position, const AnsiString& EditorTabName, TPersistent* AnObject);
    template <class T>
    T* InsertSeriesForm(int Position, const AnsiString& EditorTabName, TPersistent* AnObject)
    {
        return static_cast<T*>(
            InsertSeriesForm([](TComponent* Owner) -> TForm* { return CreateForm<T>(Owner); }, Position,
                EditorTabName, AnObject));
    }
    TForm* AddToTab(TForm* AForm, TTabSheet* ATab, TPersistent* AnObject);
    void DestroySeriesForms();
    void FillAxes();
    // The data-source form's close query; true without one.
    bool CheckCanClose();
    // The frame editor of the marks' symbol placed in the parent, with a "&Visible" box of its own.
    TFormRirShape* MarkSymbolsForm(TComponent* AOwner, TRirCustomShape* ASymbol, TWinControl* AParent);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void CBSeriesChange(TObject* Sender);
    void PageSeriesChange(TObject* Sender);
    void PageSeriesChanging(TObject* Sender, bool& AllowChange);
    void CBDataSourcestyleChange(TObject* Sender);
    void CBPersistentClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void PaintBox1Paint(TObject* Sender);
    void PaintBox1Click(TObject* Sender);
    // General.
    void CBShowInLegendClick(TObject* Sender);
    void CBCursorChange(TObject* Sender);
    void EDepthChange(TObject* Sender);
    void CBDepthClick(TObject* Sender);
    void CBFormatChange(TObject* Sender);
    void Button1Click(TObject* Sender);
    void EPercentFormatChange(TObject* Sender);
    void Button2Click(TObject* Sender);
    void CBHorizAxisChange(TObject* Sender);
    void CBVertAxisChange(TObject* Sender);
    void CBXDateTimeClick(TObject* Sender);
    void CBYDateTimeClick(TObject* Sender);
    void CBZDateTimeClick(TObject* Sender);
    void CBSortChange(TObject* Sender);
    // Marks.
    void CBMarksVisibleClick(TObject* Sender);
    void CBAllVisibleClick(TObject* Sender);
    void CBMarkClipClick(TObject* Sender);
    void SEMarksAngleChange(TObject* Sender);
    void EMarksEveryChange(TObject* Sender);
    void CBMultiLineClick(TObject* Sender);
    void RGMarkStyleClick(TObject* Sender);
    void SEArrowLengthChange(TObject* Sender);
    void EArrowDistChange(TObject* Sender);
    void BCalloutPointerClick(TObject* Sender);
    void CBHeadChange(TObject* Sender);
    void Edit1Change(TObject* Sender);
    // Data source.
    void ESamplesChange(TObject* Sender);
    void CBSamplesDefaultClick(TObject* Sender);
    void BApplyRandomClick(TObject* Sender);
    void Button3Click(TObject* Sender);
    void NewDataButtonClick(TObject* Sender);
    void EditDataButtonClick(TObject* Sender);
    void DeleteDataButtonClick(TObject* Sender);

    void RirEvent(TRirEvent* Event) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool CanModifySeries() const { return !SettingSeries && !ChangingPage && !FFilling && TheSeries; }
    void BuildForSeries(const AnsiString& TabToShow);
    void FillGeneral();
    void FillMarks();
    void SetTabDataSource();
    void CreateDataSourceForm();
    void DestroyDataSourceForm();
    void CheckCBSamples();
    void RebuildDataSourceRows();
    void ListenTo(TCustomChart* AChart);
    // The class of a data-source style row: the function page's or a registered source's; null
    // for "Manual" and "Random".
    TClass StyleRowClass(int Row) const;
    TTabSheet* TabByCaption(const AnsiString& Caption) const;
    void BindControls();
    void PageControlMarksChange(TObject* Sender);
    void BMarkLinColClick(TObject* Sender);
    // The symbol's frame editor gets its symbol when its tab is first shown.
    void BindSymbolForm();
    std::vector<TClass> FStyleClasses;
    // The style row the data-source controls were last built for.
    int FStyleRow = -1;
    bool FDestroying = false;
    // While controls are filled from the series.
    bool FFilling = false;
};

// Registers the page's form class.
void InitializeRirEdiSeri();
void FinalizeRirEdiSeri();
