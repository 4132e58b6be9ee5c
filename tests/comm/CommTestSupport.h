#pragma once

// A link of no particular kind for the tests of the shared link code: it parses like a serial
// link (optionally with an RS485 address) or like the TCP/IP link.

#include "comm/classbrenkprotocol.h"
#include "comm/classchannel.h"
#include "services/classlanguage.h"

#include <string>
#include <vector>

// The text table in the given language (the links take their texts from it).
inline void UseLanguage(int language)
{
    InitializeClassLanguage();
    CLanguage::Instance()->SetLanguage(language);
}

class TTestLink : public CChannel {
public:
    enum TKind { Serial, RS485, Network };

    explicit TTestLink(TKind kind = Serial, int slaveAddress = 1)
        : Kind(kind)
        , SlaveAddress(slaveAddress)
    {
        InitializeClassLanguage();
        DeviceName = LanguageText(176);
    }

    bool ReadSettings(int) override { return true; }
    bool Open(int) override { return true; }
    void Close(int, int) override { }
    void StartIdentification(int) override { }
    int GetSlaveAddress() override { return SlaveAddress; }
    void StartPolling(int) override { }
    double GetUpperLimit(int channel) override { return WindowUpperLimit(channel); }
    double GetLowerLimit(int channel) override { return WindowLowerLimit(channel); }
    void AddPollRequest(char, const AnsiString&, int, int) override { }
    void ShowValueGroup(char group, int channel, int plotted, bool inLegend) override
    {
        ApplyValueGroup(group, channel, plotted, inLegend);
    }
    AnsiString GetDeviceName() override { return DeviceName; }
    AnsiString GetSerialNumber() override { return SerialText; }
    void ParseAnswer(TThread*, const AnsiString& answer, int channel) override
    {
        switch (Kind) {
        case Serial: ParseSerialAnswer(answer, channel, 0, SerialInterfaceText("COM1")); break;
        case RS485:
            ParseSerialAnswer(answer, channel, SlaveAddress, RS485InterfaceText("COM1", SlaveAddress));
            break;
        case Network: ParseNetworkAnswer(answer, channel, "192.168.0.7"); break;
        }
    }
    void ConnectionResult(int channel, bool success) override { WindowConnectionResult(channel, success); }
    void MarkCommandPending(int) override { }
    bool SetCommandFrames(const AnsiString&, int, const AnsiString&, int, int, int) override { return false; }
    int ProbeCommand(char, int, const char*, int, int, TfrmIdentification*, AnsiString*) override
    {
        return 1;
    }
    int ProbeSubCommand(const char*, int, const char*, int, int, TfrmIdentification*, AnsiString*) override
    {
        return 1;
    }

    // Reached otherwise only through the links' own operations.
    using CChannel::WindowControls;
    using CChannel::WindowSetUpdateTimer;
    using CChannel::WindowSocket;

    TKind Kind;
    int SlaveAddress;
};

// A channel window as a link sees it: it notes every call, keeps what the link wrote into it (the
// event log, the connection lines and the information view, the chart title, the limits, the serial
// number, the series titles, the plotted and legend state of each value series, the connection
// results, the update timer) and answers the reads from its fields, as the channel window does.
class TFakeView final : public TChannelView {
public:
    void LogLine(const AnsiString& line) override
    {
        Note("LogLine " + line);
        SerialData.push_back(line);
    }
    void SetLimits(double lower, double upper) override
    {
        Note("SetLimits " + AnsiString(lower) + " " + AnsiString(upper));
        LowerLimit = lower;
        UpperLimit = upper;
    }
    double GetLowerLimit() const override { return LowerLimit; }
    double GetUpperLimit() const override { return UpperLimit; }
    void SetSerialNumber(int number) override
    {
        Note("SetSerialNumber " + AnsiString(number));
        SerialNumber = number;
        SerialNumberKnown = true;
    }
    void SetSeriesTitles(const AnsiString& deviceName, int channel) override
    {
        Note("SetSeriesTitles " + deviceName + " " + AnsiString(channel));
        SeriesTitles = deviceName;
    }
    void ShowConnection(const AnsiString& line) override
    {
        Note("ShowConnection " + line);
        Connections.push_back(line);
        ChartTitle = line;
        Info.push_back(CChannel::LanguageText(177)); // "Device name / interface:"
        Info.push_back(line);
    }
    void ShowSeries(int series, int plotted, bool inLegend) override
    {
        Note(
            "ShowSeries " + AnsiString(series) + " " + AnsiString(plotted) + " " + AnsiString(int(inLegend)));
        if (series < 0 || series >= ValueSeriesCount)
            return;
        SeriesTag[series] = plotted;
        SeriesInLegend[series] = inLegend;
    }
    void OnConnectionResult(int channel, bool ok) override
    {
        Note("OnConnectionResult " + AnsiString(channel) + " " + AnsiString(int(ok)));
        ++ConnectionResults;
        ConnectionSucceeded = ok;
    }
    TConnectionControls ConnectionControls() const override { return Controls; }
    TZSocket* GetSocket() const override { return Socket; }
    void SetUpdateTimer(int channel, int interval) override
    {
        Note("SetUpdateTimer " + AnsiString(channel) + " " + AnsiString(interval));
        TimerTag = channel;
        UpdateInterval = interval;
    }
    bool IsRecording() const override { return Recording; }

    std::vector<std::string> Calls;
    std::vector<AnsiString> SerialData; // memSerialData
    std::vector<AnsiString> Connections; // memConnections
    std::vector<AnsiString> Info; // memInfo
    AnsiString ChartTitle;
    double LowerLimit = 0.0;
    double UpperLimit = 0.0;
    int SerialNumber = 0;
    bool SerialNumberKnown = false;
    AnsiString SeriesTitles; // the device name last given to SetSeriesTitles
    int SeriesTag[ValueSeriesCount] = {};
    bool SeriesInLegend[ValueSeriesCount] = {};
    int ConnectionResults = 0; // calls of OnConnectionResult
    bool ConnectionSucceeded = false;
    // What the links read of the window and set in it when they open.
    TConnectionControls Controls;
    TZSocket* Socket = nullptr; // ZTCPSocket
    int TimerTag = 0; // tmrDataUpdate's Tag
    int UpdateInterval = 0;
    bool Recording = false;

private:
    void Note(const AnsiString& call) { Calls.push_back(call.str()); }
};

// Puts a view into ChannelViews for the time of a test or a block of it, and puts back what was there
// before, so that no test leaves a view behind.
class TViewSlot {
public:
    TViewSlot(int channel, TChannelView* view)
        : channel_(channel)
        , previous_(ChannelViews[channel])
    {
        ChannelViews[channel] = view;
    }
    ~TViewSlot() { ChannelViews[channel_] = previous_; }
    TViewSlot(const TViewSlot&) = delete;
    TViewSlot& operator=(const TViewSlot&) = delete;

private:
    int channel_;
    TChannelView* previous_;
};

// An answer as the device sends it: the body, its checksum and a terminator (the transaction has
// already turned the carriage return into a blank).
inline AnsiString TvrAnswer(const AnsiString& body, char terminator = ' ')
{
    return body + TvrChecksum(body, body.Length()) + terminator;
}

// Puts a link into ChannelLinks for the time of a test.
class TLinkSlot {
public:
    TLinkSlot(int channel, CChannel* link)
        : channel_(channel)
    {
        ChannelLinks[channel] = link;
    }
    ~TLinkSlot() { ChannelLinks[channel_] = nullptr; }

private:
    int channel_;
};

#include "platform/forms/Forms.h"
#include "platform/forms/ModalHook.h"
#include "platform/system/Threads.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The toolkit's application object, which delivers socket and timer notifications.
inline void EnsureApplication()
{
    if (!Application)
        InitializeForms();
}

// Serves the event loop until pred holds or timeoutMs pass; returns pred().
inline bool PumpUntil(const std::function<bool()>& pred, unsigned timeoutMs = 3000)
{
    const std::uint32_t start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start > timeoutMs)
            return pred();
        Application->ProcessMessages();
        Sleep(2);
    }
    return true;
}

// Milliseconds since start on the steady clock.
inline std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Serves the user-interface thread (hand-offs and toolkit events) until pred holds or timeoutMs
// passes; returns how long each round held the thread. Only the rounds count, not the idle waits
// between them.
inline std::vector<std::chrono::milliseconds> RoundsUntil(
    const std::function<bool()>& pred, int timeoutMs, bool* reached = nullptr)
{
    std::vector<std::chrono::milliseconds> rounds;
    const auto start = std::chrono::steady_clock::now();
    bool done = pred();
    while (!done && Since(start) < std::chrono::milliseconds(timeoutMs)) {
        const auto round = std::chrono::steady_clock::now();
        Application->ProcessMessages();
        rounds.push_back(Since(round));
        Sleep(1);
        done = pred();
    }
    if (reached)
        *reached = done;
    return rounds;
}

// The n-th longest of the rounds (1: the longest); zero when there are fewer.
inline std::chrono::milliseconds NthLongestRound(std::vector<std::chrono::milliseconds> rounds, std::size_t n)
{
    if (n == 0 || rounds.size() < n)
        return std::chrono::milliseconds {0};
    std::nth_element(
        rounds.begin(), rounds.begin() + static_cast<std::ptrdiff_t>(n - 1), rounds.end(), std::greater<>());
    return rounds[n - 1];
}

// As RoundsUntil; returns the longest time one round held the thread.
inline std::chrono::milliseconds LongestStallUntil(
    const std::function<bool()>& pred, int timeoutMs, bool* reached = nullptr)
{
    return NthLongestRound(RoundsUntil(pred, timeoutMs, reached), 1);
}

// Answers every message box with OK and keeps what it was asked; anything else fails the test.
class TMessageBoxRecorder : public TModalHandler {
public:
    TMessageBoxRecorder()
        : previous_(SetModalHandler(this))
    {
    }
    ~TMessageBoxRecorder() override { SetModalHandler(previous_); }

    TModalAnswer Answer(const TModalRequest& request) override
    {
        Requests.push_back(request);
        TModalAnswer answer;
        answer.Result = IDOK;
        return answer;
    }

    std::vector<TModalRequest> Requests;

private:
    TModalHandler* previous_;
};
