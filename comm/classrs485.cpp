#include "comm/classrs485.h"

#include "comm/classTransceiverRS485.h"
#include "platform/system/SerialPort.h"

#include <algorithm>

namespace {

constexpr int TextUnknown = 176;

} // namespace

CRS485::CRS485()
{
    DeviceName = LanguageText(TextUnknown);
}

bool CRS485::ReadSettings(int channel)
{
    if (!CSerialLink::ReadSettings(channel))
        return false;
    SlaveAddress = WindowControls(channel).Slave.ToInt();
    return true;
}

bool CRS485::ConnectedOnPort(int channel) const
{
    if (!IsChannelSlotUsed(channel) || !WindowRecording(channel))
        return false;
    CChannel* link = ChannelLinks[channel];
    return link && link != this && link->GetInterfaceName() == "RS485" && link->GetPortName() == PortName;
}

std::shared_ptr<TSerialPort> CRS485::SharablePort() const
{
    std::shared_ptr<TSerialPort> shared;
    for (int i = 1; i < ChannelSlots; ++i) {
        if (!ConnectedOnPort(i))
            continue;
        // A port that failed is closed; the channel that opens it again shares the new one.
        if (auto* t = dynamic_cast<CTransceiverRS485*>(ChannelTransceivers[i]);
            t && t->PortHandle && t->PortHandle->IsOpen())
            shared = t->PortHandle;
    }
    return shared;
}

std::shared_ptr<TSerialPort> CRS485::OpenOrSharePort()
{
    PortHandle = OpenPort();
    SharedHandle = PortHandle ? PortHandle : SharablePort();
    return SharedHandle;
}

void CRS485::TakePort(const std::shared_ptr<TSerialPort>& opened, const std::shared_ptr<TSerialPort>& used)
{
    PortHandle = opened;
    SharedHandle = used;
}

bool CRS485::Open(int channel)
{
    if (!OpenOrSharePort()) {
        ShowPortError();
        return false;
    }
    InstallSerialTransceiver(new CTransceiverRS485(true), channel, SharedHandle);
    WindowSetUpdateTimer(channel, UpdateInterval);
    CreateIdentification(channel, tpNormal);
    return true;
}

void CRS485::ParseAnswer(TThread* /*sender*/, const AnsiString& answer, int channel)
{
    ParseSerialAnswer(answer, channel, SlaveAddress, RS485InterfaceText(PortName, SlaveAddress));
}

int CRS485::BusTurnMs() const
{
    // Every RS485 polling thread of the program takes its turns on one bus event. A pass first
    // waits for it; while another thread holds the bus, the pass gives its turn up and tries again
    // after its pause, so each of the others can take one turn before each request of this link.
    const int wait = std::max(LinkTimings.BusWait, 0);
    int others = 0;
    for (TThread* thread : ChannelTransceivers)
        others += thread != Transceiver && dynamic_cast<const CTransceiverRS485*>(thread) != nullptr;
    return wait + others * (std::max(LinkTimings.PassPause, 0) + wait);
}

int CRS485::HealthyRequestMs(int frameLength, int answerLength) const
{
    return BusTurnMs() + CSerialLink::HealthyRequestMs(frameLength, answerLength);
}

int CRS485::AnsweredWithinWaitMs(int frameLength, int answerLength) const
{
    return BusTurnMs() + CSerialLink::AnsweredWithinWaitMs(frameLength, answerLength);
}

bool CRS485::IsOwnKind(const TThread* thread) const
{
    return dynamic_cast<const CTransceiverRS485*>(thread) != nullptr;
}

void CRS485::ClosePort(int /*channel*/)
{
    // Only this link's hold on the port goes; the port itself closes with the last channel on it.
    SharedHandle.reset();
    ReleasePort();
}
