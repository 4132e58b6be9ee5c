// The main window as the channel windows' host: its active child, its save dialog and tool bar, and
// the states of the menu items and tool buttons that the channel windows, the control panel and the
// temperature programs switch.

#include "shell/classMainWindow.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"

#include <initializer_list>

namespace {

// The control panel's menu image while no channel window may show the panel.
constexpr int ImageControlPanelBlocked = 40;
// The colour of the covering panel while it is hidden.
const TColor CoverPanelColor = static_cast<TColor>(0x808080);

} // namespace

TForm* TfrmMainWindow::ActiveChannelWindow() const
{
    return ActiveMDIChild();
}

int TfrmMainWindow::ChannelWindowCount() const
{
    return MDIChildCount();
}

int TfrmMainWindow::ToolBarHeight() const
{
    return brToolBar ? brToolBar->Height() : 0;
}

void TfrmMainWindow::CoverClientArea(bool cover)
{
    if (cover) {
        pnlBigPanel->SetColor(clBtnFace);
        pnlBigPanel->Show();
    } else {
        pnlBigPanel->Hide();
        pnlBigPanel->SetColor(CoverPanelColor);
    }
}

void TfrmMainWindow::SetOpenCommandEnabled(bool enabled)
{
    btnFileOpen->SetEnabled(enabled);
    mnuOpenFile->SetEnabled(enabled);
}

void TfrmMainWindow::SetSaveCommandEnabled(bool enabled)
{
    btnFileSave->SetEnabled(enabled);
    mnuFileSaveItem->SetEnabled(enabled);
}

void TfrmMainWindow::SetViewCommandsEnabled(bool enabled)
{
    for (TMenuItem* item :
        {mnuPrint, mnuExport, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight, mnuSaveZoom})
        item->SetEnabled(enabled);
    for (TToolButton* button : {cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight, cmdSaveZoom})
        button->SetEnabled(enabled);
}

void TfrmMainWindow::SetDeviceCommandsEnabled(bool enabled, bool circulation)
{
    if (circulation)
        mnuCirculationON->SetEnabled(enabled);
    for (TMenuItem* item : {mnuDeviceON, mnuDeviceOFF, mnuSetSetpoint})
        item->SetEnabled(enabled);
}

void TfrmMainWindow::SetRampCommandEnabled(bool enabled)
{
    cmdRamp->SetEnabled(enabled);
}

void TfrmMainWindow::SetControlPanelEnabled(bool enabled)
{
    mnuControlPanel->SetEnabled(enabled);
}

void TfrmMainWindow::SetControlPanelImage(int image)
{
    mnuControlPanel->SetImageIndex(image);
}

void TfrmMainWindow::SetClosedWindowCommands(bool lastWindow)
{
    for (TMenuItem* item : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
        item->SetEnabled(true);
    for (TMenuItem* item : {mnuProgrammgeber, mnuTPOrbique}) {
        item->SetEnabled(false);
        item->SetVisible(false);
    }
    if (!lastWindow)
        return;
    for (TMenuItem* item : {mnuDruckereinstellungen, mnuFileExitItem, mnuEnglish, mnuGerman, mnuInformation})
        item->SetEnabled(true);
    SetOpenCommandEnabled(true);
    SetSaveCommandEnabled(false);
    mnuFileCloseItem->SetEnabled(false);
    SetViewCommandsEnabled(false);
    SetDeviceCommandsEnabled(false, true);
    SetControlPanelEnabled(false);
    SetControlPanelImage(ImageControlPanelBlocked);
    SetWindowCommandsEnabled(false);
}

void TfrmMainWindow::SetWindowCommandsEnabled(bool enabled)
{
    // Each command's menu item and tool button in one state: on while a channel window exists.
    for (TMenuItem* item : {mnuCutItem, mnuCopyItem, mnuPasteItem, mnuWindowCascadeItem, mnuWindowTileItem,
             mnuWindowTileItem2, mnuWindowMinimizeItem, mnuWindowArrangeItem})
        item->SetEnabled(enabled);
    for (TToolButton* button : {btnCut, btnCopy, btnPaste, btnCascade, btnVertical, btnHorizontal})
        button->SetEnabled(enabled);
}
