#pragma once

// Line settings that the classic terminal interface cannot express (any baud rate, such as 14400)
// and the line error counters of a serial device. Kept apart from the serial port because the
// kernel's terminal structures clash with the C library's.

// Sets the exact baud rate of the open terminal fd (input and output); false when the driver refuses.
bool SetLineBaudRate(int fd, int baud);
// The output baud rate of fd, 0 when it cannot be read.
int GetLineBaudRate(int fd);

struct SerialLineCounters {
    long frame = 0;
    long overrun = 0;
    long parity = 0;
    long brk = 0;
    long bufferOverrun = 0;
};
// The driver's error counters; false for devices without them (pseudo-terminals).
bool GetLineCounters(int fd, SerialLineCounters& counters);
