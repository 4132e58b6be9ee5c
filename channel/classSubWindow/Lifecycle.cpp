// The channel window's model and lifecycle: construction and first set-up, closing, the per-channel
// tables, and the small accessors that the link, the main window and the control panel use.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classPanelLight.h"
#include "channel/classProgrammer.h" // added for temperature programs
#include "channel/classSubWindow/ProgrammerEditor.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "comm/Zsocket.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "services/classlanguage.h"

#include <cstdio>

TChannelHost* ChannelHost = nullptr;
TmdiSubWindow* mdiSubWindow[ChannelSlots] = {};
bool FileNameChosen[ChannelSlots] = {};
double* ValuePointers[ChannelSlots][DeviceSeriesCount] = {};
bool ChannelInUse[ChannelSlots] = {};
TfrmSerialNumber* SerialNumberPrompt = nullptr;

namespace {

constexpr int TextReallyClose = 122;
constexpr int TextChannelTile = 138; // + channel: "Channel 1" .. "Channel 10"
// The question when the last save of a closing recording failed. The language table has no text for
// it, so the two languages are kept here, chosen by the program's language.
const char* const CloseAfterFailedSave[] = {
    "Fehler beim Speichern der Datei! Den Datenkanal trotzdem schließen? Die nicht gespeicherten "
    "Daten gehen dann verloren.",
    "Error in saving the data! Close the data channel anyway? The data not saved will then be lost.",
};

// The first instance is "mdiSubWindow", each further one "mdiSubWindow_" and a number, so that
// several windows can live side by side under the same owner.
AnsiString FreeWindowName(TComponent* owner)
{
    const AnsiString base = "mdiSubWindow";
    if (!owner || !owner->FindComponent(base))
        return base;
    for (int n = 1;; ++n) {
        const AnsiString name = base + "_" + AnsiString(n);
        if (!owner->FindComponent(name))
            return name;
    }
}

} // namespace

KELVANOR_PUBLISHED(TmdiSubWindow)
{
    p.Method("FormCreate", &TmdiSubWindow::FormCreate);
    p.Method("FormClose", &TmdiSubWindow::FormClose);
    p.Method("cmbInterfaceChange", &TmdiSubWindow::cmbInterfaceChange);
    p.Method("tabDataConnectionShow", &TmdiSubWindow::tabDataConnectionShow);
    p.Method("cmbPortDropDown", &TmdiSubWindow::cmbPortDropDown);
    p.Method("cmbPortChange", &TmdiSubWindow::cmbPortChange);
    p.Method("cmdEstablishConnectionClick", &TmdiSubWindow::cmdEstablishConnectionClick);
    p.Method("tmrDataUpdateTimer", &TmdiSubWindow::tmrDataUpdateTimer);
    PublishDisplay(p); // added for display
    PublishProgrammerEditor(p); // added for programmer editor
    PublishProgramRun(p); // added for temperature programs
}

TmdiSubWindow* ChannelWindow(int channel)
{
    if (channel < 1 || channel > ChannelCount)
        return nullptr;
    return mdiSubWindow[channel];
}

TmdiSubWindow::TmdiSubWindow(TComponent* Owner)
    : TForm(Owner)
{
    SetName(FreeWindowName(Owner));
    LoadFormResource();
    FindComponents();
    FindDisplayComponents(); // added for display
    FindProgrammerEditorComponents(); // added for programmer editor
    ApplyValueSeriesInfo();
    BindMarkFilters();
    if (TWinControl* line = lblXCoord ? lblXCoord->Parent() : nullptr) {
        const std::array<TLabel*, 5> labels = ReadOutLabels();
        for (int i = 0; i < 5; ++i)
            ReadOutLefts[i] = labels[i] ? labels[i]->Left() : 0;
        line->OnResize = TNotifyEvent(this, &TmdiSubWindow::SpreadReadOutLabels);
    }
    graDataGraph->OnResize = TNotifyEvent(this, &TmdiSubWindow::graDataGraphResize);

    SectionStart = 0;
    RecordingName = AnsiString();
    RecordingPath = AnsiString();
    DataFileName = AnsiString();
    FirstFileName = AnsiString();
    DeviceName = AnsiString();
    AutoStartProgram = AnsiString();
    LoadedFileName = AnsiString();
    AutoStartTime = Now();
    Language = CLanguage::Instance();
}

TmdiSubWindow::~TmdiSubWindow()
{
    // A window freed without its closing work (the program ends) must not leave a link whose threads
    // still write into it.
    for (int channel = 1; channel < ChannelSlots; ++channel) {
        if (!Links[channel])
            continue;
        Links[channel]->StopIdentification();
        DiscardLink(channel, {3});
    }
    DeleteProgramStores(*this); // added for temperature programs
    for (TmdiSubWindow*& window : mdiSubWindow)
        if (window == this)
            window = nullptr;
    for (TChannelView*& view : ChannelViews)
        if (view == this)
            view = nullptr;
    // The components go with the form; none of their events may reach this window on the way (a
    // page control shows another page when its pages are removed).
    tmrDataUpdate->SetEnabled(false);
    tmrDataUpdate->OnTimer = nullptr;
    tabDataConnection->OnShow = nullptr;
    cmbInterface->OnChange = nullptr;
    cmbPort->OnChange = nullptr;
    cmbPort->OnDropDown = nullptr;
    cmdEstablishConnection->OnClick = nullptr;
    OnClose = nullptr;
    DetachDisplayEvents(); // added for display
    DetachProgrammerEditorEvents(); // added for programmer editor
    DestroyComponents();
}

void TmdiSubWindow::FindComponents()
{
    tabDataControl = FindChild<TPageControl>(this, "tabDataControl");
    struct Sheet {
        TTabSheet* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Sheet sheets[] = {
        {&TmdiSubWindow::tabDataConnection, "tabDataConnection"},
        {&TmdiSubWindow::tabDataGraph, "tabDataGraph"},
        {&TmdiSubWindow::tabDataOptions, "tabDataOptions"},
        {&TmdiSubWindow::tabDataInfo, "tabDataInfo"},
        {&TmdiSubWindow::tabDataStatus, "tabDataStatus"},
        {&TmdiSubWindow::tabExplorer, "tabExplorer"},
        {&TmdiSubWindow::tabProgrammerGraph, "tabProgrammerGraph"},
        {&TmdiSubWindow::tabFunctions, "tabFunctions"},
    };
    for (const Sheet& s : sheets)
        this->*s.field = FindChild<TTabSheet>(this, s.name);

    struct Combo {
        TComboBox* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Combo combos[] = {
        {&TmdiSubWindow::cmbInterface, "cmbInterface"},
        {&TmdiSubWindow::cmbPort, "cmbPort"},
        {&TmdiSubWindow::cmbBaudrate, "cmbBaudrate"},
        {&TmdiSubWindow::cmbDataBits, "cmbDataBits"},
        {&TmdiSubWindow::cmbStopBits, "cmbStopBits"},
        {&TmdiSubWindow::cmbParity, "cmbParity"},
        {&TmdiSubWindow::cmbActual, "cmbActual"},
        {&TmdiSubWindow::cmbTimeAxisStyle, "cmbTimeAxisStyle"},
        {&TmdiSubWindow::cmbSlave, "cmbSlave"},
        {&TmdiSubWindow::cmbLineSeries, "cmbLineSeries"},
    };
    for (const Combo& c : combos)
        this->*c.field = FindChild<TComboBox>(this, c.name);

    struct Check {
        TCheckBox* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Check checks[] = {
        {&TmdiSubWindow::chkLogFile, "chkLogFile"},
        {&TmdiSubWindow::chkAutomaticScale, "chkAutomaticScale"},
        {&TmdiSubWindow::chkTimeWindow, "chkTimeWindow"},
        {&TmdiSubWindow::chkAutomaticScaleY, "chkAutomaticScaleY"},
        {&TmdiSubWindow::chkError, "chkError"},
        {&TmdiSubWindow::chkLabel, "chkLabel"},
        {&TmdiSubWindow::chkGradient, "chkGradient"},
    };
    for (const Check& c : checks)
        this->*c.field = FindChild<TCheckBox>(this, c.name);

    struct Edit {
        TEdit* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Edit edits[] = {
        {&TmdiSubWindow::edLineName, "edLineName"},
        {&TmdiSubWindow::edTempAxisLabel, "edTempAxisLabel"},
        {&TmdiSubWindow::edPowerAxisLabel, "edPowerAxisLabel"},
        {&TmdiSubWindow::edTimeAxisLabel, "edTimeAxisLabel"},
        {&TmdiSubWindow::edTimeMin, "edTimeMin"},
        {&TmdiSubWindow::edTimeMax, "edTimeMax"},
        {&TmdiSubWindow::edTimeWindow, "edTimeWindow"},
    };
    for (const Edit& e : edits)
        this->*e.field = FindChild<TEdit>(this, e.name);

    struct Memo {
        TMemo* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Memo memos[] = {
        {&TmdiSubWindow::memSerialData, "memSerialData"},
        {&TmdiSubWindow::memInfo, "memInfo"},
        {&TmdiSubWindow::memMemo, "memMemo"},
        {&TmdiSubWindow::memConnections, "memConnections"},
        {&TmdiSubWindow::memProtocol, "memProtocol"},
    };
    for (const Memo& m : memos)
        this->*m.field = FindChild<TMemo>(this, m.name);

    struct Label {
        TLabel* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Label labels[] = {
        {&TmdiSubWindow::txtTimeWindow, "txtTimeWindow"},
        {&TmdiSubWindow::lblXCoord, "lblXCoord"},
        {&TmdiSubWindow::lblY1Coord, "lblY1Coord"},
        {&TmdiSubWindow::lblY2Coord, "lblY2Coord"},
        {&TmdiSubWindow::txtSeries, "txtSeries"},
        {&TmdiSubWindow::txtSelection, "txtSelection"},
    };
    for (const Label& l : labels)
        this->*l.field = FindChild<TLabel>(this, l.name);

    cmdEstablishConnection = FindChild<TButton>(this, "cmdEstablishConnection");
    cmdGraphRefresh = FindChild<TButton>(this, "cmdGraphRefresh");
    edIPAddress = FindChild<TMaskEdit>(this, "edIPAddress");
    edPort = FindChild<TMaskEdit>(this, "edPort");
    tmrDataUpdate = FindChild<TTimer>(this, "tmrDataUpdate");
    tmrProgrammer = FindChild<TTimer>(this, "tmrProgrammer");
    graDataGraph = FindChild<TChart>(this, "graDataGraph");
    for (int i = 0; i < ValueSeriesCount; ++i)
        ValueSeries[i] = FindChild<TFastLineSeries>(this, ValueSeriesInfo[i].Name);
    ChartTool1 = FindChild<TLegendScrollBar>(this, "ChartTool1");
    ChartTool2 = FindChild<TGridBandTool>(this, "ChartTool2");
    ZTCPSocket = FindChild<TZSocket>(this, "ZTCPSocket");
}

void TmdiSubWindow::FormCreate(TObject*)
{
    SetPixelsPerInch(96);
    SetScaled(false);
    Font()->SetHeight(-11);

    ViewWindow = false;
    FileLoaded = false;
    ProgrammerMode = false;
    ProgramRunning = false;

    ScanComPorts();

    Recording = false;
    AutoScaleBeforeZoom = true;
    if (cmbPort->Count() > 0)
        cmbPort->SetItemIndex(0);

    tabDataOptions->SetTabVisible(false);
    tabDataGraph->SetTabVisible(false);

    ConnectionIdle = true;
    ValuesChanged = false;
    SegmentHeld = false;
    StopPending = false;
    StartPending = false;

    LowerLimit = -999.9;
    UpperLimit = 999.9;
    SerialNumberKnown = false;
    FailedLinkPending = false;
    TimeWindow = 1800.0 * (1.0 / 86400.0);

    tabExplorer->SetTabVisible(false);
    tabProgrammerGraph->SetTabVisible(false);
    tabFunctions->SetTabVisible(false);

    for (int i = SeriesInUse; i < ValueSeriesCount; ++i)
        ValueSeries[i]->SetActive(false);
}

void TmdiSubWindow::FormClose(TObject*, TCloseAction& Action)
{
    // The handler belongs to this window; its channel is its own Tag, whichever child the frame
    // holds active at the moment.
    const int channel = Tag();
    AnsiString question = WindowText(TextReallyClose);
    if (const int at = question.Pos("$"); at > 0) {
        question.Delete(at, 1);
        question.Insert(AnsiString(channel), at);
    }
    if (Action != caHide && !ChannelHost->AskYesNo(question)) {
        ChannelHost->SetLastActiveChannel(-1);
        Action = caNone;
        return;
    }
    if (!CloseChannelWindow(this)) {
        ChannelHost->SetLastActiveChannel(-1);
        Action = caNone;
        return;
    }
    ChannelHost->SetLastActiveChannel(-1);
    Action = caFree;
}

bool TmdiSubWindow::CloseChannelWindow(TmdiSubWindow* window)
{
    if (!window)
        window = this;
    const int channel = window->Tag();
    if (Mode == cwmRecord || Mode == cwmProgrammer) {
        if (window->Recording) {
            // The recording keeps its pace until it is closed for certain: its timers run on through
            // the closing save (no tick comes in the middle of it) and under the question after a
            // failed one, so that "No" leaves no gap, not even one of the tick the restart of a
            // stopped timer would put off.
            if (!window->SaveRecording(tmrDataUpdate->Tag(), false)) {
                if (window->CloseUnasked) {
                    window->ReportUnsavedRecording(channel);
                } else if (!window->AskCloseAfterFailedSave()) {
                    // The recording goes on; nothing of the closing has happened yet.
                    return false;
                }
            }
            // No tick may run on a window whose closing has begun.
            tmrDataUpdate->SetEnabled(false);
            tmrProgrammer->SetEnabled(false);
            window->AutoStartActive = false;
            window->AutoStartProgram = "none";
            window->AutoStartTime = Now();
            window->DiscardLink(channel, {3});
        } else if (window->FailedLinkPending) {
            window->FailedLinkPending = false;
            window->DiscardLink(channel, {2});
        } else if (window->Links[channel]) {
            // Still identifying: the identification ends first, so that no result reaches a window
            // that is gone; then the link goes the way of a failed one.
            window->FClosing = true;
            window->Links[channel]->StopIdentification();
            window->DiscardLink(channel, {1, 2});
        }
        ChannelInUse[channel] = false;
        ResetPanelTile(channel);
    } else if (Mode == cwmView) {
        ChannelInUse[channel] = false;
        ResetPanelTile(channel);
    } else {
        // The program overview: its programs live nowhere else, so unsaved ones are offered for
        // saving before the store goes.
        programmer_editor::OfferUnsavedPrograms(window);
        if (channel >= 1 && channel < ChannelSlots && window->Programmers[channel]) {
            window->Programmers[channel]->DeleteAll();
            delete window->Programmers[channel];
            window->Programmers[channel] = nullptr;
        }
        ResetPanelTile(channel);
    }
    window->FClosing = true;
    ChannelHost->SetChannelUsed(channel, false);
    UpdateMainWindowCommands();
    return true;
}

bool TmdiSubWindow::AskCloseAfterFailedSave()
{
    // The recording goes on while the user reads the question, as it does under every other box: its
    // rows and its requests to the device do not wait for the answer, so that "No" leaves a recording
    // without a gap. The ticks meanwhile save nothing (SaveRecording), so that nothing the answer
    // is about (the section, its file, the name it goes by) changes under the question; a save due
    // meanwhile is made by the first tick after "No".
    const int language = CLanguage::Instance()->GetLanguage() == LanguageGerman ? 0 : 1;
    bool close = false;
    CloseQuestionOpen = true;
    try {
        close = ChannelHost->AskYesNo(AnsiString::FromUtf8(CloseAfterFailedSave[language]));
    } catch (...) {
        CloseQuestionOpen = false;
        throw;
    }
    CloseQuestionOpen = false;
    return close;
}

void TmdiSubWindow::ReportUnsavedRecording(int channel) const
{
    const AnsiString file = SectionFileName(RecordingPath, channel, SectionNumber);
    std::fprintf(stderr,
        "Kelvanor: the recording of channel %d could not be saved to \"%s\"; the file keeps what its "
        "last save wrote.\n",
        channel, FileSystemName(file).c_str());
}

bool TmdiSubWindow::SaveAtUnaskedEnd()
{
    if (!Recording || (Mode != cwmRecord && Mode != cwmProgrammer))
        return true;
    const int channel = tmrDataUpdate->Tag();
    if (WriteRecording(channel, false))
        return true;
    ReportUnsavedRecording(channel);
    return false;
}

void TmdiSubWindow::DiscardLink(int channel, std::initializer_list<int> closeModes)
{
    CChannel* link = Links[channel];
    if (!link)
        return;
    for (int mode : closeModes)
        link->Close(mode, channel);
    Links[channel] = nullptr;
    // Nothing may reach the deleted link through the table (frame building, port scans).
    if (ChannelLinks[channel] == link)
        ChannelLinks[channel] = nullptr;
    delete link;
}

void TmdiSubWindow::ResetPanelTile(int channel)
{
    TPanel* tile = PanelTiles[channel];
    if (!tile && PanelForm)
        tile = PanelForm->pnlChannelTiles[channel];
    if (!tile)
        return;
    tile->SetCaption(WindowText(TextChannelTile + channel));
    tile->SetColor(static_cast<TColor>(0xC0C0C0));
    tile->SetTag(0);
}

void TmdiSubWindow::UpdateMainWindowCommands()
{
    // The closing window is still one of the frame's children.
    const bool lastWindow = ChannelHost->ChannelWindowCount() <= 1;
    ChannelHost->SetClosedWindowCommands(lastWindow);
    if (lastWindow && PanelForm)
        PanelForm->Hide();
}

void TmdiSubWindow::ActivateChannelWindow(int channel, bool activate)
{
    if (ChannelHost->IsChannelUsed(channel) && activate) {
        if (TmdiSubWindow* window = ChannelWindow(channel)) {
            window->Activate();
            // added for activation: the toolkit reports no activation for the window already in
            // front, and the command state must still follow it (a second run changes nothing).
            window->FormActivate(window);
        }
    }
    Application->ProcessMessages();
}

CChannel* TmdiSubWindow::GetLink(int channel) const
{
    if (channel < 1 || channel >= ChannelSlots)
        return nullptr;
    return Links[channel];
}

int TmdiSubWindow::ActiveChannel()
{
    TForm* active = ChannelHost ? ChannelHost->ActiveChannelWindow() : nullptr;
    return active ? active->Tag() : -1;
}

void TmdiSubWindow::SetPanelForm(TForm* panel)
{
    PanelForm = dynamic_cast<TfrmPanelLight*>(panel);
    // A new window's panel proposes the default label, not the device of a window closed before.
    if (PanelForm && PanelForm->edChannelLabel)
        PanelForm->edChannelLabel->SetText(WindowText(TextPanelDefaultLabel));
    for (int channel = 1; channel < ChannelSlots; ++channel)
        PanelTiles[channel] = PanelForm ? PanelForm->pnlChannelTiles[channel] : nullptr;
}

// ApplyLanguage: channel/classSubWindow/Language.cpp (moved there for language)

// --- What the link writes into its window ---------------------------------------------------------

void TmdiSubWindow::LogLine(const AnsiString& line)
{
    memSerialData->Lines()->Add(line);
}

void TmdiSubWindow::SetLimits(double lower, double upper)
{
    LowerLimit = lower;
    UpperLimit = upper;
}

void TmdiSubWindow::SetSerialNumber(int number)
{
    SerialNumber = number;
    SerialNumberKnown = true;
}

void TmdiSubWindow::ShowConnection(const AnsiString& line)
{
    constexpr int TextDeviceInterface = 177;
    memConnections->Lines()->Add(line);
    TStrings* title = graDataGraph->Title()->Text();
    if (title->Count() > 0)
        title->SetStrings(0, line);
    else
        title->Add(line);
    memInfo->Lines()->Add(WindowText(TextDeviceInterface));
    memInfo->Lines()->Add(line);
}

void TmdiSubWindow::ShowSeries(int series, int plotted, bool inLegend)
{
    if (series < 0 || series >= ValueSeriesCount)
        return;
    ValueSeries[series]->SetTag(plotted);
    ValueSeries[series]->SetShowInLegend(inLegend);
    // A new entry may widen the legend past the room beside the plot.
    PlaceLegend();
}

void TmdiSubWindow::SetUpdateTimer(int channel, int interval)
{
    tmrDataUpdate->SetTag(channel);
    UpdateInterval = interval;
}
