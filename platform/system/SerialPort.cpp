/*
 * Drives a serial device through a terminal file descriptor. Open resolves a COM-style or absolute
 * name, opens the device non-blocking in raw mode under an advisory lock and exclusive mode, and
 * makes three event descriptors, for close, mask change and abort, through which Close,
 * SetEventMask and AbortTransfers wake threads blocked in WaitFd. Calls that use the descriptor
 * bracket their work with Enter and Leave, which count users_, and Close waits for that count to
 * fall to zero before closing. Read counts every byte it takes in taken_, and WaitEvent compares
 * taken_ plus the queued bytes with reported_ to detect arrivals; mutex_ guards all of this shared
 * state.
 */
#include "platform/system/SerialPort.h"

#include "platform/system/SerialLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int ErrorFromOpen(int err)
{
    // Maps an errno from open to the port's error codes: missing devices become not found, locked
    // or forbidden ones access denied, the rest general.
    switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EIO: // a pseudo-terminal whose other side is gone
        return SerialErrorNotFound;
    case EBUSY:
    case EACCES:
    case EPERM:
    case EWOULDBLOCK: return SerialErrorAccessDenied;
    default: return SerialErrorGeneral;
    }
}

AnsiString ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored; without HOME the passwd entry's home is used, else
    // "/".
    if (xdg && xdg[0] == '/')
        return AnsiString(xdg);
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "/";
    }
    return AnsiString(home) + "/.config";
}

// Milliseconds left until deadline, at least 0.
int Remaining(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    // Capped at 2^30 so the value fits the int that poll takes.
    return static_cast<int>(std::min<long long>(left, 1 << 30));
}

void Drain(int eventFd)
{
    std::uint64_t value;
    // The event descriptor is non-blocking: the first read resets its counter and the next fails
    // with EAGAIN, ending the loop.
    while (read(eventFd, &value, sizeof value) > 0) { }
}

void Signal(int eventFd)
{
    std::uint64_t one = 1;
    // Adds 1 to the counter, leaving the descriptor readable until Drain; the write's result is
    // not needed.
    [[maybe_unused]] auto r = write(eventFd, &one, sizeof one);
}

} // namespace

TSerialPort::TSerialPort() = default;

TSerialPort::~TSerialPort()
{
    // Close waits for calls still running on other threads before the descriptor goes.
    Close();
}

AnsiString TSerialPort::ResolvePortName(const AnsiString& name)
{
    std::string s = name.str();
    // An absolute path is used as given.
    if (!s.empty() && s[0] == '/')
        return name;
    if (s.rfind("\\\\.\\", 0) == 0)
        s = s.substr(4);
    // After an optional "\\.\" prefix the name must be "COM", in any case, followed by a number.
    if (s.size() < 4 || std::toupper(static_cast<unsigned char>(s[0])) != 'C'
        || std::toupper(static_cast<unsigned char>(s[1])) != 'O'
        || std::toupper(static_cast<unsigned char>(s[2])) != 'M')
        return AnsiString();
    long number = 0;
    for (std::size_t i = 3; i < s.size(); ++i) {
        // The check before each digit stops at four digits. Example: "COM12345" fails at its fifth
        // digit since 1234 > 999.
        if (!std::isdigit(static_cast<unsigned char>(s[i])) || number > 999)
            return AnsiString();
        number = number * 10 + (s[i] - '0');
    }
    if (number < 1)
        return AnsiString();
    AnsiString link = ConfigHome() + "/kelvanor/ports/COM" + AnsiString(number);
    struct stat st;
    // A configured link wins; lstat also accepts a link whose target is missing, so the later open
    // reports that. Example: "COM3" without a link gives /dev/ttyS2.
    if (lstat(link.c_str(), &st) == 0)
        return link;
    return AnsiString("/dev/ttyS") + AnsiString(number - 1);
}

bool TSerialPort::Open(const AnsiString& name)
{
    if (IsOpen()) {
        // A second Open on an open port is refused rather than replacing the device.
        SetError(SerialErrorAccessDenied);
        return false;
    }
    AnsiString path = ResolvePortName(name);
    if (path.IsEmpty()) {
        SetError(SerialErrorNotFound);
        return false;
    }
    // O_NONBLOCK keeps every read and write from blocking; waiting is done by poll in WaitFd.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(ErrorFromOpen(errno));
        return false;
    }
    if (!isatty(fd)) {
        // Only a terminal can take the line settings, so anything else counts as not found.
        close(fd);
        SetError(SerialErrorNotFound);
        return false;
    }
    // The terminal's exclusive mode keeps other users out, but not the superuser; the advisory lock
    // is honoured by every instance of this program whoever runs it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        SetError(err == EWOULDBLOCK ? SerialErrorAccessDenied : SerialErrorGeneral);
        return false;
    }
    // The result is not checked: the advisory lock above already keeps out other instances.
    ioctl(fd, TIOCEXCL);

    termios t;
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        // VMIN and VTIME of 0 make read return what is queued at once.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &t);
    }
    int closeEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int maskEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int abortEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (closeEvent < 0 || maskEvent < 0 || abortEvent < 0) {
        for (int event : {closeEvent, maskEvent, abortEvent})
            if (event >= 0)
                close(event);
        // Undoes exclusive mode before closing, as Close does.
        ioctl(fd, TIOCNXCL);
        close(fd);
        SetError(SerialErrorGeneral);
        return false;
    }
    SerialLineCounters c;
    // The lock is taken only once everything can no longer fail, so other threads see the whole
    // state at once.
    std::lock_guard lock(mutex_);
    fd_ = fd;
    closeEvent_ = closeEvent;
    maskEvent_ = maskEvent;
    abortEvent_ = abortEvent;
    path_ = path;
    // A new device starts with default timeouts, no event mask and empty byte counts.
    timeouts_ = TSerialTimeouts();
    eventMask_ = 0;
    taken_ = 0;
    reported_ = 0;
    closing_ = false;
    aborting_ = false;
    // A port without line counters (a pseudo-terminal, some adapters) is not asked again.
    lineCounters_ = GetLineCounters(fd, c);
    if (lineCounters_) {
        // The counts at opening are the baseline, so the first ClearError reports only errors
        // since then.
        counters_[0] = c.frame;
        counters_[1] = c.overrun;
        counters_[2] = c.parity;
        counters_[3] = c.brk;
        counters_[4] = c.bufferOverrun;
    }
    SetError(SerialErrorNone);
    return true;
}

void TSerialPort::Close()
{
    std::unique_lock lock(mutex_);
    if (fd_ < 0 || closing_)
        return;
    // closing_ makes Enter refuse new calls and IsOpen report false at once, and a second Close
    // returns at once; the signal makes every WaitFd return -2.
    closing_ = true;
    Signal(closeEvent_);
    // wait releases mutex_ while it waits, so Leave can lower users_.
    idle_.wait(lock, [this] { return users_ == 0; });
    // Exclusive mode outlives this descriptor while the device stays open elsewhere (the other side
    // of a pseudo-terminal), so it is given up explicitly.
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    close(closeEvent_);
    close(maskEvent_);
    close(abortEvent_);
    fd_ = closeEvent_ = maskEvent_ = abortEvent_ = -1;
    eventMask_ = 0;
    closing_ = false;
    aborting_ = false;
}

bool TSerialPort::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return fd_ >= 0 && !closing_;
}

AnsiString TSerialPort::DevicePath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

unsigned TSerialPort::EventMask() const
{
    std::lock_guard lock(mutex_);
    return eventMask_;
}

// Returns the descriptor and counts a user, which the caller must end with Leave. Read and Write
// pass true and are refused while AbortTransfers is in force; other calls still run.
int TSerialPort::Enter(bool transfer)
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || closing_) {
        SetError(SerialErrorInvalidHandle);
        return -1;
    }
    if (transfer && aborting_) {
        SetError(SerialErrorOperationAborted);
        return -1;
    }
    ++users_;
    return fd_;
}

void TSerialPort::Leave()
{
    std::lock_guard lock(mutex_);
    if (--users_ == 0)
        idle_.notify_all();
}

int TSerialPort::WaitFd(int fd, short events, int timeoutMs, bool watchMask, bool watchAbort)
{
    // The mask event is left out of the poll (fd -1) unless it is watched.
    pollfd fds[4] = {{fd, events, 0}, {closeEvent_, POLLIN, 0}, {watchMask ? maskEvent_ : -1, POLLIN, 0},
        {abortEvent_, POLLIN, 0}};
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // A negative timeout waits without limit; after EINTR the wait is recomputed from the
        // fixed deadline.
        int wait = timeoutMs < 0 ? -1 : Remaining(deadline);
        // The trailing entries are left out of the poll when not watched; the abort entry needs
        // the mask entry in front of it.
        int r = poll(fds, watchAbort ? 4 : watchMask ? 3 : 2, wait);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            return 0;
        // Close and abort are checked before the mask, and both before data, so a waiter never
        // mistakes a close for readiness.
        if (fds[1].revents || (watchAbort && fds[3].revents))
            return -2;
        if (watchMask && fds[2].revents)
            return -3;
        if (fds[0].revents & events)
            return 1;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return -1;
    }
}

bool TSerialPort::GetSettings(TSerialSettings& settings)
{
    int fd = Enter();
    if (fd < 0)
        return false;
    termios t;
    bool ok = tcgetattr(fd, &t) == 0;
    if (ok) {
        // Sizes other than 5 to 7 bits read as 8.
        switch (t.c_cflag & CSIZE) {
        case CS5: settings.DataBits = 5; break;
        case CS6: settings.DataBits = 6; break;
        case CS7: settings.DataBits = 7; break;
        default: settings.DataBits = 8; break;
        }
        // CMSPAR makes the parity bit fixed: with PARODD it is always 1 (Mark), without it 0
        // (Space).
        if (!(t.c_cflag & PARENB))
            settings.Parity = TSerialParity::None;
        else if (t.c_cflag & CMSPAR)
            settings.Parity = (t.c_cflag & PARODD) ? TSerialParity::Mark : TSerialParity::Space;
        else
            settings.Parity = (t.c_cflag & PARODD) ? TSerialParity::Odd : TSerialParity::Even;
        settings.StopBits = (t.c_cflag & CSTOPB) ? TSerialStopBits::Two : TSerialStopBits::One;
        settings.ParityCheck = (t.c_iflag & INPCK) != 0;
        settings.CtsFlowControl = (t.c_cflag & CRTSCTS) != 0;
        settings.XonXoffOutput = (t.c_iflag & IXON) != 0;
        settings.XonXoffInput = (t.c_iflag & IXOFF) != 0;
        settings.XonChar = static_cast<char>(t.c_cc[VSTART]);
        settings.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
        // The exact rate comes from the kernel's structure, so rates such as 14400 read back as
        // set.
        int baud = GetLineBaudRate(fd);
        if (baud > 0)
            settings.BaudRate = baud;
    } else {
        SetError(SerialErrorGeneral);
    }
    Leave();
    return ok;
}

bool TSerialPort::SetSettings(const TSerialSettings& settings)
{
    // DataBits indexes sizes below, so values outside 5 to 8 are refused first. Example: 7 selects
    // sizes[2], CS7.
    if (settings.DataBits < 5 || settings.DataBits > 8 || settings.BaudRate <= 0) {
        SetError(SerialErrorInvalidParameter);
        return false;
    }
    int fd = Enter();
    if (fd < 0)
        return false;
    termios t;
    bool ok = tcgetattr(fd, &t) == 0;
    if (ok) {
        // Rebuilt from raw mode each time, so flags of earlier settings never linger.
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag |= sizes[settings.DataBits - 5];
        switch (settings.Parity) {
        case TSerialParity::None: break;
        case TSerialParity::Odd: t.c_cflag |= PARENB | PARODD; break;
        case TSerialParity::Even: t.c_cflag |= PARENB; break;
        case TSerialParity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case TSerialParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
        }
        // The line cannot send 1.5 stop bits; 2 is the nearest setting.
        if (settings.StopBits != TSerialStopBits::One)
            t.c_cflag |= CSTOPB;
        if (settings.CtsFlowControl)
            t.c_cflag |= CRTSCTS;
        t.c_iflag &= ~(INPCK | IXON | IXOFF);
        // Input parity checking is switched on only when parity is in use.
        if (settings.ParityCheck && settings.Parity != TSerialParity::None)
            t.c_iflag |= INPCK;
        if (settings.XonXoffOutput)
            t.c_iflag |= IXON;
        if (settings.XonXoffInput)
            t.c_iflag |= IXOFF;
        t.c_cc[VSTART] = static_cast<cc_t>(settings.XonChar);
        t.c_cc[VSTOP] = static_cast<cc_t>(settings.XoffChar);
        // The rate is set after tcsetattr, which would otherwise overwrite it; it is not tried
        // when tcsetattr fails.
        ok = tcsetattr(fd, TCSANOW, &t) == 0 && SetLineBaudRate(fd, settings.BaudRate);
    }
    if (!ok)
        SetError(SerialErrorInvalidParameter);
    Leave();
    return ok;
}

bool TSerialPort::GetTimeouts(TSerialTimeouts& timeouts) const
{
    std::lock_guard lock(mutex_);
    // Unlike SetTimeouts, this sets no error on a closed port.
    if (fd_ < 0)
        return false;
    timeouts = timeouts_;
    return true;
}

bool TSerialPort::SetTimeouts(const TSerialTimeouts& timeouts)
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
        SetError(SerialErrorInvalidHandle);
        return false;
    }
    timeouts_ = timeouts;
    return true;
}

bool TSerialPort::SetQueueSizes(unsigned, unsigned)
{
    // The sizes are ignored; success only tells that the port is open.
    return IsOpen();
}

bool TSerialPort::Purge(unsigned flags)
{
    int fd = Enter();
    if (fd < 0)
        return false;
    bool ok = true;
    if (flags & (SerialPurgeRxClear | SerialPurgeRxAbort)) {
        // Dropped bytes count as taken; bytes that slipped in before the flush are never reported
        // in place of later arrivals.
        std::lock_guard lock(mutex_);
        int in = 0;
        if (ioctl(fd, FIONREAD, &in) != 0 || in < 0)
            in = 0;
        // Both queues at once when both are asked for: one call less per request.
        const bool both = flags & (SerialPurgeTxClear | SerialPurgeTxAbort);
        ok = tcflush(fd, both ? TCIOFLUSH : TCIFLUSH) == 0 && ok;
        taken_ += static_cast<unsigned>(in);
        // Example: taken_ 100, 5 queued and reported_ 105; the flush drops the 5, taken_ becomes
        // 105, and only the next arrival, 106, is reported.
        reported_ = std::min(reported_, taken_);
    } else if (flags & (SerialPurgeTxClear | SerialPurgeTxAbort)) {
        ok = tcflush(fd, TCOFLUSH) == 0 && ok;
    }
    if (!ok)
        SetError(SerialErrorGeneral);
    Leave();
    return ok;
}

int TSerialPort::Write(const void* data, int count)
{
    int fd = Enter(true);
    if (fd < 0)
        return -1;
    TSerialTimeouts t;
    {
        std::lock_guard lock(mutex_);
        t = timeouts_;
    }
    // The deadline in milliseconds is multiplier times bytes plus constant; 0 means no limit.
    // Example: multiplier 2, constant 50, 100 bytes give 250 ms.
    const unsigned long long total
        = static_cast<unsigned long long>(t.WriteTotalMultiplier) * static_cast<unsigned>(std::max(count, 0))
        + t.WriteTotalConstant;
    const bool limited = total > 0;
    // Capped at 2^40 ms to keep the time point in range.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::min(total, 1ull << 40));
    const char* p = static_cast<const char*>(data);
    int written = 0;
    bool failed = false;
    while (written < count) {
        ssize_t n = write(fd, p + written, static_cast<std::size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN, and a write of 0, mean the output queue is full: wait for room instead of
        // failing.
        if (n < 0 && errno != EAGAIN) {
            failed = true;
            break;
        }
        int wait = limited ? Remaining(deadline) : -1;
        if (limited && wait == 0)
            break;
        // Abort and close end the wait; mask changes are not watched here.
        int r = WaitFd(fd, POLLOUT, wait, false, true);
        if (r == 0)
            break;
        if (r < 0) {
            failed = true;
            SetError(r == -2 ? SerialErrorOperationAborted : SerialErrorGeneral);
            break;
        }
    }
    // Bytes already written are returned even after a failure; -1 only when none went out.
    if (failed && written == 0) {
        if (lastError_ == SerialErrorNone)
            SetError(SerialErrorGeneral);
        Leave();
        return -1;
    }
    Leave();
    return written;
}

int TSerialPort::Read(void* buffer, int count)
{
    int fd = Enter(true);
    if (fd < 0)
        return -1;
    // Nothing to read returns 0 at once.
    if (count <= 0) {
        Leave();
        return 0;
    }
    TSerialTimeouts t;
    {
        std::lock_guard lock(mutex_);
        t = timeouts_;
    }
    char* p = static_cast<char*>(buffer);
    int got = 0;
    bool failed = false;

    // Every byte taken is counted together with the read itself, so that WaitEvent never sees the
    // bytes gone from the queue but not yet counted; and a waiter is woken to count again.
    auto readSome = [&]() -> bool {
        for (;;) {
            ssize_t n;
            int error;
            bool waited = false;
            {
                // Read and count under one lock, matching WaitEvent's look at taken_ and the queue
                // under the same lock.
                std::lock_guard lock(mutex_);
                n = read(fd, p + got, static_cast<std::size_t>(count - got));
                error = errno;
                if (n > 0)
                    taken_ += static_cast<std::uint64_t>(n);
                waited = waiters_ > 0;
            }
            if (n > 0) {
                // Only a waiting WaitEvent needs to recount, so the signal is sent only then.
                if (waited)
                    Signal(maskEvent_);
                got += static_cast<int>(n);
                return true;
            }
            // EAGAIN or a read of 0 means no bytes now, which the caller answers by waiting.
            if (n < 0 && error == EINTR)
                continue;
            if (n < 0 && error != EAGAIN) {
                failed = true;
                SetError(SerialErrorGeneral);
            }
            return false;
        }
    };

    // Interval at the maximum with both totals 0 returns what is queued, possibly nothing, without
    // waiting.
    const bool immediate
        = t.ReadInterval == SerialTimeoutMax && t.ReadTotalMultiplier == 0 && t.ReadTotalConstant == 0;
    // This mix waits up to the constant for the first byte, then returns what is queued then.
    const bool firstByte = t.ReadInterval == SerialTimeoutMax && t.ReadTotalMultiplier == SerialTimeoutMax
        && t.ReadTotalConstant > 0 && t.ReadTotalConstant < SerialTimeoutMax;
    if (immediate) {
        readSome();
    } else if (firstByte) {
        // A timeout gives 0 bytes; a close, abort or error gives -1.
        int r = WaitFd(fd, POLLIN, static_cast<int>(std::min(t.ReadTotalConstant, 1u << 30)), false, true);
        if (r == 1)
            readSome();
        else if (r < 0)
            failed = true;
    } else {
        const unsigned long long total
            = static_cast<unsigned long long>(t.ReadTotalMultiplier) * static_cast<unsigned>(count)
            + t.ReadTotalConstant;
        const bool limited = total > 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::min(total, 1ull << 40));
        // The interval limits only the gap between bytes, so it applies once a byte was read.
        // Example: interval 20 and no total wait without limit for the first byte, then end on a
        // 20 ms silence or a full buffer.
        const bool interval = t.ReadInterval > 0 && t.ReadInterval != SerialTimeoutMax;
        while (got < count && !failed) {
            if (readSome())
                continue;
            if (failed)
                break;
            int wait = limited ? Remaining(deadline) : -1;
            if (limited && wait == 0)
                break;
            // The shorter of the remaining total and the interval wins.
            if (interval && got > 0)
                wait = wait < 0 ? static_cast<int>(t.ReadInterval)
                                : std::min(wait, static_cast<int>(t.ReadInterval));
            int r = WaitFd(fd, POLLIN, wait, false, true);
            if (r == 0)
                break;
            if (r < 0) {
                failed = true;
                SetError(r == -2 ? SerialErrorOperationAborted : SerialErrorGeneral);
            }
        }
    }
    Leave();
    if (failed && got == 0)
        return -1;
    return got;
}

void TSerialPort::AbortTransfers()
{
    std::lock_guard lock(mutex_);
    // A second call while aborting changes nothing.
    if (fd_ < 0 || aborting_)
        return;
    aborting_ = true;
    // The event stays readable until ResumeTransfers, so transfers waiting now and any that start
    // waiting meanwhile return -2.
    Signal(abortEvent_);
}

void TSerialPort::ResumeTransfers()
{
    std::lock_guard lock(mutex_);
    if (!aborting_)
        return;
    aborting_ = false;
    // Draining under mutex_ keeps a new AbortTransfers from being lost.
    Drain(abortEvent_);
}

bool TSerialPort::ClearError(TSerialStatus* status)
{
    int fd = Enter();
    if (fd < 0)
        return false;
    TSerialStatus s;
    // The queues are looked at only for a caller who wants to know them.
    if (status) {
        int in = 0;
        int out = 0;
        if (ioctl(fd, FIONREAD, &in) == 0 && in > 0)
            s.InQueue = static_cast<unsigned>(in);
        if (ioctl(fd, TIOCOUTQ, &out) == 0 && out > 0)
            s.OutQueue = static_cast<unsigned>(out);
    }
    SerialLineCounters c;
    // Ports found without counters at Open are never asked.
    if (lineCounters_ && GetLineCounters(fd, c)) {
        std::lock_guard lock(mutex_);
        const long now[5] = {c.frame, c.overrun, c.parity, c.brk, c.bufferOverrun};
        static const unsigned flags[5]
            = {SerialErrorFrame, SerialErrorOverrun, SerialErrorParity, SerialErrorBreak, SerialErrorRxOver};
        for (int i = 0; i < 5; ++i) {
            // Each changed counter sets its flag, and the snapshot moves on, so each error is
            // reported once. Example: frame 3 then 5 gives SerialErrorFrame.
            if (now[i] != counters_[i])
                s.Errors |= flags[i];
            counters_[i] = now[i];
        }
    }
    if (status)
        *status = s;
    Leave();
    return true;
}

namespace {
// 0 is no modem-line bit, so SwitchLine can tell it apart from TIOCM_DTR and TIOCM_RTS.
constexpr int BreakState = 0; // not a modem line: the break condition of the transmit line
} // namespace

bool TSerialPort::SwitchLine(int line, bool on)
{
    int fd = Enter();
    if (fd < 0)
        return false;
    // TIOCMBIS and TIOCMBIC take the address of an int holding the line bits to set or clear.
    int result = line == BreakState ? ioctl(fd, on ? TIOCSBRK : TIOCCBRK)
                                    : ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
    // The lines of a pseudo-terminal cannot be switched; that is no failure for the program.
    bool ok = result == 0 || errno == ENOTTY || errno == EINVAL;
    Leave();
    return ok;
}

bool TSerialPort::SetDtr(bool on)
{
    return SwitchLine(TIOCM_DTR, on);
}

bool TSerialPort::SetRts(bool on)
{
    return SwitchLine(TIOCM_RTS, on);
}

bool TSerialPort::SetBreak(bool on)
{
    return SwitchLine(BreakState, on);
}

bool TSerialPort::SetEventMask(unsigned mask)
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
        SetError(SerialErrorInvalidHandle);
        return false;
    }
    // Only the received-character event is kept; the signal wakes WaitEvent to look at the new
    // mask.
    eventMask_ = mask & SerialEventRxChar;
    Signal(maskEvent_);
    return true;
}

bool TSerialPort::WaitEvent(unsigned& events, unsigned timeoutMs)
{
    events = 0;
    int fd = Enter();
    if (fd < 0)
        return false;
    {
        std::lock_guard lock(mutex_);
        // waiters_ tells readSome to signal the mask event after every read.
        ++waiters_;
    }
    // Signals from before this call must not wake the first wait.
    Drain(maskEvent_);
    const bool limited = timeoutMs != SerialTimeoutMax;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    bool result = true;
    for (;;) {
        unsigned waiting = 0;
        {
            std::lock_guard lock(mutex_);
            // A mask without the received-character event, set before or during the wait, ends it
            // with false.
            if (!(eventMask_ & SerialEventRxChar)) {
                SetError(SerialErrorOperationAborted);
                result = false;
                break;
            }
            int in = 0;
            if (ioctl(fd, FIONREAD, &in) == 0 && in > 0)
                waiting = static_cast<unsigned>(in);
            // Arrivals are counted as all bytes ever received, so that bytes read before this
            // look are reported too.
            const std::uint64_t received = taken_ + waiting;
            // Example: reported_ 40, Read took 40 and 3 are queued: 43 > 40 reports the event and
            // sets reported_ to 43.
            if (received > reported_) {
                reported_ = received;
                events = SerialEventRxChar;
                break;
            }
        }
        // A limited wait that ran out returns true with events 0.
        int wait = limited ? Remaining(deadline) : -1;
        if (limited && wait == 0)
            break;
        int r;
        if (waiting > 0) {
            // Bytes already reported are still unread, so the line stays readable: look again
            // shortly instead of waiting on readability.
            int slice = wait < 0 ? 10 : std::min(wait, 10);
            // The close event stands in for the device: readiness there means Close, so it becomes
            // -2.
            r = WaitFd(closeEvent_, POLLIN, slice, true);
            if (r == 1)
                r = -2;
            else if (r == 0 && wait >= 0 && wait <= 10)
                break;
        } else {
            r = WaitFd(fd, POLLIN, wait, true);
            if (r == 0)
                break;
        }
        if (r == -3) {
            // A mask change or a Read sends the loop back to recount.
            Drain(maskEvent_);
            continue;
        }
        if (r == -2 || r == -1) {
            SetError(r == -2 ? SerialErrorOperationAborted : SerialErrorGeneral);
            result = false;
            break;
        }
    }
    {
        std::lock_guard lock(mutex_);
        // Counted down before Leave, so Close never waits on a call that still counts as a waiter.
        --waiters_;
    }
    Leave();
    return result;
}
