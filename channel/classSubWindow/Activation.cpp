// The channel window becoming active: which of the main window's commands and the control panel's
// device commands apply to the kind of window now in front, the colours of the panel's tiles, and the
// fixed size of the pages while a page other than the chart is shown.

#include "channel/classSubWindow.h"

#include "channel/classPanelLight.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "shell/classMainWindow.h"

#include <initializer_list>
#include <iterator>

namespace {

constexpr unsigned char ModeRecord = 0;
constexpr unsigned char ModeView = 1;
constexpr unsigned char ModeProgrammer = 2;
constexpr unsigned char ModeOverview = 3;

// The menu image of the control panel item while the panel is hidden; none while it is shown.
constexpr int ImageControlPanelHidden = 40;

// Size of the pages while the connection, options or info pages are shown.
constexpr int PagesWidth = 839;
constexpr int PagesHeight = 474;

const TColor FreeTileColor = static_cast<TColor>(0xC0C0C0);

// Tile colours by the kind of window in the slot: for another channel, and for the active one.
struct TileColors {
    TColor other;
    TColor active;
};
constexpr TileColors TileColorOfMode[] = {
    {static_cast<TColor>(0x87584A), static_cast<TColor>(0xFFCE31)}, // record
    {static_cast<TColor>(0x008000), static_cast<TColor>(0x00FF00)}, // view
    {static_cast<TColor>(0x2994B5), static_cast<TColor>(0x80FFFF)}, // programmer
    {static_cast<TColor>(0x0076EC), static_cast<TColor>(0x79BCFF)}, // program overview
};

const TileColors* ColorsOfMode(unsigned char mode)
{
    return mode < std::size(TileColorOfMode) ? &TileColorOfMode[mode] : nullptr;
}

// The component of the window by name when its form has one (the programmer's controls are not part
// of every form).
template <class T> T* OptionalChild(TComponent* owner, const char* name)
{
    return dynamic_cast<T*>(owner->FindComponent(name));
}

void ShowControlPanel(TForm* panel, TfrmMainWindow* main)
{
    if (panel)
        panel->Show();
    main->mnuControlPanel->SetImageIndex(panel && panel->Visible() ? -1 : ImageControlPanelHidden);
}

} // namespace

void TmdiSubWindow::SetMainCommandsEnabled(bool enabled)
{
    TfrmMainWindow* main = frmMainWindow;
    if (!main)
        return;
    for (TMenuItem* item : {main->mnuPrint, main->mnuExport, main->mnuTotalFocus, main->mnuSeriesShowLeft,
             main->mnuSeriesShowRight, main->mnuSaveZoom})
        item->SetEnabled(enabled);
    for (TToolButton* button :
        {main->cmdTotalFocus, main->cmdSeriesShowLeft, main->cmdSeriesShowRight, main->cmdSaveZoom})
        button->SetEnabled(enabled);
}

void TmdiSubWindow::SetPanelDeviceControlsEnabled(bool enabled)
{
    if (PanelForm) {
        for (TControl* control :
            std::initializer_list<TControl*> {PanelForm->cmdQuorvatStart, PanelForm->cmdQuorvatStop,
                PanelForm->cmdDataToQuorvat, PanelForm->cmbTempMethod, PanelForm->edSetPoint})
            if (control)
                control->SetEnabled(enabled);
    }
    if (TfrmMainWindow* main = frmMainWindow)
        for (TMenuItem* item :
            {main->mnuCirculationON, main->mnuDeviceON, main->mnuDeviceOFF, main->mnuSetSetpoint})
            item->SetEnabled(enabled);
}

void TmdiSubWindow::FormActivate(TObject*)
{
    TfrmMainWindow* main = frmMainWindow;
    if (!main)
        return;
    const int channel = ActiveChannel();
    if (channel < 1 || channel > ChannelCount || !ChannelInUse[channel] || !main->IsChannelUsed(channel)
        || channel == main->LastActiveChannel)
        return;
    TmdiSubWindow* window = ChannelWindow(channel);
    if (!window)
        return;

    auto setFileCommands = [main](bool open, bool save) {
        main->btnFileOpen->SetEnabled(open);
        main->mnuOpenFile->SetEnabled(open);
        main->btnFileSave->SetEnabled(save);
        main->mnuFileSaveItem->SetEnabled(save);
    };
    // This edition offers no device commands, whatever the window.
    const bool deviceCommands = false;
    switch (window->Mode) {
    case ModeView:
        setFileCommands(true, false);
        main->cmdRamp->SetEnabled(false);
        window->chkLogFile->SetVisible(false);
        window->chkLabel->SetVisible(true);
        window->chkLabel->SetEnabled(true);
        ShowControlPanel(window->PanelForm, main);
        window->SetMainCommandsEnabled(true);
        window->SetPanelDeviceControlsEnabled(deviceCommands);
        break;
    case ModeRecord:
    case ModeProgrammer:
        if (window->cmdEstablishConnection->Enabled()) {
            // No link yet: nothing to save, show or zoom.
            setFileCommands(false, false);
            window->SetMainCommandsEnabled(false);
            window->SetPanelDeviceControlsEnabled(deviceCommands);
        } else {
            ShowControlPanel(window->PanelForm, main);
            setFileCommands(false, true);
            window->SetPanelDeviceControlsEnabled(deviceCommands);
            window->SetMainCommandsEnabled(true);
        }
        break;
    case ModeOverview: {
        // The program tree is not part of this edition's form: no program to save.
        auto* tree = OptionalChild<TCustomListControl>(window, "treeTProgram");
        setFileCommands(true, tree && tree->Count() > 0);
        main->cmdRamp->SetEnabled(false);
        window->chkLogFile->SetVisible(false);
        window->chkLabel->SetVisible(false);
        window->chkLabel->SetEnabled(false);
        ShowControlPanel(window->PanelForm, main);
        window->SetPanelDeviceControlsEnabled(deviceCommands);
        window->SetMainCommandsEnabled(false);
        break;
    }
    default: break;
    }
    main->LastActiveChannel = channel;

    for (int i = 1; i <= ChannelCount; ++i) {
        TPanel* tile = window->PanelTiles[i];
        if (!tile)
            continue;
        const TmdiSubWindow* other = ChannelWindow(i);
        const TileColors* colors = other && main->IsChannelUsed(i) ? ColorsOfMode(other->Mode) : nullptr;
        tile->SetColor(colors ? colors->other : FreeTileColor);
    }
    if (TPanel* tile = window->PanelTiles[channel])
        if (const TileColors* colors = ColorsOfMode(window->Mode))
            tile->SetColor(colors->active);
}

void TmdiSubWindow::FormCanResize(TObject*, int&, int&, bool&)
{
    if (tabDataControl->ActivePage() == tabDataGraph) {
        tabDataControl->SetAlign(alClient);
        tabDataControl->Realign();
        return;
    }
    tabDataControl->SetAlign(alNone);
    tabDataControl->SetHeight(PagesHeight);
    tabDataControl->SetWidth(PagesWidth);
    tabDataControl->Realign();
    if (Mode != ModeProgrammer)
        return;
    auto* chartPanel = OptionalChild<TControl>(this, "Panel1");
    auto* protocol = OptionalChild<TControl>(this, "grpProgrammerProtocol");
    if (!chartPanel || !protocol)
        return;
    chartPanel->SetHeight(tabDataControl->Height() / 2);
    chartPanel->SetWidth(protocol->Width());
    if (auto* panel = dynamic_cast<TWinControl*>(chartPanel))
        panel->Realign();
    if (auto* group = dynamic_cast<TWinControl*>(protocol))
        group->Realign();
}
