/*
 * Wraps a C FILE* so that each call first checks for a missing stream and returns a failure value
 * instead of using a null handle. Open converts the path with FileSystemName and always forces
 * binary mode. Move assignment closes its own stream before taking over the other's, and leaves
 * the source empty. ReadLine reads one byte at a time, so a line may be any length.
 */
#include "platform/rtl/StdioFile.h"

#include "platform/rtl/SysUtils.h"

#include <cstring>
#include <string>

TStdioFile& TStdioFile::operator=(TStdioFile&& other) noexcept
{
    if (this != &other) {
        Close();
        file_ = other.file_;
        other.file_ = nullptr;
    }
    return *this;
}

bool TStdioFile::Open(const AnsiString& path, const char* mode)
{
    Close();
    if (!mode || path.IsEmpty())
        return false;
    std::string m(mode);
    // "r" becomes "rb" and "w+" becomes "w+b"; a mode that already has a 'b' is left alone.
    if (m.find('b') == std::string::npos)
        m += 'b';
    file_ = std::fopen(FileSystemName(path).c_str(), m.c_str());
    return file_ != nullptr;
}

bool TStdioFile::Close()
{
    if (!file_)
        return true;
    const int r = std::fclose(file_);
    file_ = nullptr;
    return r == 0;
}

char* TStdioFile::Gets(char* buffer, int size)
{
    if (!file_ || !buffer || size <= 0)
        return nullptr;
    return std::fgets(buffer, size, file_);
}

bool TStdioFile::Puts(const char* text)
{
    return file_ && text && std::fputs(text, file_) >= 0;
}

int TStdioFile::GetC()
{
    return file_ ? std::getc(file_) : EOF;
}

bool TStdioFile::PutC(char c)
{
    return file_ && std::putc(static_cast<unsigned char>(c), file_) != EOF;
}

bool TStdioFile::Eof() const
{
    return !file_ || std::feof(file_) != 0;
}

bool TStdioFile::Error() const
{
    return !file_ || std::ferror(file_) != 0;
}

bool TStdioFile::Flush()
{
    return file_ && std::fflush(file_) == 0;
}

bool TStdioFile::ReadLine(AnsiString& line)
{
    line = AnsiString();
    if (!file_)
        return false;
    std::string s;
    bool any = false;
    int c;
    while ((c = std::getc(file_)) != EOF) {
        // Set by any byte at all, even a lone "\n". An empty line therefore returns true, and only
        // a read that finds nothing left returns false.
        any = true;
        if (c == '\n')
            break;
        s += static_cast<char>(c);
    }
    // Only one "\r" directly before the end is dropped, so CRLF and LF files give the same lines.
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    line = AnsiString(std::move(s));
    return any;
}

bool TStdioFile::WriteText(const AnsiString& text)
{
    if (!file_)
        return false;
    const std::string& s = text.str();
    return std::fwrite(s.data(), 1, s.size(), file_) == s.size();
}
