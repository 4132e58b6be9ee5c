#include "comm/classrs232.h"

#include "comm/classTransceiverRS232.h"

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
    auto* thread = new CTransceiverRS232(true);
    InstallTransceiver(thread, channel);
    thread->PortHandle = port;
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
    ReleasePort();
}
