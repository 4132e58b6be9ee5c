#pragma once

// What the RS232 and RS485 links share: the port settings, opening and configuring the port,
// and the probe transaction of the identification.

#include "comm/classdevicelink.h"

#include <memory>

class TSerialPort;

class CSerialLink : public CDeviceLink {
public:
    CSerialLink();

    // The port settings from the channel window's connection tab; false without a port (nothing
    // else is read then). A number entry that is no number raises the conversion error.
    bool ReadSettings(int channel) override;
    int ProbeCommand(char letter, int channel, const char* frame, int frameLength, int answerLength,
        TfrmIdentification* dialog, AnsiString* answer) override;
    int ProbeSubCommand(const char* command, int channel, const char* frame, int frameLength,
        int answerLength, TfrmIdentification* dialog, AnsiString* answer) override;
    AnsiString GetPortName() override { return PortName; }

    // After the port failed: opens it again by its name (a device that came back may sit behind
    // another device file now); empty when it cannot be opened yet.
    std::shared_ptr<TSerialPort> ReopenPort();
    // Lets go of a port that failed; every holder of it finds it closed and opens it again.
    void DropFailedPort();
    // The port went because it failed (not because the link was told to close it): the polling
    // thread opens it again.
    bool PortFailed() const { return FPortFailed; }
    // Whether time-outs in a row make the link close and reopen its port.
    virtual bool ReopensAfterTimeouts() const { return true; }

    AnsiString PortName = "NOPORT";
    // The port this link opened itself (empty when it could not, or after a close).
    std::shared_ptr<TSerialPort> PortHandle;
    int Parity = 0; // 0 none, 1 odd, 2 even, 3 mark
    int StopBits = 0; // 0 one, 1 one and a half (two on this system), 2 two
    int BaudRate = 0;
    int DataBits = 0;
    int ReadTimeout = 0; // milliseconds
    int UpdateInterval = 0; // seconds

protected:
    int AnswerTimeoutMs() const override { return ReadTimeout; }
    // ReopenPort's work: this link's own port opened again.
    virtual std::shared_ptr<TSerialPort> OpenAgain();
    // Opens PortName for this program alone and configures it; empty when it cannot be opened.
    std::shared_ptr<TSerialPort> OpenPort() const;
    // The port the probes work with.
    virtual TSerialPort* WorkPort() const { return PortHandle.get(); }
    // Lets go of the link's port and of its polling thread's copy.
    void ReleasePort();

private:
    bool FPortFailed = false;
    AnsiString ProbeExchange(
        const char* frame, int frameLength, int answerLength, TfrmIdentification* dialog);
};
