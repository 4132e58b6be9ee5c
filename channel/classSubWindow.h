#pragma once

// The channel window: the multiple-document child of one data channel. A record window connects to a
// device, shows its values live in the data chart and records them in sections to data files; a view
// window shows a data file that the main window read. The code is spread over channel/classSubWindow/
// by concept: model and lifecycle, connection, recording and sections, the update tick, series titles
// and the labels file, command frames.

#include "comm/classchannel.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "services/classDataFileWriter.h"

#include <array>

class CLanguage;
class CProgrammer;
class TButton;
class TChart;
class TChartSeries;
class TColorBox;
class TCustomAxisPanel;
class TCustomChart;
class TCheckBox;
class TComboBox;
class TEdit;
class TFastLineSeries;
class TGridBandTool;
class TLegendScrollBar;
class TLabel;
class TMaskEdit;
class TMemo;
class TPageControl;
class TPanel;
class TScrollBar;
class TSpeedButton;
class TTabSheet;
class TTimer;
class TTreeNode;
class TZSocket;
class TfrmPanelLight;
class TfrmSerialNumber;
enum TLegendStyle : int;
// --- programmer editor (PB)
class TAreaSeries;
class TGroupBox;
class TImageList;
class TMenuItem;
class TPopupMenu;
class TRadioButton;
class TSplitter;
class TStaticText;
class TTreeView;

// The kinds of channel window.
enum TChannelWindowMode : unsigned char {
    cwmRecord = 0, // records a device's values
    cwmView = 1, // shows a data file
    cwmProgrammer = 2, // records and runs a temperature program
    cwmOverview = 3, // keeps up to ten temperature programs
};

// Value series 0..21 carry device values; 22 and 23 are spare; 24 is the temperature-program curve.
constexpr int DeviceSeriesCount = 22;

// The update intervals a recording offers, in seconds (cmbActual).
constexpr int UpdateIntervals[] = {1, 3, 5, 10, 20, 30, 60};
// Ticks between two automatic saves of a section.
constexpr int AutosaveTicks = 2400;
// Age of a section, in whole seconds, at which it is saved and the next section starts.
constexpr int SectionAgeMin = 43200;
constexpr int SectionAgeMax = 86400;
// Consecutive failed ticks, times the interval, before the communication warning.
constexpr int CommErrorSeconds = 180;
// Series 0 needs more points than this before the chart offers mouse zoom.
constexpr int ZoomPointThreshold = 5;

// What the form gives each value series: its name, title, line colour, axis during a recording,
// legend entry and the element of the link's DeviceValues that feeds it (none for 22..24).
struct TValueSeriesInfo {
    const char* Name;
    const char* Title; // UTF-8
    TColor Color;
    bool RightAxis;
    bool InLegend;
    bool LineVisible;
    double TDeviceValues::*Value;
};
extern const TValueSeriesInfo ValueSeriesInfo[ValueSeriesCount];

// One data channel's window; the main window creates it, its link, the control panel and the writer call it.
class TmdiSubWindow : public TForm, public TDataFileChannel, public TChannelView {
    KELVANOR_CLASS(TmdiSubWindow, TForm)
public:
    explicit TmdiSubWindow(TComponent* Owner);
    ~TmdiSubWindow() override;

    // --- Components of the form ---
    TPageControl* tabDataControl = nullptr;
    TTabSheet* tabDataConnection = nullptr;
    TTabSheet* tabDataGraph = nullptr;
    TTabSheet* tabDataOptions = nullptr;
    TTabSheet* tabDataInfo = nullptr;
    TTabSheet* tabDataStatus = nullptr;
    TTabSheet* tabExplorer = nullptr;
    TTabSheet* tabProgrammerGraph = nullptr;
    TTabSheet* tabFunctions = nullptr;

    TButton* cmdEstablishConnection = nullptr;
    TComboBox* cmbInterface = nullptr;
    TComboBox* cmbPort = nullptr;
    TComboBox* cmbBaudrate = nullptr;
    TComboBox* cmbDataBits = nullptr;
    TComboBox* cmbStopBits = nullptr;
    TComboBox* cmbParity = nullptr;
    TComboBox* cmbActual = nullptr;
    TComboBox* cmbTimeAxisStyle = nullptr;
    TComboBox* cmbSlave = nullptr;
    TMaskEdit* edIPAddress = nullptr;
    TMaskEdit* edPort = nullptr;
    TCheckBox* chkLogFile = nullptr;

    TTimer* tmrDataUpdate = nullptr;
    TTimer* tmrProgrammer = nullptr;

    TChart* graDataGraph = nullptr;
    // The 25 series of the data chart by index (TValueSeries).
    TFastLineSeries* ValueSeries[ValueSeriesCount] = {};
    // Scrolls the legend of the value series; the grid bands of the left axis.
    TLegendScrollBar* ChartTool1 = nullptr;
    TGridBandTool* ChartTool2 = nullptr;

    TMemo* memSerialData = nullptr;
    TMemo* memInfo = nullptr;
    TMemo* memMemo = nullptr;
    TMemo* memConnections = nullptr;
    TMemo* memProtocol = nullptr;

    TComboBox* cmbLineSeries = nullptr;
    TEdit* edLineName = nullptr;
    TCheckBox* chkAutomaticScale = nullptr;
    TCheckBox* chkTimeWindow = nullptr;
    TCheckBox* chkAutomaticScaleY = nullptr;
    TCheckBox* chkError = nullptr;
    TCheckBox* chkLabel = nullptr;
    TCheckBox* chkGradient = nullptr;
    TEdit* edTempAxisLabel = nullptr;
    TEdit* edPowerAxisLabel = nullptr;
    TEdit* edTimeAxisLabel = nullptr;
    TEdit* edTimeMin = nullptr;
    TEdit* edTimeMax = nullptr;
    TLabel* txtTimeWindow = nullptr;
    TEdit* edTimeWindow = nullptr;
    TButton* cmdGraphRefresh = nullptr;
    TLabel* lblXCoord = nullptr;
    TLabel* lblY1Coord = nullptr;
    TLabel* lblY2Coord = nullptr;
    TLabel* txtSeries = nullptr;
    TLabel* txtSelection = nullptr;

    TZSocket* ZTCPSocket = nullptr;

    // --- Fields, in the order of the window's model ---
    TDateTime SectionStart = 0;
    // ElapsedDays() at the section's start: the elapsed time and the section's age count from it, so
    // that setting the clock moves neither.
    double SectionElapsedStart = 0;
    AnsiString RecordingName;
    AnsiString RecordingPath;
    AnsiString DataFileName;
    AnsiString FirstFileName;
    // The recording's hold on its section file (see TDataFileOwnership).
    TDataFileOwnership FileOwnership;
    AnsiString DeviceName;
    CLanguage* Language = nullptr;
    CProgrammer* Programmers[ChannelSlots] = {};
    // The window's link at its channel; the same object as ChannelLinks[channel]; owned here.
    CChannel* Links[ChannelSlots] = {};
    int SerialNumber = 0;
    int SeriesInUse = 0;
    int SectionNumber = 0;
    int CommErrorCount = 0;
    // The warning about failed ticks came during this run of them: one box per loss at most.
    bool CommWarningShown = false;
    // Until every recorded value group has been answered after the start, a tick adds no row
    // (unless it failed, or the link owes its answers too long): values read before the recording
    // began, or never read, are no measurement of it. From the first row on, every tick adds one.
    bool AwaitingFirstAnswer = false;
    // The link's AnswerCount() when the recording began: answers numbered up to it are older.
    std::uint64_t AnswersAtStart = 0;
    TChannelWindowMode Mode = cwmRecord;
    // Time maximum and minimum, left maximum and minimum, right maximum and minimum.
    double SavedAxisLimits[6] = {};
    double FullViewLimits[6] = {};
    double LowerLimit = -999.9;
    double UpperLimit = 999.9;
    double TimeWindow = 1800.0 / 86400.0; // days
    bool SerialNumberKnown = false;
    bool FailedLinkPending = false;
    bool ConnectionIdle = true;
    bool FileLoaded = false;
    bool Recording = false;
    bool ZoomActive = false;
    bool ViewWindow = false;
    bool TimeAxisAbsolute = false;
    bool PrintPending = false;
    bool ProgrammerMode = false;
    int TicksSinceSave = 0;
    int TickCount = 0;
    int UpdateInterval = 0; // seconds
    TDateTime TimeOrigin = 0;
    // The running section's start on the time axis, where the axis begins: the day of the start
    // for the elapsed time (it reads 00:00:00), the start itself for clock times.
    TDateTime TimeAxisStart = 0;
    AnsiString AutoStartProgram;
    TDateTime AutoStartTime = 0;
    bool AutoStartActive = false;
    AnsiString LoadedFileName;

    // State of the zoom and of the temperature programs that the window's creation sets.
    bool AutoScaleBeforeZoom = true;
    bool ProgramRunning = false;
    bool ValuesChanged = false;
    bool SegmentHeld = false;
    bool StopPending = false;
    bool StartPending = false;

    // The control panel and its ten channel tiles (index 1..10).
    TfrmPanelLight* PanelForm = nullptr;
    TPanel* PanelTiles[ChannelSlots] = {};

    // A save of the recording failed and has not succeeded since: the warning was shown once.
    bool SaveFailed = false;

    // --- Lifecycle ---
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    // The closing work of the active channel; false when the user chose to keep a window whose last
    // save failed (nothing is closed then).
    bool CloseChannelWindow(TmdiSubWindow* window);
    // The program ends without the user (a signal, its display gone): the window closes asking
    // nothing, and a failed closing save is reported on stderr instead of asked about.
    bool CloseUnasked = false;
    // The recording's save at such an end, where its window can no longer close (the display is
    // gone): asks nothing and writes every row, also under the question after a failed save (the
    // program will not come back to it); a failure is reported on stderr. True when saved or
    // nothing records.
    bool SaveAtUnaskedEnd();
    void ActivateChannelWindow(int channel, bool activate);
    CChannel* GetLink(int channel) const;
    bool IsProgramRunning() const { return ProgramRunning; }
    // The Tag of the main window's active child window; -1 without one.
    static int ActiveChannel();
    void SetPanelForm(TForm* panel);
    // Texts of the window for the language; the caption names the channel.
    virtual void ApplyLanguage(int language, int channel);

    // --- Connection set-up ---
    void cmbInterfaceChange(TObject* Sender);
    void tabDataConnectionShow(TObject* Sender);
    void cmbPortDropDown(TObject* Sender);
    void cmbPortChange(TObject* Sender);
    void ScanComPorts();
    void ScanComPortsRs485();
    void cmdEstablishConnectionClick(TObject* Sender);
    void OnConnectionResult(int channel, bool ok) override;
    void AskRecordingFileName(int channel);
    void LockCommControls();
    // Whether the connection controls hold settings a link can take: an update interval of the list,
    // numbers where numbers belong, and for TCP/IP an address of four groups 0..255 and a port.
    bool ConnectionSettingsValid() const;
    // "192.168.  1. 20" (blanks as the mask leaves them) as "192.168.1.20"; false for a group that is
    // empty, not a number or above 255.
    static bool ParseIPAddress(const AnsiString& maskText, AnsiString& address);

    // --- Recording and sections ---
    void SetupRecordingGraph(int channel);
    // The left and right axes draw a value at either limit a few pixels inside the plot, off its
    // frame, whether the limit follows the series or was set by a zoom, a fit or the overview.
    void KeepValueAxisEndsFree();
    void StartRecording(int channel);
    void StartRecordingSection(bool programmer);
    // The time axis keeps the start it was given until the first point of a section arrives.
    void HoldTimeAxisUntilFirstPoint();

    // --- Update tick ---
    void tmrDataUpdateTimer(TObject* Sender);
    // The tick's point label; valuesFresh tells whether every recorded value is a measurement of now.
    AnsiString CheckCommErrors(int channel, bool valuesFresh);
    // Where a point taken at the given clock time sits on the time axis.
    double TimeAxisX(TDateTime now) const;
    // Whether every value group whose series this window records (Tag 1) has been answered since the
    // recording began and is current (CChannel::GroupCurrent); groups not recorded do not count.
    bool RecordedValuesFresh(int channel, const CChannel* link) const;
    // One automatic save of the current section through the data-file writer; true
    // when the file was written. A failure is reported once until a save succeeds again (or not at
    // all when the caller asks the user itself).
    // Nothing is saved (false) while the question after a failed save at closing is open.
    bool SaveRecording(int channel, bool warnOnFailure = true);
    // The save itself, whatever question is open.
    bool WriteRecording(int channel, bool warnOnFailure);

    // --- Series titles and the labels file ---
    void SetSeriesTitles(const AnsiString& deviceName, int channel) override;
    // Reads "Labels.txt" of the current directory into at least 6 axis labels and 50 series names;
    // true when both sections were found.
    static bool ReadLabelsFile(AnsiString* axisLabels, AnsiString* seriesNames);

    // --- Command frames ---
    // The request text with a two-digit slave address (that of the channel's link), checksum and CR.
    static AnsiString BuildCommandFrame(AnsiString text, int channel);

    // --- What the data-file writer reads of the window ---
    TDataFileSource DataFileSource() override;
    void SetDataFileName(const AnsiString& name) override { DataFileName = name; }
    bool MoveRecordingAside() override;

    // --- What the device link writes into its window, and reads of it (its channel view) ---
    void LogLine(const AnsiString& line) override; // memSerialData
    void SetLimits(double lower, double upper) override; // LowerLimit, UpperLimit
    double GetLowerLimit() const override { return LowerLimit; }
    double GetUpperLimit() const override { return UpperLimit; }
    void SetSerialNumber(int number) override; // SerialNumber, SerialNumberKnown
    // memConnections, the first line of the chart title, and memInfo (text 177, then the line).
    void ShowConnection(const AnsiString& line) override;
    void ShowSeries(int series, int plotted, bool inLegend) override; // Tag and legend entry
    TConnectionControls ConnectionControls() const override;
    TZSocket* GetSocket() const override { return ZTCPSocket; }
    void SetUpdateTimer(int channel, int interval) override; // tmrDataUpdate's Tag, UpdateInterval
    bool IsRecording() const override { return Recording; }

    // --- activation (DC)
    // OnActivate: sets the main window's commands, the control panel and its tiles for the kind of
    // the active channel's window; only when another channel than the last one set up becomes active.
    void FormActivate(TObject* Sender);
    // Print, export and the four chart view commands of the main window.
    void SetMainCommandsEnabled(bool enabled);
    // The control panel's device commands and the main window's device menu items.
    void SetPanelDeviceControlsEnabled(bool enabled);
    // OnCanResize: the pages keep a fixed size unless the chart page is shown; never refuses.
    void FormCanResize(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
    void FormResize(TObject* Sender);
    // The chart page fills the window; the others keep their size (and the programmer's chart
    // its share).
    void ArrangePages();
    // Scroll bars for pages of a fixed size while the window is smaller than they are.
    void FitPagesToWindow();
    void PagesScrolled(TObject* Sender);
    TScrollBar* PagesHScroll = nullptr;
    TScrollBar* PagesVScroll = nullptr;
    // The read-out line under the chart (cursor position, series, selection): in a window narrower
    // than its design the labels move closer together, in proportion, never over one another.
    void SpreadReadOutLabels(TObject* Sender);
    // The read-out line's labels from left to right (null where the form has none).
    std::array<TLabel*, 5> ReadOutLabels() const
    {
        return {lblXCoord, lblY1Coord, lblY2Coord, txtSeries, txtSelection};
    }
    // The read-out line's width in the form (the chart page's) and its labels' places there.
    static constexpr int ReadOutWidth = 834;
    int ReadOutLefts[5] = {};

    // --- display (DA)
    // The chart options page, the zoom and the cursor read-out, point marks and the legend text.
    TMaskEdit* edTempMin = nullptr;
    TMaskEdit* edTempMax = nullptr;
    TMaskEdit* edPowerMin = nullptr;
    TMaskEdit* edPowerMax = nullptr;
    TColorBox* clbLineColor = nullptr;
    TSpeedButton* btnBackTempAxis = nullptr;
    TSpeedButton* btnBackPowerAxis = nullptr;
    TSpeedButton* btnBackTimeAxis = nullptr;
    TLabel* txtZoomWarning = nullptr;

    // Left maximum and minimum, right maximum and minimum, time maximum and minimum at the last left
    // press on a view that was not degenerate.
    double PressAxisLimits[6] = {};
    // A left release on the chart asks the next drawing to check the view.
    bool ZoomCheckPending = false;
    // Active legend entries of the last legend pass, by value axis (the cursor read-out uses them).
    int LeftAxisLegendCount = 0;
    int RightAxisLegendCount = 0;

    // The display's components and handlers: found after the form is read, published for its
    // bindings, cut off before the components go.
    void FindDisplayComponents();
    void DetachDisplayEvents();
    static void PublishDisplay(TPublisher<TmdiSubWindow>& p);

    // Chart options page.
    void tabDataOptionsShow(TObject* Sender);
    void tabDataGraphShow(TObject* Sender);
    void cmdGraphRefreshClick(TObject* Sender);
    void cmbLineSeriesChange(TObject* Sender);
    void edLineNameKeyPress(TObject* Sender, char& Key);
    void chkAutomaticScaleClick(TObject* Sender);
    void edTimeWindowKeyPress(TObject* Sender, char& Key);
    void chkGradientMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void btnBackTempAxisClick(TObject* Sender);
    void btnBackPowerAxisClick(TObject* Sender);
    void btnBackTimeAxisClick(TObject* Sender);
    // The change handlers of the page's edits and boxes: each only enables cmdGraphRefresh.
    void edTempMinChange(TObject* Sender);
    void edTempMaxChange(TObject* Sender);
    void edPowerMinChange(TObject* Sender);
    void edPowerMaxChange(TObject* Sender);
    void edTimeMinChange(TObject* Sender);
    void edTimeMaxChange(TObject* Sender);
    void clbLineColorChange(TObject* Sender);
    void chkTimeWindowClick(TObject* Sender);
    void edTimeWindowChange(TObject* Sender);
    void edTempAxisLabelChange(TObject* Sender);
    void edPowerAxisLabelChange(TObject* Sender);
    void edTimeAxisLabelChange(TObject* Sender);
    void edLineNameChange(TObject* Sender);
    // Fits the left axis of the channel's window to its plotted data.
    void RescaleValueAxes(int channel);

    // Zoom, scrolling and the cursor read-out.
    void graDataGraphZoom(TObject* Sender);
    void graDataGraphUndoZoom(TObject* Sender);
    void chkAutomaticScaleMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void graDataGraphMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void graDataGraphMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void graDataGraphBeforeDrawChart(TObject* Sender);
    void graDataGraphMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void graDataGraphMouseWheel(
        TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
    void graDataGraphMouseWheelDown(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
    void graDataGraphMouseWheelUp(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);

    // Point marks (one handler per value series but the program curve) and the legend.
    void TInternGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void TExternGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void SollwertGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void HTGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void TCGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void T1GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void T0GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void VGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void HeizungGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void FGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void IGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void TUGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void TX0GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void TX1GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void AIFGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void AIF_OutGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void AIF_Out2GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void AIF_Out3GetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void PokoGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void ECSGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void DrehzahlGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void DruckGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void AGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void BGetMarkText(TChartSeries* Sender, int ValueIndex, AnsiString& MarkText);
    void chkErrorClick(TObject* Sender);
    // Whether the setpoint curve carries segment labels (read from a data file).
    bool HasSegmentLabels() const;
    // A view window offers the segment-label box only while its chart has segment labels.
    void OfferSegmentLabels();
    void graDataGraphGetLegendText(
        TCustomAxisPanel* Sender, TLegendStyle LegendStyle, int Index, AnsiString& LegendText);
    void graDataGraphGetLegendRect(TCustomChart* Sender, TRect& Rect);
    // The legend under the plot while the window is too narrow for three time labels beside it,
    // back where the chart has it when it is widened (see LegendPlacement.cpp).
    void graDataGraphResize(TObject* Sender);
    // valuesOnly: only the recorded values changed what the placement depends on since the last
    // one; a legend under the plot then goes back beside it only with room to spare.
    void PlaceLegend(bool valuesOnly = false);
    // The label steps the plot must hold for three time labels at any length of the recording,
    // with or without the time window.
    double TimeLabelStepsNeeded(bool timeWindow) const;
    // Places the legend again when the time window's setting changed the steps needed from these.
    void PlaceLegendIfLabelRoomChanged(double stepsBefore);
    // Places the legend again when the recording changed what the plot's room beside the legend
    // depends on: the legend's texts and the value axes' labels.
    void PlaceLegendIfLayoutChanged();
    // What a placement of the legend was decided on; a change in it calls for a new decision.
    struct TLegendLayoutKey {
        int Sizes[9] = {};
        double Steps = 0;
        bool operator==(const TLegendLayoutKey&) const = default;
    };
    TLegendLayoutKey LegendLayoutKey() const;
    // The room one time label takes on the axis with its separation, in pixels.
    int TimeLabelPitch() const;
    TLegendLayoutKey PlacedLegendKey;
    // The time axis over the recorded points and the point at `next` that the update tick is about
    // to add, as the tick moves it: from the section's start to the newest point, or the time window
    // before the newest.
    void FollowPointsOnTimeAxis(double next);
    // Whether a point can get a mark at all, answered for the chart before it makes the text that
    // the series' handler above would throw away (a formatted value, most of all); each series gets
    // the one that agrees with its handler.
    void BindMarkFilters();
    bool EventMarkWanted(TChartSeries* Sender, int ValueIndex);
    bool SegmentMarkWanted(TChartSeries* Sender, int ValueIndex);
    bool NoMarkWanted(TChartSeries* Sender, int ValueIndex);

    // --- temperature programs (PA)
    // The program item of the started program; nullptr while none is started.
    TTreeNode* RunningProgramNode = nullptr;
    // Requests handed to the program stepping (which this edition lacks), and its counters.
    bool CancelPending = false;
    bool ProgramStarted = false;
    int RemainingTicks = 0;
    int HeldRampPoints = 0;
    // Draws the selected program's profile when the programmer chart's page is shown.
    void tabProgrammerGraphShow(TObject* Sender);
    // Saves the selected tree item's program through the save dialog.
    void mnuSaveProgramClick(TObject* Sender);
    void btnSaveTPClick(TObject* Sender);
    // Loads a file chosen in the open dialog into the slot of the channel's store; true when the
    // whole file was read.
    bool LoadTemperatureProgram(int slot, int channel);
    // The writer and reader behind the dialogs, on a path already chosen.
    bool WriteProgramFile(TTreeNode* programNode, const AnsiString& path);
    bool ReadProgramFile(int slot, int channel, const AnsiString& path);
    // Run control.
    void btnTPStartStopClick(TObject* Sender);
    void mnuStartStopProgramClick(TObject* Sender);
    void btnStartTPClick(TObject* Sender);
    void btnStopTPClick(TObject* Sender);
    void btnPauseSegmentClick(TObject* Sender);
    void mnuPauseSegmentClick(TObject* Sender);
    void btnCancelSegmentClick(TObject* Sender);
    void mnuCancelSegmentClick(TObject* Sender);
    void graDataGraphAfterDraw(TObject* Sender);
    void tmrProgrammerTimer(TObject* Sender);
    // The remaining-time lines the data chart shows while a program runs (the second may be empty).
    void RemainingTimeText(AnsiString& first, AnsiString& second) const;
    // Deletes the planned setpoint points that lie after the last measured setpoint.
    void CutPlannedCurve();
    static void PublishProgramRun(TPublisher<TmdiSubWindow>& p);

    // --- programmer editor (PB)
    // The program tree, the program and segment fields and their commands, the programmer chart's
    // page and the external release signal page.
    TTreeView* treeTProgram = nullptr;
    TImageList* ImageList1 = nullptr;
    TPopupMenu* PopupProgrammer = nullptr;
    TMenuItem* mnuDeleteProgram = nullptr;
    TMenuItem* mnuLoadProgram = nullptr;
    TMenuItem* mnuStartStopProgram = nullptr;
    TMenuItem* mnuSaveProgram = nullptr;
    TMenuItem* mnuCreateProgram = nullptr;
    TMenuItem* mnuPasteSegment = nullptr;
    TMenuItem* mnuAddSegment = nullptr;
    TMenuItem* mnuDeleteSegment = nullptr;
    TMenuItem* mnuCancelSegment = nullptr;
    TMenuItem* mnuPauseSegment = nullptr;
    TComboBox* cmbRepeat = nullptr;
    TComboBox* cmbEndofProgram = nullptr;
    TEdit* edStartTemperature = nullptr;
    TComboBox* cmbStirrer = nullptr;
    TComboBox* cmbPoko = nullptr;
    TStaticText* txtCurrentSegment = nullptr;
    TMaskEdit* edDuration = nullptr;
    TEdit* edTemperature = nullptr;
    TEdit* edStirrer = nullptr;
    TComboBox* cmbPoko2 = nullptr;
    TComboBox* cmbTemperatureControl = nullptr;
    TComboBox* cmbExecution = nullptr;
    TButton* btnApplyValues = nullptr;
    TButton* btnCreateTP = nullptr;
    TButton* btnAddSegment = nullptr;
    TButton* btnLoadTP = nullptr;
    TButton* btnSaveTP = nullptr;
    TButton* btnDeleteTP = nullptr;
    TButton* btnDeleteSegment = nullptr;
    TButton* btnTPStartStop = nullptr;
    TButton* btnPauseSegment = nullptr;
    TButton* btnCancelSegment = nullptr;
    TGroupBox* grpProgrammerGraph = nullptr;
    TGroupBox* grpProgrammerLegend = nullptr;
    TGroupBox* grpProgrammerProtocol = nullptr;
    TChart* graProgrammerGraph = nullptr;
    TAreaSeries* Series1 = nullptr;
    TMemo* Memo3 = nullptr;
    TSplitter* Splitter2 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;

    // The item last hit by a click or selected, by channel; cleared after a load or a deletion.
    TTreeNode* ClickedNode[ChannelSlots] = {};
    // The item made for the last program read from a file.
    TTreeNode* LoadedProgramNode = nullptr;
    // A program overview window keeps up to ten programs; a programmer window keeps one.
    bool OverviewMode = false;

    int GetProgramTreeTag() const;

    void mnuCreateProgramClick(TObject* Sender);
    void btnCreateTPClick(TObject* Sender);
    void mnuAddSegmentClick(TObject* Sender);
    void btnAddSegmentClick(TObject* Sender);
    void mnuPasteSegmentClick(TObject* Sender);
    void mnuDeleteSegmentClick(TObject* Sender);
    void btnDeleteSegmentClick(TObject* Sender);
    void mnuDeleteProgramClick(TObject* Sender);
    void btnDeleteTPClick(TObject* Sender);
    void mnuLoadProgramClick(TObject* Sender);
    void btnLoadTP2Click(TObject* Sender);
    void btnLoadTPClick(TObject* Sender);
    void btnApplyValuesClick(TObject* Sender);
    void treeTProgramMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void treeTProgramChange(TObject* Sender, TTreeNode* Node);
    void treeTProgramChanging(TObject* Sender, TTreeNode* Node, bool& AllowChange);
    void treeTProgramEdited(TObject* Sender, TTreeNode* Node, AnsiString& S);
    void treeTProgramKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void tabExplorerShow(TObject* Sender);
    void cmbStirrerSelect(TObject* Sender);
    void cmbPokoSelect(TObject* Sender);
    void cmbRepeatSelect(TObject* Sender);
    void cmbStirrerClick(TObject* Sender);
    void cmbPokoClick(TObject* Sender);
    void chkLabelClick(TObject* Sender);
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void RadioButton3Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button7Click(TObject* Sender);
    void edRepeatKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void mnuStopProgramClick(TObject* Sender);
    // An edit of a property field: the values are marked as changed until applied.
    void PropertyFieldChange(TObject* Sender);
    void PropertyFieldKeyPress(TObject* Sender, char& Key);

    void ShowSegmentValues(TTreeNode* node, int channel);
    void ShowProgramSettings(TTreeNode* node, int channel);
    void DisableSegmentFields();
    void DisableProgramFields();
    void EnableProgramFields();
    void SyncOutput1Controls();
    void SyncContactControls();
    // The apply button's caption in maroon, bold and underlined while values wait to be applied.
    void SetApplyMarker(bool changed);
    // The program item of an item (the item itself at the top level).
    static TTreeNode* ProgramItemOf(TTreeNode* node);

    void FindProgrammerEditorComponents();
    void DetachProgrammerEditorEvents();
    static void PublishProgrammerEditor(TPublisher<TmdiSubWindow>& p);

private:
    void FindComponents();
    void ApplyValueSeriesInfo();
    // After a language switch: the titles the identification gave the value series and the value
    // axes, in either language, become those of the program's language; a title the user gave stays.
    void FollowLanguageInTitles();
    // Bottom axis limits: maximum first, minimum first when the chart refuses that order.
    void SetTimeAxis(double minimum, double maximum);
    // The chart-title lines and memInfo lines that name the section's file.
    void ShowSectionFile(int channel);
    // After the recording moved to a new name: the memInfo, chart-title lines and FirstFileName that
    // named the section's file under the previous path and name name the new one.
    void RenameSectionFile(int channel, const AnsiString& previousPath, const AnsiString& previousName);
    // The question whether to close the recording although its last save failed, asked while the
    // recording goes on; true: close, false: the recording goes on.
    bool AskCloseAfterFailedSave();
    // On stderr: the recording's data since its last good save could not be saved.
    void ReportUnsavedRecording(int channel) const;
    // Deletes the window's link at the channel after closing it in the given modes.
    void DiscardLink(int channel, std::initializer_list<int> closeModes);
    void ResetPanelTile(int channel);
    void UpdateMainWindowCommands();

    // The identification was still running when the window closed: its result is not a recording.
    bool FClosing = false;
    // The question whether to close after a failed save is open: the ticks add their rows, but save
    // nothing until it is answered.
    bool CloseQuestionOpen = false;

    // --- display (DA)
    // Step 4 of applying the page: the time window from edTimeWindow, or the warning.
    void ApplyTimeWindowText();
    // The selected series takes the title in edLineName, and its entry in cmbLineSeries with it.
    void RenameSelectedSeries();
    void EnableGraphRefresh();
    // The time axis' range from the two time edits: numbers for a loaded file, else date-times.
    void SetTimeRangeFromEdits();
    // The time unit of the zoom guard: one second, or 1.0 for a loaded file's plain numbers.
    double ZoomTimeUnit() const;
};

// Per-channel tables (index = channel 1..10; 0 unused).
// For value series 0..21 of the channel: the DeviceValues element of the channel's link.
extern double* ValuePointers[ChannelSlots][DeviceSeriesCount];
// The channel has a window.
extern bool ChannelInUse[ChannelSlots];
// The serial-number prompt being shown.
extern TfrmSerialNumber* SerialNumberPrompt;

// The window of a channel, nullptr for a channel without one or outside 1..10.
TmdiSubWindow* ChannelWindow(int channel);
