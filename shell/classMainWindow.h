#pragma once

#include "channel/classChannelHost.h"
#include "platform/forms/Forms.h"

#include <atomic>
#include <cstdint>

class CLanguage;
class CLogoThread;
class TEvent;
class TMainMenu;
class TMenuItem;
class TToolBar;
class TToolButton;
class TStatusBar;
class TPanel;
class TImage;
class TOpenDialog;
class TSaveDialog;
class TTimer;
class TImageList;
class TActionList;
class TAction;

// Program name and version: the main window's caption.
inline constexpr const char* ProgramTitle = "Kelvanor 1.4";
// Tag in the first line of every data file.
inline constexpr const char* VersionTag = "KV1.4";

// The menu image that marks the chosen language.
constexpr int SelectedLanguageImage = 4;

// The multiple-document frame: menus, tool bar and status bar, the channel windows inside it, and
// the state the rest of the program shares (language, channel slots, RS485 bus turn-taking). It is
// the channel windows' host and registers itself as such while it exists.
class TfrmMainWindow : public TForm, public TChannelHost {
    KELVANOR_CLASS(TfrmMainWindow, TForm)
public:
    explicit TfrmMainWindow(TComponent* Owner);
    ~TfrmMainWindow() override;

    // Components of the form.
    TMainMenu* mnuMainMenu = nullptr;
    TMenuItem* mnuFile = nullptr;
    TMenuItem* mnuFileNewItem = nullptr;
    TMenuItem* mnuDatenaufzeichnung = nullptr;
    TMenuItem* mnuVisualisierung = nullptr;
    TMenuItem* mnuProgrammgeber = nullptr;
    TMenuItem* mnuTPOrbique = nullptr;
    TMenuItem* mnuOpenFile = nullptr;
    TMenuItem* mnuFileCloseItem = nullptr;
    TMenuItem* mnuFileSaveItem = nullptr;
    TMenuItem* mnuPrint = nullptr;
    TMenuItem* mnuPrintGraph = nullptr;
    TMenuItem* mnuPrintProtocol = nullptr;
    TMenuItem* mnuPrintMemo = nullptr;
    TMenuItem* mnuDruckereinstellungen = nullptr;
    TMenuItem* mnuExport = nullptr;
    TMenuItem* mnuFileExitItem = nullptr;
    TMenuItem* mnuEdit = nullptr;
    TMenuItem* mnuCutItem = nullptr;
    TMenuItem* mnuCopyItem = nullptr;
    TMenuItem* mnuPasteItem = nullptr;
    TMenuItem* mnuWindow = nullptr;
    TMenuItem* mnuWindowCascadeItem = nullptr;
    TMenuItem* mnuWindowTileItem = nullptr;
    TMenuItem* mnuWindowTileItem2 = nullptr;
    TMenuItem* mnuWindowMinimizeItem = nullptr;
    TMenuItem* mnuWindowArrangeItem = nullptr;
    TMenuItem* mnuControlPanel = nullptr;
    TMenuItem* mnuDevice = nullptr;
    TMenuItem* mnuCirculationON = nullptr;
    TMenuItem* mnuDeviceON = nullptr;
    TMenuItem* mnuDeviceOFF = nullptr;
    TMenuItem* mnuSetSetpoint = nullptr;
    TMenuItem* mnuZoom = nullptr;
    TMenuItem* mnuTotalFocus = nullptr;
    TMenuItem* mnuSeriesShowLeft = nullptr;
    TMenuItem* mnuSeriesShowRight = nullptr;
    TMenuItem* mnuSaveZoom = nullptr;
    TMenuItem* mnuLanguage = nullptr;
    TMenuItem* mnuGerman = nullptr;
    TMenuItem* mnuEnglish = nullptr;
    TMenuItem* mnuHelp = nullptr;
    TMenuItem* mnuUsage = nullptr;
    TMenuItem* mnuInformation = nullptr;

    TToolBar* brToolBar = nullptr;
    TToolButton* btnFileOpen = nullptr;
    TToolButton* btnFileSave = nullptr;
    TToolButton* btnCut = nullptr;
    TToolButton* btnCopy = nullptr;
    TToolButton* btnPaste = nullptr;
    TToolButton* btnCascade = nullptr;
    TToolButton* btnVertical = nullptr;
    TToolButton* btnHorizontal = nullptr;
    TToolButton* cmdTotalFocus = nullptr;
    TToolButton* cmdSeriesShowLeft = nullptr;
    TToolButton* cmdSeriesShowRight = nullptr;
    TToolButton* cmdSaveZoom = nullptr;
    TToolButton* cmdAutomaticStart = nullptr;
    TToolButton* cmdRamp = nullptr;
    TStatusBar* brStatusBar = nullptr;
    TPanel* pnlBigPanel = nullptr;
    // A strip along the right edge of the child windows' area, there while the control panel is
    // shown and a child window is maximised: the stay-on-top panel stands over it instead of over
    // the maximised window.
    TPanel* pnlControlDock = nullptr;
    TImage* pctBigBackGroundPicture = nullptr;
    TOpenDialog* dlgOpenDialog = nullptr;
    TSaveDialog* dlgSaveDialog = nullptr;
    TTimer* tmrPopUp = nullptr;
    TTimer* tmrKillThread = nullptr;
    TImageList* pctImageList = nullptr;
    TImageList* pctApplicationSymbols = nullptr;
    TActionList* actActionList = nullptr;
    TAction* actFileNew = nullptr;
    TAction* actFileOpen = nullptr;
    TAction* actFileSave = nullptr;
    TAction* actFileClose = nullptr;
    TAction* actFileExit = nullptr;
    TAction* actFilePrintSetup = nullptr;
    TAction* actEditCut = nullptr;
    TAction* actEditCopy = nullptr;
    TAction* actEditPaste = nullptr;
    TAction* actWindowCascade = nullptr;
    TAction* actWindowTileHorizontal = nullptr;
    TAction* actWindowTileVertical = nullptr;
    TAction* actWindowMinimizeAll = nullptr;
    TAction* actWindowArrangeAll = nullptr;
    TAction* actHelpAbout = nullptr;

    // Shared state.
    CLanguage* Language = nullptr;
    int LanguageIndex = 0;
    // The RS485 polling threads' bus event and busy flag.
    TEvent* ThreadEvent = nullptr;
    std::atomic<bool>& BusBusy;
    int LastActiveChannel = -1;
    bool WhiteBackground = true;
    int ImportColumnCount = 0;
    // The printer has been put in the chart's landscape orientation (once: then it is the user's).
    bool PrinterOriented = false;
    // The channel-slot flags the device links read too.
    bool (&ChannelUsed)[ChannelCount + 1];
    bool EndOfData = false;
    AnsiString OpenedFileName;
    AnsiString OpenedFileDate;
    std::int64_t HeaderPosition[ChannelCount + 1] = {};
    char FileVersionTag[10] = {};
    bool InfoShown = false;
    bool AllowResize = true;
    CLogoThread* LogoThread = nullptr;

    // Modal warning with Yes and No in the current language; true only for Yes.
    bool AskYesNo(const AnsiString& question) override;
    // Captions the question dialog and its Yes and No buttons in the current language.
    void LabelYesNoButtons(TForm* dialog) const;
    bool IsChannelUsed(int channel) const override;
    void SetChannelUsed(int channel, bool used) override;
    // The lowest channel number whose slot is free, or -1 when all ten are used.
    int FindFreeChannel() const;
    // The Tag of the active child window; -1 when there is none.
    int ActiveChannel() const;
    void RegisterPanelForm(TForm* form) override;
    void RegisterTitleForm(TForm* form);

    // What the channel windows ask of their host (classMainWindowChannelHost.cpp).
    TForm* ActiveChannelWindow() const override;
    int ChannelWindowCount() const override;
    int GetLastActiveChannel() const override { return LastActiveChannel; }
    void SetLastActiveChannel(int channel) override { LastActiveChannel = channel; }
    void SetWhiteBackground(bool white) override { WhiteBackground = white; }
    TSaveDialog* SaveDialog() override { return dlgSaveDialog; }
    int ToolBarHeight() const override;
    const char* DataFileTag() const override { return FileVersionTag; }
    void CoverClientArea(bool cover) override;
    void SetOpenCommandEnabled(bool enabled) override;
    void SetSaveCommandEnabled(bool enabled) override;
    void SetViewCommandsEnabled(bool enabled) override;
    void SetDeviceCommandsEnabled(bool enabled, bool circulation) override;
    void SetRampCommandEnabled(bool enabled) override;
    void SetControlPanelEnabled(bool enabled) override;
    void SetControlPanelImage(int image) override;
    void SetClosedWindowCommands(bool lastWindow) override;
    // The edit and window-arrangement commands (menu items and tool buttons alike).
    void SetWindowCommandsEnabled(bool enabled);

    void ApplyLanguage(int language);
    void ShowTitleForm();
    void CloseTitleForm();
    // The smallest frame once the layout is frozen at the first title display: the size the form
    // is designed at, well within the screen's work area, so that the frame can still be
    // restored, moved and sized like any window.
    int MinimumFrameWidth() const;
    int MinimumFrameHeight() const;

    // Handlers of the form.
    void FormCreate(TObject* Sender);
    void FormCloseQueryMain(TObject* Sender, bool& CanClose);
    // Closes every channel window, each recording with its closing save; true once all are closed.
    // Asking, a recording whose save failed asks whether to close it anyway (and stays on "No");
    // not asking, it is reported on stderr and closed.
    bool CloseChannelWindows(bool ask);
    void FormCanResize(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
    void mnuGermanClick(TObject* Sender);
    void mnuEnglishClick(TObject* Sender);
    void actFileExitExecute(TObject* Sender);
    void actFileCloseExecute(TObject* Sender);
    void actFilePrintSetupExecute(TObject* Sender);
    void actEditCutExecute(TObject* Sender);
    void actEditCopyExecute(TObject* Sender);
    void actEditPasteExecute(TObject* Sender);
    void actWindowCascadeExecute(TObject* Sender);
    void actWindowTileHorizontalExecute(TObject* Sender);
    void actWindowTileVerticalExecute(TObject* Sender);
    void actWindowMinimizeAllExecute(TObject* Sender);
    void actWindowArrangeAllExecute(TObject* Sender);
    void actHelpAboutExecute(TObject* Sender);
    void tmrPopUpTimer(TObject* Sender);
    void tmrKillThreadTimerTimer(TObject* Sender);
    void mnuInformationClick(TObject* Sender);
    void mnuDeviceONClick(TObject* Sender);
    void mnuDeviceOFFClick(TObject* Sender);
    void mnuSetSetpointClick(TObject* Sender);
    void mnuCirculationONClick(TObject* Sender);
    void mnuProgrammgeberClick(TObject* Sender);
    void mnuTPOrbiqueClick(TObject* Sender);
    void mnuUsageClick(TObject* Sender);
    void cmdAutomaticStartClick(TObject* Sender);
    void cmdRampClick(TObject* Sender);

    // Channel windows: the slot of a new one (-1 when none may be created, after the one-channel
    // message), its creation and registration, its default axes.
    int FindFreeChannelSlot();
    void CreateChannelWindow(const AnsiString& caption, int channel);
    void InitChannelAxes(int channel);
    // File > New > Data recording.
    void mnuDatenaufzeichnungClick(TObject* Sender);
    // A view window, ready for a file to be loaded into it; its channel, or -1 when none may be
    // created.
    int CreateViewWindow();
    void mnuVisualisierungClick(TObject* Sender);

    // File > Open (its tool button and Ctrl+O) and File > New > View (a menu item as Sender): a view
    // window, made first when none exists or View was chosen, takes a data file chosen in the open
    // dialog. The open and save commands stay disabled while the file loads.
    void actFileOpenExecute(TObject* Sender);
    // File > Open's menu item runs the command as its tool button does, not as File > New > View.
    void mnuOpenFileClick(TObject* Sender);
    void btnFileSaveClick(TObject* Sender);
    // Writes the data file of the channel's window (the file of its current section) and shows a
    // failure in a message box; true when the file was saved. Sender is not used.
    bool FileSave1Execute(TObject* Sender, int channel);
    void mnuPrintGraphClick(TObject* Sender);
    void mnuPrintProtocolClick(TObject* Sender);
    void mnuPrintMemoClick(TObject* Sender);
    void mnuExportClick(TObject* Sender);

    // Chart view commands on the active channel window's data chart; each menu item calls its tool
    // button's handler. Failures end a command silently, the axes as far as they were set.
    // Overview: the stored full range (view window) or the right axis' default range, then the left fit.
    void cmdTotalFocusClick(TObject* Sender);
    // Fit the left (right) value axis to the active series on it, with a margin of 5 %.
    void cmdSeriesShowLeftClick(TObject* Sender);
    void cmdSeriesShowRightClick(TObject* Sender);
    // Keeps the current ranges of the time, left and right axes as the window's saved limits.
    void cmdSaveZoomClick(TObject* Sender);
    void mnuTotalFocusClick(TObject* Sender);
    void mnuSeriesShowLeftClick(TObject* Sender);
    void mnuSeriesShowRightClick(TObject* Sender);
    void mnuSaveZoomClick(TObject* Sender);
    // F2: shows or hides the control panel.
    void mnuControlPanelClick(TObject* Sender);

    // The strip for the control panel follows the panel's visibility and the child windows' state.
    void PlaceControlPanelStrip();
    // The width of a new or cascaded child window: its designed width, or the room left of the
    // control panel where the screen is narrower.
    int ChildWidthBesidePanel() const;

private:
    void FindComponents();
    void SelectLanguage(int language);
    void StartTitleDisplay();
    // Waits for the previous title thread and frees it.
    void EndTitleThread();

    // The frame's size as the form declares it, before it is maximised.
    int FDesignedWidth = 0;
    int FDesignedHeight = 0;
};

// The control panel's channel tiles, copied when a channel window takes a slot.
extern TPanel* pnlChannel[ChannelCount + 1];
// The language object as the channel windows and device links reach it.
extern CLanguage* Language;
extern TForm* RegisteredPanelForm;
extern TForm* RegisteredTitleForm;

extern TfrmMainWindow* frmMainWindow;
