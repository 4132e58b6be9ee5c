#include "comm/classchannel.h"

#include "comm/classbrenkprotocol.h"
#include "platform/rtl/DateUtils.h"
#include "platform/system/Threads.h"
#include "services/classlanguage.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

CChannel* ChannelLinks[ChannelSlots] = {};
TThread* ChannelTransceivers[ChannelSlots] = {};
bool ChannelSlotUsed[ChannelSlots] = {};
TChannelView* ChannelViews[ChannelSlots] = {};
TLinkTimings LinkTimings;

namespace {

constexpr int TextUnknown = 176;

// Characters position .. position+count-1 as a hexadecimal number of at most 32 bits, the way
// the device's fields are converted: every character must be a hexadecimal digit.
bool ReadHex(const AnsiString& text, int position, int count, std::uint32_t& value)
{
    const AnsiString digits = text.SubString(position, count);
    if (digits.IsEmpty())
        return false;
    std::uint64_t n = 0;
    for (int i = 1; i <= digits.Length(); ++i) {
        const char c = digits[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        n = n * 16 + static_cast<unsigned>(d);
        if (n > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<std::uint32_t>(n);
    return true;
}

// A decoded value times its unit factor, kept at hundredths: whole-number fields stay whole
// (0.56 x 100 is 56, not 56.000000000000007).
double Scaled(double value, double factor)
{
    return std::nearbyint(value * factor * 100.0) / 100.0;
}

const int GroupG[] = {vsTIntern, vsTExtern, vsSollwert};
const int GroupS1[] = {vsTC, vsT1, vsT0};
const int GroupS2[] = {vsHT, vsV, vsHeizung, vsF, vsI, vsAIF};
const int GroupS3[] = {vsTU, vsTX0, vsTX1};
const int GroupC[] = {vsAIF_Out, vsPoko, vsECS};
const int GroupP[] = {vsDrehzahl, vsDruck};

} // namespace

bool IsChannelSlotUsed(int channel)
{
    return channel >= 1 && channel < ChannelSlots && ChannelSlotUsed[channel];
}

void SetChannelSlotUsed(int channel, bool used)
{
    if (channel >= 1 && channel < ChannelSlots)
        ChannelSlotUsed[channel] = used;
}

TChannelView* ChannelView(int channel)
{
    return channel >= 1 && channel < ChannelSlots ? ChannelViews[channel] : nullptr;
}

CChannel::CChannel() = default;

CChannel::~CChannel() = default;

AnsiString CChannel::GetPortName()
{
    return AnsiString();
}

AnsiString CChannel::GetInterfaceName()
{
    return AnsiString();
}

void CChannel::StopIdentification()
{
}

// --- Decoders -------------------------------------------------------------------------------------

bool CChannel::UnsignedFields() const
{
    const AnsiString name = DeviceName.UpperCase();
    return (name.Pos("VORK") > 0 && name.Pos("VJ") > 0) || name.Pos("QUORVANTEL") > 0;
}

double CChannel::DecodeHexValue(const AnsiString& answer, int position, int width) const
{
    std::uint32_t raw = 0;
    long long n = ReadHex(answer, position, width, raw) ? static_cast<std::int32_t>(raw) : 0;
    if (n > 32767 && !UnsignedFields())
        n -= 65536;
    return std::nearbyint(static_cast<double>(n)) / 100.0;
}

int CChannel::DecodeHexInt(const AnsiString& answer, int position, int width)
{
    std::uint32_t raw = 0;
    return ReadHex(answer, position, width, raw) ? static_cast<std::int32_t>(raw) : 0;
}

bool CChannel::AnswerFramingValid(const AnsiString& answer)
{
    const int length = answer.Length();
    if (length < 7 || answer[1] != '[' || answer[2] != 'S')
        return false;
    std::uint32_t expected = 0;
    // Digits that are no hexadecimal number cannot match any sum: such an answer is garbled.
    if (!ReadHex(answer, length - 2, 2, expected))
        return false;
    return TvrChecksum(answer, length - 3) == answer.SubString(length - 2, 2).UpperCase()
        && TvrValueFieldsValid(answer);
}

int CChannel::AnswerAddress(const AnsiString& answer)
{
    return answer.SubString(3, 2).ToIntDef(1);
}

int CChannel::ProbeResult(const AnsiString& answer, char letter)
{
    if (answer.Length() < 5)
        return 1;
    return answer[1] == '[' && answer[2] == 'S' && answer[5] == letter ? 0 : 1;
}

int CChannel::ProbeSubResult(const AnsiString& answer, const char* command)
{
    if (!command || answer.Length() < 8)
        return 1;
    return answer[5] == command[0] && answer[8] == command[1] ? 0 : 1;
}

AnsiString CChannel::SerialInterfaceText(const AnsiString& portName)
{
    AnsiString text = portName;
    return text.Insert(" ", 4);
}

AnsiString CChannel::RS485InterfaceText(const AnsiString& portName, int slaveAddress)
{
    return SerialInterfaceText(portName) + " / SLAVE " + AnsiString(slaveAddress);
}

AnsiString CChannel::DatedLine(const AnsiString& suffix)
{
    const TDateTime now = Now();
    return FormatDateTime("dd.mm.yyyy", now) + " " + FormatDateTime("hh:nn:ss", now) + suffix;
}

AnsiString CChannel::LanguageText(int id)
{
    return CLanguage::Instance()->GetText(id);
}

int CChannel::ValueGroupSeries(char group, const int** series)
{
    const int* list = nullptr;
    int count = 0;
    switch (group) {
    case prG: list = GroupG, count = 3; break;
    case prS1: list = GroupS1, count = 3; break;
    case prS2: list = GroupS2, count = 6; break;
    case prS3: list = GroupS3, count = 3; break;
    case prC: list = GroupC, count = 3; break;
    case prP: list = GroupP, count = 2; break;
    default: break;
    }
    if (series)
        *series = list;
    return count;
}

// --- Whether the device is heard ----------------------------------------------------------------

namespace {

std::function<std::uint32_t()>& FreshnessClockHook()
{
    static std::function<std::uint32_t()> clock;
    return clock;
}

// Compared by difference: the millisecond counter wraps.
std::uint32_t FreshnessClock()
{
    const std::function<std::uint32_t()>& clock = FreshnessClockHook();
    return clock ? clock() : GetTickCount();
}

} // namespace

void SetFreshnessClockForTesting(std::function<std::uint32_t()> clock)
{
    FreshnessClockHook() = std::move(clock);
}

void CChannel::OweCycle()
{
    if (!FCycleOwed) {
        FCycleOwed = true;
        FOwedSince = FreshnessClock();
        FStepAt = FOwedSince;
        FAnsweredSinceOwed = false;
    }
}

bool CChannel::Stalled(std::uint32_t now) const
{
    const int stall = StallAfterMs();
    return FCycleOwed && stall > 0 && now - FStepAt > static_cast<std::uint32_t>(stall);
}

void CChannel::NoteStep()
{
    const std::uint32_t now = FreshnessClock();
    if (Stalled(now))
        FStalledCycle = FCycleCount + 1;
    FStepAt = now;
}

void CChannel::CloseUnansweredRequest()
{
    if (FRequestOpen && FRequestGroup >= 0 && FRequestGroup < GroupSlots)
        FGroups[FRequestGroup].Missed = true;
    FRequestOpen = false;
}

int CChannel::RequestGroup(const AnsiString& frame)
{
    // The command letter is character 5, a status request's group digit character 8.
    if (frame.Length() < 5 || frame[1] != '[')
        return -1;
    switch (frame[5]) {
    case 'G': return prG;
    case 'V': return prV;
    case 'C': return prC;
    case 'L': return prL;
    case 'P': return prP;
    case 'F': return prF;
    case 'S':
        if (frame.Length() >= 8) {
            switch (frame[8]) {
            case '1': return prS1;
            case '2': return prS2;
            case '3': return prS3;
            default: break;
            }
        }
        return -1;
    default: return -1;
    }
}

void CChannel::RequestCycle()
{
    OweCycle();
    PollRequest = true;
    WakePolling();
}

void CChannel::NoteRequest(int group)
{
    // The first cycle after the start is asked for by the link's own initial request.
    OweCycle();
    CloseUnansweredRequest();
    FRequestOpen = true;
    FRequestGroup = group;
    FRequestAt = FreshnessClock();
    NoteStep();
}

void CChannel::NoteCycleEnd(bool rowZeroTaken)
{
    // The cycle's last request, when it is still open, got no answer that could be taken.
    CloseUnansweredRequest();
    NoteStep();
    const std::uint64_t completed = FCycleCount;
    // A cycle that asked a command instead of G, and in which the device answered: the G answer of
    // the cycle before stands for it.
    TGroupAnswer& g = FGroups[prG];
    if (FRowZeroTaken && FAnswerCount != FAnswersAtCycleStart && g.Number != 0 && g.Cycle + 1 >= completed) {
        g.Cycle = completed;
        g.At = FreshnessClock();
    }
    FAnswersAtCycleStart = FAnswerCount;
    ++FCycleCount;
    FCycleOwed = false;
    FRowZeroTaken = rowZeroTaken;
    FCycleBegan = FreshnessClock();
}

void CChannel::NoteAnswer(int channel, int group)
{
    FTimeoutsInRow = 0;
    ++FAnswerCount;
    if (group >= 0 && group < GroupSlots) {
        TGroupAnswer& answer = FGroups[group];
        answer.Number = FAnswerCount;
        answer.Cycle = FCycleCount;
        // An answer without a request of the polling thread (the identification's) counts from now.
        answer.At = FRequestOpen ? FRequestAt : FreshnessClock();
        answer.Missed = false;
    }
    FRequestOpen = false;
    FAnswerAt = FreshnessClock();
    FAnsweredSinceOwed = true;
    NoteStep();
    const bool back = FLinkLost;
    FLinkLost = false;
    if (back)
        WindowLogLine(channel, DatedLine(" " + LanguageText(TextLinkBack)));
}

bool CChannel::NoteFailure(int channel, bool portFailed)
{
    CloseUnansweredRequest();
    NoteStep();
    if (!portFailed && ++FTimeoutsInRow < LossTimeouts)
        return false;
    ReportLoss(channel, AnsiString());
    return true;
}

void CChannel::NoteReply()
{
    FTimeoutsInRow = 0;
    NoteStep();
}

void CChannel::ReportLoss(int channel, const AnsiString& reason)
{
    FTimeoutsInRow = 0;
    if (FLinkLost)
        return;
    FLinkLost = true;
    // What the device said before it went away is no measurement of anything after: each group
    // counts again once it has been answered anew.
    for (TGroupAnswer& answer : FGroups)
        answer = TGroupAnswer();
    AnsiString line = DatedLine(" " + LanguageText(TextLinkLost));
    if (!reason.IsEmpty())
        line += " (" + reason + ")";
    WindowLogLine(channel, line);
}

bool CChannel::GroupCurrent(int group) const
{
    if (group < 0 || group >= GroupSlots)
        return false;
    const int limit = StaleAfterMs();
    const TGroupAnswer& answer = FGroups[group];
    if (answer.Number == 0)
        return false;
    if (limit <= 0)
        return true;
    const std::uint32_t now = FreshnessClock();
    // Compared by difference: the millisecond counter wraps.
    if (now - answer.At <= static_cast<std::uint32_t>(limit))
        return true;
    if (KeepsUp(group, now))
        return true;
    const bool lastCycle = answer.Cycle + 1 == FCycleCount;
    // Between two cycles (a long update interval) the link asks nothing: the values of the cycle
    // completed last are those of now, however long the wait for the next tick - as long as they
    // were current when that cycle ended (FCycleBegan: the end of the last cycle).
    if (!FCycleOwed && lastCycle && FCycleBegan - answer.At <= static_cast<std::uint32_t>(limit))
        return true;
    // A command asks in G's place in this cycle: G's answer of the cycle before stands, as long as
    // this cycle keeps within its own span.
    return group == prG && FRowZeroTaken && lastCycle
        && FreshnessClock() - FCycleBegan <= static_cast<std::uint32_t>(limit);
}

std::uint64_t CChannel::GroupAnswerNumber(int group) const
{
    if (group < 0 || group >= GroupSlots)
        return 0;
    return FGroups[group].Number;
}

bool CChannel::KeepsUp(int group, std::uint32_t now) const
{
    // The span reckons with a cycle of a device that answers at once on an idle machine. A device
    // that takes its time, or a busy machine, makes the cycles longer, but while every request of
    // the group is answered within its wait, its value is renewed once a cycle and is as old as
    // the cycle as it runs: measured, not stale. A request of the group that went unanswered (a
    // time-out, bytes of no answer, a wrong checksum), a group left out of a completed cycle, or a
    // link that stands still longer than a request and its pass may take (now, or at any time since
    // the cycle of the answer began) ends that at once.
    const TGroupAnswer& answer = FGroups[group];
    if (answer.Missed || answer.Cycle + 1 < FCycleCount)
        return false;
    // The link stood still in the cycle of the answer or since.
    if (FStalledCycle != 0 && FStalledCycle - 1 >= answer.Cycle)
        return false;
    return !Stalled(now);
}

bool CChannel::AnswersOverdue() const
{
    const int limit = StaleAfterMs();
    if (limit <= 0 || !FCycleOwed)
        return false;
    const std::uint32_t now = FreshnessClock();
    const auto span = static_cast<std::uint32_t>(limit);
    return now - FOwedSince > span && (!FAnsweredSinceOwed || now - FAnswerAt > span);
}

// --- Parsing --------------------------------------------------------------------------------------

void CChannel::ParseSerialAnswer(
    const AnsiString& answer, int channel, int slaveAddress, const AnsiString& interfaceText)
{
    // The polling thread hands its error texts in this way, while the error flag is up.
    if (CommError)
        WindowLogLine(channel, answer);
    if (answer.Length() < 7 || answer[1] != '[' || answer[2] != 'S')
        return;
    if (slaveAddress > 0 && AnswerAddress(answer) != slaveAddress)
        return;
    if (!AnswerFramingValid(answer))
        return;
    DecodeAnswer(answer, channel, interfaceText);
}

void CChannel::ParseNetworkAnswer(const AnsiString& answer, int channel, const AnsiString& interfaceText)
{
    if (CommError && !answer.IsEmpty() && answer[1] != '[')
        WindowLogLine(channel, answer);
    if (answer.Length() < 7 || answer[1] != '[' || answer[2] != 'S')
        return;
    if (!AnswerFramingValid(answer)) {
        CommError = true;
        WindowLogLine(channel, DatedLine(" Error in synchronising !"));
        return;
    }
    DecodeAnswer(answer, channel, interfaceText);
}

void CChannel::DecodeAnswer(const AnsiString& answer, int channel, const AnsiString& interfaceText)
{
    if (answer.Length() < 5)
        return;
    const char letter = answer[5];
    const char sub = answer.Length() >= 8 ? answer[8] : '\0';
    auto H = [&](int position, int width) { return DecodeHexValue(answer, position, width); };
    TDeviceValues& v = DeviceValues;
    int group = -1;

    if (letter == 'G') {
        group = prG;
        v.TIntern = H(14, 4);
        v.TExtern = H(18, 4);
        v.Sollwert = H(10, 4);
    } else if (letter == 'L') {
        group = prL;
        WindowSetLimits(channel, H(8, 4), H(12, 4));
    } else if (letter == 'S' && sub == '1') {
        group = prS1;
        v.T0 = H(9, 4);
        v.TC = H(13, 4);
        v.T1 = H(17, 4);
    } else if (letter == 'S' && sub == '2') {
        group = prS2;
        v.V = Scaled(H(9, 2), 100);
        v.HT = Scaled(H(11, 2), 100);
        v.Heizung = Scaled(H(13, 2), 100);
        v.F = Scaled(H(15, 2), 100) - 100;
        v.I = H(17, 4);
        v.AIF = Scaled(H(25, 4), 10);
    } else if (letter == 'S' && sub == '3') {
        group = prS3;
        v.TU = H(9, 4);
        v.TX1 = H(13, 4);
        v.TX0 = H(17, 4);
    } else if (letter == 'P') {
        group = prP;
        v.Drehzahl = Scaled(H(9, 4), 100);
        v.Druck = Scaled(H(13, 4), 100);
    } else if (letter == 'C') {
        group = prC;
        v.AIF_Out = Scaled(H(12, 4), 100);
        v.AIF_Out2 = Scaled(H(16, 4), 100);
        v.AIF_Out3 = Scaled(H(20, 4), 100);
        v.Poko = Scaled(H(24, 1), 10000);
        v.ECS = Scaled(H(25, 1), 10000);
    } else if (letter == 'F') {
        group = prF;
        const int n = DecodeHexInt(answer, 8, 8);
        WindowSetSerialNumber(channel, n);
        SerialText = AnsiString(n);
    } else if (letter == 'V') {
        group = prV;
        DecodeDeviceName(answer, channel, interfaceText);
    } else {
        return;
    }
    NoteAnswer(channel, group);
}

void CChannel::DecodeDeviceName(const AnsiString& answer, int channel, const AnsiString& interfaceText)
{
    // The length field tells where the name ends; the checksum and terminator follow it.
    const int n = DecodeHexInt(answer, 6, 2);
    AnsiString name = answer;
    name.Delete(n + 1, 20);
    name.Delete(1, 7);
    name = name.TrimRight();
    if (name.IsEmpty())
        name = LanguageText(TextUnknown);
    DeviceName = name;

    // The series are titled with the plain name; the model suffix only marks the connection line.
    WindowSetSeriesTitles(DeviceName, channel);
    const AnsiString upper = DeviceName.UpperCase();
    if (upper.Pos("VORK") > 0 && upper.Pos("VJ") > 0)
        DeviceName += " (VT25Q)";

    WindowShowConnection(channel, DeviceName + " / " + interfaceText);
}

void CChannel::ApplyValueGroup(char group, int channel, int plotted, bool inLegend)
{
    const int* series = nullptr;
    const int count = ValueGroupSeries(group, &series);
    for (int i = 0; i < count; ++i)
        WindowShowSeries(channel, series[i], plotted, inLegend);
    if (group == prC) {
        WindowShowSeries(channel, vsAIF_Out2, 0, false);
        WindowShowSeries(channel, vsAIF_Out3, 0, false);
    }
}

// --- The channel window's side ------------------------------------------------------------------
// Each call reaches the channel's view (its entry in ChannelViews) when it has one. A link without a
// window (one whose window is being closed) tells nobody, and its reads answer as an empty window
// would: no limits, empty connection controls, no socket, not recording.

void CChannel::WindowLogLine(int channel, const AnsiString& line)
{
    if (TChannelView* w = ChannelView(channel))
        w->LogLine(line);
}

void CChannel::WindowSetLimits(int channel, double lower, double upper)
{
    if (TChannelView* w = ChannelView(channel))
        w->SetLimits(lower, upper);
}

double CChannel::WindowLowerLimit(int channel) const
{
    const TChannelView* w = ChannelView(channel);
    return w ? w->GetLowerLimit() : 0.0;
}

double CChannel::WindowUpperLimit(int channel) const
{
    const TChannelView* w = ChannelView(channel);
    return w ? w->GetUpperLimit() : 0.0;
}

void CChannel::WindowSetSerialNumber(int channel, int number)
{
    if (TChannelView* w = ChannelView(channel))
        w->SetSerialNumber(number);
}

void CChannel::WindowSetSeriesTitles(const AnsiString& name, int channel)
{
    if (TChannelView* w = ChannelView(channel))
        w->SetSeriesTitles(name, channel);
}

void CChannel::WindowShowConnection(int channel, const AnsiString& line)
{
    if (TChannelView* w = ChannelView(channel))
        w->ShowConnection(line);
}

void CChannel::WindowShowSeries(int channel, int series, int plotted, bool inLegend)
{
    if (TChannelView* w = ChannelView(channel))
        w->ShowSeries(series, plotted, inLegend);
}

void CChannel::WindowConnectionResult(int channel, bool success)
{
    if (TChannelView* w = ChannelView(channel))
        w->OnConnectionResult(channel, success);
}

TConnectionControls CChannel::WindowControls(int channel) const
{
    const TChannelView* w = ChannelView(channel);
    return w ? w->ConnectionControls() : TConnectionControls();
}

TZSocket* CChannel::WindowSocket(int channel) const
{
    const TChannelView* w = ChannelView(channel);
    return w ? w->GetSocket() : nullptr;
}

void CChannel::WindowSetUpdateTimer(int channel, int interval)
{
    if (TChannelView* w = ChannelView(channel))
        w->SetUpdateTimer(channel, interval);
}

bool CChannel::WindowRecording(int channel)
{
    if (channel < 1 || channel >= ChannelSlots || !ChannelLinks[channel])
        return false;
    const TChannelView* w = ChannelView(channel);
    return w && w->IsRecording();
}
