#pragma once

// The device link over one serial port of its own (interface "RS232").

#include "comm/classseriallink.h"

class CRS232 : public CSerialLink {
public:
    // The device name starts as text 176 ("Unknown") in the current language.
    CRS232();

    // Opens and configures the port, creates the polling thread (suspended, inactive) and the
    // identification thread; false after a message box when the port cannot be opened.
    bool Open(int channel) override;
    int GetSlaveAddress() override { return 1; }
    void ParseAnswer(TThread* sender, const AnsiString& answer, int channel) override;
    AnsiString GetInterfaceName() override { return "RS232"; }

protected:
    bool IsOwnKind(const TThread* thread) const override;
    void ClosePort(int channel) override;
};
