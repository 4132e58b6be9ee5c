#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A temperature-control device speaking the TVR protocol, for tests and for trying the program
// without hardware. It answers over a pseudo-terminal (the program's side can be linked as "COMn")
// and over TCP on 127.0.0.1 at an ephemeral port, on its own thread.

// What the device reports. Temperatures in degrees, the others in the units the program shows.
struct DeviceState {
    std::string Name = "KV SIM 200";
    std::uint32_t SerialNumber = 4711;
    double Setpoint = 30.0;
    double TIntern = 25.5;
    double TExtern = 24.25;
    double LowerLimit = -40.0;
    double UpperLimit = 200.0;
    // S1
    double T0 = 20.0;
    double TC = 21.0;
    double T1 = 22.0;
    // S2
    int V = 3; // 0..255
    int HT = 80; // 0..255
    int Heizung = 45; // 0..255
    int F = 20; // -100..155
    double I = 1.5;
    double AIF = 12.5;
    // S3
    double TU = 23.0;
    double TX0 = 19.5;
    double TX1 = 18.5;
    // C
    double AIF_Out = 100;
    double AIF_Out2 = 200;
    double AIF_Out3 = 300;
    int Poko = 100; // multiples of 100
    int ECS = 0;
    // P
    double Drehzahl = 1500;
    double Druck = 250;
};

// How the device misbehaves.
struct DeviceKnobs {
    int Address = 1; // its own slave address
    bool AnswerAnyAddress = false; // true: answer requests for any slave address
    int AnswerAddress = 0; // address written into answers; 0: its own
    std::set<std::string> Missing; // commands not answered: "G", "V", "F", "L", "S1", "S2", "S3", "C", "P"
    bool Silent = false; // answers nothing
    bool Garbage = false; // answers with bytes that do not start with "["
    bool WrongChecksum = false; // answers with a checksum off by one
    bool NonHex = false; // answers whose value fields hold no hexadecimal digits, with a right checksum
    bool Reset = false; // TCP: a request resets its connection instead of being answered
    int DelayMs = 0; // answers this long after the request, without holding up later requests
    // Sends each answer in this many pieces (0 or 1: whole), PieceGapMs apart, the first when the
    // answer is due: a device or a network that hands an answer over in parts.
    int Pieces = 0;
    int PieceGapMs = 20;
    // Answers each request only once a request for another command has come, in the middle of
    // that one: a device that runs behind its link, whatever the time between requests.
    bool Behind = false;
    std::map<std::string, int> DropNext; // the next n requests of a command stay unanswered
    std::uint16_t TcpPort = 0; // the TCP port to serve on; 0: any free port
};

class DeviceSimulator {
public:
    DeviceSimulator();
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // Opens the pseudo-terminal and the TCP listener and starts answering. False (with a reason in
    // Error()) when either cannot be set up.
    bool Start(bool serial = true, bool tcp = true);
    void Stop();
    const std::string& Error() const { return error_; }

    // The device path of the program's side of the pseudo-terminal (e.g. /dev/pts/7).
    std::string SerialPath() const { return slavePath_; }
    std::uint16_t TcpPort() const { return tcpPort_; }
    // Makes "COMn" resolve to the pseudo-terminal: a link in $XDG_CONFIG_HOME/kelvanor/ports
    // (default ~/.config/...), created with its folders; Stop() removes it. Returns the link path,
    // empty on failure.
    std::string LinkAsPort(int n);

    void SetState(const DeviceState& state);
    DeviceState State() const;
    void SetKnobs(const DeviceKnobs& knobs);
    DeviceKnobs Knobs() const;

    // Every well-formed request received (without checksum and carriage return), oldest first.
    std::vector<std::string> Requests() const;
    int RequestCount(const std::string& command) const;
    void ClearRequests();

    // The exact answer the device gives to a command ("G", "S2", ...) with its own address; empty
    // for an unknown command.
    static std::string Answer(const DeviceState& state, const std::string& command, int address);
    // A complete request frame: "[M" + two-digit address + text + checksum + carriage return.
    static std::string RequestFrame(int address, const std::string& text);
    // Two upper-case hex digits of the byte sum of s, modulo 256.
    static std::string Checksum(const std::string& s);

private:
    struct Connection;
    void Run();
    void Consume(Connection& c, const char* data, std::size_t n);
    // Queues an answer to be sent at the time given, in pieces when the knobs say so.
    static void Queue(Connection& c, std::chrono::steady_clock::time_point at, const std::string& answer,
        const DeviceKnobs& knobs);
    // Writes the answers whose time has come; the milliseconds until the next one is due, -1 for none.
    int SendDue(Connection& c);
    // The answer to one request; reset is set when the connection is to be reset instead, command
    // to the request's command when the device takes the request.
    std::string Respond(const std::string& request, bool& reset, std::string& command);
    bool WaitStop(int ms);

    mutable std::mutex mutex_;
    DeviceState state_;
    DeviceKnobs knobs_;
    std::vector<std::string> requests_;
    std::string error_;
    std::string slavePath_;
    std::string linkPath_;
    std::uint16_t tcpPort_ = 0;
    int master_ = -1;
    int slaveHold_ = -1;
    int listener_ = -1;
    int stopEvent_ = -1;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::thread thread_;
};

// Points $XDG_CONFIG_HOME at a fresh temporary folder for the lifetime of the object, so that
// port links made by a test never touch the user's configuration.
class SimulatorConfigHome {
public:
    SimulatorConfigHome();
    ~SimulatorConfigHome();
    SimulatorConfigHome(const SimulatorConfigHome&) = delete;
    SimulatorConfigHome& operator=(const SimulatorConfigHome&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
    bool hadPrevious_ = false;
};
