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

// The decoded fields of each answer type: command letter, sub-command ('\0' for none), then
// position and width of each field.
struct TAnswerFields {
    char Letter;
    char Sub;
    struct {
        int Position;
        int Width;
    } Fields[6];
};

const TAnswerFields AnswerFields[] = {
    {'G', '\0', {{10, 4}, {14, 4}, {18, 4}}}, // setpoint, internal, external
    {'L', '\0', {{8, 4}, {12, 4}}}, // lower and upper setpoint limit
    {'S', '1', {{9, 4}, {13, 4}, {17, 4}}}, // T0, TC, T1
    {'S', '2', {{9, 2}, {11, 2}, {13, 2}, {15, 2}, {17, 4}, {25, 4}}}, // V, HT, heating, F, I, AIF
    {'S', '3', {{9, 4}, {13, 4}, {17, 4}}}, // TU, TX1, TX0
    {'P', '\0', {{9, 4}, {13, 4}}}, // speed, pressure
    {'C', '\0', {{12, 4}, {16, 4}, {20, 4}, {24, 1}, {25, 1}}}, // analogue outputs, contact, ECS
    {'F', '\0', {{8, 8}}}, // serial number
    {'V', '\0', {{6, 2}}}, // the length field that tells where the name ends
};

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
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

bool TvrValueFieldsValid(const AnsiString& answer)
{
    const int length = answer.Length();
    if (length < 5)
        return true;
    const char letter = answer[5];
    const char sub = length >= 8 ? answer[8] : '\0';
    // The checksum and the terminating character take the last three characters.
    const int lastData = length - 3;
    for (const TAnswerFields& type : AnswerFields) {
        if (type.Letter != letter || (type.Sub != '\0' && type.Sub != sub))
            continue;
        for (const auto& field : type.Fields) {
            if (field.Width == 0)
                break;
            if (field.Position + field.Width - 1 > lastData)
                return false;
            for (int i = field.Position; i < field.Position + field.Width; ++i)
                if (!IsHexDigit(answer[i]))
                    return false;
        }
        return true;
    }
    return true;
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
