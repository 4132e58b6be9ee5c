/*
 * The control panel: ten channel tiles that bring a channel's window to the front, device commands
 * (start, stop, setpoint) sent over the active channel's link, and renaming a tile. Each command
 * handler resolves the channel through CommandChannel, checks the sender's class, asks a Yes/No
 * question through ChannelHost, and then sends a command frame plus a fixed read frame through
 * SendCommandFrames. SlotUsed is rewritten by each channel lookup. The form registers itself with
 * the host when it is constructed, and closing it only hides it.
 */
#include "channel/classPanelLight.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "services/classlanguage.h"

#include <cmath>
#include <initializer_list>

TfrmPanelLight* frmPanelLight = nullptr;

namespace {

constexpr int TextAttention = 130;
constexpr int TextActivateControl = 192;
constexpr int TextDeactivateControl = 193;
constexpr int TextSetSetpoint = 194;
constexpr int TextWarning = 265;
constexpr int TextChangeLabel = 318;
constexpr int TextNoChannelLabel = 326;
constexpr int TextNoActiveConnection = 336;
constexpr int ImageControlPanelBlocked = 40;
// Key code compared in the three KeyDown handlers.
constexpr unsigned short KeyEnter = 13;
// Expected answer length of a device command.
constexpr int CommandAnswerLength = 24;

// Messages the language table has no text for: German and English, chosen by the program's
// language; any other language shows no box.
struct FixedText {
    // Both texts are UTF-8 bytes. The German ones are converted with FromUtf8 before they are
    // shown.
    const char* German;
    const char* English;
};
constexpr FixedText CaptionError = {"Fehler", "Error"};
constexpr FixedText NoDataConnection = {"Keine Datenverbindung vorhanden!", "No data connection available!"};
constexpr FixedText TransmissionError = {"Befehl konnte nicht übertragen werden!", "Transmission error!"};
constexpr FixedText IllegalRange = {"Ungültiger Wertebereich!", "Illegal range of values!"};
constexpr FixedText FaultySetpoint = {"Fehlerhafte Sollwertvorgabe!", "Faulty Setpoint!"};

int MainLanguage()
{
    return CLanguage::Instance()->GetLanguage();
}

void ShowFixedError(const FixedText& text)
{
    // Any language other than German or English returns without a box, so the error goes
    // unreported.
    const int language = MainLanguage();
    if (language == LanguageGerman)
        Application->MessageBox(AnsiString::FromUtf8(text.German), AnsiString::FromUtf8(CaptionError.German));
    else if (language == LanguageEnglish)
        Application->MessageBox(AnsiString::FromUtf8(text.English), CaptionError.English);
}

AnsiString MainText(int id)
{
    return CLanguage::Instance()->GetText(MainLanguage(), id);
}

bool SenderIsOneOf(TObject* sender, std::initializer_list<const char*> classNames)
{
    // A null sender matches no class, so a handler called without a sender does nothing.
    if (!sender)
        return false;
    const AnsiString name = sender->ClassName();
    for (const char* className : classNames)
        if (name == className)
            return true;
    return false;
}

// The 16-bit field a device reads a setpoint from, in hundredths: signed unless the device's
// name selects unsigned fields.
bool FitsDeviceField(long long hundredths, bool unsignedFields)
{
    // Example: 400.00 is 40000 hundredths. That fits the unsigned field (up to 65535) but not the
    // signed one (up to 32767).
    return unsignedFields ? hundredths >= 0 && hundredths <= 0xFFFF
                          : hundredths >= -0x8000 && hundredths <= 0x7FFF;
}

} // namespace

KELVANOR_PUBLISHED(TfrmPanelLight)
{
    // Each handler is published under its own name; the name strings must match the methods' names
    // as they are referred to.
    p.Method("FormCreate", &TfrmPanelLight::FormCreate);
    p.Method("FormClose", &TfrmPanelLight::FormClose);
    p.Method("pnlChannel1MouseDown", &TfrmPanelLight::pnlChannel1MouseDown);
    p.Method("pnlChannel2MouseDown", &TfrmPanelLight::pnlChannel2MouseDown);
    p.Method("pnlChannel3MouseDown", &TfrmPanelLight::pnlChannel3MouseDown);
    p.Method("pnlChannel4MouseDown", &TfrmPanelLight::pnlChannel4MouseDown);
    p.Method("pnlChannel5MouseDown", &TfrmPanelLight::pnlChannel5MouseDown);
    p.Method("pnlChannel6MouseDown", &TfrmPanelLight::pnlChannel6MouseDown);
    p.Method("pnlChannel7MouseDown", &TfrmPanelLight::pnlChannel7MouseDown);
    p.Method("pnlChannel8MouseDown", &TfrmPanelLight::pnlChannel8MouseDown);
    p.Method("pnlChannel9MouseDown", &TfrmPanelLight::pnlChannel9MouseDown);
    p.Method("pnlChannel10MouseDown", &TfrmPanelLight::pnlChannel10MouseDown);
    p.Method("cmdQuorvatStartClick", &TfrmPanelLight::cmdQuorvatStartClick);
    p.Method("cmdQuorvatStopClick", &TfrmPanelLight::cmdQuorvatStopClick);
    p.Method("cmdDataToQuorvatClick", &TfrmPanelLight::cmdDataToQuorvatClick);
    p.Method("cmbTempMethodKeyDown", &TfrmPanelLight::cmbTempMethodKeyDown);
    p.Method("edSetPointKeyDown", &TfrmPanelLight::edSetPointKeyDown);
    p.Method("edChannelLabelKeyDown", &TfrmPanelLight::edChannelLabelKeyDown);
    p.Method("cmdChangeChannelLabelClick", &TfrmPanelLight::cmdChangeChannelLabelClick);
}

TfrmPanelLight::TfrmPanelLight(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    grpChannels = FindChild<TGroupBox>(this, "grpChannels");
    grpFunctions = FindChild<TGroupBox>(this, "grpFunctions");
    // Tiles are indexed from 1 and found by the names pnlChannel1, pnlChannel2, and so on.
    for (int tile = 1; tile <= PanelTileCount; ++tile)
        pnlChannelTiles[tile] = FindChild<TPanel>(this, "pnlChannel" + AnsiString(tile));
    cmdQuorvatStart = FindChild<TSpeedButton>(this, "cmdQuorvatStart");
    cmdQuorvatStop = FindChild<TSpeedButton>(this, "cmdQuorvatStop");
    cmdDataToQuorvat = FindChild<TSpeedButton>(this, "cmdDataToQuorvat");
    cmbTempMethod = FindChild<TComboBox>(this, "cmbTempMethod");
    edSetPoint = FindChild<TEdit>(this, "edSetPoint");
    edChannelLabel = FindChild<TEdit>(this, "edChannelLabel");
    cmdChangeChannelLabel = FindChild<TButton>(this, "cmdChangeChannelLabel");
    txtSetPointEnter = FindChild<TLabel>(this, "txtSetPointEnter");
    txtTempMethod = FindChild<TLabel>(this, "txtTempMethod");
    txtChanneltLabel = FindChild<TLabel>(this, "txtChanneltLabel");
    // Without a host the panel is not registered anywhere.
    if (ChannelHost)
        ChannelHost->RegisterPanelForm(this);
    Language = CLanguage::Instance();
}

void TfrmPanelLight::FormCreate(TObject*)
{
    SetScaled(false);
    Font()->SetSize(8);
    Language = CLanguage::Instance();
}

// The panel lives for the whole run: closing only hides it.
void TfrmPanelLight::FormClose(TObject*, TCloseAction& Action)
{
    Hide();
    if (ChannelHost)
        ChannelHost->SetControlPanelImage(ImageControlPanelBlocked);
    // caNone keeps the form alive after Hide; the host's panel image switches to the blocked one.
    Action = caNone;
}

// --- Channel tiles --------------------------------------------------------------------------------

void TfrmPanelLight::pnlChannel1MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(1);
}
void TfrmPanelLight::pnlChannel2MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(2);
}
void TfrmPanelLight::pnlChannel3MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(3);
}
void TfrmPanelLight::pnlChannel4MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(4);
}
void TfrmPanelLight::pnlChannel5MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(5);
}
void TfrmPanelLight::pnlChannel6MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(6);
}
void TfrmPanelLight::pnlChannel7MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(7);
}
void TfrmPanelLight::pnlChannel8MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(8);
}
void TfrmPanelLight::pnlChannel9MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(9);
}
void TfrmPanelLight::pnlChannel10MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SelectChannel(10);
}

void TfrmPanelLight::SelectChannel(int channel)
{
    TChannelHost* host = ChannelHost;
    // Returns without any change when there are no channel windows, the slot is unused, the slot
    // has no window, or its window is already active.
    if (!host || host->ChannelWindowCount() == 0)
        return;
    SlotUsed = host->IsChannelUsed(channel);
    TmdiSubWindow* window = ChannelWindow(channel);
    if (!SlotUsed || !window || host->ActiveChannelWindow() == window)
        return;

    // A large window would show the switch: the frame covers it meanwhile.
    TmdiSubWindow* active = ChannelWindow(TmdiSubWindow::ActiveChannel());
    // The client area is covered only when the active window is larger than 900 x 555. It is
    // uncovered afterwards in every case.
    if (active && active->Width() > 900 && active->Height() > 555)
        host->CoverClientArea(true);
    TLabel* const labels[] = {
        window->txtSeries, window->txtSelection, window->lblXCoord, window->lblY1Coord, window->lblY2Coord};
    // The five labels show button face during the switch. Afterwards all five get txtSeries's
    // colour back, whatever colour each had before.
    const TColor labelColor = window->txtSeries->Color();
    for (TLabel* label : labels)
        label->SetColor(clBtnFace);

    window->ActivateChannelWindow(channel, true);
    // The panel is raised before the channel window, so the window ends up on top.
    Show();
    BringToFront();
    window->Show();
    window->BringToFront();

    host->CoverClientArea(false);
    for (TLabel* label : labels)
        label->SetColor(labelColor);
}

// --- Device commands ------------------------------------------------------------------------------

AnsiString TfrmPanelLight::BuildCommandFrame(AnsiString text, int channel)
{
    return TmdiSubWindow::BuildCommandFrame(text, channel);
}

void TfrmPanelLight::SendCommandFrames(const AnsiString& commandFrame, int commandLength, int answerLength,
    int channel, int readLength, const AnsiString& readFrame)
{
    // There is no link when the slot is unused, it has no window, the window is not recording, or
    // GetLink returns null; each of these cases shows the no-data error.
    SlotUsed = ChannelHost && ChannelHost->IsChannelUsed(channel);
    TmdiSubWindow* window = SlotUsed ? ChannelWindow(channel) : nullptr;
    CChannel* link = window && window->Recording ? window->GetLink(channel) : nullptr;
    if (!link) {
        ShowFixedError(NoDataConnection);
        return;
    }
    const bool accepted
        = link->SetCommandFrames(commandFrame, commandLength, readFrame, readLength, channel, answerLength);
    // Marked pending whether or not the frames were accepted.
    link->MarkCommandPending(channel);
    if (!accepted)
        ShowFixedError(TransmissionError);
}

int TfrmPanelLight::CommandChannel()
{
    const int channel = TmdiSubWindow::ActiveChannel();
    SlotUsed = ChannelHost && ChannelHost->IsChannelUsed(channel);
    TmdiSubWindow* window = SlotUsed ? ChannelWindow(channel) : nullptr;
    // Also refuses view windows. A refusal shows the warning and returns -1, which every command
    // handler treats as stop.
    if (!window || !window->Recording || window->ViewWindow || !window->GetLink(channel)) {
        Application->MessageBox(MainText(TextNoActiveConnection), MainText(TextWarning));
        return -1;
    }
    return channel;
}

void TfrmPanelLight::SendDeviceCommand(const AnsiString& request, int channel)
{
    // CommandChannel has already checked the window and link for this channel. The read frame's
    // request is the same for every command.
    const AnsiString address = AnsiString(ChannelWindow(channel)->GetLink(channel)->GetSlaveAddress());
    const AnsiString command = BuildCommandFrame("[M" + address + request, channel);
    const AnsiString read = BuildCommandFrame("[M" + address + "C14*************", channel);
    // The command goes with its full length and an expected answer of CommandAnswerLength bytes.
    SendCommandFrames(command, command.Length(), CommandAnswerLength, channel, read.Length(), read);
}

void TfrmPanelLight::cmdQuorvatStartClick(TObject* Sender)
{
    const int channel = CommandChannel();
    // The channel is checked before the sender's class, so the connection warning can appear even
    // for a sender that is then ignored. The combo box is accepted as a sender because pressing
    // Enter in it calls this handler.
    if (channel < 0 || !SenderIsOneOf(Sender, {"TSpeedButton", "TComboBox", "TMenuItem"}))
        return;
    if (!ChannelHost->AskYesNo(MainText(TextActivateControl)))
        return;
    // Item index 1 picks one request; any other index, including -1, picks the other.
    SendDeviceCommand(cmbTempMethod->ItemIndex() == 1 ? "G0DE*****" : "G0DI*****", channel);
}

void TfrmPanelLight::cmdQuorvatStopClick(TObject* Sender)
{
    const int channel = CommandChannel();
    if (channel < 0 || !SenderIsOneOf(Sender, {"TSpeedButton", "TMenuItem"}))
        return;
    if (!ChannelHost->AskYesNo(MainText(TextDeactivateControl)))
        return;
    SendDeviceCommand("G0DO*****", channel);
}

void TfrmPanelLight::cmdDataToQuorvatClick(TObject* Sender)
{
    const int channel = CommandChannel();
    if (channel < 0 || !SenderIsOneOf(Sender, {"TSpeedButton", "TEdit", "TMenuItem"}))
        return;
    if (!ChannelHost->AskYesNo(MainText(TextSetSetpoint)))
        return;
    const AnsiString request = SetpointCommand(edSetPoint->Text(), channel);
    // An empty request means SetpointCommand has already shown its error.
    if (!request.IsEmpty())
        SendDeviceCommand(request, channel);
}

AnsiString TfrmPanelLight::SetpointCommand(const AnsiString& value, int channel)
{
    // A value that fails to parse, or parses to NaN, shows the faulty-setpoint error and returns
    // an empty request.
    double setpoint = 0;
    try {
        setpoint = StrToFloat(value);
    } catch (const Exception&) {
        ShowFixedError(FaultySetpoint);
        return AnsiString();
    }
    if (std::isnan(setpoint)) {
        ShowFixedError(FaultySetpoint);
        return AnsiString();
    }
    // Sent as hundredths in a 16-bit field that the device reads signed or unsigned: a value
    // outside its field or its own limits would arrive as another setpoint (400 as -255.36).
    TmdiSubWindow* window = ChannelWindow(channel);
    CChannel* link = window ? window->GetLink(channel) : nullptr;
    // Magnitudes of 1e9 and above become 0 hundredths so llrint stays in range; the -327..655
    // check rejects them anyway.
    const long long hundredths = std::fabs(setpoint) < 1e9 ? std::llrint(setpoint * 100.0) : 0;
    // Accepted only between -327 and 655, with a window and a link present, fitting the link's
    // field type, and within the window's LowerLimit and UpperLimit.
    const bool inRange = setpoint >= -327.0 && setpoint <= 655.0 && window && link
        && FitsDeviceField(hundredths, link->UnsignedFields()) && setpoint >= window->LowerLimit
        && setpoint <= window->UpperLimit;
    if (!inRange) {
        ShowFixedError(IllegalRange);
        return AnsiString();
    }
    // Four hex digits of the low 16 bits. Example: 25.5 gives 2550, which is "09F6"; -12.34 gives
    // -1234, which masks to "FB2E".
    return "G0D**" + IntToHex(static_cast<unsigned>(hundredths) & 0xFFFFu, 4);
}

void TfrmPanelLight::cmbTempMethodKeyDown(TObject* Sender, unsigned short& Key, TShiftState)
{
    // Passes the combo box as the sender, which the start handler accepts.
    if (Key == KeyEnter)
        cmdQuorvatStartClick(Sender);
}

void TfrmPanelLight::edSetPointKeyDown(TObject* Sender, unsigned short& Key, TShiftState)
{
    if (Key == KeyEnter)
        cmdDataToQuorvatClick(Sender);
}

void TfrmPanelLight::edChannelLabelKeyDown(TObject* Sender, unsigned short& Key, TShiftState)
{
    // The label handler ignores its sender.
    if (Key == KeyEnter)
        cmdChangeChannelLabelClick(Sender);
}

void TfrmPanelLight::cmdChangeChannelLabelClick(TObject*)
{
    try {
        const AnsiString text = edChannelLabel->Text();
        // An empty label is refused with an attention box, before any question is asked.
        if (text.IsEmpty()) {
            Application->MessageBox(MainText(TextNoChannelLabel), MainText(TextAttention));
            return;
        }
        if (!ChannelHost->AskYesNo(MainText(TextChangeLabel)))
            return;
        const int channel = TmdiSubWindow::ActiveChannel();
        // Only active channels 1..PanelTileCount rename a tile, which is also given tag 2. For any
        // other channel the edit is cleared without renaming.
        if (channel >= 1 && channel <= PanelTileCount) {
            pnlChannelTiles[channel]->SetCaption(text);
            pnlChannelTiles[channel]->SetTag(2);
        }
        edChannelLabel->SetText(AnsiString());
    } catch (const Exception&) {
        // Any Exception is swallowed and only clears the edit.
        edChannelLabel->SetText(AnsiString());
    }
}

void TfrmPanelLight::DisableDeviceControls()
{
    // Disables the panel's five device controls, then the host's device commands, circulation
    // included.
    for (TControl* control : std::initializer_list<TControl*> {
             cmdQuorvatStart, cmdQuorvatStop, cmdDataToQuorvat, cmbTempMethod, edSetPoint})
        control->SetEnabled(false);
    if (ChannelHost)
        ChannelHost->SetDeviceCommandsEnabled(false, false);
}
