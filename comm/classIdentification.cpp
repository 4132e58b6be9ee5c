/*
 * Runs a device identification on its own thread, while each step that touches the dialog, the
 * tables or the link runs on the user-interface thread through Synchronize. RunSequence probes the
 * nine groups in Groups order three times each, then evaluates each group. Evaluate parses
 * answered groups, adds poll requests and report lines, and ends with ReportSuccess or
 * ReportFailure, after which Skipped turns every later step into a no-op. After OK, Finish hands
 * the dialog's outcome to the link's ConnectionResult. A stop ends in Abandon with no result, and
 * an exception ends in FailAfterError, which reports false at most once.
 */
#include "comm/classIdentification.h"

#include "comm/classIdentificationWindow.h"
#include "comm/classTransceiver.h"
#include "comm/classbrenkprotocol.h"
#include "comm/classchannel.h"
#include "comm/classdevicelink.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "services/classlanguage.h"

#include <algorithm>

namespace {

// The order matches the Groups table and sets the probing order; GroupCount, nine, sizes Groups
// and bounds RunSequence's loop.
enum TGroupIndex { giV, giF, giG, giL, giS1, giS2, giS3, giC, giP, GroupCount };

// A group counts as answered when fewer than two of its three probes fail, so FailureCount must
// reach 2 to reject it.
constexpr int ProbesPerGroup = 3;

// Texts of the text table.
constexpr int TextCaption = 292;
constexpr int TextIdentifiedAs = 294;
constexpr int TextIdentified = 295;
constexpr int TextLimits = 296;
constexpr int TextUpperLimit = 297;
constexpr int TextLowerLimit = 298;
constexpr int TextBasicCommands = 299;
constexpr int TextSupports = 395;
constexpr int TextSerialNumber = 409;
// The lines of the failure report, written in this order by ReportFailure.
constexpr int FailureTexts[] = {302, 303, 304, 305, 306, 424, 307};

AnsiString Degrees(double value)
{
    // For example, 85.5 gives "85.5 °C"; the degree sign is converted from UTF-8 because it is not
    // ASCII.
    return FloatToStr(value) + AnsiString::FromUtf8(" °C");
}

} // namespace

namespace {

// The request groups in probing order: the command and its probe-table row, which is also the
// value group that the command's answer feeds.
const struct {
    // One or two letters; a second letter makes Probe send it through ProbeSubCommand rather than
    // ProbeCommand.
    const char* Command;
    int Row;
} Groups[GroupCount] = {
    {"V", prV},
    {"F", prF},
    {"G", prG},
    {"L", prL},
    {"S1", prS1},
    {"S2", prS2},
    {"S3", prS3},
    {"C", prC},
    {"P", prP},
};

} // namespace

// Protocol stays null until CreateProtocol, and LoadProbeRow then loads nothing, so frames and
// lengths stay empty.
CIdentification::CIdentification(bool CreateSuspended, CDeviceLink* link)
    : TThread(CreateSuspended)
    , Language(CLanguage::Instance())
    , Link(link)
{
}

CIdentification::~CIdentification()
{
    // Cleared first, so that steps still queued find no link and end the run without touching it.
    Link = nullptr;
    Stop();
    // The thread must be finished before the dialog and the tables it uses are freed.
    WaitFor();
    CloseDialog();
    delete Protocol;
    Protocol = nullptr;
}

void CIdentification::CreateProtocol(int channel)
{
    // A second call frees the tables of the first; the probe table must be filled before
    // LoadProbeRow reads its rows.
    delete Protocol;
    Protocol = new CBrenkProtocol(channel);
    Protocol->FillProbeTable();
}

void CIdentification::Stop()
{
    // RunStep checks this flag before and after every step, so the sequence ends after the step
    // under way.
    FStopRequested = true;
    Terminate();
    // A wait for the device or for the connection ends now, not at its time-out.
    FConnected.SetEvent();
    // Taken so that FProbe is not released or replaced while it is being woken.
    std::lock_guard lock(FWaitLock);
    if (FProbe)
        FProbe->Wake();
}

void CIdentification::AwaitConnection(int waitMs)
{
    FAwaitsConnection = true;
    // A negative wait counts as zero, so WaitForConnection then does not wait at all.
    FConnectDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
}

void CIdentification::ConnectionMade()
{
    FConnected.SetEvent();
}

void CIdentification::WaitForConnection()
{
    if (!FAwaitsConnection)
        return;
    // Cleared so that the wait happens at most once per AwaitConnection call.
    FAwaitsConnection = false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        FConnectDeadline - std::chrono::steady_clock::now());
    // For example, AwaitConnection(3000) followed by a first probe 1200 ms later waits at most
    // 1800 ms; a deadline already past means no wait.
    if (left.count() > 0)
        FConnected.WaitFor(static_cast<unsigned>(left.count()));
}

void CIdentification::WaitForProbe()
{
    std::shared_ptr<CProbeExchange> probe;
    {
        std::lock_guard lock(FWaitLock);
        // The probe is copied under the lock and waited on outside it, so Stop can take the lock
        // and wake it meanwhile; the copy keeps the exchange alive if Probe or Abandon releases
        // FProbe.
        probe = FProbe;
    }
    if (probe)
        probe->Wait();
}

AnsiString CIdentification::Text(int id) const
{
    // Without a language every text is empty, and the dialog shows blank lines.
    if (!Language)
        return AnsiString();
    return Language->GetText(id);
}

// --- The thread -----------------------------------------------------------------------------------

void CIdentification::Execute()
{
    // The owner deletes the thread, and its destructor waits for it.
    FreeOnTerminate = false;
    try {
        while (!Terminated()) {
            // The sequence runs at most once; until the link asks for it, the thread only sleeps
            // in StepPause slices.
            if (StartRequested) {
                StartRequested = false;
                // False means a stop or a detached link: Abandon closes the dialog and no
                // connection result is sent.
                if (!RunSequence()) {
                    Synchronize([this] { Abandon(); });
                    return;
                }
                Terminate();
            } else {
                Sleep(static_cast<unsigned>(LinkTimings.StepPause));
            }
        }
    } catch (...) {
        // An exception during a stop is treated as the stop itself: no fatal message and no
        // failure result.
        if (FStopRequested) {
            try {
                Synchronize([this] { Abandon(); });
            } catch (...) {
            }
            return;
        }
        ShowThreadFatalError(this);
        // The dialog stays on top of everything and the window waits for its result: close the
        // one and tell the other that the identification failed.
        try {
            Synchronize([this] { FailAfterError(); });
        } catch (...) {
        }
    }
}

bool CIdentification::RunStep(const std::function<void()>& body, bool pauseAfter)
{
    if (FStopRequested)
        return false;
    // Synchronize holds this thread until the body has run on the user-interface thread.
    Synchronize([this, &body] {
        if (!Link)
            return;
        FInStep = true;
        // The destructor clears FInStep even when the body throws.
        struct TStepEnd {
            bool& flag;
            ~TStepEnd() { flag = false; }
        } stepEnd {FInStep};
        body();
    });
    // A stop or Detach during the step ends the run here.
    if (FStopRequested || !Link)
        return false;
    if (pauseAfter)
        Sleep(static_cast<unsigned>(LinkTimings.StepPause));
    return true;
}

bool CIdentification::Step(void (CIdentification::*step)())
{
    return RunStep([this, step] { (this->*step)(); }, true);
}

bool CIdentification::Step(void (CIdentification::*step)(int), int group)
{
    return RunStep([this, step, group] { (this->*step)(group); }, true);
}

// No pause, so that WaitForProbe follows the begun probe at once.
bool CIdentification::Begin(void (CIdentification::*step)(int), int group)
{
    return RunStep([this, step, group] { (this->*step)(group); }, false);
}

bool CIdentification::RunSequence()
{
    if (!Step(&CIdentification::OpenDialog))
        return false;
    // Per group: Prepare (except for V), three rounds of BeginProbe, WaitForProbe and Probe, then
    // Evaluate.
    for (int group = 0; group < GroupCount; ++group) {
        // The V row is prepared by OpenDialog.
        if (group != giV && !Step(&CIdentification::Prepare, group))
            return false;
        for (int probe = 0; probe < ProbesPerGroup; ++probe) {
            // Only the very first probe waits for the connection.
            if (group == giV && probe == 0)
                WaitForConnection();
            if (!Begin(&CIdentification::BeginProbe, group))
                return false;
            WaitForProbe();
            if (!Step(&CIdentification::Probe, group))
                return false;
        }
        if (!Step(&CIdentification::Evaluate, group))
            return false;
    }
    // The dialog's OK is read once per step, with a StepPause between reads.
    while (!OkPressed)
        if (!Step(&CIdentification::WaitForConfirmation))
            return false;
    if (FStopRequested)
        return false;
    // Finish runs like a step but without the pause; a link gone by now means no result, yet the
    // run still counts as completed.
    Synchronize([this] {
        if (!Link)
            return;
        FInStep = true;
        struct TStepEnd {
            bool& flag;
            ~TStepEnd() { flag = false; }
        } stepEnd {FInStep};
        Finish();
    });
    return true;
}

// --- Steps ----------------------------------------------------------------------------------------

void CIdentification::OpenDialog()
{
    StartRequested = false;
    Dialog = new TfrmIdentification(Application);
    Dialog->SetCaption(Text(TextCaption));
    Dialog->bitOK->SetEnabled(false);
    Dialog->memIdentification->Lines()->Clear();
    Dialog->proIdentification->SetPosition(0);
    Dialog->ShowHoldingInput();
    SupportReport = Text(TextSupports);
    // Reset here for V, because V skips Prepare.
    FailureCount = 0;
    LoadProbeRow(prV);
}

void CIdentification::LoadProbeRow(int row)
{
    if (!Protocol)
        return;
    ProbeFrame = Protocol->ProbeCell(row, pcFrame);
    // A missing or non-numeric cell gives a length of 0.
    ProbeFrameLength = Protocol->ProbeCell(row, pcFrameLength).ToIntDef(0);
    ProbeAnswerLength = Protocol->ProbeCell(row, pcAnswerLength).ToIntDef(0);
}

void CIdentification::Prepare(int group)
{
    // Once an outcome has been reported, the remaining groups load no row and send no probe.
    if (Skipped())
        return;
    FailureCount = 0;
    LoadProbeRow(Groups[group].Row);
}

void CIdentification::BeginProbe(int /*group*/)
{
    if (Skipped())
        return;
    // A link whose probes wait for the device sends now and leaves the wait to this thread;
    // any other link exchanges within the following step.
    std::shared_ptr<CProbeExchange> probe
        = Link->BeginProbe(Channel, ProbeFrame.c_str(), ProbeFrameLength, ProbeAnswerLength);
    std::lock_guard lock(FWaitLock);
    FProbe = std::move(probe);
}

void CIdentification::Probe(int group)
{
    {
        // The link takes the probe's answer itself.
        std::lock_guard lock(FWaitLock);
        // Released before the Skipped check, so a probe is never left held after a skip.
        FProbe.reset();
    }
    if (Skipped())
        return;
    const char* command = Groups[group].Command;
    // Any nonzero result counts as a failed probe.
    const int result = command[1] != '\0' ? Link->ProbeSubCommand(command, Channel, ProbeFrame.c_str(),
                           ProbeFrameLength, ProbeAnswerLength, Dialog, &Answer)
                                          : Link->ProbeCommand(command[0], Channel, ProbeFrame.c_str(),
                                              ProbeFrameLength, ProbeAnswerLength, Dialog, &Answer);
    // For example, results 0, 5 and 0 give a FailureCount of 1, so the group is still answered.
    FailureCount = static_cast<signed char>(FailureCount + (result != 0 ? 1 : 0));
}

void CIdentification::Evaluate(int group)
{
    if (!Skipped()) {
        GroupAnswered = FailureCount < 2;
        const int row = Groups[group].Row;
        // For example, S1 appends " S1" to the support report.
        const AnsiString letters = AnsiString(" ") + Groups[group].Command;
        auto parse = [this] { Link->ParseAnswer(this, Answer, Channel); };
        auto pollAndShow = [&](char letter) {
            Link->AddPollRequest(letter, ProbeFrame, ProbeAnswerLength, Channel);
            Link->ShowValueGroup(static_cast<char>(row), Channel, 1, true);
        };
        switch (group) {
        // If V or G is unanswered, the identification ends with the failure report. If F or L is
        // unanswered, it is only left out. If any S group is unanswered, it ends as identified on
        // the basic commands. P always ends with success.
        case giV:
            if (!GroupAnswered) {
                ReportFailure();
                break;
            }
            parse();
            AddMemoLine(Text(TextIdentifiedAs) + Link->GetDeviceName() + Text(TextIdentified));
            SupportReport += letters;
            break;
        case giF:
            if (!GroupAnswered)
                break;
            parse();
            AddMemoLine(Text(TextSerialNumber) + Link->GetSerialNumber());
            SupportReport += letters;
            break;
        case giG:
            if (!GroupAnswered) {
                ReportFailure();
                break;
            }
            pollAndShow('G');
            parse();
            SupportReport += letters;
            break;
        case giL:
            if (!GroupAnswered)
                break;
            parse();
            AddMemoLine(Text(TextLimits));
            AddMemoLine(Text(TextUpperLimit) + Degrees(Link->GetUpperLimit(Channel)));
            AddMemoLine(Text(TextLowerLimit) + Degrees(Link->GetLowerLimit(Channel)));
            SupportReport += letters;
            break;
        case giS1:
        case giS2:
        case giS3:
            if (!GroupAnswered) {
                // A device without the extended values still counts as identified.
                Dialog->SetSucceeded(true);
                AddMemoLine(Text(TextBasicCommands));
                ReportSuccess();
                break;
            }
            pollAndShow('S');
            parse();
            SupportReport += letters;
            break;
        case giC:
            if (!GroupAnswered) {
                Link->ShowValueGroup(static_cast<char>(row), Channel, 0, false);
                break;
            }
            pollAndShow('C');
            parse();
            SupportReport += letters;
            break;
        case giP:
            if (GroupAnswered) {
                pollAndShow('P');
                SupportReport += letters;
                AddMemoLine(SupportReport);
                ReportSuccess();
            } else {
                AddMemoLine(SupportReport);
                Link->ShowValueGroup(static_cast<char>(row), Channel, 0, false);
                ReportSuccess();
            }
            break;
        default: break;
        }
    }
    // This runs even when the group was skipped, so OK gets the focus after the last group
    // whenever it is enabled.
    if (group == giP && Dialog && Dialog->bitOK->Enabled())
        Dialog->bitOK->SetFocus();
}

void CIdentification::WaitForConfirmation()
{
    // Without a dialog OkPressed stays false, and only a stop or a detach ends the wait;
    // ProcessMessages lets the click through.
    OkPressed = Dialog && Dialog->GetOkPressed();
    Application->ProcessMessages();
}

void CIdentification::Finish()
{
    // Reads the outcome set by ReportSuccess, ReportFailure or the S groups' branch.
    Result = Dialog && Dialog->GetSucceeded();
    CloseDialog();
    delete Protocol;
    Protocol = nullptr;
    // Set before the call, so FailAfterError does not report a second time if ConnectionResult
    // throws.
    ResultDelivered = true;
    Link->ConnectionResult(Channel, Result);
}

void CIdentification::ReportSuccess()
{
    Dialog->SetSucceeded(true);
    Dialog->memIdentification->SetColor(clGreen);
    Dialog->memIdentification->Font()->SetColor(clWhite);
    Dialog->FitReport();
    Dialog->proIdentification->SetPosition(Dialog->proIdentification->Max());
    Dialog->bitOK->SetEnabled(true);
    Dialog->Show();
    // Either flag makes Skipped true for every remaining step.
    Succeeded = true;
}

void CIdentification::ReportFailure()
{
    Dialog->SetSucceeded(false);
    Dialog->memIdentification->Lines()->Clear();
    for (int id : FailureTexts)
        AddMemoLine(Text(id));
    // Adding the lines scrolled the box to the last one; the message is read from its first.
    Dialog->memIdentification->SetSelStart(0);
    Dialog->memIdentification->SetColor(clRed);
    Dialog->memIdentification->Font()->SetColor(clWhite);
    Dialog->FitReport();
    Dialog->proIdentification->SetPosition(Dialog->proIdentification->Max());
    Dialog->bitOK->SetEnabled(true);
    Dialog->Show();
    Failed = true;
}

void CIdentification::FailAfterError()
{
    CloseDialog();
    delete Protocol;
    Protocol = nullptr;
    // False is reported only once, and only while the link is still attached.
    if (ResultDelivered || !Link)
        return;
    ResultDelivered = true;
    Result = false;
    Link->ConnectionResult(Channel, false);
}

void CIdentification::Abandon()
{
    {
        std::lock_guard lock(FWaitLock);
        // Released under the lock, so Stop does not wake an exchange that is being dropped.
        FProbe.reset();
    }
    CloseDialog();
    delete Protocol;
    Protocol = nullptr;
}

void CIdentification::CloseDialog()
{
    // Dialog is cleared before the delete, so a later call from the destructor finds nothing to
    // close.
    TfrmIdentification* dialog = Dialog;
    if (!dialog)
        return;
    Dialog = nullptr;
    // Hidden, not closed: a close is the user's, and the dialog refuses it.
    dialog->Hide();
    delete dialog;
}

void CIdentification::AddMemoLine(const AnsiString& line)
{
    // Requires an open dialog; every caller runs after OpenDialog.
    Dialog->memIdentification->Lines()->Add(line);
}
