/*
 * Tests TStdioFile, a C-style file stream opened by AnsiString path. Written bytes must come back
 * unchanged, including Windows-1252 text and "\r\n". ReadLine must handle lines of any length
 * ending in "\n" or "\r\n". The Gets/GetC/PutC calls must behave like their C counterparts. Failed
 * opens must return false instead of throwing, and moves must transfer ownership. Each test works
 * in a temporary directory named after the process id, created in SetUp and removed in TearDown.
 */
#include "platform/rtl/StdioFile.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

class StdioFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time from sharing a directory.
        dir_ = std::filesystem::temp_directory_path() / ("kelvanor-stdio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    AnsiString PathOf(const char* utf8Name) const
    {
        // The path is built as an AnsiString, so non-ASCII names go through TStdioFile's own name
        // conversion.
        return FromFileSystemName(dir_.string()) + "/" + AnsiString::FromUtf8(utf8Name);
    }
    std::string Bytes(const char* utf8Name) const
    {
        // Raw bytes are read through std::filesystem, independently of TStdioFile.
        std::ifstream in(dir_ / utf8Name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const char* utf8Name, const std::string& bytes) const
    {
        // The temporary ofstream is flushed and closed at the end of the statement.
        std::ofstream(dir_ / utf8Name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
};

} // namespace

TEST_F(StdioFileTest, WritesWindows1252BytesAsTheyAreAndReadsThemBack)
{
    const AnsiString text = AnsiString::FromUtf8("°äöüß§");
    {
        // The inner scope closes the file through the destructor before its bytes are checked.
        TStdioFile f(PathOf("Temperatur °C.txt"), "w");
        ASSERT_TRUE(f.IsOpen());
        EXPECT_TRUE(f.WriteText(text + "\r\n"));
        EXPECT_TRUE(f.Puts("line 2\n"));
        EXPECT_TRUE(f.PutC('x'));
    }
    // Each character is one byte, and "\r\n" is written unchanged: there is no text-mode
    // translation.
    EXPECT_EQ(Bytes("Temperatur °C.txt"), "\xB0\xE4\xF6\xFC\xDF\xA7\r\nline 2\nx");

    TStdioFile f;
    ASSERT_TRUE(f.Open(PathOf("Temperatur °C.txt"), "r"));
    AnsiString line;
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, text);
    EXPECT_EQ(line.ToUtf8(), "°äöüß§");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "line 2");
    ASSERT_TRUE(f.ReadLine(line)); // a last line without "\n" still counts
    EXPECT_EQ(line, "x");
    // At end of file ReadLine returns false and empties the line.
    EXPECT_FALSE(f.ReadLine(line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(f.Eof());
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(StdioFileTest, ReadsLinesOfAnyLengthAndKeepsEmptyOnes)
{
    const std::string longLine(200000, 'a');
    // Four lines: 200000 characters, then an empty line ended by "\r\n", an empty line ended by
    // "\n", and "mid\rdle".
    Write("long.txt", longLine + "\r\n\r\n\nmid\rdle\n");
    TStdioFile f(PathOf("long.txt"), "r");
    ASSERT_TRUE(f.IsOpen());
    AnsiString line;
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line.Length(), 200000);
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "mid\rdle"); // only a "\r" before the "\n" ends a line
    EXPECT_FALSE(f.ReadLine(line));
}

TEST_F(StdioFileTest, BehavesLikeTheCStreamFunctions)
{
    Write("c.txt", "ab\ncd");
    TStdioFile f(PathOf("c.txt"), "r");
    char buf[8];
    ASSERT_NE(f.Gets(buf, sizeof buf), nullptr);
    // Like fgets, Gets keeps the newline.
    EXPECT_STREQ(buf, "ab\n");
    char small[2];
    ASSERT_NE(f.Gets(small, sizeof small), nullptr);
    // A buffer of two holds one character plus the terminator.
    EXPECT_STREQ(small, "c");
    EXPECT_EQ(f.GetC(), 'd');
    // As with feof, Eof is set only after a read has hit the end.
    EXPECT_FALSE(f.Eof());
    EXPECT_EQ(f.GetC(), EOF);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.Gets(buf, sizeof buf), nullptr);

    // Appending, and bytes above 127 come back as 0..255.
    {
        TStdioFile a(PathOf("c.txt"), "a");
        // "a" appends. '\xFC' may be a negative char, but GetC must return 0xFC so that it stays
        // distinct from EOF.
        EXPECT_TRUE(a.PutC('\xFC'));
    }
    TStdioFile g(PathOf("c.txt"), "r");
    int last = 0, c;
    while ((c = g.GetC()) != EOF)
        last = c;
    EXPECT_EQ(last, 0xFC);
}

TEST_F(StdioFileTest, FailsToOpenWithoutThrowing)
{
    TStdioFile f;
    EXPECT_FALSE(f.Open(PathOf("missing.txt"), "r"));
    // A failed Open leaves no handle.
    EXPECT_EQ(f.Handle(), nullptr);
    EXPECT_FALSE(f.Open(PathOf("no/such/dir/x.txt"), "w"));
    EXPECT_FALSE(f.Open("", "r"));
    AnsiString line = "old";
    // On a file that is not open, every call fails quietly, Eof reports true and Close succeeds.
    EXPECT_FALSE(f.ReadLine(line));
    EXPECT_FALSE(f.WriteText("x"));
    EXPECT_FALSE(f.Puts("x"));
    EXPECT_EQ(f.GetC(), EOF);
    EXPECT_EQ(f.Gets(nullptr, 0), nullptr);
    EXPECT_TRUE(f.Eof());
    EXPECT_TRUE(f.Close());

    // A moved file closes once, in its new owner.
    TStdioFile w(PathOf("m.txt"), "w");
    TStdioFile moved(std::move(w));
    // The moved-from object has no handle left to close.
    EXPECT_FALSE(w.IsOpen());
    EXPECT_TRUE(moved.WriteText("kept"));
    EXPECT_TRUE(moved.Close());
    EXPECT_EQ(Bytes("m.txt"), "kept");
}
