#include "comm/classrs232.h"

#include "comm/classTransceiverRS232.h"
#include "platform/system/SerialPort.h"

namespace {

constexpr int TextUnknown = 176;

} // namespace

CRS232::CRS232()
{
    DeviceName = LanguageText(TextUnknown);
}

bool CRS232::Open(int channel)
{
    std::shared_ptr<TSerialPort> port = OpenPort();
    if (!port) {
        ShowPortError();
        return false;
    }
    PortHandle = port;
    InstallSerialTransceiver(new CTransceiverRS232(true), channel, port);
    WindowSetUpdateTimer(channel, UpdateInterval);
    CreateIdentification(channel, tpLowest);
    return true;
}

void CRS232::ParseAnswer(TThread* /*sender*/, const AnsiString& answer, int channel)
{
    ParseSerialAnswer(answer, channel, 0, SerialInterfaceText(PortName));
}

bool CRS232::IsOwnKind(const TThread* thread) const
{
    return dynamic_cast<const CTransceiverRS232*>(thread) != nullptr;
}

void CRS232::ClosePort(int /*channel*/)
{
    // The port is this link's alone: it closes now, even while a pass of the polling thread still
    // holds it (its read ends at once).
    if (PortHandle)
        PortHandle->Close();
    ReleasePort();
}
