// Connection set-up: the interface choice and port lists, the connect button that creates a device
// link and starts its identification, and the identification's result that starts the recording.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classPanelLight.h"
#include "channel/classSerialNumberWindow.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "comm/classrs232.h"
#include "comm/classrs485.h"
#include "comm/classtcpip.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/SerialPort.h"

#include <cstdlib>

namespace {

constexpr int TextInputMaskError = 124;
constexpr int TextError = 125;
constexpr int TextView = 8;
constexpr int TextProgrammer = 9;
constexpr int TextNotice = 200;
constexpr int TextEnterSerialNumber = 201;
constexpr int TextOverwrite = 333;
constexpr int TextNoDeviceAnswered = 432;
constexpr int ImageControlPanelFree = -1;
constexpr int ComPortCount = 10;
constexpr int SlaveCount = 30;
constexpr int AnswerLengthG = 24;

// A port "COMn" that this program can open for itself at the moment.
bool PortOpens(const AnsiString& name)
{
    TSerialPort port;
    if (!port.Open(name))
        return false;
    port.Close();
    return true;
}

// The recording's fallback name when the save dialog is cancelled: "default" in the user's home
// folder (there is no drive C: here).
AnsiString DefaultRecordingName()
{
    const char* home = std::getenv("HOME");
    AnsiString folder = home && *home ? FromFileSystemName(home) : GetCurrentDir();
    return IncludeTrailingPathDelimiter(folder) + "default";
}

// The last component of a path, split at "\" and at "/"; the name itself when it has neither.
AnsiString LastPathComponent(const AnsiString& path)
{
    const int at = LastDelimiter("\\/", path);
    return at > 0 ? path.SubString(at + 1, path.Length() - at) : path;
}

bool IsWholeNumber(const AnsiString& text, int& value)
{
    const AnsiString trimmed = text.Trim();
    if (trimmed.IsEmpty())
        return false;
    for (int i = 1; i <= trimmed.Length(); ++i)
        if (trimmed[i] < '0' || trimmed[i] > '9')
            return false;
    return TryStrToInt(trimmed, value);
}

bool IsListedInterval(const AnsiString& text)
{
    int seconds = 0;
    if (!IsWholeNumber(text, seconds))
        return false;
    for (int interval : UpdateIntervals)
        if (interval == seconds)
            return true;
    return false;
}

CChannel* CreateLink(const AnsiString& interfaceText)
{
    if (interfaceText == "RS485")
        return new CRS485();
    if (interfaceText == "TCP/IP")
        return new CTCPIP();
    return new CRS232();
}

} // namespace

// --- Interface and ports ---------------------------------------------------------------------------

void TmdiSubWindow::cmbInterfaceChange(TObject*)
{
    const AnsiString choice = cmbInterface->Text();
    const bool serial = choice == "RS232" || choice == "RS485";
    if (choice == "TCP/IP" || serial) {
        for (TControl* control :
            std::initializer_list<TControl*> {cmbPort, cmbBaudrate, cmbDataBits, cmbParity, cmbStopBits})
            control->SetEnabled(serial);
        cmbSlave->SetEnabled(choice == "RS485");
        edIPAddress->SetEnabled(!serial);
        edPort->SetEnabled(!serial);
    }
    if (choice == "RS232" && ConnectionIdle)
        ScanComPorts();
    if (choice == "RS485") {
        cmbPort->Clear();
        if (ConnectionIdle)
            ScanComPortsRs485();
    }
}

void TmdiSubWindow::cmbPortDropDown(TObject*)
{
    if (cmbInterface->Text() == "RS232" && ConnectionIdle)
        ScanComPorts();
    else if (cmbInterface->Text() == "RS485" && ConnectionIdle)
        ScanComPortsRs485();
}

void TmdiSubWindow::ScanComPorts()
{
    if (!cmbPort->Enabled())
        return;
    cmbPort->Clear();
    for (int n = 1; n <= ComPortCount; ++n) {
        const AnsiString name = "COM" + AnsiString(n);
        if (PortOpens(name))
            cmbPort->Items()->Add(name);
    }
    cmbPort->SetItemIndex(0);
}

void TmdiSubWindow::ScanComPortsRs485()
{
    if (!cmbPort->Enabled())
        return;
    cmbPort->Clear();
    for (int n = 1; n <= ComPortCount; ++n) {
        const AnsiString name = "COM" + AnsiString(n);
        if (PortOpens(name)) {
            cmbPort->Items()->Add(name);
            continue;
        }
        // A busy port stays selectable while a recording RS485 channel of this program holds it.
        for (int j = 1; j <= ChannelCount; ++j) {
            TmdiSubWindow* window = ChannelWindow(j);
            CChannel* link = ChannelLinks[j];
            if (!ChannelHost->IsChannelUsed(j) || !window || !window->Recording || !link)
                continue;
            if (link->GetInterfaceName() == "RS485" && link->GetPortName() == name) {
                cmbPort->Items()->Add(name);
                break;
            }
        }
    }
    cmbPort->SetItemIndex(0);
    cmbPortChange(cmbPort);
}

void TmdiSubWindow::cmbPortChange(TObject*)
{
    cmbSlave->Clear();
    for (int address = 1; address <= SlaveCount; ++address)
        cmbSlave->Items()->Add(AnsiString(address));
    cmbSlave->SetItemIndex(0);
    // Addresses already polled on the selected bus port are offered no more.
    for (int j = 1; j <= ChannelCount; ++j) {
        TmdiSubWindow* window = ChannelWindow(j);
        CChannel* link = ChannelLinks[j];
        if (!ChannelHost->IsChannelUsed(j) || !window || !window->Recording || !link)
            continue;
        const AnsiString address(link->GetSlaveAddress());
        for (int i = 0; i < cmbSlave->Count(); ++i) {
            if (cmbSlave->Items()->Strings(i) == address && cmbPort->Text() == link->GetPortName()
                && link->GetInterfaceName() == "RS485") {
                cmbSlave->Items()->Delete(i);
                cmbSlave->SetItemIndex(0);
                break;
            }
        }
    }
}

void TmdiSubWindow::tabDataConnectionShow(TObject*)
{
    if (!graDataGraph)
        return;
    memConnections->Clear();
    if (!Recording)
        return;
    for (int j = 1; j <= ChannelCount; ++j) {
        TmdiSubWindow* window = ChannelWindow(j);
        if (!ChannelHost->IsChannelUsed(j) || !window || !window->Recording)
            continue;
        if (window->ViewWindow) {
            memConnections->Lines()->Add(WindowText(TextView));
            continue;
        }
        TStrings* title = window->graDataGraph->Title()->Text();
        memConnections->Lines()->Add(title->Count() > 0 ? title->Strings(0) : AnsiString());
    }
}

// --- Settings ---------------------------------------------------------------------------------------

bool TmdiSubWindow::ParseIPAddress(const AnsiString& maskText, AnsiString& address)
{
    AnsiString rest = maskText;
    AnsiString result;
    for (int group = 0; group < 4; ++group) {
        const int dot = rest.Pos(".");
        if ((group < 3) != (dot > 0))
            return false;
        const AnsiString part = group < 3 ? rest.SubString(1, dot - 1) : rest;
        rest = group < 3 ? rest.SubString(dot + 1, rest.Length() - dot) : AnsiString();
        int value = 0;
        if (!IsWholeNumber(part, value) || value > 255)
            return false;
        result += (group > 0 ? "." : "") + AnsiString(value);
    }
    address = result;
    return true;
}

bool TmdiSubWindow::ConnectionSettingsValid() const
{
    // The interval divides the error limit and paces the recording: only the offered values.
    if (!IsListedInterval(cmbActual->Text()))
        return false;
    const AnsiString choice = cmbInterface->Text();
    int value = 0;
    if (choice == "TCP/IP") {
        AnsiString address;
        return ParseIPAddress(edIPAddress->Text(), address) && IsWholeNumber(edPort->Text(), value);
    }
    if (!IsWholeNumber(cmbBaudrate->Text(), value) || value <= 0)
        return false;
    if (!IsWholeNumber(cmbDataBits->Text(), value) || value < 5 || value > 8)
        return false;
    if (cmbStopBits->ItemIndex() < 0 || cmbParity->ItemIndex() < 0)
        return false;
    if (choice == "RS485" && (!IsWholeNumber(cmbSlave->Text(), value) || value < 1 || value > SlaveCount))
        return false;
    return true;
}

TConnectionControls TmdiSubWindow::ConnectionControls() const
{
    TConnectionControls controls;
    controls.Port = cmbPort->Text();
    controls.BaudRate = cmbBaudrate->Text();
    controls.DataBits = cmbDataBits->Text();
    controls.StopBitsIndex = cmbStopBits->ItemIndex();
    controls.ParityIndex = cmbParity->ItemIndex();
    controls.Interval = cmbActual->Text();
    controls.Slave = cmbSlave->Text();
    controls.IPAddress = edIPAddress->Text();
    controls.IPPort = edPort->Text();
    return controls;
}

// --- Connecting ------------------------------------------------------------------------------------

void TmdiSubWindow::cmdEstablishConnectionClick(TObject*)
{
    const int channel = Tag();
    // While a device is identified (or its recording is being named) the window's link is under
    // way: a second click, Ctrl+K included, would replace it behind the identification's back.
    if (channel < 1 || channel >= ChannelSlots || Recording || !ConnectionIdle)
        return;
    ConnectionIdle = false;
    if (FailedLinkPending) {
        FailedLinkPending = false;
        DiscardLink(channel, {2});
    }
    CChannel* link = CreateLink(cmbInterface->Text());
    Links[channel] = link;
    ChannelLinks[channel] = link;
    memConnections->Clear();
    memInfo->Clear();
    // A new attempt starts a new event report: what a failed attempt logged (its lost link) is no
    // event of the recording that may follow.
    memSerialData->Clear();

    // A setting the link cannot take (an edited number, an address group out of range) is an input
    // error like an empty one, whatever the link's own conversion would make of it.
    bool accepted = false;
    if (ConnectionSettingsValid()) {
        try {
            accepted = link->ReadSettings(channel);
        } catch (const Exception&) {
            accepted = false;
        }
    }
    if (!accepted) {
        Application->MessageBox(WindowText(TextInputMaskError), WindowText(TextError), MB_OK);
        ConnectionIdle = true;
        DiscardLink(channel, {});
        return;
    }
    bool opened = false;
    try {
        opened = link->Open(channel);
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    if (!opened) {
        ConnectionIdle = true;
        DiscardLink(channel, {});
        return;
    }
    link->StartIdentification(channel);
}

void TmdiSubWindow::OnConnectionResult(int channel, bool ok)
{
    CChannel* link = ChannelLinks[channel];
    if (!ok || FClosing || !link) {
        memConnections->Clear();
        memInfo->Clear();
        // The recognition dialog is gone by now: the connection page says why nothing records.
        if (!ok && !FClosing)
            memConnections->Lines()->Add(WindowText(TextNoDeviceAnswered));
        ConnectionIdle = true;
        FailedLinkPending = true;
        if (link)
            link->Close(1, channel);
        return;
    }
    AskRecordingFileName(channel);
    if (Application->Terminated()) {
        // The program was asked to end while the file was named: no recording starts any more,
        // and the link goes with the window.
        ConnectionIdle = true;
        FailedLinkPending = true;
        link->Close(1, channel);
        return;
    }
    LockCommControls();
    Recording = true;
    SetupRecordingGraph(channel);

    const AnsiString address(link->GetSlaveAddress());
    const AnsiString frameG = BuildCommandFrame("[M" + address + "G0D******", channel);
    const AnsiString frameC = BuildCommandFrame("[M" + address + "C14*************", channel);
    link->SetCommandFrames(frameG, frameG.Length(), frameC, frameC.Length(), channel, AnswerLengthG);

    RecordingName = LastPathComponent(RecordingName);
    ShowSectionFile(channel);
    // The recording holds its file from now on: a second recording that picks the same name is
    // asked before it replaces it.
    SaveRecording(channel);

    if (PanelForm)
        PanelForm->Show();
    ChannelHost->SetControlPanelEnabled(true);
    ChannelHost->SetControlPanelImage(ImageControlPanelFree);

    if (TmdiSubWindow* window = ChannelWindow(channel))
        window->StartRecording(channel);
    else
        StartRecording(channel);

    SetAutoScroll(false);
    cmdEstablishConnection->SetEnabled(false);
    if (ProgrammerMode) {
        tmrProgrammer->SetEnabled(true);
        tabExplorer->SetCaption(WindowText(TextProgrammer));
        tabExplorer->SetTabVisible(true);
        tabProgrammerGraph->SetTabVisible(true);
    } else {
        tmrDataUpdate->SetEnabled(true);
    }
    link->StartPolling(channel);
    ChannelHost->SetLastActiveChannel(-1);
    ActivateChannelWindow(channel, true);
    tabDataControl->SetActivePage(tabDataGraph);
}

void TmdiSubWindow::AskRecordingFileName(int channel)
{
    if (!SerialNumberKnown) {
        SerialNumberPrompt = new TfrmSerialNumber(this);
        SerialNumberPrompt->SetCaption(WindowText(TextNotice));
        SerialNumberPrompt->txtSerialNumber->SetCaption(WindowText(TextEnterSerialNumber));
        SerialNumberPrompt->ShowModal();
        SerialNumber = SerialNumberPrompt->GetSerialNumber();
        delete SerialNumberPrompt;
        SerialNumberPrompt = nullptr;
        SerialNumberKnown = true;
    }
    TSaveDialog* dialog = ChannelHost->SaveDialog();
    FileOwnership = TDataFileOwnership();
    for (;;) {
        dialog->FileName = SerialNumber != 0 ? AnsiString(SerialNumber) : AnsiString("default");
        if (!dialog->Execute()) {
            // Nobody was asked about the fallback name: a file there stays, the recording goes
            // beside it.
            RecordingPath = RecordingName = DefaultRecordingName();
            FirstFileName = SectionFileName(RecordingPath, channel, 1);
            return;
        }
        RecordingPath = RecordingName = dialog->FileName;
        FirstFileName = SectionFileName(RecordingPath, channel, 1);
        const bool exists = FileExists(FirstFileName);
        if (!exists || ChannelHost->AskYesNo(WindowText(TextOverwrite))) {
            FileOwnership.ReplaceAllowed = exists;
            if (channel >= 1 && channel < ChannelSlots)
                FileNameChosen[channel] = true;
            return;
        }
    }
}

void TmdiSubWindow::LockCommControls()
{
    for (TControl* control :
        std::initializer_list<TControl*> {cmbInterface, cmbPort, cmbBaudrate, cmbDataBits, cmbParity,
            cmbStopBits, cmbActual, cmbTimeAxisStyle, cmbSlave, edIPAddress, edPort, chkLogFile})
        control->SetEnabled(false);
}
