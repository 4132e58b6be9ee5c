// Stand-alone TVR device: lets a person try the program without hardware, and lets a long run see
// how the program copes with a device that misbehaves.
//
//   kelvanor_simulator [COMn] [--address N] [--name TEXT] [--delay MS] [--tcp-port N] [--time-values]
//                      [--hold] [--pieces[=MS] N] [--unanswered CMD ...] [FAULT ...]
//
// It links COMn (default COM1) to its pseudo-terminal under $XDG_CONFIG_HOME/kelvanor/ports (default
// ~/.config/kelvanor/ports), serves TCP on 127.0.0.1 (default port 8101, the channel window's own
// default; the window takes four digits), prints both and answers until Ctrl+C.
//
// Faults run one after another in the order given, each for SECONDS (0: until the end), the first
// at once; "--at T" starts the next one T seconds after the simulator started instead:
//   --silent S          answers nothing
//   --late[=MS] S       answers MS (default 3000) milliseconds late
//   --garbage S         answers with bytes that are no answer
//   --wrong-checksum S  answers with a checksum off by one
//   --non-hex S         answers whose value fields are no hexadecimal digits (checksum right)
//   --reset S           resets every TCP connection on its next request
//   --gone S            the device is gone: pseudo-terminal and TCP port closed; it comes back
//                       on a new pseudo-terminal linked under the same COMn, on the same port
// Each change is printed with the local date and time, so that a run can be checked against it.
//
// --time-values makes the values tell their age: each group carries the time of its answer, counted
// from the moment printed at the start ("Time values count from <Unix time>"), so that a recorded
// row shows how old its values were:
//   G   internal temperature = seconds modulo 300 (hundredths), external temperature = whole
//       minutes modulo 300
//   S1  T0, S2  current I, S3  TU = seconds modulo 300 (hundredths)
//   C   first analogue output, P  speed = whole seconds modulo 30000
// The time is taken when the request comes in, so a late answer is as old as its delay.
// --hold lets the fault schedule wait for SIGUSR1: the "--at" times count from that signal (a long
// run can set up its recordings first and let the faults begin with the recording).
// --unanswered CMD never answers the request CMD (F: a device that reports no serial number, so the
// program asks the user for it); it may be given for several requests.
// --pieces[=MS] N sends every answer in N pieces, MS (default 20) milliseconds apart, as a device or
// a network may hand an answer over in parts.

#include "tests/support/DeviceSimulator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

enum class Fault { Silent, Late, Garbage, WrongChecksum, NonHex, Reset, Gone };

struct Phase {
    Fault fault;
    int lateMs = 3000;
    double start = 0; // seconds after the start
    double length = 0; // 0: until the end
};

struct Change {
    double at;
    const Phase* phase;
    bool begins;
};

const char* FaultName(Fault f)
{
    switch (f) {
    case Fault::Silent: return "silent";
    case Fault::Late: return "late answers";
    case Fault::Garbage: return "garbage";
    case Fault::WrongChecksum: return "wrong checksums";
    case Fault::NonHex: return "non-hexadecimal fields";
    case Fault::Reset: return "TCP resets";
    case Fault::Gone: return "gone";
    }
    return "";
}

// Hundredths of a second of the wall clock; the recordings' rows carry wall-clock times.
long long WallHundredths()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 100 + t.tv_nsec / 10000000;
}

// Writes the time since origin (hundredths of a second) into one field of every group.
void SetTimeValues(DeviceState& state, long long origin)
{
    const long long h = std::max(0LL, WallHundredths() - origin);
    const double seconds = static_cast<double>(h % 30000) / 100.0;
    const double whole = static_cast<double>((h / 100) % 30000);
    state.TIntern = seconds;
    state.TExtern = static_cast<double>((h / 6000) % 300);
    state.T0 = seconds;
    state.I = seconds;
    state.TU = seconds;
    state.AIF_Out = whole;
    state.Drehzahl = whole;
}

double Seconds(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Monotonic()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Seconds(t);
}

// "yyyy-mm-dd hh:mm:ss" of the local wall clock, the clock of the program's recordings.
std::string TimeOfDay()
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

void Say(const std::string& text)
{
    std::printf("%s %s\n", TimeOfDay().c_str(), text.c_str());
    std::fflush(stdout);
}

void Usage(const char* program)
{
    std::fprintf(stderr,
        "usage: %s [COMn] [--address N] [--name TEXT] [--delay MS] [--tcp-port N] [--time-values]\n"
        "       [--hold] [--pieces[=MS] N] [--unanswered CMD ...] [FAULT ...]\n"
        "FAULT: [--at SECONDS] --silent S | --late[=MS] S | --garbage S | --wrong-checksum S\n"
        "       | --non-hex S | --reset S | --gone S      (S seconds, 0: until the end)\n",
        program);
}

// Switches one fault on or off in the device's knobs; baseDelayMs is the delay of --delay.
void SetFault(DeviceKnobs& knobs, const Phase& phase, bool on, int baseDelayMs)
{
    switch (phase.fault) {
    case Fault::Silent: knobs.Silent = on; break;
    case Fault::Late: knobs.DelayMs = on ? phase.lateMs : baseDelayMs; break;
    case Fault::Garbage: knobs.Garbage = on; break;
    case Fault::WrongChecksum: knobs.WrongChecksum = on; break;
    case Fault::NonHex: knobs.NonHex = on; break;
    case Fault::Reset: knobs.Reset = on; break;
    case Fault::Gone: break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    int com = 1;
    DeviceKnobs knobs;
    knobs.TcpPort = 8101;
    DeviceState state;
    std::vector<Phase> phases;
    double nextStart = 0;
    bool endless = false;
    bool timeValues = false;
    bool hold = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        auto fault = [&](Fault f, int lateMs) {
            const std::string text = next();
            char* end = nullptr;
            const double length = std::strtod(text.c_str(), &end);
            if (text.empty() || *end || length < 0 || endless)
                return false;
            Phase p;
            p.fault = f;
            p.lateMs = lateMs;
            p.start = nextStart;
            p.length = length;
            phases.push_back(p);
            endless = length == 0;
            nextStart = p.start + length;
            return true;
        };
        bool ok = true;
        if ((a.rfind("COM", 0) == 0 || a.rfind("com", 0) == 0) && a.size() > 3) {
            com = std::atoi(a.c_str() + 3);
        } else if (a == "--address") {
            knobs.Address = std::atoi(next().c_str());
        } else if (a == "--name") {
            state.Name = next();
        } else if (a == "--delay") {
            knobs.DelayMs = std::atoi(next().c_str());
        } else if (a == "--tcp-port") {
            const int port = std::atoi(next().c_str());
            if (port < 1 || port > 65535) {
                std::fprintf(stderr, "the TCP port must lie within 1..65535\n");
                return 2;
            }
            knobs.TcpPort = static_cast<std::uint16_t>(port);
        } else if (a == "--time-values") {
            timeValues = true;
        } else if (a == "--hold") {
            hold = true;
        } else if (a == "--pieces" || a.rfind("--pieces=", 0) == 0) {
            knobs.PieceGapMs = a.size() > 9 ? std::atoi(a.c_str() + 9) : 20;
            knobs.Pieces = std::atoi(next().c_str());
            ok = knobs.Pieces > 0 && knobs.PieceGapMs >= 0;
        } else if (a == "--unanswered") {
            const std::string command = next();
            ok = !command.empty();
            knobs.Missing.insert(command);
        } else if (a == "--at") {
            const std::string text = next();
            char* end = nullptr;
            nextStart = std::strtod(text.c_str(), &end);
            ok = !text.empty() && !*end && nextStart >= 0;
            endless = false;
        } else if (a == "--silent") {
            ok = fault(Fault::Silent, 0);
        } else if (a == "--late" || a.rfind("--late=", 0) == 0) {
            const int ms = a.size() > 7 ? std::atoi(a.c_str() + 7) : 3000;
            ok = ms > 0 && fault(Fault::Late, ms);
        } else if (a == "--garbage") {
            ok = fault(Fault::Garbage, 0);
        } else if (a == "--wrong-checksum") {
            ok = fault(Fault::WrongChecksum, 0);
        } else if (a == "--non-hex") {
            ok = fault(Fault::NonHex, 0);
        } else if (a == "--reset") {
            ok = fault(Fault::Reset, 0);
        } else if (a == "--gone") {
            ok = fault(Fault::Gone, 0);
        } else {
            ok = false;
        }
        if (!ok) {
            Usage(argv[0]);
            return 2;
        }
    }
    if (com < 1 || knobs.Address < 1 || knobs.Address > 99) {
        std::fprintf(stderr, "port number and address must be positive (address up to 99)\n");
        return 2;
    }

    // The changes of the fault schedule in time order; at equal times an end comes before a start.
    std::vector<Change> changes;
    for (const Phase& p : phases) {
        changes.push_back({p.start, &p, true});
        if (p.length > 0)
            changes.push_back({p.start + p.length, &p, false});
    }
    std::stable_sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) {
        return x.at < y.at || (x.at == y.at && !x.begins && y.begins);
    });

    // Ctrl+C and termination requests are taken synchronously below, not by a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (hold)
        sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const long long origin = WallHundredths();
    if (timeValues)
        SetTimeValues(state, origin);

    DeviceSimulator simulator;
    simulator.SetState(state);
    simulator.SetKnobs(knobs);
    if (!simulator.Start()) {
        std::fprintf(stderr, "cannot start the simulator: %s\n", simulator.Error().c_str());
        return 1;
    }
    std::string link = simulator.LinkAsPort(com);
    if (link.empty()) {
        std::fprintf(stderr, "cannot link COM%d to %s\n", com, simulator.SerialPath().c_str());
        return 1;
    }
    std::printf("Device \"%s\", slave address %d\n", state.Name.c_str(), knobs.Address);
    std::printf("RS232/RS485: COM%d (%s -> %s)\n", com, link.c_str(), simulator.SerialPath().c_str());
    std::printf("TCP/IP:      127.0.0.1 port %u\n", static_cast<unsigned>(simulator.TcpPort()));
    if (timeValues)
        std::printf("Time values count from %lld.%02lld (Unix time)\n", origin / 100, origin % 100);
    if (hold)
        std::printf("The faults wait for SIGUSR1.\n");
    std::printf("Press Ctrl+C to stop.\n");
    std::fflush(stdout);

    // Time values are renewed this often; the fields count hundredths.
    constexpr double TimeValueStep = 0.01;
    double begin = Monotonic();
    bool held = hold;
    std::size_t done = 0;
    bool gone = false;
    for (;;) {
        double left = -1;
        if (!held && done < changes.size())
            left = std::max(0.0, changes[done].at - (Monotonic() - begin));
        if (timeValues && (left < 0 || left > TimeValueStep))
            left = TimeValueStep;
        timespec wait {};
        if (left >= 0) {
            wait.tv_sec = static_cast<time_t>(left);
            wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
        }
        const int signal
            = left >= 0 ? sigtimedwait(&stopSignals, nullptr, &wait) : sigwaitinfo(&stopSignals, nullptr);
        if (timeValues) {
            DeviceState s = simulator.State();
            SetTimeValues(s, origin);
            simulator.SetState(s);
        }
        if (signal == SIGUSR1) {
            if (held) {
                held = false;
                begin = Monotonic();
                Say("faults start");
            }
            continue;
        }
        if (signal > 0)
            break;
        if (signal < 0 && errno == EINTR)
            continue;
        if (held || done >= changes.size() || Monotonic() - begin < changes[done].at)
            continue;
        const Change& change = changes[done++];
        const Phase& phase = *change.phase;
        if (phase.fault == Fault::Gone) {
            if (change.begins && !gone) {
                simulator.Stop();
                gone = true;
                Say("gone");
            } else if (!change.begins && gone) {
                if (!simulator.Start() || simulator.LinkAsPort(com).empty()) {
                    std::fprintf(stderr, "cannot come back: %s\n", simulator.Error().c_str());
                    return 1;
                }
                gone = false;
                Say("back on " + simulator.SerialPath());
            }
            continue;
        }
        DeviceKnobs k = simulator.Knobs();
        SetFault(k, phase, change.begins, knobs.DelayMs);
        simulator.SetKnobs(k);
        Say(std::string(change.begins ? "begin " : "end ") + FaultName(phase.fault));
    }
    simulator.Stop();
    std::printf("Stopped; COM%d link removed.\n", com);
    return 0;
}
