#pragma once

// The device link to one slave on an RS485 bus (interface "RS485"): several devices on one
// serial port, each with its own slave address, polled by several channels.

#include "comm/classseriallink.h"

class CRS485 : public CSerialLink {
public:
    // The device name starts as text 176 ("Unknown") in the current language.
    CRS485();

    // The serial settings, then the slave address from cmbSlave (a conversion error when it is
    // no number; the other values are taken by then).
    bool ReadSettings(int channel) override;
    // Opens the port, or, when it is held, shares the port of a connected RS485 channel on it
    // (whose settings then stay in force); false after a message box when neither works.
    bool Open(int channel) override;
    int GetSlaveAddress() override { return SlaveAddress; }
    // Answers of other slaves are dropped.
    void ParseAnswer(TThread* sender, const AnsiString& answer, int channel) override;
    AnsiString GetInterfaceName() override { return "RS485"; }
    // The bus is shared: one silent slave must not close the port under the others.
    bool ReopensAfterTimeouts() const override { return false; }

    // The port this link works with: its own, or the one it shares. Every channel on the bus
    // holds it, and it closes when the last of them lets go.
    std::shared_ptr<TSerialPort> SharedHandle;
    int SlaveAddress = 0;

protected:
    std::shared_ptr<TSerialPort> WorkPortHandle() const override { return SharedHandle; }
    // The other channels on the bus poll meanwhile: a probe must not cut into their passes.
    bool ProbesTakeBusTurn() const override { return true; }
    // The open port of a connected RS485 channel on the same bus.
    std::shared_ptr<TSerialPort> SharablePort() const override;
    void TakePort(
        const std::shared_ptr<TSerialPort>& opened, const std::shared_ptr<TSerialPort>& used) override;
    // The serial request, after the wait for the bus and the turns of the other RS485 channels.
    int HealthyRequestMs(int frameLength, int answerLength) const override;
    int AnsweredWithinWaitMs(int frameLength, int answerLength) const override;
    bool IsOwnKind(const TThread* thread) const override;
    void ClosePort(int channel) override;

private:
    // The wait for the bus and the turns the other RS485 channels take before a request of this one.
    int BusTurnMs() const;
    // Channel i polls an RS485 device on this link's port.
    bool ConnectedOnPort(int channel) const;
    // This link's own port, or the open port of a connected channel on the same bus; empty when
    // neither is to be had.
    std::shared_ptr<TSerialPort> OpenOrSharePort();
};
