#pragma once

// A C stream opened from a program path (Windows-1252 name), always in binary mode: the bytes of
// the file are the program's Windows-1252 text as they are, lines end as the writer wrote them.
// Opening never throws: a failed Open leaves a null Handle() and returns false. The stream is
// closed when the object goes.

#include "platform/rtl/AnsiString.h"

#include <cstdio>

class TStdioFile {
public:
    TStdioFile() = default;
    // Opens at once; check IsOpen().
    TStdioFile(const AnsiString& path, const char* mode) { Open(path, mode); }
    ~TStdioFile() { Close(); }
    TStdioFile(const TStdioFile&) = delete;
    TStdioFile& operator=(const TStdioFile&) = delete;
    TStdioFile(TStdioFile&& other) noexcept
        : file_(other.file_)
    {
        other.file_ = nullptr;
    }
    TStdioFile& operator=(TStdioFile&& other) noexcept;

    // mode as fopen's ("r", "w", "a", "r+", ...); "b" is added. Closes a file opened before.
    bool Open(const AnsiString& path, const char* mode);
    bool IsOpen() const { return file_ != nullptr; }
    FILE* Handle() const { return file_; }
    // false when closing reports an error (data not written); nothing to close is success.
    bool Close();

    // fgets: up to size-1 bytes, through "\n"; nullptr at end of file or on error.
    char* Gets(char* buffer, int size);
    // fputs; false on error.
    bool Puts(const char* text);
    // getc: the byte as 0..255, or EOF.
    int GetC();
    // putc; false on error.
    bool PutC(char c);
    bool Eof() const;
    bool Error() const;
    bool Flush();

    // A whole line of any length without its "\n" and a "\r" before it. false at the end of the
    // file when nothing was left to read (a last line without "\n" still counts).
    bool ReadLine(AnsiString& line);
    // Writes the bytes as they are; false on error.
    bool WriteText(const AnsiString& text);

private:
    FILE* file_ = nullptr;
};
