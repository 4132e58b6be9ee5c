/*
 * Simulates a device that answers framed text requests over a pseudo-terminal and over a loopback
 * TCP listener, all served by one background thread. Start opens the endpoints and launches Run,
 * which polls the stop eventfd, the listener and every connection. Bytes read go to Consume, which
 * cuts lines at carriage returns, asks Respond for an answer and hands it to Queue; SendDue then
 * writes whatever has come due. State, knobs and the request log are shared with the test thread
 * under mutex_, while connections_ is touched only by the thread between Start and Stop, which
 * joins it before closing anything. SimulatorConfigHome points XDG_CONFIG_HOME at a temporary
 * folder, so LinkAsPort writes its links there.
 */
#include "tests/support/DeviceSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Writes the low 4*digits bits of value as upper-case hex, filling from the right and dropping
// higher bits, e.g. Hex(0x1AB, 2) gives "AB".
std::string Hex(unsigned value, int digits)
{
    static const char* d = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = d[value & 0xF];
        value >>= 4;
    }
    return s;
}

// A 16-bit field counting hundredths, two's complement for negative values.
std::string Hundredths(double value)
{
    // Rounds to hundredths and keeps the low 16 bits: -1.5 becomes -150, which masks to 0xFF6A,
    // "FF6A".
    long raw = std::lround(value * 100.0);
    return Hex(static_cast<unsigned>(raw) & 0xFFFFu, 4);
}

// A field whose decoded hundredths are multiplied by factor on the program's side.
std::string Scaled(double value, double factor, int digits)
{
    // Dividing by factor before rounding lets the program's multiply restore the value: AIF_Out
    // 100 with factor 100 gives raw 100, "0064"; Poko 100 with factor 10000 gives raw 1, the
    // single digit "1".
    long raw = std::lround(value * 100.0 / factor);
    // Eight digits are handled apart because shifting a 32-bit 1u by 32 is undefined.
    unsigned mask = digits >= 8 ? 0xFFFFFFFFu : ((1u << (4 * digits)) - 1u);
    return Hex(static_cast<unsigned>(raw) & mask, digits);
}

std::string TwoDigits(int n)
{
    char buffer[16];
    // The modulo keeps a non-negative n to two digits.
    std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
    return buffer;
}

// Creates each prefix that ends before a slash and then the whole path, mode 0700, counting an
// existing folder as success; starting the search at pos + 1 keeps a leading slash from giving an
// empty first prefix.
bool MakeDirectories(const std::string& path)
{
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string ConfigHome()
{
    // A relative XDG_CONFIG_HOME is ignored; the fallback is $HOME/.config, or /tmp/.config when
    // HOME is unset or empty.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.config";
}

void MakeRaw(int fd)
{
    termios t;
    if (tcgetattr(fd, &t) == 0) {
        // Raw mode turns off echo and line editing; CLOCAL ignores modem status lines and CREAD
        // enables receiving. A descriptor that is not a terminal is left as it is.
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        tcsetattr(fd, TCSANOW, &t);
    }
}

} // namespace

// One peer: the pseudo-terminal master or one accepted TCP socket. pending collects bytes up to a
// carriage return, and reset marks a TCP connection for Run to drop hard.
struct DeviceSimulator::Connection {
    // -1 means closed; Run erases such connections on its next sweep.
    int fd = -1;
    bool serial = false;
    std::string pending;
    // Answers waiting for their time, oldest first.
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> out;
    // Answers held back by a device running behind, with their commands, oldest first.
    std::deque<std::pair<std::string, std::string>> behind;
    bool reset = false;
};

DeviceSimulator::DeviceSimulator() = default;

DeviceSimulator::~DeviceSimulator()
{
    // Stopping here joins the thread, so it never runs on a destroyed object.
    Stop();
}

std::string DeviceSimulator::Checksum(const std::string& s)
{
    // Example: "AB" sums 65 + 66 = 131, which gives "83".
    unsigned sum = 0;
    for (unsigned char c : s)
        sum += c;
    return Hex(sum & 0xFF, 2);
}

std::string DeviceSimulator::RequestFrame(int address, const std::string& text)
{
    // RequestFrame(1, "G") gives "[M01G" with checksum 336 & 0xFF = 0x50, so "[M01G50\r".
    std::string s = "[M" + TwoDigits(address) + text;
    return s + Checksum(s) + "\r";
}

// Builds the data for the command, then frames it as "[S", address, first letter, a two-hex-digit
// length, data, checksum and CR. The length counts the head, its own two digits and the data: for
// G the head "[S01G" is 5, data 14, so 21, "15".
std::string DeviceSimulator::Answer(const DeviceState& st, const std::string& command, int address)
{
    std::string data;
    // Only the first letter goes into the head, so S1, S2 and S3 answers all carry "S" and tell
    // themselves apart by the group digit that starts their data.
    std::string letter = command.substr(0, 1);
    if (command == "G") {
        data = "00" + Hundredths(st.Setpoint) + Hundredths(st.TIntern) + Hundredths(st.TExtern);
    } else if (command == "V") {
        data = st.Name.substr(0, 40);
        // The name is cut or padded with spaces to exactly 40 characters.
        data.resize(40, ' ');
    } else if (command == "F") {
        data = Hex(st.SerialNumber, 8) + std::string(20, '0');
    } else if (command == "L") {
        data = Hundredths(st.LowerLimit) + Hundredths(st.UpperLimit) + std::string(8, '0');
    } else if (command == "S1") {
        data = "1" + Hundredths(st.T0) + Hundredths(st.TC) + Hundredths(st.T1) + std::string(8, '0');
    } else if (command == "S2") {
        // Each byte field keeps only its low 8 bits; F is shifted by 100 so that -100..155 fits a
        // byte: F = 20 sends 120, "78".
        data = "2" + Hex(static_cast<unsigned>(st.V) & 0xFF, 2) + Hex(static_cast<unsigned>(st.HT) & 0xFF, 2)
            + Hex(static_cast<unsigned>(st.Heizung) & 0xFF, 2)
            + Hex(static_cast<unsigned>(st.F + 100) & 0xFF, 2) + Hundredths(st.I) + "0000"
            + Scaled(st.AIF, 10, 4);
    } else if (command == "S3") {
        data = "3" + Hundredths(st.TU) + Hundredths(st.TX1) + Hundredths(st.TX0) + std::string(8, '0');
    } else if (command == "C") {
        data = "0000" + Scaled(st.AIF_Out, 100, 4) + Scaled(st.AIF_Out2, 100, 4) + Scaled(st.AIF_Out3, 100, 4)
            + Scaled(st.Poko, 10000, 1) + Scaled(st.ECS, 10000, 1);
    } else if (command == "P") {
        data = "0" + Scaled(st.Drehzahl, 100, 4) + Scaled(st.Druck, 100, 4);
    } else {
        // An unknown command gets no answer at all, not an error frame.
        return std::string();
    }
    std::string head = "[S" + TwoDigits(address) + letter;
    std::string body = head + Hex(static_cast<unsigned>(head.size() + 2 + data.size()), 2) + data;
    return body + Checksum(body) + "\r";
}

bool DeviceSimulator::Start(bool serial, bool tcp)
{
    // Stopping first lets Start be called again on a running simulator; every failure below calls
    // Stop so whatever was opened is closed again.
    Stop();
    error_.clear();
    // Stop writes to this eventfd to wake Run's poll, so it must exist before the thread starts.
    stopEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) {
        error_ = "eventfd failed";
        return false;
    }
    if (serial) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0
            || ptsname_r(master_, name, sizeof name) != 0) {
            error_ = std::string("pseudo-terminal: ") + std::strerror(errno);
            Stop();
            return false;
        }
        slavePath_ = name;
        // Holding the other side open keeps the terminal alive between the program's opens, and raw
        // mode keeps the line discipline from echoing the answers back to the device.
        slaveHold_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (slaveHold_ < 0) {
            error_ = std::string("pseudo-terminal side: ") + std::strerror(errno);
            Stop();
            return false;
        }
        MakeRaw(slaveHold_);
        MakeRaw(master_);
        // Non-blocking, so Run's reads never stall the thread; SendDue waits with poll when a
        // write would block.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // The master doubles as a connection, but Stop closes it through master_, which is why its
        // connection loop skips it.
        auto c = std::make_unique<Connection>();
        c->fd = master_;
        c->serial = true;
        connections_.push_back(std::move(c));
    }
    if (tcp) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // A device that comes back serves its old port again at once.
        const int one = 1;
        if (listener_ >= 0)
            setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose; getsockname below reads the port actually bound into
        // tcpPort_.
        sa.sin_port = htons(knobs_.TcpPort);
        socklen_t len = sizeof sa;
        // Testing listener_ here sends a socket failure through the same errno message.
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0
            || listen(listener_, 8) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
            error_ = std::string("TCP listener: ") + std::strerror(errno);
            Stop();
            return false;
        }
        tcpPort_ = ntohs(sa.sin_port);
    }
    // The thread starts last because Run reads listener_ and connections_ without a lock.
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Can be called repeatedly and before any Start: each descriptor is closed only when non-negative
// and then set to -1.
void DeviceSimulator::Stop()
{
    if (thread_.joinable()) {
        // Writing 1 makes the eventfd readable, so Run's poll returns and the thread exits; the
        // join waits for that before any descriptor it polls is closed.
        std::uint64_t one = 1;
        [[maybe_unused]] auto r = write(stopEvent_, &one, sizeof one);
        thread_.join();
    }
    for (auto& c : connections_) {
        // master_ is skipped here because the loop below closes it; closing it twice could hit a
        // descriptor number reused in between.
        if (c->fd >= 0 && c->fd != master_)
            close(c->fd);
    }
    connections_.clear();
    for (int* fd : {&master_, &slaveHold_, &listener_, &stopEvent_}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    // The link would otherwise point at a terminal that no longer exists.
    if (!linkPath_.empty()) {
        unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    slavePath_.clear();
    tcpPort_ = 0;
}

// Needs a serial side from Start. An existing file at the link path is replaced, and an earlier
// link of another name is removed, so only the latest link remains; n = 3 gives <config
// home>/kelvanor/ports/COM3.
std::string DeviceSimulator::LinkAsPort(int n)
{
    if (slavePath_.empty())
        return std::string();
    std::string dir = ConfigHome() + "/kelvanor/ports";
    if (!MakeDirectories(dir))
        return std::string();
    std::string link = dir + "/COM" + std::to_string(n);
    unlink(link.c_str());
    if (symlink(slavePath_.c_str(), link.c_str()) != 0)
        return std::string();
    if (!linkPath_.empty() && linkPath_ != link)
        unlink(linkPath_.c_str());
    linkPath_ = link;
    return link;
}

void DeviceSimulator::SetState(const DeviceState& state)
{
    // Copies under mutex_ so the answering thread never reads a half-written state; the next
    // request answered uses it.
    std::lock_guard lock(mutex_);
    state_ = state;
}

DeviceState DeviceSimulator::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

void DeviceSimulator::SetKnobs(const DeviceKnobs& knobs)
{
    std::lock_guard lock(mutex_);
    knobs_ = knobs;
}

DeviceKnobs DeviceSimulator::Knobs() const
{
    std::lock_guard lock(mutex_);
    return knobs_;
}

std::vector<std::string> DeviceSimulator::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// Names each logged request as Respond does: the letter at index 4, plus the character at index 7
// for S, so "S1" and "S2" are counted apart.
int DeviceSimulator::RequestCount(const std::string& command) const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const std::string& r : requests_) {
        if (r.size() < 5)
            continue;
        std::string cmd = r.substr(4, 1);
        if (cmd == "S" && r.size() >= 8)
            cmd += r[7];
        if (cmd == command)
            ++n;
    }
    return n;
}

void DeviceSimulator::ClearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// True once Stop has written the eventfd; nothing ever reads it, so it stays readable, and 0 ms
// makes this a check without waiting.
bool DeviceSimulator::WaitStop(int ms)
{
    pollfd p {stopEvent_, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// The answer to one request line (without its carriage return); empty for none.
std::string DeviceSimulator::Respond(const std::string& line, bool& reset, std::string& command)
{
    // Whatever came before the last frame start is line noise.
    std::size_t start = line.rfind("[M");
    if (start == std::string::npos)
        return std::string();
    std::string frame = line.substr(start);
    // Shorter frames cannot hold the address, the command and the two checksum characters cut out
    // below.
    if (frame.size() < 9)
        return std::string();
    std::string body = frame.substr(0, frame.size() - 2);
    // A bad checksum drops the line before it is logged, so Requests() holds only well-formed
    // frames.
    if (Checksum(body) != frame.substr(frame.size() - 2))
        return std::string();
    std::lock_guard lock(mutex_);
    // Logged before the address check and the knobs, so requests to other addresses and ones left
    // unanswered are still counted.
    requests_.push_back(body);
    // atoi yields 0 for non-digits, so a garbled address matches only when Address is 0.
    int address = std::atoi(body.substr(2, 2).c_str());
    if (!knobs_.AnswerAnyAddress && address != knobs_.Address)
        return std::string();
    command = body.substr(4, 1);
    if (command == "S")
        command += body.size() > 7 ? body.substr(7, 1) : std::string();
    // Reset wins over Silent, Missing and DropNext; on the serial side Consume ignores the flag
    // and the request simply gets no answer.
    if (knobs_.Reset) {
        reset = true;
        return std::string();
    }
    if (knobs_.Silent || knobs_.Missing.count(command))
        return std::string();
    auto drop = knobs_.DropNext.find(command);
    // Counts down per command; an entry at zero stays in the map but drops nothing more.
    if (drop != knobs_.DropNext.end() && drop->second > 0) {
        --drop->second;
        return std::string();
    }
    // Checked before Answer, so garbage comes back even for unknown commands.
    if (knobs_.Garbage)
        return " ?garbage?\r";
    std::string answer
        = Answer(state_, command, knobs_.AnswerAddress > 0 ? knobs_.AnswerAddress : knobs_.Address);
    if (answer.empty())
        return answer;
    // V is left out because its data is plain text. Indices 0..6 are head and length and 7 is the
    // first data character, which stays; everything from 8 up to the checksum is spoilt.
    if (knobs_.NonHex && command != "V") {
        // Past the first data character (the group digit of S answers), every field is spoilt;
        // the checksum is made to match, so only the fields tell.
        const std::size_t end = answer.size() - 3;
        for (std::size_t i = 8; i < end; ++i)
            answer[i] = 'Z';
        answer.replace(end, 2, Checksum(answer.substr(0, end)));
    }
    // Applied after NonHex, so both can be combined; adding 1 modulo 256 turns "FF" into "00".
    if (knobs_.WrongChecksum) {
        std::size_t cs = answer.size() - 3;
        std::string wrong = Hex((std::stoul(answer.substr(cs, 2), nullptr, 16) + 1) & 0xFF, 2);
        answer.replace(cs, 2, wrong);
    }
    return answer;
}

// Bytes gather in pending until a carriage return, and each complete line is handled at once.
// Above 4096 characters without one, only the last 256 are kept, enough for Respond to find the
// last frame start.
void DeviceSimulator::Consume(Connection& c, const char* data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (data[i] != '\r') {
            c.pending += data[i];
            if (c.pending.size() > 4096)
                c.pending.erase(0, c.pending.size() - 256);
            continue;
        }
        bool reset = false;
        std::string command;
        std::string answer = Respond(c.pending, reset, command);
        c.pending.clear();
        // The rest of this read is dropped; Run closes the connection in its sweep after the
        // reads.
        if (reset && !c.serial) {
            c.reset = true;
            return;
        }
        // Copied once per line, since Respond has released the mutex; Queue works from this copy.
        const DeviceKnobs knobs = Knobs();
        const auto now = std::chrono::steady_clock::now();
        if (!knobs.Behind) {
            // Turning Behind off discards held answers without sending them.
            c.behind.clear();
        } else if (!command.empty()) {
            // What was held back for other commands comes now, while this request waits.
            for (auto it = c.behind.begin(); it != c.behind.end();) {
                if (it->first != command) {
                    Queue(c, now, it->second, knobs);
                    it = c.behind.erase(it);
                } else {
                    ++it;
                }
            }
            // A request that gets no answer still releases others but holds nothing back.
            if (!answer.empty())
                c.behind.emplace_back(command, std::move(answer));
            continue;
        }
        if (answer.empty())
            continue;
        // DelayMs only sets the send time; later requests on the line are read and answered
        // meanwhile.
        Queue(c, now + std::chrono::milliseconds(knobs.DelayMs), answer, knobs);
    }
}

void DeviceSimulator::Queue(Connection& c, std::chrono::steady_clock::time_point at,
    const std::string& answer, const DeviceKnobs& knobs)
{
    // Clamping to the answer's length keeps every piece non-empty, and a negative gap counts as 0.
    // Example: a 21-character answer in 3 pieces ends them at 7, 14 and 21, due at at, at + gap
    // and at + 2 gaps.
    const std::size_t pieces
        = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(knobs.Pieces, 1)), 1, answer.size());
    // Pieces of nearly equal length, the last one ending with the carriage return; the queue is
    // sent in its order, so a later answer never overtakes a piece.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t end = answer.size() * (i + 1) / pieces;
        c.out.emplace_back(
            at + std::chrono::milliseconds(static_cast<long long>(i) * std::max(knobs.PieceGapMs, 0)),
            answer.substr(begin, end - begin));
        begin = end;
    }
}

// Sends each front entry whose time has come, strictly in queue order. Partial writes continue;
// when a write would block it waits up to 50 ms for room, and any other error abandons the rest of
// that piece, which is popped all the same.
int DeviceSimulator::SendDue(Connection& c)
{
    const auto now = std::chrono::steady_clock::now();
    while (!c.out.empty() && c.out.front().first <= now) {
        const std::string& answer = c.out.front().second;
        std::size_t sent = 0;
        while (sent < answer.size()) {
            ssize_t w = c.serial ? write(c.fd, answer.data() + sent, answer.size() - sent)
                                 : send(c.fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (w > 0) {
                sent += static_cast<std::size_t>(w);
            } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p {c.fd, POLLOUT, 0};
                poll(&p, 1, 50);
            } else {
                break;
            }
        }
        c.out.pop_front();
    }
    if (c.out.empty())
        return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(c.out.front().first - now);
    // At least 1 ms, so a piece due within the millisecond does not make Run poll with 0 and spin.
    return static_cast<int>(std::max<long long>(1, wait.count()));
}

// Each round rebuilds the poll set as stop event, listener, then connections, the order the index
// walk relies on. The timeout is the soonest due piece, so delayed answers leave on time without
// new input.
void DeviceSimulator::Run()
{
    int timeout = -1;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({stopEvent_, POLLIN, 0});
        if (listener_ >= 0)
            fds.push_back({listener_, POLLIN, 0});
        for (auto& c : connections_)
            fds.push_back({c->fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the stop eventfd ends the thread; answers still queued are never sent.
        if (fds[0].revents)
            return;
        std::size_t index = 1;
        if (listener_ >= 0) {
            if (fds[index].revents & POLLIN) {
                int s = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (s >= 0) {
                    // Each piece of an answer leaves at once, as the device sends it, not when the
                    // program has acknowledged the piece before.
                    const int one = 1;
                    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    auto c = std::make_unique<Connection>();
                    c->fd = s;
                    connections_.push_back(std::move(c));
                }
            }
            ++index;
        }
        // i follows connections_ in the order of fds; a connection accepted this round was
        // appended after fds was built, so the walk ends before it.
        for (std::size_t i = 0; index < fds.size(); ++index, ++i) {
            if (!fds[index].revents)
                continue;
            Connection& c = *connections_[i];
            char buffer[512];
            ssize_t n = c.serial ? read(c.fd, buffer, sizeof buffer) : recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                Consume(c, buffer, static_cast<std::size_t>(n));
            } else if (!c.serial && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
                close(c.fd);
                c.fd = -1;
            }
        }
        timeout = -1;
        for (auto it = connections_.begin(); it != connections_.end();) {
            Connection& c = **it;
            // With linger on and a zero timeout, close sends a reset instead of an orderly
            // shutdown.
            if (c.reset && c.fd >= 0) {
                // No linger: the peer sees the connection reset, as after a device restart.
                linger hard {1, 0};
                setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                close(c.fd);
                c.fd = -1;
            }
            if (c.fd < 0) {
                it = connections_.erase(it);
                continue;
            }
            const int wait = SendDue(c);
            if (wait >= 0 && (timeout < 0 || wait < timeout))
                timeout = wait;
            ++it;
        }
        // Checks once more because Stop may have written while SendDue waited.
        if (WaitStop(0))
            return;
    }
}

// --- SimulatorConfigHome --------------------------------------------------------------------------

SimulatorConfigHome::SimulatorConfigHome()
{
    // Remembers the earlier value so the destructor can restore it exactly, including its absence.
    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
        previous_ = previous;
        hadPrevious_ = true;
    }
    char pattern[] = "/tmp/kelvanor-config-XXXXXX";
    // mkdtemp fills in the X's in place; on failure path_ stays empty, and ConfigHome then ignores
    // the variable since it does not start with '/'.
    if (mkdtemp(pattern))
        path_ = pattern;
    setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
}

SimulatorConfigHome::~SimulatorConfigHome()
{
    // Restores the environment first, then deletes the folder and every link in it, ignoring
    // errors.
    if (hadPrevious_)
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}
