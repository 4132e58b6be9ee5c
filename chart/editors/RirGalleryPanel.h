#pragma once

// The gallery panel: the registered series types (or the sub-styles of one type) as a grid of small
// live charts. The user picks one with the mouse or the keyboard and can open a pop-up with the
// sub-styles of the picked type. The series and function galleries and the 3-D page use it.

#include "chart/engine/Chart.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"

#include <span>

class TChartGalleryPanel;

// One miniature: a chart with a fixed small look that draws sample data of its type.
class TGalleryChart : public TCustomChart {
    KELVANOR_CLASS(TGalleryChart, TCustomChart)
public:
    explicit TGalleryChart(TComponent* AOwner);

    // Drawn anti-aliased: the chart is drawn at twice the size and scaled down.
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    // Set while the anti-aliased copy is drawn.
    bool DrawingSmooth() const { return FDrawingSmooth; }

    // The look of the focused miniature, and back.
    void Focus();
    void UnFocus();
    bool IsFocused() const;
    // Enabled miniatures show the hand cursor; disabled ones the no-drop cursor.
    bool IsEnabledChart() const { return Cursor() == crHandPoint; }

    // The hover frame: raised on enter, erased on leave (not on disabled miniatures).
    void MouseEntered() override;
    void MouseLeft() override;

    // Where the sub-gallery arrow is drawn (its bottom-left corner) and whether a client point hits
    // its 12 x 12 square.
    TPoint SubArrowOrigin() const;
    bool PointInSubArrow(int X, int Y) const;

    // The chart drawn at twice its size with its axis labels and without its title, as the
    // anti-aliased copy starts from (the caller frees it). Its margins grow as far as the 3-D view
    // and the labels need to stay inside the picture.
    TBitmap* CreateSmoothPicture();
    // What the last drawing covered: the chart's 3-D box as projected, and its axis labels.
    TRect DrawnBox() const;
    const TRect& DrawnLabels() const { return FLabels; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;

private:
    friend class TChartGalleryPanel;
    void ChartBeforeDraw(TObject* Sender);
    void ChartAfterDraw(TObject* Sender);
    void DrawSmoothCopy();
    void DrawSubArrow();
    void DrawHoverFrame(bool Raised);
    TChartGalleryPanel* GalleryPanel() const;
    void AxisDrawLabel(TChartAxis* Sender, int& X, int& Y, int& Z, AnsiString& Text, bool& DrawLabel);
    // How far the last drawing reached past a picture of the size on each side (0 when inside);
    // above, Top is the first row free for it.
    TRect Overflow(int AWidth, int AHeight, int Top) const;
    void SetAllMargins(const int (&Margins)[4]);
    // Margins (percent) added to a drawing's for the size they were found at.
    struct TFit {
        int Width = 0;
        int Height = 0;
        int Extra[4] = {0, 0, 0, 0};
    };
    // The chart at Scale times its size in a new bitmap, with the Base margins grown until it keeps
    // inside (Top: the first row free for it).
    TBitmap* DrawFitted(int Scale, const int (&Base)[4], int Top, TFit& Fit);
    // A drawing that left the miniature is drawn again, fitted, over itself.
    void FitPlainDrawing();

    TFit FSmoothFit;
    TFit FPlainFit;
    TRect FLabels;
    bool FSmooth = false;
    bool FDrawingSmooth = false;
    bool FMouseInside = false;
};

// The miniatures of a panel; Clear frees them.
class TChartList : public TList {
    KELVANOR_CLASS(TChartList, TList)
public:
    ~TChartList() override;
    TGalleryChart* GetChart(int Index) const { return static_cast<TGalleryChart*>(Items(Index)); }
    void Clear();
};

using TGallerySubSelectedEvent = TNotifyEvent;

class TChartGalleryPanel : public TCustomPanelNoCaption {
    KELVANOR_CLASS(TChartGalleryPanel, TCustomPanelNoCaption)
public:
    explicit TChartGalleryPanel(TComponent* AOwner);
    ~TChartGalleryPanel() override;

    bool DisplaySub() const { return FDisplaySub; }
    void SetDisplaySub(bool Value) { FDisplaySub = Value; }
    bool FocusRotation() const { return FFocusRotation; }
    void SetFocusRotation(bool Value) { FFocusRotation = Value; }
    int NumRows() const { return FNumRows; }
    void SetNumRows(int Value);
    // Stored as at least 1: the layout and the keys divide by it.
    int NumCols() const { return FNumCols; }
    void SetNumCols(int Value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    bool View3D() const { return FView3D; }
    void SetView3D(bool Value);

    // Owned.
    TChartList* Charts() const { return FCharts; }
    TGalleryChart* SelectedChart() const { return FSelectedChart; }
    // Function types instead of series types.
    bool FunctionsVisible = false;
    // Types whose series cannot take CurrentSeries' data are shown disabled.
    bool CheckSeries = false;
    // Not owned; preselects the miniature of its class.
    TChartSeries* CurrentSeries = nullptr;
    // Key presses on miniatures are not passed to the panel (a sub-gallery's own panel).
    bool NoForwardKeys = false;
    int ChartWidth() const { return FChartWidth; }
    int ChartHeight() const { return FChartHeight; }

    // One miniature per registered type of the page (function types when FunctionsVisible).
    void CreateGalleryPage(const AnsiString& Page);
    // One miniature per known class (types without function).
    void CreateChartList(std::span<const TClass> SeriesClasses);
    // Frees every miniature.
    void ClearCharts();
    // The miniatures of the sub-styles of the class, each with its sub-style index as Tag; the
    // rows follow the count. Answers the number of miniatures.
    int CreateSubCharts(TClass SeriesClass);
    virtual void SelectChart(TGalleryChart* AChart);
    // No miniature selected or focused (SelectChart with none picks the first enabled one).
    void ClearSelection();
    // False when nothing is selected; SubIndex is the selected miniature's Tag.
    bool GetSeriesClass(TClass& SeriesClass, TClass& FunctionClass, int& SubIndex) const;
    void UseTheme(TChartThemeClass ThemeClass);
    void ResizeCharts();
    void FindSelectedChart();
    void ShowSelectedChart();
    // The panel's key handling (arrows, Alt+Down, Enter); keys it used are cleared.
    void ChartKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    // Opens the pop-up with the sub-styles of the selected miniature (modal).
    void ShowSubGallery();
    // The pop-up while it is open.
    TForm* SubGalleryForm() const { return FSubForm; }
    TChartGalleryPanel* SubGalleryPanel() const { return FSubPanel; }
    // Chooses the selected miniature: OnSelectedChart.
    void DoSelectedChart();

    // The editor options "SmoothGallery" and "GalleryMode".
    static bool DefaultSmooth();
    static void SaveSmooth(bool Value);
    static int DefaultMode();
    static void SaveMode(int Value);

    bool DoKeyDown(unsigned short& Key, TShiftState Shift) override;
    // A miniature of the type, appended to Charts.
    TGalleryChart* CreateChart(TRirSeriesType* AType);

    TNotifyEvent OnSelectedChart;
    TNotifyEvent OnChangeChart;
    TGallerySubSelectedEvent OnSubSelected;

protected:
    void Resized() override;

private:
    friend class TGalleryChart;
    bool ValidType(TRirSeriesType* AType, const AnsiString& Page) const;
    void PlaceChart(TGalleryChart* AChart, int Index);
    void CalcChartSize();
    void ChartClick(TObject* Sender);
    void ChartDblClick(TObject* Sender);
    void ChartEnter(TObject* Sender);
    void SubPanelSelected(TObject* Sender);
    void SubBarClick(TObject* Sender);
    void SubArrowPaint(TObject* Sender);
    void SubFormKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void ApplySubStyle(int Index);
    void CheckShowLabels(TGalleryChart* AChart);
    void SetMargins(TGalleryChart* AChart);
    // True while the mouse is over the focused miniature's sub-gallery arrow.
    bool MouseOnSubArrow() const;

    TChartList* FCharts = nullptr;
    TGalleryChart* FSelectedChart = nullptr;
    bool FDisplaySub = true;
    bool FFocusRotation = true;
    int FNumRows = 3;
    int FNumCols = 4;
    bool FSmooth = false;
    bool FInitialSmooth = false;
    bool FView3D = true;
    int FChartWidth = 0;
    int FChartHeight = 0;
    TForm* FSubForm = nullptr;
    TChartGalleryPanel* FSubPanel = nullptr;
    TGalleryChart* FSubChosen = nullptr;
    // A click landed on the arrow: the sub-gallery opens once the click is handled.
    bool FArrowClicked = false;
};

// Registers the panel classes and the standard series types.
void InitializeRirGalleryPanel();
void FinalizeRirGalleryPanel();
