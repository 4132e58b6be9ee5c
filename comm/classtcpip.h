#pragma once

// The device link over TCP/IP (interface "TCP/IP"), through the channel window's socket
// component.

#include "comm/classdevicelink.h"

#include <memory>

class TZSocket;

class CTCPIP : public CDeviceLink {
public:
    // The device name starts as text 176 ("Unknown") in the current language.
    CTCPIP();
    ~CTCPIP() override;

    // The address and port from the channel window, written into its socket component. False,
    // with nothing set, when either is left empty or the address is no dotted address of four
    // numbers 0 to 255 (blanks around a number are dropped, as the mask leaves them).
    bool ReadSettings(int channel) override;
    // Starts connecting; the identification's first probe waits until the connection came about,
    // or three answer waits at most, on the identification thread. Never fails:
    // a connection that does not come about shows as a loss in the event log and failed probes.
    // From then on the component's errors and the device closing the connection go to the event
    // log (once per loss), never into a message box.
    bool Open(int channel) override;
    int GetSlaveAddress() override { return 1; }
    // A faulty answer (checksum or value field) counts as a communication error.
    void ParseAnswer(TThread* sender, const AnsiString& answer, int channel) override;
    int ProbeCommand(char letter, int channel, const char* frame, int frameLength, int answerLength,
        TfrmIdentification* dialog, AnsiString* answer) override;
    int ProbeSubCommand(const char* command, int channel, const char* frame, int frameLength,
        int answerLength, TfrmIdentification* dialog, AnsiString* answer) override;
    // Sends the probe now (sending never blocks); the wait for its answer is the identification
    // thread's and ends once the answer has come whole (or the answer wait is over), and the
    // answer is read by ProbeCommand or ProbeSubCommand afterwards.
    std::shared_ptr<CProbeExchange> BeginProbe(
        int channel, const char* frame, int frameLength, int answerLength) override;

    // The channel window's socket component.
    TZSocket* Socket(int channel) const { return WindowSocket(channel); }
    // The connection was reset, refused or closed, or the device stopped answering: the next pass
    // connects again.
    bool ConnectionBroken() const { return FBroken; }
    void MarkBroken() { FBroken = true; }
    // Closes what is left of the connection and starts a new one.
    void Reconnect(int channel);
    // Throws away what has arrived: whatever is left of an earlier answer (one that came late)
    // belongs to its own request, not to the next one.
    void DrainInput(TZSocket* socket);
    // The answer to the request under way as far as it has come: the pieces joined so far and
    // what waits unread. The next answer starts empty.
    AnsiString TakeAnswer(int channel);

    AnsiString Address; // dotted, without leading zeros
    AnsiString PortText;
    int UpdateInterval = 0; // seconds
    int AnswerWait = 0; // milliseconds between a request and reading its answer

protected:
    // A pass waits out its whole answer wait, however early the answer comes: the requests keep
    // their pace.
    int HealthyRequestMs(int, int) const override { return AnswerWait; }
    int TickIntervalMs() const override { return UpdateInterval > 0 ? UpdateInterval * 1000 : 0; }
    bool IsOwnKind(const TThread* thread) const override;
    void ClosePort(int channel) override;

private:
    AnsiString ProbeExchange(int channel, const char* frame, TfrmIdentification* dialog);
    // Routes the component's errors and closes to this link while it lives.
    void WatchSocket(int channel);
    void SocketFailed(int channel, int code);
    // Joins what has arrived to the answer under way; true once the answer is whole.
    bool JoinArrived(TZSocket* socket);

    bool FBroken = false;
    // The pieces of the answer under way, read as they came (user-interface thread).
    AnsiString FArrived;
    // The component's handlers hold it weakly: a link that is gone hears nothing more.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
