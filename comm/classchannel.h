#pragma once

// The abstract device link of one data channel, the values it decodes, and the per-channel tables
// through which windows, polling threads and the identification find the links.

#include "platform/rtl/AnsiString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class CChannel;
class TThread;
class TZSocket;
class TfrmIdentification;

// Channel numbers run from 1 to 10; index 0 of the per-channel tables stays empty.
constexpr int ChannelSlots = 11;

// The device link of each channel (owned by its channel window).
extern CChannel* ChannelLinks[ChannelSlots];
// The polling thread of each channel's link, stored by CChannel::Open.
extern TThread* ChannelTransceivers[ChannelSlots];

// Which channel slots hold a window: the main window takes and frees them, a link asks whether
// another channel is in use (RS485 links share a port with the channels already connected on it).
extern bool ChannelSlotUsed[ChannelSlots];
// False for a channel outside 1 to 10.
bool IsChannelSlotUsed(int channel);
// Ignored for a channel outside 1 to 10.
void SetChannelSlotUsed(int channel, bool used);

// The series of the channel window's data chart, by index.
enum TValueSeries {
    vsTIntern = 0,
    vsTExtern = 1,
    vsSollwert = 2,
    vsHT = 3,
    vsTC = 4,
    vsT1 = 5,
    vsT0 = 6,
    vsV = 7,
    vsHeizung = 8,
    vsF = 9,
    vsI = 10,
    vsTU = 11,
    vsTX0 = 12,
    vsTX1 = 13,
    vsAIF = 14,
    vsAIF_Out = 15,
    vsAIF_Out2 = 16,
    vsAIF_Out3 = 17,
    vsPoko = 18,
    vsECS = 19,
    vsDrehzahl = 20,
    vsDruck = 21,
    vsA = 22,
    vsB = 23,
    vsProgrammgeber1 = 24,
};
constexpr int ValueSeriesCount = 25;

// The last decoded device values, each named after the series it feeds.
struct TDeviceValues {
    double TIntern = 0.0;
    double TExtern = 0.0;
    double T0 = 0.0;
    double TC = 0.0;
    double T1 = 0.0;
    double Sollwert = 0.0;
    double Heizung = 0.0;
    double HT = 0.0;
    double F = 0.0;
    double I = 0.0;
    double TU = 0.0;
    double TX0 = 0.0;
    double TX1 = 0.0;
    double AIF = 0.0;
    double V = 0.0;
    double AIF_Out = 0.0;
    double AIF_Out2 = 0.0;
    double AIF_Out3 = 0.0;
    double Poko = 0.0;
    double ECS = 0.0;
    double Drehzahl = 0.0;
    double Druck = 0.0;
};

// Waits of the links, their polling threads and the identification, in milliseconds. The program
// keeps these values; tests shorten them so that a poll cycle or an identification takes
// milliseconds instead of seconds.
struct TLinkTimings {
    int PassPause = 300; // a polling thread's pause after every pass
    int SerialReadTimeout = 1000; // total time-out of a serial read (ReadSettings stores it)
    int AnswerWait = 500; // TCP/IP: between a request and reading its answer (ReadSettings stores it)
    int StepPause = 50; // the identification's pause after every step
    int BusWait = 5; // an RS485 polling thread's wait for the bus event
};
extern TLinkTimings LinkTimings;

// The millisecond clock by which the links judge how old a value is: the system's tick count, unless
// a test sets a clock of its own (nullptr: the tick count again). Read on the user-interface thread.
void SetFreshnessClockForTesting(std::function<std::uint32_t()> clock);

// The connection controls of a channel window, as the links read them.
struct TConnectionControls {
    AnsiString Port; // cmbPort text ("COM3")
    AnsiString BaudRate; // cmbBaudrate text
    AnsiString DataBits; // cmbDataBits text
    int StopBitsIndex = 0; // cmbStopBits item index: "1", "1.5", "2"
    int ParityIndex = 0; // cmbParity item index: "NO", "ODD", "EVEN", "MARK"
    AnsiString Interval; // cmbActual text, update interval in seconds
    AnsiString Slave; // cmbSlave text, 1 to 30
    AnsiString IPAddress = "   .   .   .   "; // edIPAddress text (the empty mask)
    AnsiString IPPort = "    "; // edPort text (the empty mask)
};

// What a device link writes into the window of its channel and reads of it. The channel window
// implements it; the main window enters a new window in ChannelViews, and the window takes itself out
// when it goes.
class TChannelView {
public:
    virtual void LogLine(const AnsiString& line) = 0; // memSerialData
    virtual void SetLimits(double lower, double upper) = 0;
    virtual double GetLowerLimit() const = 0;
    virtual double GetUpperLimit() const = 0;
    virtual void SetSerialNumber(int number) = 0;
    virtual void SetSeriesTitles(const AnsiString& deviceName, int channel) = 0;
    // memConnections, the first line of the chart title, and memInfo (text 177, then the line).
    virtual void ShowConnection(const AnsiString& line) = 0;
    virtual void ShowSeries(int series, int plotted, bool inLegend) = 0; // Tag and legend entry
    virtual void OnConnectionResult(int channel, bool ok) = 0;
    virtual TConnectionControls ConnectionControls() const = 0; // the connection tab's controls
    virtual TZSocket* GetSocket() const = 0; // ZTCPSocket
    virtual void SetUpdateTimer(int channel, int interval) = 0; // tmrDataUpdate's Tag, UpdateInterval
    // The link there is identified and polls.
    virtual bool IsRecording() const = 0;

protected:
    ~TChannelView() = default;
};

// The window of each channel as its link sees it; nullptr while the channel has none.
extern TChannelView* ChannelViews[ChannelSlots];
// The entry of a channel; nullptr outside 1 to 10.
TChannelView* ChannelView(int channel);

class CChannel {
public:
    CChannel();
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;
    virtual ~CChannel();

    // --- The operations every link implements, in this order ---
    // ReadSettings, Open and Close take the channel of the window that calls them.
    virtual bool ReadSettings(int channel) = 0;
    virtual bool Open(int channel) = 0;
    // 1: resume the idle polling thread, close the port; 2: end the thread, free its tables;
    // 3: end it, wait, free, close the port; 4: close the port only.
    virtual void Close(int mode, int channel) = 0;
    virtual void StartIdentification(int channel) = 0;
    virtual int GetSlaveAddress() = 0;
    virtual void StartPolling(int channel) = 0;
    virtual double GetUpperLimit(int channel) = 0;
    virtual double GetLowerLimit(int channel) = 0;
    virtual void AddPollRequest(char letter, const AnsiString& frame, int answerLength, int channel) = 0;
    // Group = probe-table row; plotted becomes the series' Tag.
    virtual void ShowValueGroup(char group, int channel, int plotted, bool inLegend) = 0;
    virtual AnsiString GetDeviceName() = 0;
    virtual AnsiString GetSerialNumber() = 0;
    // Sender (polling or identification thread) is not used.
    virtual void ParseAnswer(TThread* sender, const AnsiString& answer, int channel) = 0;
    virtual void ConnectionResult(int channel, bool success) = 0;
    virtual void MarkCommandPending(int channel) = 0;
    virtual bool SetCommandFrames(const AnsiString& frameG, int lengthG, const AnsiString& frameC,
        int lengthC, int channel, int answerLengthG)
        = 0;
    virtual int ProbeCommand(char letter, int channel, const char* frame, int frameLength, int answerLength,
        TfrmIdentification* dialog, AnsiString* answer)
        = 0;
    virtual int ProbeSubCommand(const char* command, int channel, const char* frame, int frameLength,
        int answerLength, TfrmIdentification* dialog, AnsiString* answer)
        = 0;
    // Empty unless the link has a port of its own.
    virtual AnsiString GetPortName();
    virtual AnsiString GetInterfaceName();
    // Ends a running identification without a connection result and closes its dialog; a window
    // that closes while its link still identifies calls it first. Nothing for a link without one.
    virtual void StopIdentification();

    // --- Shared fields ---
    AnsiString DeviceName;
    AnsiString SerialText;
    // Read by the polling thread outside the user-interface thread, hence atomic.
    std::atomic<bool> PollRequest {true};
    std::atomic<bool> CommError {false};
    TDeviceValues DeviceValues;

    // --- Whether the device is heard ---
    // Each value group (probe-table row) keeps when it was last asked for and answered, so that a
    // row of a recording is called measured only when every value it records is fresh: answered
    // after the link last came back, to a request no older than the span of a healthy link (or in
    // the last completed cycle while the link waits for the next one), or renewed cycle by cycle by
    // a device that answers every request within its wait, however long the cycles take. User-interface
    // thread: the polling thread tells these things in the steps it hands over.

    // The window's update tick asks for a poll cycle (sets PollRequest).
    void RequestCycle();
    // After PollRequest was set: the link's polling thread, waiting for it, goes on.
    virtual void WakePolling() { }
    // A pass is about to ask the device (whether or not the request can go out). group: the value
    // group (probe-table row) whose read request it is, -1 for any other request (a command). A
    // request still open from before went without an answer, and so did its group.
    void NoteRequest(int group = -1);
    // A framed, checked answer of a probe-table row (prG, prS1 ... prF) was decoded: that group is
    // fresh again, and a lost link is back (one line in the event log). Its values count from the
    // request the pass noted last: the device measured them after that, however late the answer
    // came within its time-out.
    void NoteAnswer(int channel, int group);
    // A transaction got no answer at all, or the port or connection failed. The link counts as
    // lost at once after a failure of the port, or after LossTimeouts time-outs in a row; the
    // loss is written to the event log once. Returns true when the link should let go of its port
    // or connection and make it anew: at a failure, and after every LossTimeouts time-outs in a
    // row (the port opened again may not lead to the device yet).
    bool NoteFailure(int channel, bool portFailed);
    // The device replied to the request, though with nothing that can be taken (bytes of no
    // answer, a wrong checksum, a faulty value field): it is there, so the time-outs before the
    // reply are no longer in a row. Its values stay as old as they were, and a lost link is only
    // back with an answer that is taken. Not for a whole answer to another request: that is the
    // device running behind, which counts like a time-out.
    void NoteReply();
    // A poll cycle is complete (every row asked once). rowZeroTaken: a command takes the G row in
    // the next cycle, so that G is not asked there; G's last answer then stands for that cycle, as
    // long as the device answers in it.
    void NoteCycleEnd(bool rowZeroTaken = false);
    // Whether the values of a group are a measurement of now (see above). A link that polls no
    // cycle (StaleAfterMs 0) only asks for an answer since it last came back. Beyond the span, a
    // group stays current while the device keeps up with the cycle as it actually runs, however
    // slowly: the group was answered in the cycle in progress or the one completed last, no request
    // of it has gone unanswered since, and the link has not stood still (StallAfterMs).
    bool GroupCurrent(int group) const;
    // AnswerCount() as it stood after the group's last answer; 0 when the group has not been
    // answered since the link last came back.
    std::uint64_t GroupAnswerNumber(int group) const;
    // How long values stay current while the link owes a cycle, counted from their request: what
    // a cycle takes while the device answers every request, plus one update interval, in
    // milliseconds; 0 for a link that polls no cycle.
    int FreshnessSpanMs() const { return StaleAfterMs(); }
    // True once a poll cycle has been owed (asked for and not completed) for longer than that span
    // and no answer has been taken within the span either: a device that answers slowly, request
    // by request, is not overdue.
    bool AnswersOverdue() const;
    // The value group whose read request a frame is ("[M01G...", "[M01S081..."); -1 for a frame of
    // no group.
    static int RequestGroup(const AnsiString& frame);
    // Framed, checked answers decoded so far.
    std::uint64_t AnswerCount() const { return FAnswerCount; }
    std::uint64_t CycleCount() const { return FCycleCount; }
    bool LinkLost() const { return FLinkLost; }
    static constexpr int LossTimeouts = 3;

    // --- Answer decoding, shared by every link class ---
    // The field of width characters at position as a hexadecimal 16-bit value in hundredths:
    // signed unless the device name selects unsigned; 0 when the field is not hexadecimal.
    double DecodeHexValue(const AnsiString& answer, int position, int width) const;
    // The field as a hexadecimal 32-bit integer; 0 when it is not hexadecimal.
    static int DecodeHexInt(const AnsiString& answer, int position, int width);
    // True when the device name selects unsigned 16-bit fields.
    bool UnsignedFields() const;

    // Start "[S", at least 7 characters, a checksum that matches (hexadecimal digits only) and
    // value fields of hexadecimal digits (TvrValueFieldsValid); any other answer is faulty.
    static bool AnswerFramingValid(const AnsiString& answer);
    // The slave address an answer carries (characters 3 and 4); 1 when they are no number.
    static int AnswerAddress(const AnsiString& answer);

    // The identification's test of a probe answer: 0 answered, 1 not.
    static int ProbeResult(const AnsiString& answer, char letter);
    static int ProbeSubResult(const AnsiString& answer, const char* command);

    // Interface texts of the connection line: "COM 3", "COM 3 / SLAVE 12".
    static AnsiString SerialInterfaceText(const AnsiString& portName);
    static AnsiString RS485InterfaceText(const AnsiString& portName, int slaveAddress);

    // "dd.mm.yyyy hh:nn:ss" of now followed by suffix (" Timeout !", " Error in synchronising !").
    static AnsiString DatedLine(const AnsiString& suffix);

    // A text of the program's text table in the current language (176 "Unknown", 177 ...).
    static AnsiString LanguageText(int id);

    // The value series that a value group (probe-table row) switches; count 0 for V, L, F.
    static int ValueGroupSeries(char group, const int** series);

protected:
    // The freshness span (FreshnessSpanMs), in milliseconds; 0 when the link polls no cycle (its
    // values never go stale).
    virtual int StaleAfterMs() const { return 0; }
    // How long the link may go without a step of its cycle (a request going out, an answer, a
    // failure, the cycle's end) while a cycle is owed, before it counts as standing still: the
    // longest a request and its pass take while the device answers within its wait. The span
    // itself where a link knows no better.
    virtual int StallAfterMs() const { return StaleAfterMs(); }
    // Logs the loss of the link once (reason, when not empty, follows the text in brackets).
    void ReportLoss(int channel, const AnsiString& reason);

    // ParseAnswer of the serial links: slaveAddress > 0 makes the link ignore answers of other
    // slaves (RS485); interfaceText ends the connection line of a V answer.
    void ParseSerialAnswer(
        const AnsiString& answer, int channel, int slaveAddress, const AnsiString& interfaceText);
    // ParseAnswer of the TCP/IP link: no address check, a faulty answer (checksum or value field) is an
    // error.
    void ParseNetworkAnswer(const AnsiString& answer, int channel, const AnsiString& interfaceText);
    // Decodes a framed, checked answer by its command letter.
    void DecodeAnswer(const AnsiString& answer, int channel, const AnsiString& interfaceText);
    // ShowValueGroup's work: AIF_Out2 and AIF_Out3 of group C stay unplotted and out of the legend.
    void ApplyValueGroup(char group, int channel, int plotted, bool inLegend);

    // --- Calls into the channel window of a channel ---
    void WindowLogLine(int channel, const AnsiString& line); // memSerialData
    void WindowSetLimits(int channel, double lower, double upper); // LowerLimit, UpperLimit
    double WindowLowerLimit(int channel) const; // LowerLimit
    double WindowUpperLimit(int channel) const; // UpperLimit
    void WindowSetSerialNumber(int channel, int number); // SerialNumber, SerialNumberKnown
    void WindowSetSeriesTitles(const AnsiString& name, int channel); // SetSeriesTitles
    // memConnections, the first chart-title line, and memInfo (text 177, then the line).
    void WindowShowConnection(int channel, const AnsiString& line);
    void WindowShowSeries(int channel, int series, int plotted, bool inLegend); // Tag, legend entry
    void WindowConnectionResult(int channel, bool success); // OnConnectionResult
    TConnectionControls WindowControls(int channel) const; // the connection tab's controls
    TZSocket* WindowSocket(int channel) const; // ZTCPSocket
    void WindowSetUpdateTimer(int channel, int interval); // tmrDataUpdate's Tag, UpdateInterval

public:
    // Recording of the channel's window: the link there is identified and polls.
    static bool WindowRecording(int channel);

private:
    void DecodeDeviceName(const AnsiString& answer, int channel, const AnsiString& interfaceText);
    // A poll cycle is owed from now, unless one is owed already.
    void OweCycle();
    // The request noted last went without an answer: its group missed it.
    void CloseUnansweredRequest();
    // Whether the device keeps up with the cycle as it runs, for an answer of a group.
    bool KeepsUp(int group, std::uint32_t now) const;
    // A cycle is owed and its last step lies further back than StallAfterMs.
    bool Stalled(std::uint32_t now) const;
    // A step of the cycle: one after a stall marks the cycle in progress as one that stood still.
    void NoteStep();

    // The value groups are the probe-table rows.
    static constexpr int GroupSlots = 20;
    struct TGroupAnswer {
        std::uint64_t Number = 0; // AnswerCount() after the answer; 0: none since the link came back
        std::uint64_t Cycle = 0; // the cycle it came in (CycleCount() then)
        std::uint32_t At = 0; // GetTickCount() when its request went out
        bool Missed = false; // a read request of the group went unanswered since
    };

    TGroupAnswer FGroups[GroupSlots];
    // A poll cycle is owed from the moment it is asked for (or its first request goes out) until it
    // completes.
    bool FCycleOwed = false;
    std::uint32_t FOwedSince = 0;
    // The request noted last and not answered yet: when it went out.
    bool FRequestOpen = false;
    int FRequestGroup = -1;
    std::uint32_t FRequestAt = 0;
    // The last step of the cycle (owed, request, answer, reply, failure, end).
    std::uint32_t FStepAt = 0;
    // One more than the number of the cycle that stood still last; 0: none did.
    std::uint64_t FStalledCycle = 0;
    // The last answer taken, and whether one was taken since the cycle owed now was asked for.
    std::uint32_t FAnswerAt = 0;
    bool FAnsweredSinceOwed = false;
    int FTimeoutsInRow = 0;
    bool FLinkLost = false;
    std::uint64_t FAnswerCount = 0;
    std::uint64_t FCycleCount = 0;
    std::uint64_t FAnswersAtCycleStart = 0;
    std::uint32_t FCycleBegan = 0; // when the cycle in progress became the current one
    bool FRowZeroTaken = false; // a command asks in G's place in the cycle in progress
};

// Texts of the event log for a link that is lost and back (program text table ids).
constexpr int TextLinkLost = 428;
constexpr int TextLinkBack = 429;
