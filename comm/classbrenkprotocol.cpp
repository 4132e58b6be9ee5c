#include "comm/classbrenkprotocol.h"

#include "comm/classchannel.h"

const TProbeRequest ProbeRequests[CBrenkProtocol::ProbeRequestCount] = {
    {"G", "G0D******", 24},
    {"V", "V07", 50},
    {"S1", "S081", 31},
    {"S2", "S082", 31},
    {"S3", "S083", 31},
    {"C", "C14*************", 28},
    {"L", "L0F********", 26},
    {"P", "P10*********", 19},
    {"F", "F07", 38},
};

namespace {

// The address the link of the channel puts into its frames. A protocol without a link (the
// window is gone, or the table was filled too early) still builds frames, for the address every
// single-device link uses.
int SlaveAddressOf(int channel)
{
    if (channel >= 0 && channel < ChannelSlots && ChannelLinks[channel])
        return ChannelLinks[channel]->GetSlaveAddress();
    return 1;
}

bool ValidCell(int row, int column)
{
    return row >= 0 && row < CBrenkProtocol::TableRows && column >= 0 && column < 3;
}

} // namespace

AnsiString TvrChecksum(const AnsiString& text, int count)
{
    unsigned sum = 0;
    for (int i = 1; i <= count && i <= text.Length(); ++i)
        sum += static_cast<unsigned char>(text[i]);
    static const char digits[] = "0123456789ABCDEF";
    char result[2] = {digits[(sum >> 4) & 0xF], digits[sum & 0xF]};
    return AnsiString(result, 2);
}

CBrenkProtocol::CBrenkProtocol(int channel)
    : Channel(channel)
{
}

CBrenkProtocol::~CBrenkProtocol() = default;

AnsiString CBrenkProtocol::BuildFrame(AnsiString request) const
{
    if (SlaveAddressOf(Channel) < 10)
        request.Insert("0", 3);
    return request + TvrChecksum(request, request.Length()) + '\r';
}

void CBrenkProtocol::FillProbeTable()
{
    for (int row = 0; row < ProbeRequestCount; ++row) {
        const AnsiString frame
            = BuildFrame("[M" + AnsiString(SlaveAddressOf(Channel)) + ProbeRequests[row].Text);
        ProbeTable[row][pcFrame] = frame;
        ProbeTable[row][pcFrameLength] = AnsiString(frame.Length());
        ProbeTable[row][pcAnswerLength] = AnsiString(ProbeRequests[row].AnswerLength);
    }
}

AnsiString CBrenkProtocol::ProbeCell(int row, int column) const
{
    return ValidCell(row, column) ? ProbeTable[row][column] : AnsiString();
}

void CBrenkProtocol::SetPollRow(const AnsiString& frame, int row, int frameLength, int answerLength)
{
    if (!ValidCell(row, 0))
        return;
    PollTable[row][pcFrame] = frame;
    PollTable[row][pcFrameLength] = AnsiString(frameLength);
    PollTable[row][pcAnswerLength] = AnsiString(answerLength);
}

void CBrenkProtocol::AppendPollRow(const AnsiString& frame, int answerLength)
{
    if (RowCount >= TableRows)
        return;
    SetPollRow(frame, RowCount, frame.Length(), answerLength);
    ++RowCount;
}
