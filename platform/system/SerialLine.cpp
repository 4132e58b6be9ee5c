#include "platform/system/SerialLine.h"

// Only the kernel's terminal definitions here: <termios.h> must not be included in this file.
#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

bool SetLineBaudRate(int fd, int baud)
{
    struct termios2 t;
    if (baud <= 0 || ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_cflag &= ~(CBAUD << IBSHIFT); // input speed follows the output speed
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &t) == 0;
}

int GetLineBaudRate(int fd)
{
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    return static_cast<int>(t.c_ospeed);
}

bool GetLineCounters(int fd, SerialLineCounters& counters)
{
    struct serial_icounter_struct c { };
    if (ioctl(fd, TIOCGICOUNT, &c) != 0)
        return false;
    counters.frame = c.frame;
    counters.overrun = c.overrun;
    counters.parity = c.parity;
    counters.brk = c.brk;
    counters.bufferOverrun = c.buf_overrun;
    return true;
}
