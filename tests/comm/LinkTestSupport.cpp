/*
 * Implements the link test helpers. The first is a simulated RS485 bus on a pseudo-terminal: its
 * reader thread splits incoming bytes at carriage returns, checks each frame's checksum, counts
 * the frame per address and command, and answers for configured devices. The second is a loopback
 * TCP relay: its thread pairs each accepted client with an upstream connection to a target port
 * and can drop every pair with a reset. Both threads block in poll and end when their eventfd for
 * stop is signalled, and Stop joins them before any descriptor is closed. The LinkTest fixture's
 * SetUp sets globals, timings and the clock, and TearDown undoes them, deleting links before their
 * windows.
 */
#include "LinkTestSupport.h"

#include "comm/classTransceiverRS485.h"
#include "comm/classbrenkprotocol.h"
#include "comm/classtcpip.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Wakes a poll on an eventfd by adding one to its counter; the write result is ignored.
void Signal(int fd)
{
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(fd, &one, sizeof one);
}

// Empties an eventfd counter so a later poll blocks again; the eventfds here are non-blocking, so
// this returns at once when the counter is already zero.
void Drain(int fd)
{
    std::uint64_t value;
    [[maybe_unused]] auto got = read(fd, &value, sizeof value);
}

// After this the descriptor is -1, so calling Stop twice, or Stop and then the destructor, closes
// nothing twice.
void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Raw mode passes bytes without echo, line editing or CR translation; CLOCAL ignores modem lines
// and CREAD enables the receiver. If tcgetattr fails, the settings stay as they were.
void MakeRaw(int fd)
{
    termios t;
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        tcsetattr(fd, TCSANOW, &t);
    }
}

// Falls back to /tmp when XDG_CONFIG_HOME is unset, giving "/tmp/kelvanor/ports".
std::string ConfigPortsDir()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    return std::string(xdg ? xdg : "/tmp") + "/kelvanor/ports";
}

// Loops because a write to a non-blocking descriptor may take only part of the data. On EAGAIN or
// EINTR it waits up to 50 ms for room; on any other error, or a zero-byte write, it gives up with
// the rest unsent.
void WriteAll(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = write(fd, data.data() + sent, data.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p {fd, POLLOUT, 0};
            poll(&p, 1, 50);
        } else {
            return;
        }
    }
}

} // namespace

// --- RS485 bus ------------------------------------------------------------------------------------

TSimulatedBus::~TSimulatedBus()
{
    Stop();
}

bool TSimulatedBus::Start()
{
    // Descriptors created before a later step fails stay set and are closed by Stop or the
    // destructor.
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (stop_ < 0 || master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0
        || ptsname_r(master_, name, sizeof name) != 0)
        return false;
    slavePath_ = name;
    // Holding a slave descriptor of its own keeps the pair alive between the program's opens and
    // closes of the port.
    slaveHold_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (slaveHold_ < 0)
        return false;
    MakeRaw(slaveHold_);
    MakeRaw(master_);
    // Non-blocking, so WriteAll sees EAGAIN instead of stalling the thread when the program does
    // not read.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The thread starts only after every descriptor is valid.
    thread_ = std::thread([this] { Run(); });
    return true;
}

void TSimulatedBus::Stop()
{
    // The join comes before the closes, so the thread never polls a closed descriptor.
    if (thread_.joinable()) {
        Signal(stop_);
        thread_.join();
    }
    CloseFd(master_);
    CloseFd(slaveHold_);
    CloseFd(stop_);
    if (!linkPath_.empty())
        unlink(linkPath_.c_str());
    linkPath_.clear();
}

std::string TSimulatedBus::LinkAsPort(int n)
{
    const std::string dir = ConfigPortsDir();
    // mkdir makes one level at a time, so each prefix is created in turn. For
    // "/tmp/kelvanor/ports" it tries "/tmp", then "/tmp/kelvanor", then the whole path once find
    // returns npos. Folders that already exist just fail.
    for (std::size_t pos = 1; pos != std::string::npos;) {
        pos = dir.find('/', pos + 1);
        mkdir(dir.substr(0, pos).c_str(), 0700);
    }
    linkPath_ = dir + "/COM" + std::to_string(n);
    // Removes a stale link first; otherwise symlink fails with EEXIST.
    unlink(linkPath_.c_str());
    return symlink(slavePath_.c_str(), linkPath_.c_str()) == 0 ? linkPath_ : std::string();
}

void TSimulatedBus::SetDevice(int address, const DeviceState& state)
{
    // Locked because the bus thread reads devices_ in Respond.
    std::lock_guard lock(mutex_);
    devices_[address] = state;
}

int TSimulatedBus::RequestCount(int address, const std::string& command) const
{
    std::lock_guard lock(mutex_);
    auto it = counts_.find({address, command});
    return it == counts_.end() ? 0 : it->second;
}

std::string TSimulatedBus::Respond(const std::string& line)
{
    // The last "[M" is taken, so leading noise is skipped. For "[M01G0D******C0" the body is
    // "[M01G0D******" and the last two characters must equal Checksum(body); address atoi("01") is
    // 1 and the command is "G".
    const std::size_t start = line.rfind("[M");
    if (start == std::string::npos || line.size() - start < 9)
        return std::string();
    const std::string frame = line.substr(start);
    const std::string body = frame.substr(0, frame.size() - 2);
    if (DeviceSimulator::Checksum(body) != frame.substr(frame.size() - 2))
        return std::string();
    const int address = std::atoi(body.substr(2, 2).c_str());
    std::string command = body.substr(4, 1);
    // S requests are told apart by the character at position 7, giving counts such as "S2".
    if (command == "S" && body.size() > 7)
        command += body[7];
    std::lock_guard lock(mutex_);
    ++counts_[{address, command}];
    auto device = devices_.find(address);
    // A request to an unconfigured address is counted but gets no answer, like a silent device on
    // the bus.
    return device == devices_.end() ? std::string()
                                    : DeviceSimulator::Answer(device->second, command, address);
}

void TSimulatedBus::Run()
{
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{stop_, POLLIN, 0}, {master_, POLLIN, 0}};
        // After EINTR, every revents is still zero (set so on each pass), so the loop simply polls
        // again.
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        // An event without data, such as a hangup, makes poll return at once every time; the 10 ms
        // pause keeps the loop from spinning.
        if (!(fds[1].revents & POLLIN)) {
            if (fds[1].revents)
                poll(nullptr, 0, 10); // the program's side is closed for now
            continue;
        }
        char buffer[256];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        // Bytes gather in pending across reads until a carriage return, which is not passed on.
        // pending is cleared after every line, whether or not it was answered.
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\r') {
                pending += buffer[i];
                continue;
            }
            const std::string answer = Respond(pending);
            pending.clear();
            if (!answer.empty())
                WriteAll(master_, answer);
        }
    }
}

// --- Resetting relay ------------------------------------------------------------------------------

TResettingRelay::~TResettingRelay()
{
    Stop();
}

bool TResettingRelay::Start(std::uint16_t targetPort)
{
    target_ = targetPort;
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    reset_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The address has port 0, so the kernel picks a free loopback port, read back by getsockname
    // into port_.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0
        || listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return false;
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void TResettingRelay::Stop()
{
    if (thread_.joinable()) {
        Signal(stop_);
        thread_.join();
    }
    CloseFd(listener_);
    CloseFd(stop_);
    CloseFd(reset_);
}

void TResettingRelay::Reset()
{
    Signal(reset_);
}

void TResettingRelay::Run()
{
    struct TPair {
        int client;
        int upstream;
    };
    std::vector<TPair> pairs;
    auto resetAll = [&] {
        for (TPair& p : pairs) {
            // A zero linger timeout makes close send a reset instead of a normal close, so the
            // client sees the connection reset.
            linger hard {1, 0};
            setsockopt(p.client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            close(p.client);
            close(p.upstream);
        }
        pairs.clear();
    };
    for (;;) {
        // Rebuilt on each pass. Index 0 is stop, 1 is reset and 2 is the listener; pair i has its
        // client at 3+2i and its upstream at 4+2i.
        std::vector<pollfd> fds {{stop_, POLLIN, 0}, {reset_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const TPair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.upstream, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        // A reset wins over everything else in the same pass; other events are reported again by
        // the next poll.
        if (fds[1].revents) {
            Drain(reset_);
            resetAll();
            continue;
        }
        if (fds[2].revents & POLLIN) {
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // The connect upstream blocks until the target accepts. If accept or connect fails,
            // both descriptors are closed and no pair is kept.
            int upstream = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in sa {};
            sa.sin_family = AF_INET;
            sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            sa.sin_port = htons(target_);
            if (client >= 0 && upstream >= 0
                && connect(upstream, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
                pairs.push_back({client, upstream});
            } else {
                CloseFd(client);
                CloseFd(upstream);
            }
            // Pending pair data is left for the next pass, as poll reports it again while it is
            // unread.
            continue;
        }
        // A pair one side has left goes: its end of file would wake every poll from now on.
        std::vector<bool> ended(pairs.size(), false);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            for (int side = 0; side < 2 && !ended[i]; ++side) {
                const pollfd& f = fds[3 + 2 * i + static_cast<std::size_t>(side)];
                if (!f.revents)
                    continue;
                char buffer[512];
                // EINTR is retried on a later pass; end of file or any other error ends the pair.
                // Once a pair has ended, its other side is not read.
                const ssize_t n = recv(f.fd, buffer, sizeof buffer, 0);
                if (n > 0)
                    send(side == 0 ? pairs[i].upstream : pairs[i].client, buffer, static_cast<std::size_t>(n),
                        MSG_NOSIGNAL);
                else if (n == 0 || errno != EINTR)
                    ended[i] = true;
            }
        }
        // Walks backwards so erasing keeps the lower indexes in step with ended.
        for (std::size_t i = pairs.size(); i-- > 0;) {
            if (ended[i]) {
                close(pairs[i].client);
                close(pairs[i].upstream);
                pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    // Stopping also resets every pair still open.
    resetAll();
}

// --- Link fixture ---------------------------------------------------------------------------------

const char* const LinkTest::TimeoutLine = "05.03.2024 10:11:12 Timeout !";
// Matches the clock that SetUp fixes, in the English texts selected there.
const char* const LinkTest::SyncErrorLine = "05.03.2024 10:11:12 Error in synchronising !";

void LinkTest::SetUp()
{
    EnsureApplication();
    InitializeClassLanguage();
    config_ = std::make_unique<SimulatorConfigHome>();
    CLanguage::Instance()->SetLanguage(LanguageEnglish);
    // A free bus and free channel slots, as the program starts with them.
    RS485BusBusy = false;
    RS485BusEvent().ResetEvent();
    std::fill(std::begin(ChannelSlotUsed), std::end(ChannelSlotUsed), false);

    // Saved so TearDown restores the timings the program runs with.
    savedTimings_ = LinkTimings;
    LinkTimings.PassPause = 2;
    // The waits for an answer bound a device that keeps silent; one that answers must never outlast
    // them, however loaded the machine: seconds. A serial read ends with its answer; a TCP/IP pass
    // keeps its pace, the whole wait, even when its answer came at once.
    LinkTimings.SerialReadTimeout = 1000;
    LinkTimings.AnswerWait = 1000;
    LinkTimings.StepPause = 1;
    LinkTimings.BusWait = 5;
    SetClockForTesting([] { return EncodeDate(2024, 3, 5) + EncodeTime(10, 11, 12, 0); });

    // A fatal failure in SetUp makes gtest skip the test body; TearDown still runs.
    ASSERT_TRUE(sim.Start()) << sim.Error();
    ASSERT_FALSE(sim.LinkAsPort(3).empty());
}

void LinkTest::TearDown()
{
    // DeleteLink erases the link, so this loop shrinks links_ until it is empty.
    while (!links_.empty())
        DeleteLink(links_.back().get());
    // Clears any global window entry still pointing at a fixture view before views_ destroys those
    // views.
    for (TChannelView*& entry : ChannelViews)
        for (const auto& view : views_)
            if (entry == view.get())
                entry = nullptr;
    viewOf_.clear();
    views_.clear();
    sim.Stop();
    // Cleared again because StartRecording marks slots used.
    std::fill(std::begin(ChannelSlotUsed), std::end(ChannelSlotUsed), false);
    SetClockForTesting(nullptr);
    LinkTimings = savedTimings_;
    config_.reset();
}

void LinkTest::DeleteLink(CChannel* link)
{
    for (auto it = links_.begin(); it != links_.end(); ++it) {
        if (it->get() != link)
            continue;
        // The global slot is cleared before erase destroys the link.
        for (CChannel*& slot : ChannelLinks)
            if (slot == link)
                slot = nullptr;
        links_.erase(it);
        // The window goes after its link, as the link may still write into it while it closes.
        const auto view = viewOf_.find(link);
        // The entry is cleared only if it still holds this link's view; a later AddView on the
        // same channel may have replaced it. The view itself stays in views_, so ViewOf remains
        // valid.
        if (view != viewOf_.end() && ChannelViews[view->second.second] == view->second.first)
            ChannelViews[view->second.second] = nullptr;
        return;
    }
}

void LinkTest::AddView(const CChannel* link, int channel)
{
    views_.push_back(std::make_unique<TFakeView>());
    TFakeView* view = views_.back().get();
    viewOf_[link] = {view, channel};
    ChannelViews[channel] = view;
}

TFakeView& LinkTest::ViewOf(const CChannel* link)
{
    const auto view = viewOf_.find(link);
    if (view == viewOf_.end()) {
        ADD_FAILURE() << "a link without a window of the fixture";
        // A shared static fallback, so the caller still gets a reference after the failure is
        // recorded.
        static TFakeView none;
        return none;
    }
    return *view->second.first;
}

TConnectionControls LinkTest::SerialControls(const char* port)
{
    TConnectionControls c;
    c.Port = port;
    c.BaudRate = "9600";
    c.DataBits = "8";
    c.Interval = "1";
    c.Slave = "1";
    return c;
}

bool LinkTest::Connect(CChannel* link, int channel, const TConnectionControls& controls)
{
    // The controls go into the window before ReadSettings. && skips Open when ReadSettings fails.
    ViewOf(link).Controls = controls;
    return link->ReadSettings(channel) && link->Open(channel);
}

TIdentificationView LinkTest::Identify(
    CDeviceLink* link, int channel, const std::function<void(TfrmIdentification&)>& atOk)
{
    TIdentificationView view;
    // A probe over the network ends once its answer has come whole: its wait only bounds a silent
    // device, and a loaded machine must not make a healthy answer outlast it.
    if (auto* network = dynamic_cast<CTCPIP*>(link))
        network->AnswerWait = std::max(network->AnswerWait, NetworkProbeWaitMs);
    link->StartIdentification(channel);
    CIdentification* id = link->Identification;
    EXPECT_NE(id, nullptr);
    if (!id)
        return view;
    const bool waiting = PumpUntil([&] { return id->Dialog && id->Dialog->bitOK->Enabled(); }, 60000);
    EXPECT_TRUE(waiting) << "the identification never asked for OK";
    if (!waiting)
        return view;
    TfrmIdentification* dialog = id->Dialog;
    TStrings* lines = dialog->memIdentification->Lines();
    // A snapshot of the dialog taken before OK is pressed.
    for (int i = 0; i < lines->Count(); ++i)
        view.Memo.push_back(lines->Strings(i).str());
    view.MemoColor = dialog->memIdentification->Color();
    view.FontColor = dialog->memIdentification->Font()->Color();
    view.Progress = dialog->proIdentification->Position();
    view.ProgressMax = dialog->proIdentification->Max();
    view.Caret = dialog->memIdentification->SelStart();
    if (atOk)
        atOk(*dialog);
    // Give the thread a few more confirmation rounds: the result must wait for OK.
    for (int i = 0; i < 5; ++i) {
        Application->ProcessMessages();
        Sleep(2);
    }
    const TFakeView& window = ViewOf(link);
    // Records whether a result already reached the window before OK.
    view.ResultBeforeOk = window.ConnectionResults > 0;
    dialog->bitOK->Click();
    EXPECT_TRUE(PumpUntil([&] { return window.ConnectionResults > 0; }, 10000));
    return view;
}

void LinkTest::StartRecording(CDeviceLink* link, int channel)
{
    CBrenkProtocol frames(channel);
    const AnsiString address(link->GetSlaveAddress());
    const AnsiString g = frames.BuildFrame("[M" + address + "G0D******");
    const AnsiString c = frames.BuildFrame("[M" + address + "C14*************");
    EXPECT_TRUE(link->SetCommandFrames(g, g.Length(), c, c.Length(), channel, 24));
    link->StartPolling(channel);
    ViewOf(link).Recording = true;
    SetChannelSlotUsed(channel, true);
}

bool LinkTest::Tick(CChannel* link)
{
    link->PollRequest = true;
    link->WakePolling();
    // exchange reads and clears the error flag in one step, so each error is returned by one tick
    // only.
    return link->CommError.exchange(false);
}

bool LinkTest::WaitForCycle(CChannel* link)
{
    // A cycle is complete when the link clears PollRequest again; gives up after 20 s.
    return PumpUntil([&] { return !link->PollRequest; }, 20000);
}

bool LinkTest::WaitForLogLines(const CChannel* link, std::size_t count)
{
    const TFakeView& window = ViewOf(link);
    return PumpUntil([&] { return window.SerialData.size() >= count; }, 20000);
}
