#pragma once

// What the three link kinds share: their polling thread and identification thread, and the link
// operations that only hand work to those threads or to the channel window.

#include "comm/classchannel.h"
#include "platform/system/Threads.h"

#include <memory>
#include <utility>
#include <vector>

class CIdentification;
class CTransceiver;

// One probe of the identification, begun on the user-interface thread by the link's BeginProbe
// (which sends what never blocks). Wait, the device's part, runs on the identification thread and
// touches nothing of the link, its window or its socket; afterwards the link's ProbeCommand or
// ProbeSubCommand, on the user-interface thread again, takes the answer.
class CProbeExchange {
public:
    virtual ~CProbeExchange() = default;
    // Identification thread: writes, reads and waits; returns early once Wake was called.
    virtual void Wait() = 0;
    // User-interface thread: makes a Wait under way return now, and one still to come at once.
    virtual void Wake() = 0;
    // Written by Wait: what the device answered (a link that reads the answer itself leaves it
    // empty).
    AnsiString Answer;
};

class CDeviceLink : public CChannel {
public:
    CDeviceLink();
    // Ends the identification and the polling thread (their steps stop touching the link first),
    // frees them, and clears the channel's polling-thread entry when it is still this link's.
    ~CDeviceLink() override;

    void Close(int mode, int channel) override;
    void StartIdentification(int channel) override;
    void StopIdentification() override;
    void StartPolling(int channel) override;
    double GetUpperLimit(int channel) override;
    double GetLowerLimit(int channel) override;
    void AddPollRequest(char letter, const AnsiString& frame, int answerLength, int channel) override;
    void ShowValueGroup(char group, int channel, int plotted, bool inLegend) override;
    AnsiString GetDeviceName() override;
    AnsiString GetSerialNumber() override;
    void ConnectionResult(int channel, bool success) override;
    void MarkCommandPending(int channel) override;
    bool SetCommandFrames(const AnsiString& frameG, int lengthG, const AnsiString& frameC, int lengthC,
        int channel, int answerLengthG) override;

    // The polling thread of the channel, when it is of this link's kind and belongs to this link;
    // otherwise nullptr, and the operations that need it do nothing.
    CTransceiver* OwnTransceiver(int channel) const;

    // Begins a probe of the identification (user-interface thread): the following ProbeCommand or
    // ProbeSubCommand takes its answer instead of exchanging with the device itself. Null for a
    // link whose probes do not wait for the device.
    virtual std::shared_ptr<CProbeExchange> BeginProbe(
        int channel, const char* frame, int frameLength, int answerLength);
    // Lets go of a probe begun and not taken (the identification stopped meanwhile).
    void DropProbe() { PendingProbe.reset(); }

    // The identification thread, created suspended by Open.
    CIdentification* Identification = nullptr;

protected:
    // How long a value stays a measurement of now: the cycle of a device that answers every
    // request, the request under way once more, and one update interval (see the .cpp).
    int StaleAfterMs() const override;
    // What one request of a cycle takes while the device answers it, from the pass that sends it
    // to the pass pause after it (the pause not counted), in milliseconds. frameLength and
    // answerLength: the characters of the request and of its answer.
    virtual int HealthyRequestMs(int frameLength, int answerLength) const = 0;
    // The longest one request of a cycle takes while the device answers it within the link's wait,
    // from the pass that sends it to its answer, in milliseconds (the link's own time-out ends it
    // there). A link whose healthy request is its whole wait takes that.
    virtual int AnsweredWithinWaitMs(int frameLength, int answerLength) const
    {
        return HealthyRequestMs(frameLength, answerLength);
    }
    // The longest a request and its pass pause take while the device answers within the wait, and
    // half an update interval.
    int StallAfterMs() const override;
    // The update interval of the window's tick, in milliseconds.
    virtual int TickIntervalMs() const { return 0; }
    // Whether a polling thread is of this link's kind (a run-time type test).
    virtual bool IsOwnKind(const TThread* thread) const = 0;
    // Closes (lets go of) the port or the connection.
    virtual void ClosePort(int channel) = 0;
    // Stores a new polling thread, suspended and inactive, with its request tables, at the channel.
    void InstallTransceiver(CTransceiver* thread, int channel);
    // The identification thread of the channel, suspended, with its request tables.
    void CreateIdentification(int channel, TThreadPriority priority);
    // Shows text 175 "Serial port not accessible!" with caption 125 "Error".
    static void ShowPortError();
    // One step of the identification dialog's progress bar per probe.
    static void StepProgress(TfrmIdentification* dialog);

    // The probe begun by BeginProbe, until ProbeCommand or ProbeSubCommand takes it; null when
    // the probe exchanges on its own.
    std::shared_ptr<CProbeExchange> TakeProbe() { return std::move(PendingProbe); }

    void WakePolling() override;

    CTransceiver* Transceiver = nullptr;
    int OpenChannel = 0;
    std::shared_ptr<CProbeExchange> PendingProbe;

private:
    void EndTransceiver();
    // The characters of each request of the poll table and of its answer, row by row; G's row as
    // long as a command in its place may make it.
    std::vector<std::pair<int, int>> PollRowLengths() const;
};
