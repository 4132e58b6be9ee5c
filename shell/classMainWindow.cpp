/*
 * Runs the program's MDI frame: it loads its form resource, binds the named components to fields,
 * labels them from tables of member pointers and text numbers, and opens channel windows in
 * numbered slots 1 to ChannelCount. Each slot's state lives in ChannelUsed, ChannelInUse,
 * mdiSubWindow and ChannelViews, and a window's Tag carries its slot number back to the frame. A
 * channel window is built in a fixed order: FindFreeChannelSlot, then CreateChannelWindow, then
 * InitChannelAxes. Two timers pace a CLogoThread, which shows and hides the title form on the
 * user-interface thread. The file-scope globals share the frame, the language object and the
 * registered panel and title forms with the rest of the program.
 */
#include "shell/classMainWindow.h"

#include "channel/classPanelLight.h"
#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "comm/classTransceiverRS485.h"
#include "comm/classchannel.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/DialogLanguage.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Printers.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/SystemLanguage.h"
#include "platform/system/Threads.h"
#include "services/classDataFileWriter.h"
#include "services/classWaitWindow.h"
#include "services/classlanguage.h"
#include "shell/classFileReader.h"
#include "shell/classLogoThread.h"
#include "shell/classTitleLight.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Cleared by the destructor only while it still points at this frame; the title thread reads it
// from its Synchronize calls and does nothing when it is null.
TfrmMainWindow* frmMainWindow = nullptr;
// Indexed by channel number from 1 to ChannelCount, so entry 0 is never used; FindFreeChannelSlot
// refills it from the panel's tiles, and a null entry simply gets no caption.
TPanel* pnlChannel[ChannelCount + 1] = {};
// Set by the constructor to CLanguage::Instance(); the frame's own Language member shadows it
// inside member functions.
CLanguage* Language = nullptr;
// Set by RegisterPanelForm; the destructor detaches the panel's show and hide handlers from this
// frame.
TForm* RegisteredPanelForm = nullptr;
// Set by RegisterTitleForm and used by ShowTitleForm, CloseTitleForm and mnuInformationClick; each
// of them does nothing while it is null.
TForm* RegisteredTitleForm = nullptr;

namespace {

// System language ids that start the program in German.
constexpr int GermanLanguageIds[] = {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407};

// Channel windows: their size in the cascade and when new, the cascade's step, and the control
// panel's distance from the frame's bottom right corner.
constexpr int CascadeWidth = 850;
// Every window placed by the cascade gets this height, while CreateChannelWindow gives a new
// window NewWindowHeight.
constexpr int CascadeHeight = 503;
constexpr int NewWindowHeight = 505;
// A new window is never made narrower than this to make room for the control panel.
constexpr int MinNewWindowWidth = 400;
// Each window after the first in the cascade moves this far right and down: three other windows
// land at 0, 20 and 40, and the active one at 60.
constexpr int CascadeStep = 20;
// This gap is kept between the panel and the frame's right and bottom edges, and it is also
// subtracted in ChildWidthBesidePanel.
constexpr int PanelMargin = 25;

// These are text numbers for Language->GetText: the tile captions, the one-window notice and its
// caption, and the prefixes of new window captions.
constexpr int TextRecordTile = 7;
constexpr int TextViewTile = 8;
constexpr int TextOneChannel = 129;
constexpr int TextAttention = 130;
constexpr int TextRecordWindow = 131;
constexpr int TextViewWindow = 132;

// A pointer to a menu field plus two text numbers; ApplyLanguage skips any number below zero, so
// -1 leaves that caption or hint as it is.
struct CaptionText {
    TMenuItem* TfrmMainWindow::*item;
    int caption; // -1: none
    int hint; // -1: none
};

// Unlike CaptionText there is no -1 case: ApplyLanguage gives every button listed here a hint.
struct HintText {
    TToolButton* TfrmMainWindow::*button;
    int hint;
};

// Captions and hints of the menu, in the order they are applied.
constexpr CaptionText MenuTexts[] = {
    {&TfrmMainWindow::mnuFile, 0, 33},
    {&TfrmMainWindow::mnuEdit, 1, 34},
    {&TfrmMainWindow::mnuWindow, 2, 35},
    {&TfrmMainWindow::mnuZoom, 3, 36},
    {&TfrmMainWindow::mnuLanguage, 4, 37},
    {&TfrmMainWindow::mnuHelp, 5, 38},
    {&TfrmMainWindow::mnuFileNewItem, 6, 39},
    {&TfrmMainWindow::mnuDatenaufzeichnung, 7, 40},
    {&TfrmMainWindow::mnuVisualisierung, 8, 41},
    {&TfrmMainWindow::mnuProgrammgeber, 9, 42},
    {&TfrmMainWindow::mnuOpenFile, 10, 43},
    {&TfrmMainWindow::mnuFileCloseItem, 11, 44},
    {&TfrmMainWindow::mnuFileSaveItem, 12, 45},
    {&TfrmMainWindow::mnuPrint, 13, 46},
    {&TfrmMainWindow::mnuPrintGraph, 14, -1},
    {&TfrmMainWindow::mnuPrintProtocol, 69, -1},
    {&TfrmMainWindow::mnuDruckereinstellungen, 16, 47},
    {&TfrmMainWindow::mnuFileExitItem, 17, 48},
    {&TfrmMainWindow::mnuCutItem, 18, 49},
    {&TfrmMainWindow::mnuCopyItem, 19, 50},
    {&TfrmMainWindow::mnuPasteItem, 20, 51},
    {&TfrmMainWindow::mnuWindowCascadeItem, 21, 52},
    {&TfrmMainWindow::mnuWindowTileItem, 22, 53},
    {&TfrmMainWindow::mnuWindowTileItem2, 23, 54},
    {&TfrmMainWindow::mnuWindowMinimizeItem, 24, 55},
    {&TfrmMainWindow::mnuWindowArrangeItem, 25, 56},
    {&TfrmMainWindow::mnuTotalFocus, 26, 57},
    {&TfrmMainWindow::mnuSeriesShowLeft, 27, 58},
    {&TfrmMainWindow::mnuSeriesShowRight, 324, 324},
    {&TfrmMainWindow::mnuSaveZoom, 28, 59},
    {&TfrmMainWindow::mnuGerman, 29, -1},
    {&TfrmMainWindow::mnuEnglish, 30, -1},
    {&TfrmMainWindow::mnuUsage, 31, 60},
    {&TfrmMainWindow::mnuInformation, 32, 61},
    {&TfrmMainWindow::mnuControlPanel, 186, 191},
    {&TfrmMainWindow::mnuCirculationON, 351, 351},
    {&TfrmMainWindow::mnuDeviceON, 187, 187},
    {&TfrmMainWindow::mnuDeviceOFF, 188, 188},
    {&TfrmMainWindow::mnuSetSetpoint, 189, 189},
    {&TfrmMainWindow::mnuDevice, 190, 195},
    {&TfrmMainWindow::mnuExport, 325, -1},
};

// ApplyLanguage dereferences each button listed here, so every one must already have been found by
// FindComponents before the constructor applies the first language.
constexpr HintText ToolButtonHints[] = {
    {&TfrmMainWindow::btnFileOpen, 43},
    {&TfrmMainWindow::btnFileSave, 45},
    {&TfrmMainWindow::btnCut, 18},
    {&TfrmMainWindow::btnCopy, 19},
    {&TfrmMainWindow::btnPaste, 20},
    {&TfrmMainWindow::btnCascade, 52},
    {&TfrmMainWindow::btnVertical, 53},
    {&TfrmMainWindow::btnHorizontal, 54},
    {&TfrmMainWindow::cmdTotalFocus, 62},
    {&TfrmMainWindow::cmdSeriesShowLeft, 63},
    {&TfrmMainWindow::cmdSeriesShowRight, 323},
    {&TfrmMainWindow::cmdSaveZoom, 64},
    {&TfrmMainWindow::cmdAutomaticStart, 425},
    {&TfrmMainWindow::cmdRamp, 426},
};

// A linear search of the five ids; any other id returns false, and the constructor then starts the
// program in English.
bool IsGermanLanguageId(int id)
{
    for (int german : GermanLanguageIds)
        if (id == german)
            return true;
    return false;
}

// The edit control that has the focus in the active child window or the frame, if any.
TCustomEdit* FocusedEdit(TForm* frame)
{
    // Looks at the active MDI child first, then the frame, then the screen's active form, and
    // returns the first one whose focused control is an edit; the frame itself must not be null.
    for (TForm* form : {frame->ActiveMDIChild(), frame, Screen ? Screen->ActiveForm() : nullptr}) {
        if (!form)
            continue;
        // The cast yields null both for a focused control that is not an edit and for a form with
        // no focused control, so the loop moves on to the next form.
        if (auto* edit = dynamic_cast<TCustomEdit*>(form->ActiveControl()))
            return edit;
    }
    // With no focused edit anywhere, the cut, copy and paste actions do nothing.
    return nullptr;
}

} // namespace

// Each handler is registered under a string that repeats its member name, so renaming a handler
// means changing its string here too.
KELVANOR_PUBLISHED(TfrmMainWindow)
{
    p.Method("FormCreate", &TfrmMainWindow::FormCreate);
    p.Method("FormCloseQueryMain", &TfrmMainWindow::FormCloseQueryMain);
    p.Method("FormCanResize", &TfrmMainWindow::FormCanResize);
    p.Method("mnuGermanClick", &TfrmMainWindow::mnuGermanClick);
    p.Method("mnuEnglishClick", &TfrmMainWindow::mnuEnglishClick);
    p.Method("actFileExitExecute", &TfrmMainWindow::actFileExitExecute);
    p.Method("actFileCloseExecute", &TfrmMainWindow::actFileCloseExecute);
    p.Method("actFilePrintSetupExecute", &TfrmMainWindow::actFilePrintSetupExecute);
    p.Method("actEditCutExecute", &TfrmMainWindow::actEditCutExecute);
    p.Method("actEditCopyExecute", &TfrmMainWindow::actEditCopyExecute);
    p.Method("actEditPasteExecute", &TfrmMainWindow::actEditPasteExecute);
    p.Method("actWindowCascadeExecute", &TfrmMainWindow::actWindowCascadeExecute);
    p.Method("actWindowTileHorizontalExecute", &TfrmMainWindow::actWindowTileHorizontalExecute);
    p.Method("actWindowTileVerticalExecute", &TfrmMainWindow::actWindowTileVerticalExecute);
    p.Method("actWindowMinimizeAllExecute", &TfrmMainWindow::actWindowMinimizeAllExecute);
    p.Method("actWindowArrangeAllExecute", &TfrmMainWindow::actWindowArrangeAllExecute);
    p.Method("actHelpAboutExecute", &TfrmMainWindow::actHelpAboutExecute);
    p.Method("tmrPopUpTimer", &TfrmMainWindow::tmrPopUpTimer);
    p.Method("tmrKillThreadTimerTimer", &TfrmMainWindow::tmrKillThreadTimerTimer);
    p.Method("mnuInformationClick", &TfrmMainWindow::mnuInformationClick);
    p.Method("mnuDeviceONClick", &TfrmMainWindow::mnuDeviceONClick);
    p.Method("mnuDeviceOFFClick", &TfrmMainWindow::mnuDeviceOFFClick);
    p.Method("mnuSetSetpointClick", &TfrmMainWindow::mnuSetSetpointClick);
    p.Method("mnuCirculationONClick", &TfrmMainWindow::mnuCirculationONClick);
    p.Method("mnuProgrammgeberClick", &TfrmMainWindow::mnuProgrammgeberClick);
    p.Method("mnuTPOrbiqueClick", &TfrmMainWindow::mnuTPOrbiqueClick);
    p.Method("mnuUsageClick", &TfrmMainWindow::mnuUsageClick);
    p.Method("cmdAutomaticStartClick", &TfrmMainWindow::cmdAutomaticStartClick);
    p.Method("cmdRampClick", &TfrmMainWindow::cmdRampClick);
    p.Method("mnuDatenaufzeichnungClick", &TfrmMainWindow::mnuDatenaufzeichnungClick);
    p.Method("mnuVisualisierungClick", &TfrmMainWindow::mnuVisualisierungClick);
    p.Method("actFileOpenExecute", &TfrmMainWindow::actFileOpenExecute);
    p.Method("btnFileSaveClick", &TfrmMainWindow::btnFileSaveClick);
    p.Method("mnuPrintGraphClick", &TfrmMainWindow::mnuPrintGraphClick);
    p.Method("mnuPrintProtocolClick", &TfrmMainWindow::mnuPrintProtocolClick);
    p.Method("mnuPrintMemoClick", &TfrmMainWindow::mnuPrintMemoClick);
    p.Method("mnuExportClick", &TfrmMainWindow::mnuExportClick);
    p.Method("mnuControlPanelClick", &TfrmMainWindow::mnuControlPanelClick);
    p.Method("mnuTotalFocusClick", &TfrmMainWindow::mnuTotalFocusClick);
    p.Method("mnuSeriesShowLeftClick", &TfrmMainWindow::mnuSeriesShowLeftClick);
    p.Method("mnuSeriesShowRightClick", &TfrmMainWindow::mnuSeriesShowRightClick);
    p.Method("mnuSaveZoomClick", &TfrmMainWindow::mnuSaveZoomClick);
    p.Method("mnuOpenFileClick", &TfrmMainWindow::mnuOpenFileClick);
    p.Method("cmdTotalFocusClick", &TfrmMainWindow::cmdTotalFocusClick);
    p.Method("cmdSeriesShowLeftClick", &TfrmMainWindow::cmdSeriesShowLeftClick);
    p.Method("cmdSeriesShowRightClick", &TfrmMainWindow::cmdSeriesShowRightClick);
    p.Method("cmdSaveZoomClick", &TfrmMainWindow::cmdSaveZoomClick);
}

// BusBusy and ChannelUsed are initialised from RS485BusBusy and ChannelSlotUsed, so later
// assignments through them act on that shared slot state.
TfrmMainWindow::TfrmMainWindow(TComponent* Owner)
    : TForm(Owner)
    , BusBusy(RS485BusBusy)
    , ChannelUsed(ChannelSlotUsed)
{
    // The form resource has to be loaded before FindComponents looks up its children, and every
    // later step reads the fields that FindComponents fills.
    LoadFormResource();
    FindComponents();
    // The designed size is recorded before anything resizes the frame; MinimumFrameWidth and
    // MinimumFrameHeight derive the frame's smallest size from it.
    FDesignedWidth = Width();
    FDesignedHeight = Height();

    OpenedFileName = AnsiString();
    OpenedFileDate = AnsiString();
    BusBusy = false;
    // Clears the whole array, index 0 included, whereas FormCreate clears only slots 1 to
    // ChannelCount.
    std::fill(std::begin(ChannelUsed), std::end(ChannelUsed), false);
    EndOfData = false;
    InfoShown = false;
    AllowResize = true;
    WhiteBackground = true;
    ImportColumnCount = 0;
    LanguageIndex = 0;
    // -1 stands for "no channel yet", the same value that ActiveChannel returns when no child
    // window exists.
    LastActiveChannel = -1;

    // The data files and every number on screen use the program's formats, whatever the system says.
    FixProgramFormats();

    // The event is reset to non-signalled before any channel window can wait on it; the destructor
    // drops the pointer without touching the event.
    ThreadEvent = &RS485BusEvent();
    ThreadEvent->ResetEvent();

    // The member and the global are both pointed at the single language instance, so code outside
    // the frame reads the same object.
    Language = CLanguage::Instance();
    ::Language = Language;

    // A German system id starts the program in German and every other id starts it in English;
    // only the chosen language's menu item carries the check image.
    LanguageIndex = IsGermanLanguageId(GetSystemDefaultLangID()) ? LanguageGerman : LanguageEnglish;
    mnuGerman->SetImageIndex(LanguageIndex == LanguageGerman ? SelectedLanguageImage : -1);
    mnuEnglish->SetImageIndex(LanguageIndex == LanguageEnglish ? SelectedLanguageImage : -1);

    ApplyLanguage(LanguageIndex);
    Language->SetLanguage(LanguageIndex);

    // Copies at most sizeof(FileVersionTag) - 1 characters, so the last byte of the buffer is
    // never written here.
    std::strncpy(FileVersionTag, VersionTag, sizeof(FileVersionTag) - 1);
    SetCaption(ProgramTitle);

    // Only the first image of the list becomes the application icon, and an empty list leaves the
    // icon unchanged.
    if (pctApplicationSymbols->Count() > 0) {
        TBitmap icon;
        pctApplicationSymbols->GetBitmap(0, &icon);
        Application->SetIcon(&icon);
    }

    // What this edition does not offer.
    mnuDevice->SetEnabled(false);
    mnuDevice->SetVisible(false);
    mnuDatenaufzeichnung->SetEnabled(true);
    mnuDatenaufzeichnung->SetVisible(true);
    mnuVisualisierung->SetEnabled(true);
    mnuVisualisierung->SetVisible(true);
    mnuProgrammgeber->SetEnabled(false);
    mnuProgrammgeber->SetVisible(false);
    mnuTPOrbique->SetEnabled(false);
    mnuTPOrbique->SetVisible(false);
    // The automatic-start and ramp buttons are hidden, but their entries in ToolButtonHints still
    // get hints.
    cmdAutomaticStart->SetVisible(false);
    cmdRamp->SetVisible(false);

    // Whenever the set of child windows changes, the control panel strip is placed again; the
    // destructor removes this handler before the frame goes.
    OnMDIChildrenChange = [this](TObject*) { PlaceControlPanelStrip(); };
    // The destructor clears ChannelHost only while it still points at this frame, so a different
    // host set later is left alone.
    ChannelHost = this;
}

TfrmMainWindow::~TfrmMainWindow()
{
    if (ChannelHost == this)
        ChannelHost = nullptr;
    // The control panel may outlive this window: its showing no longer reaches here.
    if (RegisteredPanelForm) {
        // The panel's handlers capture this frame; once they are removed, showing or hiding the
        // panel no longer reaches a destroyed window.
        RegisteredPanelForm->OnShow = nullptr;
        RegisteredPanelForm->OnHide = nullptr;
    }
    OnMDIChildrenChange = nullptr;
    // The title thread calls back into this window; it ends before the window does.
    EndTitleThread();
    // The thread has ended by now, so nothing waits on the event through this pointer any more.
    ThreadEvent = nullptr;
    // Cleared only after the title thread has been joined, because that thread's callbacks read
    // the global to find the frame.
    if (frmMainWindow == this)
        frmMainWindow = nullptr;
}

// Each table pairs a field with its component name, and the loops assign the result of FindChild
// to every field in table order; a new component needs an entry here before any code reads its
// field.
void TfrmMainWindow::FindComponents()
{
    mnuMainMenu = FindChild<TMainMenu>(this, "mnuMainMenu");
    struct ItemName {
        TMenuItem* TfrmMainWindow::*field;
        const char* name;
    };
    static constexpr ItemName items[] = {
        {&TfrmMainWindow::mnuFile, "mnuFile"},
        {&TfrmMainWindow::mnuFileNewItem, "mnuFileNewItem"},
        {&TfrmMainWindow::mnuDatenaufzeichnung, "mnuDatenaufzeichnung"},
        {&TfrmMainWindow::mnuVisualisierung, "mnuVisualisierung"},
        {&TfrmMainWindow::mnuProgrammgeber, "mnuProgrammgeber"},
        {&TfrmMainWindow::mnuTPOrbique, "mnuTPOrbique"},
        {&TfrmMainWindow::mnuOpenFile, "mnuOpenFile"},
        {&TfrmMainWindow::mnuFileCloseItem, "mnuFileCloseItem"},
        {&TfrmMainWindow::mnuFileSaveItem, "mnuFileSaveItem"},
        {&TfrmMainWindow::mnuPrint, "mnuPrint"},
        {&TfrmMainWindow::mnuPrintGraph, "mnuPrintGraph"},
        {&TfrmMainWindow::mnuPrintProtocol, "mnuPrintProtocol"},
        {&TfrmMainWindow::mnuPrintMemo, "mnuPrintMemo"},
        {&TfrmMainWindow::mnuDruckereinstellungen, "mnuDruckereinstellungen"},
        {&TfrmMainWindow::mnuExport, "mnuExport"},
        {&TfrmMainWindow::mnuFileExitItem, "mnuFileExitItem"},
        {&TfrmMainWindow::mnuEdit, "mnuEdit"},
        {&TfrmMainWindow::mnuCutItem, "mnuCutItem"},
        {&TfrmMainWindow::mnuCopyItem, "mnuCopyItem"},
        {&TfrmMainWindow::mnuPasteItem, "mnuPasteItem"},
        {&TfrmMainWindow::mnuWindow, "mnuWindow"},
        {&TfrmMainWindow::mnuWindowCascadeItem, "mnuWindowCascadeItem"},
        {&TfrmMainWindow::mnuWindowTileItem, "mnuWindowTileItem"},
        {&TfrmMainWindow::mnuWindowTileItem2, "mnuWindowTileItem2"},
        {&TfrmMainWindow::mnuWindowMinimizeItem, "mnuWindowMinimizeItem"},
        {&TfrmMainWindow::mnuWindowArrangeItem, "mnuWindowArrangeItem"},
        {&TfrmMainWindow::mnuControlPanel, "mnuControlPanel"},
        {&TfrmMainWindow::mnuDevice, "mnuDevice"},
        {&TfrmMainWindow::mnuCirculationON, "mnuCirculationON"},
        {&TfrmMainWindow::mnuDeviceON, "mnuDeviceON"},
        {&TfrmMainWindow::mnuDeviceOFF, "mnuDeviceOFF"},
        {&TfrmMainWindow::mnuSetSetpoint, "mnuSetSetpoint"},
        {&TfrmMainWindow::mnuZoom, "mnuZoom"},
        {&TfrmMainWindow::mnuTotalFocus, "mnuTotalFocus"},
        {&TfrmMainWindow::mnuSeriesShowLeft, "mnuSeriesShowLeft"},
        {&TfrmMainWindow::mnuSeriesShowRight, "mnuSeriesShowRight"},
        {&TfrmMainWindow::mnuSaveZoom, "mnuSaveZoom"},
        {&TfrmMainWindow::mnuLanguage, "mnuLanguage"},
        {&TfrmMainWindow::mnuGerman, "mnuGerman"},
        {&TfrmMainWindow::mnuEnglish, "mnuEnglish"},
        {&TfrmMainWindow::mnuHelp, "mnuHelp"},
        {&TfrmMainWindow::mnuUsage, "mnuUsage"},
        {&TfrmMainWindow::mnuInformation, "mnuInformation"},
    };
    // The member pointer selects which field of this frame receives the component that was looked
    // up.
    for (const ItemName& item : items)
        this->*item.field = FindChild<TMenuItem>(this, item.name);

    struct ButtonName {
        TToolButton* TfrmMainWindow::*field;
        const char* name;
    };
    static constexpr ButtonName buttons[] = {
        {&TfrmMainWindow::btnFileOpen, "btnFileOpen"},
        {&TfrmMainWindow::btnFileSave, "btnFileSave"},
        {&TfrmMainWindow::btnCut, "btnCut"},
        {&TfrmMainWindow::btnCopy, "btnCopy"},
        {&TfrmMainWindow::btnPaste, "btnPaste"},
        {&TfrmMainWindow::btnCascade, "btnCascade"},
        {&TfrmMainWindow::btnVertical, "btnVertical"},
        {&TfrmMainWindow::btnHorizontal, "btnHorizontal"},
        {&TfrmMainWindow::cmdTotalFocus, "cmdTotalFocus"},
        {&TfrmMainWindow::cmdSeriesShowLeft, "cmdSeriesShowLeft"},
        {&TfrmMainWindow::cmdSeriesShowRight, "cmdSeriesShowRight"},
        {&TfrmMainWindow::cmdSaveZoom, "cmdSaveZoom"},
        {&TfrmMainWindow::cmdAutomaticStart, "cmdAutomaticStart"},
        {&TfrmMainWindow::cmdRamp, "cmdRamp"},
    };
    for (const ButtonName& button : buttons)
        this->*button.field = FindChild<TToolButton>(this, button.name);

    struct ActionName {
        TAction* TfrmMainWindow::*field;
        const char* name;
    };
    static constexpr ActionName actions[] = {
        {&TfrmMainWindow::actFileNew, "actFileNew"},
        {&TfrmMainWindow::actFileOpen, "actFileOpen"},
        {&TfrmMainWindow::actFileSave, "actFileSave"},
        {&TfrmMainWindow::actFileClose, "actFileClose"},
        {&TfrmMainWindow::actFileExit, "actFileExit"},
        {&TfrmMainWindow::actFilePrintSetup, "actFilePrintSetup"},
        {&TfrmMainWindow::actEditCut, "actEditCut"},
        {&TfrmMainWindow::actEditCopy, "actEditCopy"},
        {&TfrmMainWindow::actEditPaste, "actEditPaste"},
        {&TfrmMainWindow::actWindowCascade, "actWindowCascade"},
        {&TfrmMainWindow::actWindowTileHorizontal, "actWindowTileHorizontal"},
        {&TfrmMainWindow::actWindowTileVertical, "actWindowTileVertical"},
        {&TfrmMainWindow::actWindowMinimizeAll, "actWindowMinimizeAll"},
        {&TfrmMainWindow::actWindowArrangeAll, "actWindowArrangeAll"},
        {&TfrmMainWindow::actHelpAbout, "actHelpAbout"},
    };
    for (const ActionName& action : actions)
        this->*action.field = FindChild<TAction>(this, action.name);

    // These components are referenced one at a time, so they are looked up outside the tables.
    brToolBar = FindChild<TToolBar>(this, "brToolBar");
    brStatusBar = FindChild<TStatusBar>(this, "brStatusBar");
    pnlBigPanel = FindChild<TPanel>(this, "pnlBigPanel");
    pctBigBackGroundPicture = FindChild<TImage>(this, "pctBigBackGroundPicture");
    dlgOpenDialog = FindChild<TOpenDialog>(this, "dlgOpenDialog");
    dlgSaveDialog = FindChild<TSaveDialog>(this, "dlgSaveDialog");
    tmrPopUp = FindChild<TTimer>(this, "tmrPopUp");
    tmrKillThread = FindChild<TTimer>(this, "tmrKillThread");
    pctImageList = FindChild<TImageList>(this, "pctImageList");
    pctApplicationSymbols = FindChild<TImageList>(this, "pctApplicationSymbols");
    actActionList = FindChild<TActionList>(this, "actActionList");
}

// Clears slots 1 to ChannelCount and disables the commands that need a channel window; a later
// channel window enables the close item again in CreateChannelWindow.
void TfrmMainWindow::FormCreate(TObject*)
{
    // Scaling is turned off and the font is fixed at size 11, so the layout does not follow the
    // system's font settings.
    SetScaled(false);
    Font()->SetSize(11);
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        ChannelUsed[channel] = false;
        ChannelInUse[channel] = false;
    }
    mnuFileSaveItem->SetEnabled(false);
    // There is no window to close until the first channel window opens.
    mnuFileCloseItem->SetEnabled(false);
    // The zoom buttons stay disabled here; FindFreeChannelSlot disables them again whenever a new
    // window is being built.
    cmdTotalFocus->SetEnabled(false);
    cmdSeriesShowLeft->SetEnabled(false);
    cmdSeriesShowRight->SetEnabled(false);
    cmdSaveZoom->SetEnabled(false);
    // The big panel is shown only while a channel window is being built and is hidden again at the
    // end of each build.
    pnlBigPanel->Hide();
}

// --- Language -------------------------------------------------------------------------------------

void TfrmMainWindow::ApplyLanguage(int language)
{
    // Switches the language object first, because every GetText call below reads the language
    // currently selected.
    Language->SetLanguage(language);
    // The file dialogs speak the program's language too.
    SetDialogLanguage(language == LanguageGerman ? TDialogLanguage::German : TDialogLanguage::English);
    // Two passes over the same table: first all captions, then all hints, and entries with -1 are
    // skipped in the pass they belong to.
    for (const CaptionText& text : MenuTexts)
        if (text.caption >= 0)
            (this->*text.item)->SetCaption(Language->GetText(text.caption));
    for (const CaptionText& text : MenuTexts)
        if (text.hint >= 0)
            (this->*text.item)->SetHint(Language->GetText(text.hint));
    // Tool buttons get only hints; their captions are never set here.
    for (const HintText& text : ToolButtonHints)
        (this->*text.button)->SetHint(Language->GetText(text.hint));
    // The wait window does not exist yet while the constructor applies the first language.
    if (frmWait && frmWait->txtWait)
        frmWait->txtWait->SetCaption(Language->GetText(138));
    // The titles and filter strings of the open and save dialogs are replaced on every language
    // change.
    dlgOpenDialog->Title = Language->GetText(349);
    dlgOpenDialog->Filter = Language->GetText(361);
    dlgSaveDialog->Title = Language->GetText(362);
    dlgSaveDialog->Filter = Language->GetText(363);
    // Every file dialog of the program refuses a name that would not reach the file system unchanged.
    SetUnusableFileNameText(Language->GetText(427));
}

// Records the language, moves the check image, relabels the frame and then relabels each used
// channel window. The file reader is relabelled inside the loop, so it is relabelled once per used
// channel and not at all when no channel is used.
void TfrmMainWindow::SelectLanguage(int language)
{
    LanguageIndex = language;
    mnuGerman->SetImageIndex(language == LanguageGerman ? SelectedLanguageImage : -1);
    mnuEnglish->SetImageIndex(language == LanguageEnglish ? SelectedLanguageImage : -1);
    ApplyLanguage(language);
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        if (!ChannelUsed[channel])
            continue;
        // One channel window that fails to relabel must not keep the others in the old language.
        try {
            // A used slot without a window is passed over, as is a missing file reader.
            if (mdiSubWindow[channel])
                mdiSubWindow[channel]->ApplyLanguage(language, channel);
            if (frmFileReader)
                frmFileReader->ApplyLanguage(language);
        } catch (...) {
        }
    }
}

void TfrmMainWindow::mnuGermanClick(TObject*)
{
    SelectLanguage(LanguageGerman);
}

void TfrmMainWindow::mnuEnglishClick(TObject*)
{
    SelectLanguage(LanguageEnglish);
}

// --- Question, slots, registration ----------------------------------------------------------------

bool TfrmMainWindow::AskYesNo(const AnsiString& question)
{
    // The unique_ptr frees the dialog once ShowModal returns; only mrYes counts as yes, so closing
    // the dialog any other way answers no.
    std::unique_ptr<TForm> dialog(CreateMessageDialog(question, mtWarning, TMsgDlgButtons {mbYes, mbNo}));
    // Relabelling runs before the dialog is shown, so the user sees only the program's own texts.
    LabelYesNoButtons(dialog.get());
    return dialog->ShowModal() == mrYes;
}

// Sets the dialog caption to text 198, then finds the buttons by the toolkit's captions in either
// language and gives them texts 196 and 197.
void TfrmMainWindow::LabelYesNoButtons(TForm* dialog) const
{
    dialog->SetCaption(Language->GetText(LanguageIndex, 198));
    // The toolkit may label its buttons in either language; both are recognised.
    for (int i = 0; i < dialog->ComponentCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(dialog->Components(i));
        if (!button)
            continue;
        const AnsiString caption = button->Caption();
        // The modal result is set again together with the new caption, so the button still returns
        // mrYes or mrNo once its caption no longer matches the toolkit's.
        if (caption == "&Ja" || caption == "&Yes") {
            button->SetCaption(Language->GetText(LanguageIndex, 196));
            button->SetModalResult(mrYes);
        } else if (caption == "&Nein" || caption == "&No") {
            button->SetCaption(Language->GetText(LanguageIndex, 197));
            button->SetModalResult(mrNo);
        }
    }
}

// Delegates to the shared slot helper, so the answer is the same as the one the ChannelUsed array
// holds.
bool TfrmMainWindow::IsChannelUsed(int channel) const
{
    return IsChannelSlotUsed(channel);
}

void TfrmMainWindow::SetChannelUsed(int channel, bool used)
{
    SetChannelSlotUsed(channel, used);
}

// Returns the lowest free slot: with slots 1 and 2 used it returns 3, and it returns -1 when every
// slot from 1 to ChannelCount is used.
int TfrmMainWindow::FindFreeChannel() const
{
    for (int channel = 1; channel <= ChannelCount; ++channel)
        if (!ChannelUsed[channel])
            return channel;
    return -1;
}

// The Tag was set to the slot number by CreateChannelWindow; -1 means no child window is active.
int TfrmMainWindow::ActiveChannel() const
{
    TForm* child = ActiveMDIChild();
    return child ? child->Tag() : -1;
}

// Passing null forgets the panel; otherwise any OnShow and OnHide handlers the panel had are
// replaced by ones that place the strip again.
void TfrmMainWindow::RegisterPanelForm(TForm* form)
{
    RegisteredPanelForm = form;
    if (!form)
        return;
    form->OnShow = [this](TObject*) { PlaceControlPanelStrip(); };
    form->OnHide = [this](TObject*) { PlaceControlPanelStrip(); };
}

int TfrmMainWindow::ChildWidthBesidePanel() const
{
    // On a narrow screen the control panel stands at the area's bottom right, beside the child
    // windows: a window takes the room left of it rather than have its legend covered.
    if (!RegisteredPanelForm)
        return CascadeWidth;
    // Example: with a client width of 1200 and a 300-wide panel, 1200 - 325 = 875 is clamped to
    // 850; with a width of 900 it gives 575; with a width of 600 it gives 275, which is raised to
    // 400.
    return std::clamp(
        ClientWidth() - (RegisteredPanelForm->Width() + PanelMargin), MinNewWindowWidth, CascadeWidth);
}

void TfrmMainWindow::PlaceControlPanelStrip()
{
    // While a child window is maximised, the shown control panel stands in a strip beside the
    // child windows' area instead of over the maximised window's chart. Windows of their own size
    // keep the whole area: the user moves them or the panel.
    bool maximised = false;
    // One visible maximised child is enough; a hidden one does not count.
    for (int i = 0; i < MDIChildCount(); ++i)
        if (TForm* child = MDIChildren(i); child && child->Visible() && child->WindowState() == wsMaximized)
            maximised = true;
    // The strip reaches from where the panel stands to the area's right edge; a panel the user put
    // elsewhere gets none.
    int width = 0;
    if (maximised && RegisteredPanelForm && RegisteredPanelForm->Visible())
        width = ClientToScreen(TPoint(ClientWidth(), 0)).X - RegisteredPanelForm->Left();
    // The strip appears only if it has some width and takes at most half the client area: with a
    // width of 1200, any strip up to 600 is shown, while a panel standing left of the middle or
    // past the right edge gets none.
    const bool shown = width > 0 && width <= ClientWidth() / 2;
    // The dock is created lazily, the first time a strip is needed, and is owned by this frame;
    // before that, a call with no strip to show does nothing.
    if (!pnlControlDock) {
        if (!shown)
            return;
        pnlControlDock = new TPanel(this);
        pnlControlDock->SetName("pnlControlDock");
        pnlControlDock->SetCaption(AnsiString());
        pnlControlDock->SetBevelOuter(bvNone);
        pnlControlDock->SetColor(clAppWorkSpace);
        pnlControlDock->SetVisible(false);
        pnlControlDock->SetParent(this);
        // Aligned to the right, the dock narrows the area that the child windows use by its own
        // width.
        pnlControlDock->SetAlign(alRight);
    }
    // Returns when neither visibility nor width changes, so repeated show and hide events do not
    // realign the frame each time.
    if (shown == pnlControlDock->Visible() && (!shown || width == pnlControlDock->Width()))
        return;
    if (shown)
        pnlControlDock->SetWidth(width);
    pnlControlDock->SetVisible(shown);
    // Realigning makes the child area shrink or grow to match the dock.
    Realign();
}

void TfrmMainWindow::RegisterTitleForm(TForm* form)
{
    // Only stores the form; the title display reaches it later through ShowTitleForm and
    // CloseTitleForm.
    RegisteredTitleForm = form;
}

// --- Closing and resizing -------------------------------------------------------------------------

void TfrmMainWindow::FormCloseQueryMain(TObject*, bool& CanClose)
{
    // The language object outlives this query: channel windows, the panel and the timers still
    // read it until the message loop has ended, so the start-up routine frees it afterwards.
    if (MDIChildCount() == 0)
        return;
    // Text 123 asks the question; a no leaves the program open and no channel window is touched.
    if (!AskYesNo(Language->GetText(LanguageIndex, 123))) {
        CanClose = false;
        return;
    }
    // With a yes, the program closes only if every channel window actually closed.
    CanClose = CloseChannelWindows(true);
}

// Calls each used window's OnClose handler directly, starting with caHide, and judges the outcome
// by the action the handler leaves. With ask set, each window is shown before its handler runs,
// and CloseUnasked tells the window whether to skip its own question.
bool TfrmMainWindow::CloseChannelWindows(bool ask)
{
    bool allClosed = true;
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        if (!ChannelUsed[channel] || !mdiSubWindow[channel])
            continue;
        TmdiSubWindow* window = mdiSubWindow[channel];
        window->CloseUnasked = !ask;
        if (ask)
            window->Show();
        // "Hide" tells the channel window that the program asks, so it closes without its question.
        TCloseAction action = caHide;
        window->OnClose(this, action);
        // Only caFree counts as closed: the slot's pointers are cleared before Release, so no
        // later code reaches the window through them.
        if (action == caFree) {
            mdiSubWindow[channel] = nullptr;
            ChannelViews[channel] = nullptr;
            // Release frees the window later, from the message loop, and not during its own close
            // handling.
            window->Release();
        } else {
            // A window that kept its recording (its last save failed) keeps the program open.
            allClosed = false;
        }
    }
    return allClosed;
}

void TfrmMainWindow::FormCanResize(TObject*, int& NewWidth, int& NewHeight, bool&)
{
    // Once the layout is frozen the frame keeps at least its designed size; any larger size is
    // taken, so that the frame can be restored, moved and sized like any window.
    if (AllowResize)
        return;
    // Example: with a designed width of 1024 and a minimum of 1024, a request for 800 becomes 1024
    // while a request for 1400 stays 1400.
    NewWidth = std::max(NewWidth, MinimumFrameWidth());
    NewHeight = std::max(NewHeight, MinimumFrameHeight());
}

// Three quarters of the work area at most: on a screen hardly larger than the designed size the
// frame can still be restored to a window that is smaller than the screen.
int TfrmMainWindow::MinimumFrameWidth() const
{
    // Example: with a designed width of 1280 on a work area 1366 wide, the result is min(1280,
    // 1366 * 3 / 4 = 1024) = 1024; the integer division rounds down.
    return Screen ? std::min(FDesignedWidth, Screen->WorkAreaWidth() * 3 / 4) : FDesignedWidth;
}

int TfrmMainWindow::MinimumFrameHeight() const
{
    return Screen ? std::min(FDesignedHeight, Screen->WorkAreaHeight() * 3 / 4) : FDesignedHeight;
}

void TfrmMainWindow::actFileExitExecute(TObject*)
{
    Close();
}

void TfrmMainWindow::actFileCloseExecute(TObject*)
{
    // Closing the active child runs that window's own close handling, with any question it asks.
    if (TForm* child = ActiveMDIChild())
        child->Close();
}

void TfrmMainWindow::actEditCutExecute(TObject*)
{
    // The edit commands act on the edit that FocusedEdit finds and do nothing without one.
    if (TCustomEdit* edit = FocusedEdit(this))
        edit->CutToClipboard();
}

void TfrmMainWindow::actEditCopyExecute(TObject*)
{
    if (TCustomEdit* edit = FocusedEdit(this))
        edit->CopyToClipboard();
}

void TfrmMainWindow::actEditPasteExecute(TObject*)
{
    if (TCustomEdit* edit = FocusedEdit(this))
        edit->PasteFromClipboard();
}

void TfrmMainWindow::actWindowCascadeExecute(TObject*)
{
    if (MDIChildCount() == 0)
        return;
    // With no valid active slot, slot 1 stands in; if slot 1 has no window, the others are
    // cascaded and no last window is placed.
    int active = ActiveChannel();
    if (active < 1 || active > ChannelCount)
        active = 1;
    const int width = ChildWidthBesidePanel();
    // Alignment is removed and applied first, so SetBounds is not overridden by the window's
    // alignment.
    auto place = [width](TForm* window, int top, int left) {
        window->SetAlign(alNone);
        window->Realign();
        window->SetBounds(left, top, width, CascadeHeight);
        window->Show();
    };
    int top = 0;
    int left = 0;
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        // Unused slots, empty slots and the active window are skipped here; the active window
        // comes after the loop.
        if (!ChannelUsed[channel] || channel == active || !mdiSubWindow[channel])
            continue;
        // The active window is set back to normal before each other window is placed, so a
        // maximised active window does not cover the cascade.
        if (mdiSubWindow[active])
            mdiSubWindow[active]->SetWindowState(wsNormal);
        place(mdiSubWindow[channel], top, left);
        top += CascadeStep;
        left += CascadeStep;
    }
    // The active window comes last, on top of the others.
    if (TForm* window = mdiSubWindow[active]) {
        window->SetWindowState(wsNormal);
        place(window, top, left);
    }
}

void TfrmMainWindow::actWindowTileHorizontalExecute(TObject*)
{
    // The frame's own tiling arranges the children, horizontally here and vertically in the next
    // action.
    SetTileMode(tbHorizontal);
    Tile();
}

void TfrmMainWindow::actWindowTileVerticalExecute(TObject*)
{
    SetTileMode(tbVertical);
    Tile();
}

void TfrmMainWindow::actWindowMinimizeAllExecute(TObject*)
{
    MinimizeAllChildren();
}

void TfrmMainWindow::actWindowArrangeAllExecute(TObject*)
{
    ArrangeIcons();
}

void TfrmMainWindow::actHelpAboutExecute(TObject*)
{
}

// --- Title display --------------------------------------------------------------------------------

void TfrmMainWindow::ShowTitleForm()
{
    // Shows the registered title form if there is one; the bar limits below are set either way.
    if (RegisteredTitleForm)
        RegisteredTitleForm->Show();
    // From the title display on, the bars keep at least the width of the smallest frame.
    for (TControl* bar : {static_cast<TControl*>(brToolBar), static_cast<TControl*>(brStatusBar)}) {
        if (!bar)
            continue;
        bar->Constraints()->SetMinWidth(MinimumFrameWidth());
        // Each bar keeps its present height as its minimum, so a narrower frame cannot squash it.
        bar->Constraints()->SetMinHeight(bar->Height());
    }
}

void TfrmMainWindow::CloseTitleForm()
{
    if (RegisteredTitleForm)
        RegisteredTitleForm->Close();
}

void TfrmMainWindow::EndTitleThread()
{
    // With no thread there is nothing to end; after this call LogoThread is always null.
    if (!LogoThread)
        return;
    LogoThread->Terminate();
    // Waiting for the thread to end before deleting it makes sure Execute no longer runs and no
    // longer reads ShowRequest.
    LogoThread->WaitFor();
    delete LogoThread;
    LogoThread = nullptr;
}

void TfrmMainWindow::StartTitleDisplay()
{
    // Any earlier title thread is ended first, so at most one title thread exists at a time.
    EndTitleThread();
    // The thread is created suspended so that ShowRequest is already true when Execute first reads
    // it; otherwise Execute would see false, hide the title and end at once.
    LogoThread = new CLogoThread(true);
    LogoThread->ShowRequest = true;
    LogoThread->Priority = tpLowest;
    LogoThread->Resume();
    // When this timer fires, tmrKillThreadTimerTimer withdraws the request, and the thread then
    // hides the title and ends.
    tmrKillThread->SetEnabled(true);
}

void TfrmMainWindow::tmrPopUpTimer(TObject*)
{
    // The timer disables itself, so it starts the title display only once.
    tmrPopUp->SetEnabled(false);
    StartTitleDisplay();
}

void TfrmMainWindow::mnuInformationClick(TObject*)
{
    // Refused while a display is running, since HideTitle resets InfoShown, or while tmrPopUp's
    // Tag is not yet 0, which HideTitle clears once the start-up display ends.
    if (InfoShown || tmrPopUp->Tag() != 0)
        return;
    InfoShown = true;
    // The title is framed when channel windows are open and unframed when none are; a title form
    // of another type is shown unchanged.
    if (auto* title = dynamic_cast<TfrmTitleLight*>(RegisteredTitleForm))
        title->SetFramed(MDIChildCount() > 0);
    StartTitleDisplay();
}

void TfrmMainWindow::tmrKillThreadTimerTimer(TObject*)
{
    // The timer is one-shot; the thread object stays until the next StartTitleDisplay or the
    // destructor ends it.
    tmrKillThread->SetEnabled(false);
    if (LogoThread)
        LogoThread->ShowRequest = false;
    SetFocus();
}

// --- Commands this edition does not offer ---------------------------------------------------------

void TfrmMainWindow::mnuDeviceONClick(TObject* Sender)
{
    // Forwards to the panel's command only when the registered panel is a TfrmPanelLight;
    // otherwise the item does nothing.
    if (auto* panel = dynamic_cast<TfrmPanelLight*>(RegisteredPanelForm))
        panel->cmdQuorvatStartClick(Sender);
}

void TfrmMainWindow::mnuDeviceOFFClick(TObject* Sender)
{
    if (auto* panel = dynamic_cast<TfrmPanelLight*>(RegisteredPanelForm))
        panel->cmdQuorvatStopClick(Sender);
}

void TfrmMainWindow::mnuSetSetpointClick(TObject* Sender)
{
    if (auto* panel = dynamic_cast<TfrmPanelLight*>(RegisteredPanelForm))
        panel->cmdDataToQuorvatClick(Sender);
}

void TfrmMainWindow::mnuCirculationONClick(TObject*)
{
}
void TfrmMainWindow::mnuProgrammgeberClick(TObject*)
{
}
void TfrmMainWindow::mnuTPOrbiqueClick(TObject*)
{
}
void TfrmMainWindow::mnuUsageClick(TObject*)
{
}
void TfrmMainWindow::cmdAutomaticStartClick(TObject*)
{
}
void TfrmMainWindow::cmdRampClick(TObject*)
{
}

// --- Channel windows ------------------------------------------------------------------------------

int TfrmMainWindow::FindFreeChannelSlot()
{
    // The panel's tile pointers are copied into pnlChannel before any slot is chosen, so the tile
    // caption set after the build reaches the current panel.
    if (auto* panel = dynamic_cast<TfrmPanelLight*>(RegisteredPanelForm))
        for (int tile = 1; tile <= ChannelCount; ++tile)
            pnlChannel[tile] = panel->pnlChannelTiles[tile];
    // Refuses when exactly one child window is open, showing text 129 with caption 130 and
    // returning -1.
    if (MDIChildCount() == 1) {
        Application->MessageBox(Language->GetText(LanguageIndex, TextOneChannel),
            Language->GetText(LanguageIndex, TextAttention), MB_OK);
        return -1;
    }
    // The lowest free slot is used; with none free, -1 is returned without a message and the
    // commands stay enabled.
    const int channel = FindFreeChannel();
    if (channel < 0)
        return -1;
    // These commands are disabled while the window is being built; only the printer setup item is
    // enabled, just below.
    for (TMenuItem* item : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung, mnuProgrammgeber,
             mnuTPOrbique, mnuOpenFile, mnuFileSaveItem, mnuPrint, mnuExport, mnuCirculationON, mnuDeviceON,
             mnuDeviceOFF, mnuSetSetpoint, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight, mnuSaveZoom})
        item->SetEnabled(false);
    for (TToolButton* button :
        {btnFileOpen, btnFileSave, cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight, cmdSaveZoom})
        button->SetEnabled(false);
    mnuDruckereinstellungen->SetEnabled(true);
    // Processing messages here lets the menu and buttons redraw as disabled before the window is
    // built.
    Application->ProcessMessages();
    return channel;
}

void TfrmMainWindow::CreateChannelWindow(const AnsiString& caption, int channel)
{
    // The language member is fetched again so that the new window is labelled from the current
    // instance.
    Language = CLanguage::Instance();
    // The window is owned by Application, not by the frame; both the window array and the view
    // array point at it.
    auto* window = CreateForm<TmdiSubWindow>(Application);
    mdiSubWindow[channel] = window;
    ChannelViews[channel] = window;
    window->SetCaption(caption);
    // ActiveChannel reads this Tag to map the active child back to its slot, so it must equal the
    // slot number.
    window->SetTag(channel);
    window->treeTProgram->SetTag(channel);
    SetWindowCommandsEnabled(true);
    mnuFileCloseItem->SetEnabled(true);
    window->SetPanelForm(RegisteredPanelForm);
    // The window's activation sets the frame's commands for its kind; its resize keeps its pages.
    window->OnActivate = [window](TObject* Sender) { window->FormActivate(Sender); };
    window->OnCanResize = [window](TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize) {
        window->FormCanResize(Sender, NewWidth, NewHeight, Resize);
    };
    window->OnResize = [window](TObject* Sender) { window->FormResize(Sender); };
    // Each new window starts with DeviceSeriesCount series in use, no automatic start, no loaded
    // file, section 1 and no communication errors.
    window->SeriesInUse = DeviceSeriesCount;
    window->AutoStartActive = false;
    window->AutoStartTime = Now();
    window->AutoStartProgram = "none";
    window->LoadedFileName = AnsiString();
    window->SectionNumber = 1;
    window->CommErrorCount = 0;
    // ChannelInUse is set here, but ChannelUsed is set only by the caller, after this method
    // returns.
    ChannelInUse[channel] = true;

    if (frmFileReader)
        frmFileReader->ApplyLanguage(LanguageIndex);
    window->ApplyLanguage(LanguageIndex, channel);

    // The connection page stays active and is the only one not hidden here; the record and view
    // builders then change visible pages for their mode.
    window->tabDataControl->SetActivePage(window->tabDataConnection);
    for (TTabSheet* sheet : {window->tabDataGraph, window->tabDataInfo, window->tabDataOptions,
             window->tabDataStatus, window->tabExplorer, window->tabFunctions, window->tabProgrammerGraph})
        sheet->SetTabVisible(false);
    window->cmbSlave->SetEnabled(false);
    // The window keeps its position and gets the width beside the panel and the new-window height.
    window->SetBounds(window->Left(), window->Top(), ChildWidthBesidePanel(), NewWindowHeight);

    // With a white background the coordinate labels are white, otherwise they take the button face
    // colour, and the gradient check box and chart gradient follow the same flag.
    const TColor labels = WhiteBackground ? clWhite : clBtnFace;
    for (TLabel* label :
        {window->lblXCoord, window->lblY1Coord, window->lblY2Coord, window->txtSeries, window->txtSelection})
        label->SetColor(labels);
    window->chkGradient->SetChecked(WhiteBackground);
    window->graDataGraph->Gradient()->SetVisible(WhiteBackground);

    // The first vsProgrammgeber1 series are reset: no drawing of every point, unsorted X values
    // and Tag 0.
    for (int i = 0; i < vsProgrammgeber1; ++i) {
        TFastLineSeries* series = window->ValueSeries[i];
        series->SetDrawAll(false);
        series->XValues()->SetOrder(loNone);
        series->SetTag(0);
    }
}

void TfrmMainWindow::InitChannelAxes(int channel)
{
    // A slot without a window is ignored, including the panel placement and the menu changes
    // below.
    TmdiSubWindow* window = mdiSubWindow[channel];
    if (!window)
        return;
    const double today = Date();
    // Stored as (maximum, minimum) pairs for the bottom, left and right axes: the time axis spans
    // today from 00:00 to one minute later, the left axis -61 to 41, and the right axis -110 to
    // 1000.
    const double limits[6] = {today + EncodeTime(0, 1, 0, 0), today, 41, -61, 1000, -110};
    std::copy(std::begin(limits), std::end(limits), window->SavedAxisLimits);
    TChart* chart = window->graDataGraph;
    TChartAxis* axes[3] = {chart->BottomAxis(), chart->LeftAxis(), chart->RightAxis()};
    // Pair i is limits[2i] and limits[2i+1]: i = 0 gives the bottom axis limits[0] and limits[1],
    // and i = 2 gives the right axis limits[4] and limits[5].
    for (int i = 0; i < 3; ++i) {
        const double maximum = limits[2 * i];
        const double minimum = limits[2 * i + 1];
        // The chart refuses a maximum below its present minimum: then the minimum goes first.
        try {
            axes[i]->SetMaximum(maximum);
            axes[i]->SetMinimum(minimum);
        } catch (const AxisException&) {
            axes[i]->SetMinimum(minimum);
            axes[i]->SetMaximum(maximum);
        }
    }
    if (RegisteredPanelForm) {
        // The panel is placed only for the first child window, from the frame's outer size: a
        // 1280-wide frame and a 300-wide panel put it at 1280 - 325 = 955; later windows leave it
        // wherever the user moved it.
        if (MDIChildCount() == 1) {
            RegisteredPanelForm->SetLeft(Width() - (RegisteredPanelForm->Width() + PanelMargin));
            RegisteredPanelForm->SetTop(Height() - (RegisteredPanelForm->Height() + PanelMargin));
        }
        RegisteredPanelForm->Show();
    }
    // Once any channel window exists, the control panel item is enabled, and its image is cleared.
    mnuControlPanel->SetEnabled(true);
    mnuControlPanel->SetImageIndex(-1);
    // The program's formats are fixed again after the axes are set up.
    FixProgramFormats();
}

void TfrmMainWindow::mnuDatenaufzeichnungClick(TObject*)
{
    const int channel = FindFreeChannelSlot();
    if (channel == -1)
        return;
    // The big panel is shown while the record window is built and hidden again at the end of this
    // method.
    pnlBigPanel->Show();
    // The caption is text 131 followed by the slot number, so slot 2 gets that text with "2" after
    // it.
    CreateChannelWindow(Language->GetText(LanguageIndex, TextRecordWindow) + AnsiString(channel), channel);
    TmdiSubWindow* window = mdiSubWindow[channel];
    window->tmrDataUpdate->SetTag(channel);
    window->graDataGraph->SetTag(channel);
    window->Mode = cwmRecord;
    window->FileLoaded = false;
    // Marking the slot used here makes the cascade below include the new window, since it skips
    // unused slots.
    ChannelUsed[channel] = true;

    window->graDataGraph->SetAllowZoom(false);
    for (TTabSheet* sheet : {window->tabExplorer, window->tabFunctions, window->tabProgrammerGraph})
        sheet->SetTabVisible(false);
    // A record window uses the moving time window and automatic scaling; the fixed range controls
    // below stay disabled.
    for (TControl* control : std::initializer_list<TControl*> {
             window->chkAutomaticScale, window->txtTimeWindow, window->chkTimeWindow, window->edTimeWindow})
        control->SetEnabled(true);
    window->chkLabel->SetVisible(false);
    for (TControl* control :
        std::initializer_list<TControl*> {window->edTimeMin, window->edTimeMax, window->cmdGraphRefresh})
        control->SetEnabled(false);
    window->chkLogFile->SetVisible(false);

    InitChannelAxes(channel);
    // The cascade runs after the window exists, so the new window, being active, ends up last and
    // on top.
    actWindowCascadeExecute(this);
    if (TPanel* tile = pnlChannel[channel]) {
        tile->SetCaption(Language->GetText(LanguageIndex, TextRecordTile));
        tile->SetTag(1);
    }
    window->ActivateChannelWindow(channel, true);
    // The focus goes to the connection button only when it can take it, for example when it is
    // visible and enabled.
    if (window->cmdEstablishConnection->CanFocus())
        window->cmdEstablishConnection->SetFocus();
    pnlBigPanel->Hide();
}

int TfrmMainWindow::CreateViewWindow()
{
    // Returns the new slot, or -1 when FindFreeChannelSlot refuses; nothing is built in that case.
    const int channel = FindFreeChannelSlot();
    if (channel == -1)
        return -1;
    pnlBigPanel->SetColor(clBtnFace);
    pnlBigPanel->Show();
    // The cascade runs before the new window exists, so it arranges only the windows that are
    // already open; the new one is maximised further down.
    actWindowCascadeExecute(this);
    CreateChannelWindow(Language->GetText(LanguageIndex, TextViewWindow) + AnsiString(channel), channel);
    TmdiSubWindow* window = mdiSubWindow[channel];
    window->graDataGraph->SetTag(channel);
    window->Mode = cwmView;
    ChannelUsed[channel] = true;

    // The chart title's first line is replaced, or added when the title is empty, with the same
    // text as the window caption.
    TStrings* title = window->graDataGraph->Title()->Text();
    const AnsiString first = Language->GetText(LanguageIndex, TextViewWindow) + AnsiString(channel);
    if (title->Count() > 0)
        title->SetStrings(0, first);
    else
        title->Add(first);
    window->ViewWindow = true;
    window->DeviceName = AnsiString();
    // A file's steady series lie at the limits that the overview and the fits give its axes.
    window->KeepValueAxisEndsFree();

    for (TTabSheet* sheet : {window->tabExplorer, window->tabFunctions, window->tabProgrammerGraph,
             window->tabDataConnection, window->tabDataOptions, window->tabDataInfo, window->tabDataStatus})
        sheet->SetTabVisible(false);
    window->tabDataGraph->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabDataGraph);
    window->chkLabel->SetVisible(false);

    // Pending messages are processed before the window is maximised, realigned and repainted.
    Application->ProcessMessages();
    window->SetAutoScroll(false);
    window->SetWindowState(wsMaximized);
    window->Realign();
    window->Repaint();
    pnlBigPanel->Hide();
    window->chkError->SetChecked(false);

    InitChannelAxes(channel);
    // FullViewLimits copies the limits that InitChannelAxes just stored, so this copy must follow
    // that call.
    std::copy(std::begin(window->SavedAxisLimits), std::end(window->SavedAxisLimits), window->FullViewLimits);

    TChartAxis* time = window->graDataGraph->BottomAxis();
    // The minute set above stays until a file gives its own range: an automatic minimum would reach
    // back to day 0 without points, and every whole-day label reads "00:00:00".
    time->SetAutomatic(false);
    // The time axis shows hours, minutes and seconds.
    time->SetDateTimeFormat("hh:nn:ss");
    // In the program's language, as every text (text 133: "Zeit in hh:mm:ss" / "Time in hh:mm:ss").
    time->Title()->SetCaption(Language->GetText(LanguageIndex, 133));
    // Only min(SeriesInUse, ValueSeriesCount) series are set up, with hidden marks and date-time X
    // values, and only the first three are active.
    for (int i = 0; i < std::min(window->SeriesInUse, ValueSeriesCount); ++i) {
        TFastLineSeries* series = window->ValueSeries[i];
        TSeriesMarks* marks = series->Marks();
        marks->Positions().Automatic(0);
        marks->SetBackColor(RGB(255, 0, 0));
        marks->SetClip(true);
        marks->SetVisible(false);
        series->XValues()->SetDateTime(true);
        series->SetActive(i < 3);
    }
    // Every value series flagged for the right axis is moved there, whether or not it was set up
    // in the loop above.
    for (int i = 0; i < ValueSeriesCount; ++i)
        if (ValueSeriesInfo[i].RightAxis)
            window->ValueSeries[i]->SetVertAxis(aRightAxis);
    // The line name field starts with the first entry of the line series list, if the list has
    // one.
    if (window->cmbLineSeries->Count() > 0)
        window->edLineName->SetText(window->cmbLineSeries->Items()->Strings(0));
    // A view window works on a fixed time range: the time-window and automatic-scale controls are
    // disabled, and the minimum and maximum edits are enabled.
    for (TControl* control :
        std::initializer_list<TControl*> {window->chkAutomaticScale, window->chkAutomaticScaleY,
            window->chkTimeWindow, window->cmdGraphRefresh, window->txtTimeWindow, window->edTimeWindow})
        control->SetEnabled(false);
    window->edTimeMin->SetEnabled(true);
    window->edTimeMax->SetEnabled(true);
    // The time axis's maximum is not automatic, just as its whole range was set above.
    time->SetAutomaticMaximum(false);
    window->graDataGraph->Realign();

    // The tile takes text 8 and Tag 1, just as a record window's tile takes text 7.
    if (TPanel* tile = pnlChannel[channel]) {
        tile->SetCaption(Language->GetText(LanguageIndex, TextViewTile));
        tile->SetTag(1);
    }
    window->ActivateChannelWindow(channel, true);
    pnlBigPanel->SetColor(static_cast<TColor>(0x808080));
    return channel;
}

void TfrmMainWindow::mnuVisualisierungClick(TObject*)
{
    // The slot number is not used here; a refusal has already been reported or passes silently.
    CreateViewWindow();
}

// --- Saving ---------------------------------------------------------------------------------------

void TfrmMainWindow::btnFileSaveClick(TObject* Sender)
{
    if (MDIChildCount() == 0)
        return;
    const int channel = ActiveChannel();
    if (channel < 1 || channel > ChannelCount)
        return;
    // The cast yields null for an empty slot or a window without a data file, and the save is then
    // skipped.
    auto* window = dynamic_cast<TDataFileChannel*>(mdiSubWindow[channel]);
    if (!window)
        return;
    const TDataFileSource source = window->DataFileSource();
    // A view window, or a channel that is not connected, has nothing to record, so nothing is
    // saved.
    if (source.ViewWindow || !source.Connected)
        return;
    // The data file name is the recording path with ".csv" added, so a path "run1" gives
    // "run1.csv".
    window->SetDataFileName(source.RecordingPath + ".csv");
    // The notice only follows a save that happened; the writer has shown any failure itself.
    if (FileSave1Execute(mdiSubWindow[channel], channel)
        && (dynamic_cast<TToolButton*>(Sender) || dynamic_cast<TMenuItem*>(Sender)))
        Application->MessageBox(
            Language->GetText(LanguageIndex, 352), Language->GetText(LanguageIndex, 200), MB_OK);
}

bool TfrmMainWindow::FileSave1Execute(TObject*, int channel)
{
    // Starts as CannotCreate, so a channel out of range, or a window without a data file, ends
    // with text 149.
    TDataFileResult result = TDataFileResult::CannotCreate;
    try {
        auto* window = channel >= 1 && channel <= ChannelCount
            ? dynamic_cast<TDataFileChannel*>(mdiSubWindow[channel])
            : nullptr;
        if (window)
            result = WriteDataFile(window->DataFileSource(), channel, FileVersionTag, Now());
        // Another recording's file under this name stays: this one goes on beside it.
        if (window && result == TDataFileResult::NotOurs && window->MoveRecordingAside())
            result = WriteDataFile(window->DataFileSource(), channel, FileVersionTag, Now());
    } catch (...) {
        // Any exception from the writer or the move counts as a failed write.
        result = TDataFileResult::WriteFailed;
    }
    if (result == TDataFileResult::Saved)
        return true;
    // A failed write reports text 151, and every other result except Saved reports text 149, both
    // under caption 150; only Saved returns true.
    const int text = result == TDataFileResult::WriteFailed ? 151 : 149;
    Application->MessageBox(
        Language->GetText(LanguageIndex, text), Language->GetText(LanguageIndex, 150), MB_OK);
    return false;
}
