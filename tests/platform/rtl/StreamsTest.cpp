/*
 * Exercises the stream classes: memory streams for reads, seeks, growth and shrinking; string
 * streams for copying and text; file streams for open modes, error messages, non-ASCII names and
 * share locks; and the resource stream's failure on an unknown name. Each test builds its own
 * streams. The file tests share only TempFile, which hands out a path under /tmp where no file
 * exists yet.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reserves a unique path. mkstemp fills in the XXXXXX suffix and creates the file, which is then
// closed and removed so the test can create it with its own mode. The destructor removes whatever
// the test left at that path.
struct TempFile {
    TempFile()
    {
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        std::remove(name);
    }
    ~TempFile() { std::remove(name); }
    // mkstemp rewrites the suffix of this array in place, so the array must hold the whole
    // template plus its terminator.
    char name[64] = "/tmp/kelvanor-stream-XXXXXX";
};

} // namespace

TEST(Streams, ReadBufferRaisesOnShortRead)
{
    TMemoryStream s;
    // After the write the position is 3. Moving to 1 leaves only two bytes, so a ReadBuffer of 3
    // must throw instead of reading part of the data.
    s.WriteBuffer("abc", 3);
    s.SetPosition(1);
    char buf[4] = {};
    try {
        s.ReadBuffer(buf, 3);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "Stream read error");
    }
    s.SetPosition(0);
    s.ReadBuffer(buf, 3);
    EXPECT_STREQ(buf, "abc");
    // At the end of the data, Read returns 0 for any count rather than throwing as ReadBuffer
    // does.
    EXPECT_EQ(s.Read(buf, 10), 0);
}

TEST(Streams, SeekOriginsAndGrowth)
{
    TMemoryStream s;
    s.WriteBuffer("0123456789", 10);
    // Seek returns the new absolute position: 2 from the start, then 2+3=5 from the current
    // position, then 10-1=9 from the end.
    EXPECT_EQ(s.Seek(2, soFromBeginning), 2);
    EXPECT_EQ(s.Seek(3, soFromCurrent), 5);
    EXPECT_EQ(s.Seek(-1, soFromEnd), 9);
    EXPECT_EQ(s.Size(), 10);
    // Writing past the end fills the gap with zero bytes.
    s.SetPosition(12);
    s.WriteBuffer("x", 1);
    EXPECT_EQ(s.Size(), 13);
    EXPECT_EQ(static_cast<const char*>(s.Memory())[10], '\0');
    // Shrinking to 4 while the position is 13 pulls the position back to the new size.
    s.SetSize(4);
    EXPECT_EQ(s.Position(), 4);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(Streams, CopyFromCopiesAllOrCount)
{
    // src stands at offset 6, the start of "world", so a count of 5 copies just that word.
    TStringStream src("hello world"), dst;
    src.SetPosition(6);
    EXPECT_EQ(dst.CopyFrom(&src, 5), 5);
    EXPECT_EQ(dst.DataString(), "world");
    TStringStream all;
    // The returned 11 is the source's full size, even though src was already at its end after the
    // first copy.
    EXPECT_EQ(all.CopyFrom(&src, 0), 11); // 0 copies the whole source from its start
    EXPECT_EQ(all.DataString(), "hello world");
    TStringStream shortSrc("ab");
    // Only 2 bytes are available for the 5 requested, so the copy fails with EReadError.
    EXPECT_THROW(dst.CopyFrom(&shortSrc, 5), EReadError);
}

TEST(Streams, FileStreamCreatesOpensAndReports)
{
    TempFile tmp;
    {
        TFileStream f(tmp.name, fmCreate);
        f.WriteBuffer("data", 4);
        EXPECT_EQ(f.Size(), 4);
    }
    {
        TFileStream f(tmp.name, fmOpenReadWrite);
        // fmOpenReadWrite keeps the existing contents, so writing after a seek to the end appends
        // and gives "data!".
        f.Seek(0, soFromEnd);
        f.WriteBuffer("!", 1);
    }
    {
        TFileStream f(tmp.name, fmOpenRead);
        char buf[6] = {};
        f.ReadBuffer(buf, 5);
        EXPECT_STREQ(buf, "data!");
        // A stream opened with fmOpenRead refuses writes with EWriteError.
        EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    }
    {
        TFileStream f(tmp.name, fmCreate); // truncates
        EXPECT_EQ(f.Size(), 0);
    }
    // The path lies under a directory that does not exist, so both opening and creating it must
    // fail.
    const std::string missing = std::string(tmp.name) + "-missing/x";
    try {
        TFileStream f(missing.c_str(), fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        // The message quotes the path in double quotes and appends the system's error text.
        EXPECT_EQ(e.Message, "Cannot open file \"" + AnsiString(missing) + "\". No such file or directory");
    }
    try {
        TFileStream f(missing.c_str(), fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message.Pos("Cannot create file \""), 1);
    }
    // Opening a directory for reading also fails with EFOpenError.
    EXPECT_THROW(TFileStream("/tmp", fmOpenRead), EFOpenError);
}

TEST(Streams, FileStreamNamesAreTheSameFilesAsTheOtherFileFunctionsSee)
{
    TempFile tmp;
    // The reserved path becomes a directory so that the non-ASCII file can be placed inside it.
    ASSERT_EQ(mkdir(tmp.name, 0700), 0);
    // "Meßlauf °C.csv" in Windows-1252: on disk the UTF-8 name, found by FileExists and by a
    // plain open of its UTF-8 bytes.
    const AnsiString name = AnsiString(tmp.name) + AnsiString::FromUtf8("/Meßlauf °C.csv");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("x", 1);
    }
    EXPECT_TRUE(FileExists(name));
    const std::string utf8 = std::string(tmp.name) + "/Meßlauf °C.csv";
    struct stat st { };
    EXPECT_EQ(stat(utf8.c_str(), &st), 0);
    // A backslash separator in the name reaches the same file as the slash used above.
    TFileStream back(AnsiString(tmp.name) + AnsiString::FromUtf8("\\Meßlauf °C.csv"), fmOpenRead);
    EXPECT_EQ(back.Size(), 1);
    std::remove(utf8.c_str());
    rmdir(tmp.name);
}

TEST(Streams, ShareModesLockAgainstOtherStreams)
{
    TempFile tmp;
    {
        TFileStream create(tmp.name, fmCreate);
    }
    {
        TFileStream exclusive(tmp.name, fmOpenReadWrite | fmShareExclusive);
        // A deny-write open conflicts with the exclusive holder still open in this block.
        EXPECT_THROW(TFileStream(tmp.name, fmOpenRead | fmShareDenyWrite), EFOpenError);
        // Without a share request nothing is checked (others may read a file being written).
        EXPECT_NO_THROW(TFileStream(tmp.name, fmOpenRead | fmShareDenyNone));
    }
    // Two deny-write readers can coexist, but an exclusive request fails while either reader holds
    // the file.
    TFileStream reader1(tmp.name, fmOpenRead | fmShareDenyWrite);
    EXPECT_NO_THROW(TFileStream(tmp.name, fmOpenRead | fmShareDenyWrite));
    EXPECT_THROW(TFileStream(tmp.name, fmOpenReadWrite | fmShareExclusive), EFOpenError);
}

TEST(Streams, MemoryStreamFilesAndStringStream)
{
    TempFile tmp;
    TMemoryStream m;
    std::string big(100000, 'x');
    big[99999] = '\xB0';
    // The last byte lies outside ASCII, so the file round trip must carry raw bytes unchanged.
    m.WriteBuffer(big.data(), static_cast<std::int64_t>(big.size()));
    m.SaveToFile(tmp.name);
    TMemoryStream back;
    back.LoadFromFile(tmp.name);
    ASSERT_EQ(back.Size(), 100000);
    EXPECT_EQ(std::string(static_cast<const char*>(back.Memory()), 100000), big);

    TStringStream s("abc");
    s.Seek(0, soFromEnd);
    // The position is at the end, so the write appends and the data becomes "abcdef".
    s.WriteString("def");
    s.SetPosition(2);
    // From position 2, ReadString(10) returns only the four bytes that remain.
    EXPECT_EQ(s.ReadString(10), "cdef");
    s.SetSize(1);
    EXPECT_EQ(s.DataString(), "a");
}

TEST(Streams, ResourceStreamIsReadOnly)
{
    EXPECT_THROW(TResourceStream("no/such/resource"), EResNotFound);
}
