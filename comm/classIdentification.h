#pragma once

// The identification thread: finds out once, before polling starts, what the device is and which
// TVR read requests it answers.

#include "platform/rtl/AnsiString.h"
#include "platform/system/Threads.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class CBrenkProtocol;
class CProbeExchange;
class CDeviceLink;
class CLanguage;
class TfrmIdentification;

// Probes the nine read requests V, F, G, L, S1, S2, S3, C and P, three times each; a request is
// answered when at least two of its three probes are, and the third answer is the one decoded.
// Answered value groups become polled requests and plotted series. Progress and outcome show in
// the stay-on-top dialog; after the user's OK the outcome goes to the link's ConnectionResult.
//
// Every step runs on the user-interface thread, followed by a short pause that lets the dialog
// paint. The thread itself only waits: for the connection before the first probe, and for each
// probe's answer between the step that begins the probe and the step that takes its outcome, so
// that the window never waits for the device.
class CIdentification : public TThread {
public:
    // The identification of the link's channel; the link owns the thread.
    CIdentification(bool CreateSuspended, CDeviceLink* link);
    // Ends the thread first, then closes the dialog and frees the tables still left.
    ~CIdentification() override;

    // The identification's own request tables, with the nine read requests filled in.
    void CreateProtocol(int channel);

    // Asks a running identification to end without a connection result: the sequence stops after
    // its current step and the dialog closes. Call WaitFor afterwards (unless InStep()).
    void Stop();
    // The link is going: steps still to come must not touch it.
    void Detach() { Link = nullptr; }
    // Before its first probe the thread waits until ConnectionMade or until waitMs have passed
    // from now. Call before the thread is resumed.
    void AwaitConnection(int waitMs);
    // The link's connection came about (user-interface thread).
    void ConnectionMade();
    // True while a step of this thread runs on the user-interface thread.
    bool InStep() const { return FInStep; }

    CLanguage* Language = nullptr;
    CBrenkProtocol* Protocol = nullptr;
    TfrmIdentification* Dialog = nullptr;
    int Channel = 0;
    AnsiString Answer;
    AnsiString SupportReport;
    int ProbeFrameLength = 0;
    int ProbeAnswerLength = 0;
    bool OkPressed = false;
    bool Failed = false;
    bool Succeeded = false;
    bool Result = false;
    // Set by the link before it resumes the thread; read by the thread.
    std::atomic<bool> StartRequested {false};
    AnsiString ProbeFrame;
    signed char FailureCount = 0;
    bool GroupAnswered = false;
    // ConnectionResult has been called (exactly once per run, also after a failure).
    bool ResultDelivered = false;

protected:
    void Execute() override;

private:
    // Runs the whole sequence; false when it was stopped before its end.
    bool RunSequence();
    // One step on the user-interface thread, then the pause; false when the run is to stop.
    bool Step(void (CIdentification::*step)());
    bool Step(void (CIdentification::*step)(int), int group);
    // A step without the pause: what follows on this thread comes at once.
    bool Begin(void (CIdentification::*step)(int), int group);
    bool RunStep(const std::function<void()>& body, bool pauseAfter);

    void OpenDialog();
    void LoadProbeRow(int row);
    void Prepare(int group);
    void BeginProbe(int group);
    void Probe(int group);
    // On this thread: the wait for the connection, and the device's part of a probe begun.
    void WaitForConnection();
    void WaitForProbe();
    void Evaluate(int group);
    void WaitForConfirmation();
    void Finish();
    void ReportSuccess();
    void ReportFailure();
    // After an exception: the dialog closes and the link hears of the failure.
    void FailAfterError();
    // After a stop: the dialog closes, no result.
    void Abandon();
    void CloseDialog();
    void AddMemoLine(const AnsiString& line);
    AnsiString Text(int id) const;
    bool Skipped() const { return Failed || Succeeded; }

    CDeviceLink* Link = nullptr;
    std::atomic<bool> FStopRequested {false};
    bool FInStep = false;
    // The probe begun and not yet taken, and the wait for the connection: Stop wakes them.
    std::mutex FWaitLock;
    std::shared_ptr<CProbeExchange> FProbe;
    TEvent FConnected {true, false};
    bool FAwaitsConnection = false;
    std::chrono::steady_clock::time_point FConnectDeadline;
};
