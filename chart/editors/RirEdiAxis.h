#pragma once

// The "Axis" page of the chart editor: the list of every axis of one chart (the six standard axes,
// then the custom ones) and, for the chosen axis, the tabs Scales, Title, Labels, Ticks, Minor and
// Position. Every change reaches the axis at once; there is no OK or Cancel. Custom axes are added
// and deleted here; listeners that keep pointers to axes hear of both.

#include "chart/editors/RirEdiFont.h"
#include "chart/editors/RirPenDlg.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

class TChartAxis;
class TCustomAxisPanel;
class TFormRirAxis;

// How the page changed the chart's list of custom axes.
enum TAxisListChange {
    // The axis was just created and is in the chart's axis list.
    alcAdded,
    // The axis is about to be freed: it is still valid during the call, and gone right after.
    alcDeleting
};
using TAxisListChangeEvent = Event<void(TFormRirAxis* Sender, TChartAxis* Axis, TAxisListChange Change)>;

class TFormRirAxis : public TForm {
    KELVANOR_CLASS(TFormRirAxis, TForm)
public:
    // The form loader's constructor; TheAxis stays null until set.
    explicit TFormRirAxis(TComponent* Owner);
    TFormRirAxis(TComponent* Owner, TChartAxis* AAxis);
    ~TFormRirAxis() override;

    // Left side
    TListBox* LBAxes = nullptr;
    TButton* BAdd = nullptr;
    TButton* BDelete = nullptr;
    TCheckBox* CBShow = nullptr;
    TCheckBox* CBAxisBeh = nullptr;
    TPageControl* PageAxis = nullptr;
    TTabSheet* TabScales = nullptr;
    TTabSheet* TabTitle = nullptr;
    TTabSheet* TabLabels = nullptr;
    TTabSheet* TabTicks = nullptr;
    TTabSheet* TabMinor = nullptr;
    TTabSheet* TabPosition = nullptr;
    // Scales
    TCheckBox* CBVisible = nullptr;
    TCheckBox* CBAutomatic = nullptr;
    TCheckBox* CBInverted = nullptr;
    TCheckBox* CBLogarithmic = nullptr;
    TLabel* LLogBase = nullptr;
    TEdit* ELogBase = nullptr;
    TCheckBox* LogE = nullptr;
    TLabel* L6 = nullptr;
    TLabel* LAxisIncre = nullptr;
    TButton* BIncre = nullptr;
    TGroupBox* GBMinimum = nullptr;
    TCheckBox* CBAutoMin = nullptr;
    TLabel* LAxisMin = nullptr;
    TButton* BAxisMin = nullptr;
    TLabel* LMinOff = nullptr;
    TEdit* EMinOff = nullptr;
    TUpDown* UDMinOff = nullptr;
    TGroupBox* GBMaximum = nullptr;
    TCheckBox* CBAutoMax = nullptr;
    TLabel* LAxisMax = nullptr;
    TButton* BAxisMax = nullptr;
    TLabel* LMaxOff = nullptr;
    TEdit* EMaxOff = nullptr;
    TUpDown* UDMaxOff = nullptr;
    // Title
    TPageControl* PageTitle = nullptr;
    TTabSheet* TabTitleStyle = nullptr;
    TTabSheet* TabTitleFont = nullptr;
    TLabel* LTitle = nullptr;
    TEdit* ETitle = nullptr;
    TLabel* LTitleAngle = nullptr;
    TEdit* SETitleAngle = nullptr;
    TUpDown* UDTitleAngle = nullptr;
    TLabel* LTitleSize = nullptr;
    TEdit* SETitleSize = nullptr;
    TUpDown* UDTitleSize = nullptr;
    TCheckBox* CBTitleVisible = nullptr;
    // Labels
    TPageControl* PageLabels = nullptr;
    TTabSheet* TabLabelsStyle = nullptr;
    TTabSheet* TabLabelsFormat = nullptr;
    TTabSheet* TabLabelsFont = nullptr;
    TCheckBox* CBLabels = nullptr;
    TCheckBox* CBMultiline = nullptr;
    TCheckBox* CBOnAxis = nullptr;
    TCheckBox* CBRoundFirst = nullptr;
    TCheckBox* CBAlternate = nullptr;
    TLabel* LLabelsSize = nullptr;
    TEdit* SELabelsSize = nullptr;
    TUpDown* UDLabelsSize = nullptr;
    TLabel* LLabelsAngle = nullptr;
    TEdit* SELabelsAngle = nullptr;
    TUpDown* UDLabelsAngle = nullptr;
    TLabel* LSepar = nullptr;
    TEdit* SESepar = nullptr;
    TUpDown* UDSepar = nullptr;
    TLabel* LLabelStyle = nullptr;
    TComboFlat* CBLabelStyle = nullptr;
    TLabel* LabelAxisFormat = nullptr;
    TComboBox* CBFormat = nullptr;
    TButton* Button1 = nullptr;
    TCheckBox* CBExpo = nullptr;
    TCheckBox* CBLabelAlign = nullptr;
    // Ticks
    TButtonPen* BAxisPen = nullptr;
    TButtonPen* BTickPen = nullptr;
    TButtonPen* BTickInner = nullptr;
    TButtonPen* BAxisGrid = nullptr;
    TLabel* LAxisTickLength = nullptr;
    TEdit* SEAxisTickLength = nullptr;
    TUpDown* UDAxisTickLength = nullptr;
    TLabel* LInnerTicksLength = nullptr;
    TEdit* SEInnerTicksLength = nullptr;
    TUpDown* UDInnerTicksLength = nullptr;
    TCheckBox* CBTickOnLabels = nullptr;
    TCheckBox* CBGridCentered = nullptr;
    TLabel* LGridZ = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UDGridZ = nullptr;
    // Minor
    TButtonPen* BTickMinor = nullptr;
    TButtonPen* BMinorGrid = nullptr;
    TLabel* LMinorTickLen = nullptr;
    TEdit* SEAxisMinorTickLen = nullptr;
    TUpDown* UDAxisMinorTickLen = nullptr;
    TLabel* LMinorCount = nullptr;
    TEdit* SEMinorCount = nullptr;
    TUpDown* UDMinorCount = nullptr;
    // Position
    TLabel* LPos = nullptr;
    TEdit* EPos = nullptr;
    TUpDown* UDPos = nullptr;
    TLabel* LStart = nullptr;
    TEdit* EStart = nullptr;
    TUpDown* UDStart = nullptr;
    TLabel* LEnd = nullptr;
    TEdit* EEnd = nullptr;
    TUpDown* UDEnd = nullptr;
    TLabel* LZ = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDZ = nullptr;
    TLabel* LPosUnits = nullptr;
    TComboFlat* CBPosUnits = nullptr;
    TCheckBox* CBOtherSide = nullptr;
    TCheckBox* CBHorizAxis = nullptr;

    // The axis shown (not owned); null once its chart is gone.
    TChartAxis* TheAxis = nullptr;
    // While the controls are filled from the axis: the number and position handlers write nothing.
    bool ChangingPage = true;
    // While SetAxisScales sets the automatic-limit boxes.
    bool SettingScales = false;
    // Embedded in TabLabelsFont and TabTitleFont by FormCreate (owned by the page).
    TRirFontEditor* LabelsFontEditor = nullptr;
    TRirFontEditor* TitleFontEditor = nullptr;

    // After the "Horizontal" box of a custom axis changed; sender: the axis.
    TNotifyEvent OnChangeHorizAxis;
    // After a custom axis was added, and before one is freed.
    TAxisListChangeEvent OnAxisListChange;

    // Shows the axis (its chart's list, the active tab); the chart editor calls it when it points
    // the page at another axis.
    void SetAxis(TChartAxis* AAxis);

    void SetAxisIndex();
    void SetAxisScales();
    void EnableLogBaseControls();
    void EditAxisMaxMin(const AnsiString& ATitle, TCheckBox* ACheckBox, bool IsMax);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void PageAxisChange(TObject* Sender);
    void PageAxisChanging(TObject* Sender, bool& AllowChange);
    void LBAxesClick(TObject* Sender);
    void BAddClick(TObject* Sender);
    void BDeleteClick(TObject* Sender);
    void CBShowClick(TObject* Sender);
    void CBAxisBehClick(TObject* Sender);
    // Scales
    void CBVisibleClick(TObject* Sender);
    void CBAutomaticClick(TObject* Sender);
    void CBInvertedClick(TObject* Sender);
    void CBLogarithmicClick(TObject* Sender);
    void ELogBaseChange(TObject* Sender);
    void LogEClick(TObject* Sender);
    void BIncreClick(TObject* Sender);
    void CBAutoMaxClick(TObject* Sender);
    void BAxisMaxClick(TObject* Sender);
    void BAxisMinClick(TObject* Sender);
    void EMinOffChange(TObject* Sender);
    void EMaxOffChange(TObject* Sender);
    // Title
    void ETitleChange(TObject* Sender);
    void SETitleAngleChange(TObject* Sender);
    void SETitleSizeChange(TObject* Sender);
    void CBTitleVisibleClick(TObject* Sender);
    // Labels
    void CBLabelsClick(TObject* Sender);
    void CBMultilineClick(TObject* Sender);
    void CBOnAxisClick(TObject* Sender);
    void CBRoundFirstClick(TObject* Sender);
    void CBAlternateClick(TObject* Sender);
    void SELabelsSizeChange(TObject* Sender);
    void SELabelsAngleChange(TObject* Sender);
    void SESeparChange(TObject* Sender);
    void RGLabelStyleClick(TObject* Sender);
    void CBFormatChange(TObject* Sender);
    void Button1Click(TObject* Sender);
    void CBExpoClick(TObject* Sender);
    void CBLabelAlignClick(TObject* Sender);
    // Ticks and Minor
    void SEAxisTickLengthChange(TObject* Sender);
    void SEInnerTicksLengthChange(TObject* Sender);
    void CBTickOnLabelsClick(TObject* Sender);
    void CBGridCenteredClick(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void SEAxisMinorTickLenChange(TObject* Sender);
    void SEMinorCountChange(TObject* Sender);
    // Position
    void EPosChange(TObject* Sender);
    void EStartChange(TObject* Sender);
    void EEndChange(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void CBPosUnitsChange(TObject* Sender);
    void CBOtherSideClick(TObject* Sender);
    void CBHorizAxisClick(TObject* Sender);

protected:
    // The axis's chart is being freed: the page lets go of the axis.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Setup();
    // Lets go of every pen and font of the shown axis (before it is freed).
    void UnlinkAxis();
    void FillLabels();
    void FillTitle();
    void FillTicks();
    void FillPosition();
    // The axis's chart, for its free notification.
    TCustomAxisPanel* FChart = nullptr;
    void WatchChart(TCustomAxisPanel* AChart);
    // While the page itself puts values into its controls (any fill, also outside ChangingPage): the
    // controls then speak for the axis, not for the user, and no handler writes.
    int FFilling = 0;
    bool CanWrite() const { return TheAxis && !ChangingPage && FFilling == 0; }
    bool CanClick() const { return TheAxis && FFilling == 0; }
};

// Fills the list with the axis names: the four side axes, the two depth axes when WithDepth, then
// "Custom <n>" for each custom axis of the chart (none without a chart).
void RirAddAxes(TCustomAxisPanel* AChart, TStrings* AList, bool WithDepth);

void InitializeRirEdiAxis();
void FinalizeRirEdiAxis();
