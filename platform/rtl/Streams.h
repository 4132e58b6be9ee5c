#pragma once

// The stream family: TStream (abstract), TFileStream, TMemoryStream, TStringStream, TResourceStream.

#include "platform/rtl/TypeInfo.h"

#include <cstdint>

class TComponent;

enum TSeekOrigin {
    soFromBeginning = 0,
    soFromCurrent = 1,
    soFromEnd = 2,
    soBeginning = 0,
    soCurrent = 1,
    soEnd = 2,
};

// File modes: one access mode or'ed with one share mode; fmCreate creates or truncates.
constexpr unsigned fmOpenRead = 0x0000;
constexpr unsigned fmOpenWrite = 0x0001;
constexpr unsigned fmOpenReadWrite = 0x0002;
constexpr unsigned fmShareCompat = 0x0000;
constexpr unsigned fmShareExclusive = 0x0010;
constexpr unsigned fmShareDenyWrite = 0x0020;
constexpr unsigned fmShareDenyRead = 0x0030;
constexpr unsigned fmShareDenyNone = 0x0040;
constexpr unsigned fmCreate = 0xFF00;

KELVANOR_EXCEPTION(EResNotFound, Exception);

class TStream : public TObject {
    KELVANOR_CLASS(TStream, TObject)
public:
    TStream() = default;
    ~TStream() override = default;

    // Transfer up to Count bytes; return how many were transferred (0 at the end).
    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
    // The new position.
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    // Raise EReadError "Stream read error" / EWriteError "Stream write error" on a short transfer.
    void ReadBuffer(void* Buffer, std::int64_t Count);
    void WriteBuffer(const void* Buffer, std::int64_t Count);
    // Copies Count bytes from Source (0: all of Source from its start); returns the count.
    std::int64_t CopyFrom(TStream* Source, std::int64_t Count);

    std::int64_t Position();
    void SetPosition(std::int64_t Pos) { Seek(Pos, soFromBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t NewSize);

    // Component streaming in the binary notation (see Streaming.h).
    void WriteComponent(TComponent* Instance);
    // Reads into Instance, or creates the root from its registered class when Instance is null.
    TComponent* ReadComponent(TComponent* Instance);
};

class TFileStream : public TStream {
    KELVANOR_CLASS(TFileStream, TStream)
public:
    // Raises EFCreateError "Cannot create file \"%s\". <reason>" or EFOpenError "Cannot open file
    // \"%s\". <reason>". Share modes other than fmShareDenyNone lock the file against other
    // streams of this program (advisory locks).
    TFileStream(const AnsiString& FileName, unsigned Mode);
    ~TFileStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    const AnsiString& FileName() const { return fileName_; }
    int Handle() const { return fd_; }

private:
    AnsiString fileName_;
    int fd_ = -1;
};

// A stream over a block of memory (Memory(), Size()).
class TCustomMemoryStream : public TStream {
    KELVANOR_CLASS(TCustomMemoryStream, TStream)
public:
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t Size() override { return size_; }
    const void* Memory() const { return memory_; }
    void SaveToStream(TStream* Stream);
    void SaveToFile(const AnsiString& FileName);

protected:
    void SetPointer(const void* Ptr, std::int64_t Size);
    std::int64_t pos_ = 0;

private:
    const void* memory_ = nullptr;
    std::int64_t size_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
    KELVANOR_CLASS(TMemoryStream, TCustomMemoryStream)
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    void SetSize(std::int64_t NewSize) override;
    void Clear();
    void* Memory() { return data_; }
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const AnsiString& FileName);

private:
    void Reserve(std::int64_t capacity);
    char* data_ = nullptr;
    std::int64_t capacity_ = 0;
};

// A read-only stream over a resource compiled into the program (resources/ folder); raises
// EResNotFound "Resource %s not found".
class TResourceStream : public TCustomMemoryStream {
    KELVANOR_CLASS(TResourceStream, TCustomMemoryStream)
public:
    explicit TResourceStream(const AnsiString& ResourceName);
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
};

// A stream over a string of bytes.
class TStringStream : public TStream {
    KELVANOR_CLASS(TStringStream, TStream)
public:
    explicit TStringStream(const AnsiString& AString = AnsiString());

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    const AnsiString& DataString() const { return data_; }
    AnsiString ReadString(std::int64_t Count);
    void WriteString(const AnsiString& AString);

private:
    AnsiString data_;
    std::int64_t pos_ = 0;
};
