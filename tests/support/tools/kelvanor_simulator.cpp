// Stand-alone TVR device: lets a person try the program without hardware.
//
//   kelvanor_simulator [COMn] [--address N] [--name TEXT] [--delay MS] [--tcp-port N]
//
// It links COMn (default COM1) to its pseudo-terminal under $XDG_CONFIG_HOME/kelvanor/ports (default
// ~/.config/kelvanor/ports), serves TCP on 127.0.0.1 (default port 8101, the channel window's own
// default; the window takes four digits), prints both and answers until Ctrl+C.

#include "tests/support/DeviceSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    int com = 1;
    DeviceKnobs knobs;
    knobs.TcpPort = 8101;
    DeviceState state;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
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
        } else {
            std::fprintf(stderr, "usage: %s [COMn] [--address N] [--name TEXT] [--delay MS] [--tcp-port N]\n",
                argv[0]);
            return 2;
        }
    }
    if (com < 1 || knobs.Address < 1 || knobs.Address > 99) {
        std::fprintf(stderr, "port number and address must be positive (address up to 99)\n");
        return 2;
    }

    // Ctrl+C and termination requests are taken synchronously below, not by a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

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
    std::printf("Press Ctrl+C to stop.\n");
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.Stop();
    std::printf("Stopped; COM%d link removed.\n", com);
    return 0;
}
