#pragma once

// The device link over TCP/IP (interface "TCP/IP"), through the channel window's socket
// component.

#include "comm/classdevicelink.h"

class TZSocket;

class CTCPIP : public CDeviceLink {
public:
    // The device name starts as text 176 ("Unknown") in the current language.
    CTCPIP();

    // The address and port from the channel window, written into its socket component. False,
    // with nothing set, when either is left empty or the address is no dotted address of four
    // numbers 0 to 255 (blanks around a number are dropped, as the mask leaves them).
    bool ReadSettings(int channel) override;
    // Starts connecting and gives the connection time before the identification; never fails:
    // a connection that does not come about shows as the component's error and failed probes.
    bool Open(int channel) override;
    int GetSlaveAddress() override { return 1; }
    // A checksum mismatch counts as a communication error.
    void ParseAnswer(TThread* sender, const AnsiString& answer, int channel) override;
    int ProbeCommand(char letter, int channel, const char* frame, int frameLength, int answerLength,
        TfrmIdentification* dialog, AnsiString* answer) override;
    int ProbeSubCommand(const char* command, int channel, const char* frame, int frameLength,
        int answerLength, TfrmIdentification* dialog, AnsiString* answer) override;

    // The channel window's socket component.
    TZSocket* Socket(int channel) const { return WindowSocket(channel); }

    AnsiString Address; // dotted, without leading zeros
    AnsiString PortText;
    int UpdateInterval = 0; // seconds
    int AnswerWait = 0; // milliseconds between a request and reading its answer

protected:
    bool IsOwnKind(const TThread* thread) const override;
    void ClosePort(int channel) override;

private:
    AnsiString ProbeExchange(int channel, const char* frame, TfrmIdentification* dialog);
};
