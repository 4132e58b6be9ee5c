#pragma once

// What the RS232 and RS485 links share: the port settings, opening and configuring the port,
// and the probe transaction of the identification.

#include "comm/classTransceiver.h"
#include "comm/classdevicelink.h"

#include <memory>

class TSerialPort;

class CSerialLink : public CDeviceLink, public ISerialPortOwner {
public:
    CSerialLink();

    // The port settings from the channel window's connection tab; false without a port (nothing
    // else is read then). A number entry that is no number raises the conversion error.
    bool ReadSettings(int channel) override;
    int ProbeCommand(char letter, int channel, const char* frame, int frameLength, int answerLength,
        TfrmIdentification* dialog, AnsiString* answer) override;
    int ProbeSubCommand(const char* command, int channel, const char* frame, int frameLength,
        int answerLength, TfrmIdentification* dialog, AnsiString* answer) override;
    // The probe's purge, write and read with the port's read time-out, on the identification
    // thread; the port is held until the probe ends.
    std::shared_ptr<CProbeExchange> BeginProbe(
        int channel, const char* frame, int frameLength, int answerLength) override;
    AnsiString GetPortName() override { return PortName; }

    // --- The polling thread's side of the port (user-interface thread) ---
    // After the port failed: it is opened again by its name (a device that came back may sit
    // behind another device file now), on the polling thread, with the settings of now.
    TSerialReopen PlanReopen() const override;
    void AdoptReopenedPort(
        const std::shared_ptr<TSerialPort>& opened, const std::shared_ptr<TSerialPort>& used) override;
    // Lets go of a port that failed; every holder of it finds it closed and opens it again.
    void DropFailedPort() override;
    // The port went because it failed (not because the link was told to close it): the polling
    // thread opens it again.
    bool PortFailed() const override { return FPortFailed; }
    bool ReopensAfterTimeouts() const override { return true; }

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
    // The request and its answer on the line; the read ends as soon as the answer is in.
    int HealthyRequestMs(int frameLength, int answerLength) const override;
    // The request on the line, then a read that ends at its time-out at the latest.
    int AnsweredWithinWaitMs(int frameLength, int answerLength) const override;
    // What count characters take on the line at the port's settings, in milliseconds, rounded up.
    int LineTimeMs(int count) const;
    int TickIntervalMs() const override { return UpdateInterval > 0 ? UpdateInterval * 1000 : 0; }
    // Opens PortName for this program alone and configures it; empty when it cannot be opened.
    std::shared_ptr<TSerialPort> OpenPort() const;
    // The port to share when this link's own cannot be opened again; none for a port of its own.
    virtual std::shared_ptr<TSerialPort> SharablePort() const { return nullptr; }
    // AdoptReopenedPort's work on the link's handles.
    virtual void TakePort(
        const std::shared_ptr<TSerialPort>& opened, const std::shared_ptr<TSerialPort>& used);
    // Installs the link's polling thread at the channel, working with port.
    void InstallSerialTransceiver(
        CSerialTransceiver* thread, int channel, const std::shared_ptr<TSerialPort>& port);
    // The port the probes work with.
    TSerialPort* WorkPort() const { return WorkPortHandle().get(); }
    virtual std::shared_ptr<TSerialPort> WorkPortHandle() const { return PortHandle; }
    // Whether a probe takes its turn on a bus shared with polling threads first.
    virtual bool ProbesTakeBusTurn() const { return false; }
    // Lets go of the link's port and of its polling thread's copy.
    void ReleasePort();

private:
    // The polling thread while the link has one (it is the link's Transceiver then).
    CSerialTransceiver* SerialThread() const { return Transceiver ? FSerialThread : nullptr; }

    bool FPortFailed = false;
    CSerialTransceiver* FSerialThread = nullptr;
    AnsiString ProbeExchange(
        const char* frame, int frameLength, int answerLength, TfrmIdentification* dialog);
};
