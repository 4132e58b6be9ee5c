/*
 * Streams move bytes through one TStream interface whose helpers (ReadBuffer, WriteBuffer,
 * CopyFrom, Position, Size) are built only on the virtual Read, Write and Seek. TFileStream maps
 * these onto a POSIX file descriptor and turns share modes into flock locks. TCustomMemoryStream
 * reads from a pointer and length set by SetPointer: TMemoryStream aims it at its own growable
 * malloc buffer, and TResourceStream aims it at an embedded resource. TStringStream keeps its
 * bytes in an AnsiString and has its own position, which Read, Write and Seek all move.
 */
#include "platform/rtl/Streams.h"

#include "platform/rtl/Resources.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns an errno value into the system's message text, which is appended to the file-stream
// exception messages.
AnsiString ErrorText(int err)
{
    return AnsiString(std::strerror(err));
}

// The system may move fewer bytes than asked for, or be interrupted by a signal: go on until all are
// moved, the end of the file or a real error.
template <class Byte, class Transfer> std::int64_t TransferAll(Byte* p, std::int64_t count, Transfer transfer)
{
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = transfer(p + done, static_cast<std::size_t>(count - done));
        // With EINTR nothing was moved, so the same chunk is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // A result below count means end of file (n == 0) or an error other than EINTR; errno is left
    // as the failing call set it.
    return done;
}

} // namespace

KELVANOR_CLASS_IMPL(TStream)

void TStream::ReadBuffer(void* Buffer, std::int64_t Count)
{
    // Read may return fewer bytes than asked, so only a mismatch with Count raises; a Count of
    // zero or less never calls Read.
    if (Count > 0 && Read(Buffer, Count) != Count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count)
{
    if (Count > 0 && Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream* Source, std::int64_t Count)
{
    // A Count of 0 means all of Source: it is rewound and its full size is copied, whatever its
    // position was. A 100-byte source at position 40 copies all 100 bytes.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    const std::int64_t total = Count;
    // Copying goes in chunks of at most this buffer's size. For example, 150000 bytes move as
    // 65536, 65536 and 18928.
    char buffer[65536];
    while (Count > 0) {
        const std::int64_t n = std::min<std::int64_t>(Count, sizeof buffer);
        // ReadBuffer raises if the source runs short, so a failed copy stops with earlier chunks
        // already written to this stream.
        Source->ReadBuffer(buffer, n);
        WriteBuffer(buffer, n);
        Count -= n;
    }
    return total;
}

std::int64_t TStream::Position()
{
    return Seek(0, soFromCurrent);
}

std::int64_t TStream::Size()
{
    // The current position is saved and restored around the seek to the end, so asking for the
    // size does not move the stream.
    const std::int64_t pos = Seek(0, soFromCurrent);
    const std::int64_t size = Seek(0, soFromEnd);
    Seek(pos, soFromBeginning);
    return size;
}

// By default nothing happens; streams with resizable storage override this.
void TStream::SetSize(std::int64_t)
{
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TFileStream)

TFileStream::TFileStream(const AnsiString& FileName, unsigned Mode)
    : fileName_(FileName)
{
    // fmCreate occupies the upper byte, access the low two bits and share bits 4 to 7. For
    // example, fmOpenRead | fmShareDenyWrite (0x0020) gives O_RDONLY with a shared lock.
    const bool create = (Mode & 0xFF00) == fmCreate;
    const unsigned access = Mode & 0x0003;
    const unsigned share = Mode & 0x00F0;
    int flags = O_CLOEXEC;
    if (create)
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else if (access == fmOpenWrite)
        flags |= O_WRONLY;
    else if (access == fmOpenReadWrite)
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;

    // Share modes become advisory locks taken before anything (truncation included) happens.
    int lockOp = 0;
    // An exclusive lock is taken for fmShareExclusive and for fmCreate with no share bits, which
    // is how SaveToFile opens. Deny-write and deny-read take a shared lock. fmShareDenyNone, and
    // plain opens without a share mode, take none.
    if (share == fmShareExclusive || (create && share == fmShareCompat))
        lockOp = LOCK_EX;
    else if (share == fmShareDenyWrite || share == fmShareDenyRead)
        lockOp = LOCK_SH;

    // Creation opens without O_TRUNC, so an existing file that another stream has locked is not
    // emptied before flock fails; truncation comes only after the lock is held.
    const int openFlags = create ? (flags & ~O_TRUNC) : flags;
    // The name is the program's Windows-1252 text; on disk it is the same name as every other file
    // function gives it (UTF-8, "\\" as "/").
    fd_ = ::open(FileSystemName(FileName).c_str(), openFlags, 0666);
    if (fd_ < 0) {
        const int err = errno;
        if (create)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + ErrorText(err));
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + ErrorText(err));
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting. The
    // descriptor is closed here because a destructor does not run when a constructor throws.
    if (lockOp && ::flock(fd_, lockOp | LOCK_NB) != 0) {
        // errno is saved before close, which may change it.
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        const AnsiString reason
            = err == EWOULDBLOCK ? AnsiString("The file is in use by another process.") : ErrorText(err);
        if (create)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + reason);
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + reason);
    }
    if (create && ::ftruncate(fd_, 0) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        throw EFCreateError("Cannot create file \"" + FileName + "\". " + ErrorText(err));
    }
    struct stat st { };
    // Opening a directory read-only can succeed, so directories are rejected here explicitly with
    // the EISDIR message.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + ErrorText(EISDIR));
    }
}

TFileStream::~TFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count)
{
    // Loops until Count bytes have been read, end of file, or an error; returns the bytes actually
    // read.
    return TransferAll(
        static_cast<char*>(Buffer), Count, [this](char* p, std::size_t n) { return ::read(fd_, p, n); });
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count)
{
    return TransferAll(static_cast<const char*>(Buffer), Count,
        [this](const char* p, std::size_t n) { return ::write(fd_, p, n); });
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == soFromCurrent ? SEEK_CUR : Origin == soFromEnd ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(fd_, static_cast<off_t>(Offset), whence);
    // Failure gives -1, which Size() and Position() pass on unchanged.
    return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

void TFileStream::SetSize(std::int64_t NewSize)
{
    // The position is kept unless it now lies beyond the new end, in which case it moves to
    // NewSize; growing the file extends it with zero bytes.
    const std::int64_t pos = Position();
    if (::ftruncate(fd_, static_cast<off_t>(NewSize)) != 0)
        throw EWriteError("Stream write error");
    if (pos > NewSize)
        Seek(NewSize, soFromBeginning);
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TCustomMemoryStream)

std::int64_t TCustomMemoryStream::Read(void* Buffer, std::int64_t Count)
{
    // Seek can leave pos_ beyond size_; Read then returns 0 rather than failing.
    if (Count <= 0 || pos_ >= size_)
        return 0;
    const std::int64_t n = std::min(Count, size_ - pos_);
    std::memcpy(Buffer, static_cast<const char*>(memory_) + pos_, static_cast<std::size_t>(n));
    pos_ += n;
    return n;
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    std::int64_t base = Origin == soFromCurrent ? pos_ : Origin == soFromEnd ? size_ : 0;
    // The position is clamped below at 0 only. Seek(-5, soFromBeginning) gives 0, and Seek(10,
    // soFromEnd) on 100 bytes gives 110.
    pos_ = std::max<std::int64_t>(0, base + Offset);
    return pos_;
}

void TCustomMemoryStream::SetPointer(const void* Ptr, std::int64_t Size)
{
    // Only the pointer is stored; nothing is copied or freed, so the memory must outlive its use
    // by this stream.
    memory_ = Ptr;
    size_ = Size;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream)
{
    if (size_ > 0)
        Stream->WriteBuffer(memory_, size_);
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName)
{
    // fmCreate truncates an existing file and locks it exclusively; the file closes when file
    // leaves scope.
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TMemoryStream)

TMemoryStream::~TMemoryStream()
{
    std::free(data_);
}

void TMemoryStream::Reserve(std::int64_t capacity)
{
    if (capacity <= capacity_)
        return;
    // Grow geometrically so that many small writes stay linear.
    std::int64_t grown = std::max<std::int64_t>(capacity, capacity_ + capacity_ / 2);
    // The size is rounded up to a multiple of 8192. From an empty stream, Reserve(100) allocates
    // 8192. From a capacity of 8192, Reserve(9000) takes max(9000, 12288) = 12288, which rounds to
    // 16384.
    grown = (grown + 0x1FFF) & ~std::int64_t(0x1FFF);
    void* p = std::realloc(data_, static_cast<std::size_t>(grown));
    // A failed realloc leaves the old block in data_, so the stream's contents and capacity are
    // unchanged when this throws.
    if (!p)
        throw EOutOfResources("Out of memory while expanding memory stream");
    data_ = static_cast<char*>(p);
    capacity_ = grown;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    const std::int64_t end = pos_ + Count;
    if (end > Size()) {
        Reserve(end);
        // A write after seeking past the end zero-fills the gap. With size 10 and pos_ 20, writing
        // 5 bytes zeroes bytes 10 to 19 and gives size 25.
        if (pos_ > Size())
            std::memset(data_ + Size(), 0, static_cast<std::size_t>(pos_ - Size()));
        // The pointer is set again as well as the size, since realloc may have moved the block.
        SetPointer(data_, end);
    }
    std::memcpy(data_ + pos_, Buffer, static_cast<std::size_t>(Count));
    pos_ = end;
    return Count;
}

void TMemoryStream::SetSize(std::int64_t NewSize)
{
    if (NewSize < 0)
        NewSize = 0;
    const std::int64_t old = Size();
    Reserve(NewSize);
    // New bytes gained by growing are zeroed; shrinking keeps the capacity.
    if (NewSize > old)
        std::memset(data_ + old, 0, static_cast<std::size_t>(NewSize - old));
    SetPointer(data_, NewSize);
    if (pos_ > NewSize)
        pos_ = NewSize;
}

void TMemoryStream::Clear()
{
    // After Clear, Memory() is null and the next write allocates afresh.
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    SetPointer(nullptr, 0);
    pos_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream)
{
    // The whole source is loaded from its start, whatever its position. A short read raises
    // EReadError through ReadBuffer after the size has already changed.
    Stream->SetPosition(0);
    const std::int64_t n = Stream->Size();
    SetSize(n);
    if (n > 0)
        Stream->ReadBuffer(data_, n);
    pos_ = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName)
{
    // Opened read-only with a shared lock, so a writer holding an exclusive lock makes this fail.
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TResourceStream)

TResourceStream::TResourceStream(const AnsiString& ResourceName)
{
    const EmbeddedResource* res = FindEmbeddedResource(ResourceName.c_str());
    if (!res)
        throw EResNotFound("Resource " + ResourceName + " not found");
    // The stream reads the embedded bytes in place, without copying them; reading and seeking come
    // from TCustomMemoryStream.
    SetPointer(res->data, static_cast<std::int64_t>(res->size));
}

std::int64_t TResourceStream::Write(const void*, std::int64_t)
{
    // Every write raises, including one of zero bytes.
    throw EStreamError("Can't write to a read-only resource stream");
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TStringStream)

TStringStream::TStringStream(const AnsiString& AString)
    : data_(AString)
{
}

std::int64_t TStringStream::Read(void* Buffer, std::int64_t Count)
{
    const std::int64_t size = data_.Length();
    if (Count <= 0 || pos_ >= size)
        return 0;
    const std::int64_t n = std::min(Count, size - pos_);
    std::memcpy(Buffer, data_.c_str() + pos_, static_cast<std::size_t>(n));
    pos_ += n;
    return n;
}

std::int64_t TStringStream::Write(const void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    std::string& s = data_.str();
    const auto pos = static_cast<std::size_t>(pos_);
    // Seek and SetSize clamp pos_ to the length, so resizing only appends bytes at the end, and
    // writing overwrites from pos_ onward.
    if (s.size() < pos + static_cast<std::size_t>(Count))
        s.resize(pos + static_cast<std::size_t>(Count), '\0');
    std::memcpy(s.data() + pos, Buffer, static_cast<std::size_t>(Count));
    pos_ += Count;
    return Count;
}

std::int64_t TStringStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    std::int64_t base = Origin == soFromCurrent ? pos_ : Origin == soFromEnd ? data_.Length() : 0;
    // Unlike the memory streams, the position is clamped to [0, Length()]. Seek(10, soFromEnd) on
    // 100 bytes gives 100.
    pos_ = std::clamp<std::int64_t>(base + Offset, 0, data_.Length());
    return pos_;
}

void TStringStream::SetSize(std::int64_t NewSize)
{
    // A negative size counts as 0; growth pads with '\0'.
    data_.str().resize(static_cast<std::size_t>(std::max<std::int64_t>(0, NewSize)));
    pos_ = std::min<std::int64_t>(pos_, data_.Length());
}

AnsiString TStringStream::ReadString(std::int64_t Count)
{
    // Count is clamped to the bytes left. With 10 bytes at position 7, ReadString(5) returns 3
    // bytes.
    const std::int64_t n = std::clamp<std::int64_t>(Count, 0, data_.Length() - pos_);
    AnsiString r(data_.c_str() + pos_, static_cast<std::size_t>(n));
    pos_ += n;
    return r;
}

void TStringStream::WriteString(const AnsiString& AString)
{
    // The string's raw bytes are written at the current position, overwriting and then extending
    // the data.
    Write(AString.c_str(), AString.Length());
}
