#pragma once

// The series and function galleries: pick a type from pictures to add a series to a chart or to
// change the type of one or all series. Two dialogs: tabs of gallery pages, or a list of types with
// the sub-styles of the chosen one; the editor option "GalleryMode" chooses. The unit's start-up
// installs the series list box's gallery hooks.

#include "chart/editors/RirGalleryPanel.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StdCtrls.h"

class TChartListBox;

class TRirGallery : public TForm {
    KELVANOR_CLASS(TRirGallery, TForm)
public:
    explicit TRirGallery(TComponent* Owner);

    TTabControl* TabTypes = nullptr;
    TTabControl* TabPages = nullptr;
    TChartGalleryPanel* ChartGalleryPanel1 = nullptr;
    TPanel* P1 = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;
    TCheckBox* CB3D = nullptr;
    TCheckBox* CBSmooth = nullptr;

    // Removes the "Functions" tab.
    void HideFunctions();
    void HideButtons();
    // The page tabs of the chosen types tab ("Standard" first).
    void FillGalleryPages();

    void FormShow(TObject* Sender);
    void TabTypesChange(TObject* Sender);
    void TabPagesChange(TObject* Sender);
    void CB3DClick(TObject* Sender);
    void CBSmoothClick(TObject* Sender);
    void ChartGalleryPanel1SelectedChart(TObject* Sender);
};

class TRirGalleryForm : public TForm {
    KELVANOR_CLASS(TRirGalleryForm, TForm)
public:
    explicit TRirGalleryForm(TComponent* Owner);
    ~TRirGalleryForm() override;

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* CBPage = nullptr;
    TCheckBox* CB3D = nullptr;
    TCheckBox* CBSmooth = nullptr;
    TChartListBox* ChartListBox1 = nullptr;
    TSplitter* Splitter1 = nullptr;
    TChartGalleryPanel* ChartGalleryPanel1 = nullptr;
    TPanel* PanelBottom = nullptr;
    TPanel* Panel3 = nullptr;
    TButton* BOK = nullptr;
    TButton* BCancel = nullptr;

    // Holds one series per listed type.
    TCustomChart* HiddenChart() const { return FChart; }

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void CBPageChange(TObject* Sender);
    void CB3DClick(TObject* Sender);
    void CBSmoothClick(TObject* Sender);
    void ChartListBox1Click(TObject* Sender);
    void ChartGalleryPanel1SelectedChart(TObject* Sender);

private:
    void FillTypes();
    TCustomChart* FChart = nullptr;
    TClass FShownClass = nullptr;
};

// Shows the gallery "GalleryMode" chooses; true when the user confirmed a choice.
bool GetChartGalleryClass(TComponent* AOwner, TChartSeries* Current, bool ShowFunctions, TClass& SeriesClass,
    bool& View3D, TClass& FunctionClass, bool CheckSeries, int& SubIndex);

// A new series of the chosen type in the chart; null when cancelled or nothing is to change.
TChartSeries* CreateNewSeriesGallery(TComponent* AOwner, TChartSeries* Current, TCustomAxisPanel* AChart,
    bool ShowFunctions, bool CheckSeries, int& SubIndex);
TChartSeries* CreateNewSeriesGallery(TComponent* AOwner, TCustomAxisPanel* AChart);
// Replaces the series by one of the chosen type (the variable then refers to it); true when done.
bool ChangeSeriesTypeGallery(TComponent* AOwner, TChartSeries*& ASeries);
// Every series of the chart to the chosen type.
void ChangeAllSeriesGallery(TComponent* AOwner, TCustomChart* AChart);

// Registers the dialog classes and installs the list box's gallery hooks; Finalize clears them.
void InitializeRirGallery();
void FinalizeRirGallery();
